#pragma once
/// The GL entry points the backend draws with: libepoxy's loader on desktop (3.3 core or ES 3.0 contexts), the
/// browser's WebGL 2 through emscripten's GLES 3 headers. The backend keeps to the calls both offer.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
