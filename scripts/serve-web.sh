#!/usr/bin/env bash
# serve-web.sh [PORT]: serves the page that scripts/build-web.sh built on
# http://127.0.0.1:PORT/ (8000 unless given) until stopped with Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build-web/site" 2>/dev/null || {
  echo "serve-web: no page built yet; run scripts/build-web.sh first" >&2
  exit 1
}
port=${1:-8000}
echo "VANDU: open http://127.0.0.1:$port/ in a browser"
exec python3 "$root/platform/web/serve.py" . "$port"
