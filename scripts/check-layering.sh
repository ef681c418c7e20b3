#!/usr/bin/env bash
# Dependencies point one way: game -> PelluxRunTime -> platform. An include that points upward fails.
root=${1:-.}
cd "$root" || exit 2
bad=0
check() { # <dir> <forbidden include prefix>...
  local dir=$1; shift
  [ -d "$dir" ] || return 0
  for p in "$@"; do
    if grep -rnE "#include[[:space:]]+[\"<]$p/" "$dir" --include='*.h' --include='*.cpp'; then bad=1; fi
  done
}
check platform PelluxRunTime game apps
check PelluxRunTime game apps
check game apps
[ $bad -eq 0 ] && echo "layering: ok" || echo "layering: includes above point upward"
exit $bad
