#pragma once
/// The GL entry points the backend draws with: libepoxy's loader on desktop (3.3 core or ES 3.0 contexts), the
/// browser's WebGL 2 through emscripten's GLES 3 headers. The backend keeps to the calls both offer.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define SM_GL_MULTISAMPLE_TEXTURES 0  // WebGL 2 (like ES 3.0) multisamples renderbuffers only
#else
#include <epoxy/gl.h>
#define SM_GL_MULTISAMPLE_TEXTURES 1  // desktop 3.3 core has them; an ES 3.0 context is told apart at run time
#endif
