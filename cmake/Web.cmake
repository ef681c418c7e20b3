# The browser build (configured with emcmake into build-web/ by scripts/build-web.sh): the same modules on
# emscripten's libraries. No SDL2, epoxy, FreeType or SQLite there: the web driver talks to the page through
# emscripten/html5.h, GL is WebGL 2 through the GLES 3 headers, text draws from the glyph atlas baked on the host,
# stored settings live in the browser's storage, and sound is emscripten's own OpenAL on WebAudio (no "ports": they
# download at build time).
#
#   SM_BULLET_WASM  Bullet built for wasm (include/bullet, lib/), as scripts/deps-web.sh prints it
#   SM_BAKED_ATLAS  the glyph atlas the host build baked (build/baked/dejavu_sdf.atlas)
set(SM_BULLET_WASM "" CACHE PATH "Bullet built for WebAssembly (scripts/deps-web.sh)")
set(SM_BAKED_ATLAS "" CACHE FILEPATH "The glyph atlas baked by the host build")
if(NOT EXISTS "${SM_BULLET_WASM}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "web: no Bullet for wasm at '${SM_BULLET_WASM}': run scripts/deps-web.sh and pass its output "
                      "as -DSM_BULLET_WASM=")
endif()
if(NOT EXISTS "${SM_BAKED_ATLAS}")
  message(FATAL_ERROR "web: no baked glyph atlas at '${SM_BAKED_ATLAS}': build the host target sm_baked_glyphs "
                      "first (scripts/build-web.sh does)")
endif()

# The content reader catches the JSON library's exceptions, so exceptions stay on (emscripten's default is off).
# Coroutines go through the shim in web-include, which names libc++ 13's experimental types in std.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Header-only libraries come from Debian's /usr/include through a folder holding links to just them: all of
# /usr/include on the wasm include path would mix the host's C library headers with emscripten's.
set(SM_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${SM_WEB_HEADERS})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (scripts/deps.sh installs it)")
  endif()
  if(NOT EXISTS ${SM_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${SM_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

# No -pthread: the page is not cross-origin isolated, so it has no shared memory; the solver then runs on the
# main thread (soft_body_workers.h). Threads::Threads is emscripten's single-threaded C library.
find_package(Threads REQUIRED)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${SM_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SM_WEB_HEADERS})

add_library(sm_bullet INTERFACE)
target_include_directories(sm_bullet SYSTEM INTERFACE ${SM_BULLET_WASM}/include/bullet)
target_link_libraries(sm_bullet INTERFACE ${SM_BULLET_WASM}/lib/libBulletDynamics.a
                      ${SM_BULLET_WASM}/lib/libBulletCollision.a ${SM_BULLET_WASM}/lib/libLinearMath.a)

add_library(sm_stb INTERFACE)
target_include_directories(sm_stb SYSTEM INTERFACE ${SM_WEB_HEADERS}/stb)

# Emscripten's OpenAL maps sources and buffers onto WebAudio; its headers are in the sysroot.
add_library(sm_openal INTERFACE)
target_link_libraries(sm_openal INTERFACE -lopenal)

# WebGL 2 only: the renderer's GLES 3.0 path.
add_library(sm_gl INTERFACE)
target_link_options(sm_gl INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

# Standard headers that emscripten's libc++ lacks, found before its own.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
