#!/usr/bin/env bash
# Serves the sample promotion feed (assets/promo-sample) on loopback and starts the game
# against it. Extra arguments go to the game, e.g. --data-dir /tmp/lanesplit-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8780  # the sample feed's picture addresses name this port
python3 -m http.server "$port" --bind 127.0.0.1 --directory assets/promo-sample >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 - "$port" <<'PY' && break
import socket, sys
s = socket.socket()
s.settimeout(0.1)
sys.exit(0 if s.connect_ex(("127.0.0.1", int(sys.argv[1]))) == 0 else 1)
PY
  sleep 0.1
done
./run --promo-feed "http://127.0.0.1:$port/ad/1.json" "$@"
