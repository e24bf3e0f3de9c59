#!/usr/bin/env bash
# The README's ghost screenshots: a headless career stage 0 sets the record (and keeps its ghost),
# then the same stage on another seed in the window, 9 s in, with the record's ghost beside the
# bike. Run from the repository's root after a build; needs a display (or xvfb-run).
set -euo pipefail
game=${1:-build/src/lanesplit}
record=$(mktemp -d)
"$game" --headless --data-dir "$record" --mode 0 --stage 0 --env 0 --seed 2 --autopilot \
  --seconds 90 --report /dev/null
for shape in "1280 720 landscape" "720 1280 portrait"; do
  set -- $shape
  ride=$(mktemp -d)
  cp -r "$record"/. "$ride"
  "$game" --data-dir "$ride" --mode 0 --stage 0 --env 0 --seed 9 --autopilot --width "$1" \
    --height "$2" --no-audio --screenshot "docs/ghost-$3.png" --after 9
  rm -rf "$ride"
done
rm -rf "$record"
