#!/usr/bin/env bash
# Builds the browser version into build-web/site/ (index.html, softmerge.js, softmerge.wasm, softmerge.data),
# installing what it needs first: the host packages (scripts/deps.sh), emscripten and Bullet for wasm
# (scripts/deps-web.sh). The glyph atlas comes from the host build (build/), which is configured when needed.
set -euo pipefail
trap 'echo "build-web: failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")/.."
jobs=${SM_JOBS:-$(nproc)}
./scripts/deps.sh
bullet=$(./scripts/deps-web.sh)
export NODE_PATH=/usr/share/nodejs

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target sm_baked_glyphs -j "$jobs" >/dev/null
atlas=$PWD/build/baked/dejavu_sdf.atlas

# Configured once; again only when Bullet's prefix, the atlas or the warning setting changed. Warnings are errors here as in the host
# build (SM_WEB_WERROR=OFF shows clang's without stopping).
werror=${SM_WEB_WERROR:-ON}
if [ ! -f build-web/build.ninja ] ||
   ! grep -qxF "SM_WERROR:BOOL=$werror" build-web/CMakeCache.txt ||
   ! grep -qxF "SM_BULLET_WASM:PATH=$bullet" build-web/CMakeCache.txt ||
   ! grep -qxF "SM_BAKED_ATLAS:FILEPATH=$atlas" build-web/CMakeCache.txt; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSM_WERROR=$werror \
    "-DSM_BULLET_WASM=$bullet" "-DSM_BAKED_ATLAS=$atlas" >/dev/null
fi
cmake --build build-web -j "$jobs"
