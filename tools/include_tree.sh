#!/usr/bin/env bash
# Draws the include tree folder by folder and checks that its arrows point one way.
#
#   tools/include_tree.sh          the arrows "from -> to (number of includes)", then the check
#   tools/include_tree.sh --dot    the same arrows as a Graphviz graph
#
# The check fails (exit status 1, naming each include) when
#   - platform/core includes anything outside platform/core (the scene graph stands alone),
#   - anything in platform/ includes the game (app, state, match, frontend, services, content),
#   - services/ includes match/ (a running match registers what the services reach).
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(app state match frontend services content platform)
edges=$(
  for f in $(find "${folders[@]}" -name '*.h' -o -name '*.cpp' | sort); do
    from=$(dirname "$f")
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" |
      while read -r inc; do
        [ -e "$inc" ] || continue # a header next to the file, or not one of ours
        echo "$f $from $(dirname "$inc") $inc"
      done
  done
)

if [ "${1:-}" = "--dot" ]; then
  echo "digraph includes {"
  echo "$edges" | awk '$2 != $3 { print $2, $3 }' | sort | uniq -c |
    awk '{ printf "  \"%s\" -> \"%s\" [label=%d];\n", $2, $3, $1 }'
  echo "}"
  exit 0
fi

echo "$edges" | awk '$2 != $3 { print $2, $3 }' | sort | uniq -c | awk '{ printf "%-22s -> %-22s (%d)\n", $2, $3, $1 }'

bad=$(echo "$edges" | awk '
  $2 == "platform/core" && $3 != "platform/core" { print "platform/core reaches out: " $1 " includes " $4; next }
  $2 ~ /^platform/ && $3 ~ /^(app|state|match|frontend|services|content)/ { print "platform reaches the game: " $1 " includes " $4; next }
  $2 ~ /^services/ && $3 ~ /^match/ { print "services reach the match: " $1 " includes " $4 }')
if [ -n "$bad" ]; then
  echo
  echo "$bad"
  exit 1
fi
echo
echo "ok: nothing leaves platform/core, platform/ does not include the game, services/ does not include match/"
