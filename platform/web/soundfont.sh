#!/usr/bin/env bash
# soundfont.sh IN.sf2 OUT.sf2: the soundfont the page ships.
set -euo pipefail
cp "$1" "$2"
