#!/usr/bin/env bash
# The README's Night City lit by its live lamps only: the same moment as docs/ride-night.png, on a
# copy of the content whose Night City bakes no light-maps. Run from the repository's root after
# a build; needs a display (or xvfb-run).
set -euo pipefail
game=${1:-build/src/lanesplit}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r assets/content "$work/content"
python3 - "$work/content/environments.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    content = json.load(f)
found = 0
def strip(node):
    global found
    if isinstance(node, dict):
        if node.pop("bakedLight", None) is not None:
            found += 1
        for value in node.values():
            strip(value)
    elif isinstance(node, list):
        for value in node:
            strip(value)
strip(content)
if not found:
    sys.exit("no bakedLight entry in " + path)
with open(path, "w") as f:
    json.dump(content, f, indent=2)
PY
mkdir "$work/data"
LANESPLIT_CONTENT_DIR="$work/content" "$game" --data-dir "$work/data" --width 1280 --height 720 --env 3 --mode 1 \
  --seed 3 --autopilot --no-audio --screenshot docs/ride-night-live-lamps-only.png --after 8
