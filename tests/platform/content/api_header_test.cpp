// Users of the content API do not compile the JSON library: content.h reaches none of the loader's internals.
#include "platform/content/content.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "platform/content/content.h pulls in the JSON library"
#endif
