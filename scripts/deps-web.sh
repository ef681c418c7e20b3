#!/usr/bin/env bash
# Installs what the browser build needs, only when something is missing, and builds Bullet for WebAssembly:
#   - Debian's emscripten (with node-acorn, which its optimiser needs), chromium for the browser tests, npm when
#     there is none;
#   - a deb-src entry for the Debian archive the machine already uses (derived from its own apt source file; this
#     script is the only thing in the project that touches the sources lists, and it says so when it does);
#   - Bullet's Debian source, compiled for wasm into a cache that later runs (and CI's fresh clones on the same
#     machine) reuse while the source version, the compiler and the flags below are the same.
# Prints the Bullet prefix (include/, lib/) on stdout; everything else goes to stderr.
set -euo pipefail
trap 'echo "deps-web: failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")/.."

PACKAGES=(emscripten node-acorn chromium dpkg-dev cmake ninja-build python3)
command -v npm >/dev/null || PACKAGES+=(npm)
export NODE_PATH=/usr/share/nodejs

if [ "$(id -u)" -eq 0 ]; then SUDO=(); elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO=(sudo -n); else
  SUDO=(false)
fi
need_root() {
  if [ "${SUDO[0]:-}" = false ]; then
    echo "deps-web: $1: run as root or give this user sudo, or do it by hand with apt-get." >&2
    exit 3
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
export DEBIAN_FRONTEND=noninteractive
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  need_root "missing packages (${missing[*]})"
  echo "deps-web: installing ${missing[*]}" >&2
  "${SUDO[@]}" apt-get update -qq >/dev/null || true
  updated=1
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Bullet's source needs a deb-src entry for the archive the machine already uses ------------------------------
has_deb_src() {
  grep -qsE '^[[:space:]]*Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
add_deb_src() {
  local out=/etc/apt/sources.list.d/softmerge-deb-src.sources src
  for src in /etc/apt/sources.list.d/*.sources; do
    [ -f "$src" ] || continue
    # deb822 stanzas: every stanza whose Types has "deb" is copied with Types: deb-src.
    if grep -qE '^[[:space:]]*Types:.*\bdeb\b' "$src"; then
      need_root "Bullet's source needs a deb-src entry"
      echo "deps-web: adding $out (deb-src copies of the 'Types: deb' stanzas of $src) for Bullet's source" >&2
      awk 'BEGIN { RS = ""; FS = "\n" }
           { keep = 0; out = ""
             for (i = 1; i <= NF; i++) {
               l = $i
               if (l ~ /^[[:space:]]*Types:/) { if (l ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1; l = "Types: deb-src" }
               out = out l "\n" }
             if (keep) printf "%s\n", out }' "$src" | "${SUDO[@]}" tee "$out" >/dev/null
      return 0
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
    out=/etc/apt/sources.list.d/softmerge-deb-src.list
    need_root "Bullet's source needs a deb-src entry"
    echo "deps-web: adding $out (deb-src copies of the deb lines of /etc/apt/sources.list) for Bullet's source" >&2
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list | "${SUDO[@]}" tee "$out" >/dev/null
    return 0
  fi
  echo "deps-web: no Debian archive in the apt sources to derive a deb-src entry from" >&2
  exit 3
}

# Both readers take their whole input: a reader that stops early would fail the pipe (pipefail) by chance.
bullet_version() { apt-cache showsrc bullet 2>/dev/null | awk '/^Version:/ && v == "" {v = $2} END {print v}'; }

if ! has_deb_src; then
  add_deb_src
  "${SUDO[@]}" apt-get update -qq >/dev/null
  updated=1
fi
version=$(bullet_version)
if [ -z "$version" ] && [ $updated -eq 0 ]; then
  need_root "apt's source index is missing"
  "${SUDO[@]}" apt-get update -qq >/dev/null
  version=$(bullet_version)
fi
[ -n "$version" ] || { echo "deps-web: apt knows no source package 'bullet'" >&2; exit 3; }

# --- Bullet for wasm, cached by source version, compiler and flags ----------------------------------------------
BULLET_FLAGS=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF
  -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF)
emver=$(emcc --version 2>/dev/null | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')
key=$(printf '%s\n' "$version" "$emver" "${BULLET_FLAGS[*]}" | sha256sum | cut -c1-12)
cache=${SM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/softmerge-web}
prefix="$cache/bullet-${version//[^A-Za-z0-9.+-]/_}-$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "deps-web: building Bullet $version for WebAssembly into $prefix (once per source version)" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache/bullet-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "bullet=$version" >/dev/null 2>"$work/source.log") || {
  cat "$work/source.log" >&2
  echo "deps-web: apt-get source bullet=$version failed" >&2
  exit 3
}
srcdir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'bullet*' -print -quit)
[ -n "$srcdir" ] || { echo "deps-web: no bullet source folder after apt-get source" >&2; exit 3; }
emcmake cmake -S "$srcdir" -B "$work/build" -G Ninja "${BULLET_FLAGS[@]}" >"$work/configure.log" 2>&1 || {
  tail -30 "$work/configure.log" >&2
  exit 3
}
ninja -C "$work/build" -j "${SM_JOBS:-$(nproc)}" BulletDynamics BulletCollision LinearMath >"$work/build.log" 2>&1 || {
  tail -30 "$work/build.log" >&2
  exit 3
}
stage="$work/prefix"
mkdir -p "$stage/lib" "$stage/include/bullet"
for lib in BulletDynamics BulletCollision LinearMath; do
  cp "$(find "$work/build" -name "lib$lib.a" -print -quit)" "$stage/lib/"
done
(cd "$srcdir/src" && find . -name '*.h' -exec cp --parents {} "$stage/include/bullet/" \;)
printf '%s\n' "bullet $version" "emcc $emver" "${BULLET_FLAGS[*]}" >"$stage/complete"
# Readers see a whole prefix or none: the finished folder is moved into place in one step.
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
