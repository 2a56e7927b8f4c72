#!/usr/bin/env bash
# Builds the browser page into build/web/ and serves it on localhost:
#   index.html       the page (dist/web/index.html)
#   meridian.js/.wasm the engine, built with Debian's emscripten (the web preset)
#   game-data.js/.data the demo game root, packed for the page's file system at /game
# Usage: scripts/web.sh [--no-serve] [--port N]
#   --no-serve  only builds
# The demo game root comes from the release build (scripts/play.sh or scripts/test.sh make it);
# MERIDIAN_WEB_DEMO_ROOT names another. Nothing is downloaded: emscripten's ports are not used.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8800
while [ $# -gt 0 ]; do
  case $1 in
    --no-serve) serve=0 ;;
    --port) port=$2; shift ;;
    --port=*) port=${1#*=} ;;
    *) echo "usage: scripts/web.sh [--no-serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

if ! command -v emcc >/dev/null 2>&1; then
  echo "web: emscripten is missing: scripts/deps.sh installs it" >&2
  exit 1
fi

root=${MERIDIAN_WEB_DEMO_ROOT:-$PWD/build/release/game}
if [ ! -d "$root/Data" ]; then
  echo "web: building the demo game root (release build)"
  cmake --preset release >/dev/null
  cmake --build --preset release --target demo_game
  root=$PWD/build/release/game
fi

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset web >/dev/null
cmake --build --preset web --target meridian

out=build/web
cp dist/web/index.html "$out/index.html"
# The packed root is made again only when a file of the root is newer than the pack.
if [ ! -f "$out/game.data" ] || [ -n "$(find "$root" -newer "$out/game.data" -print -quit)" ]; then
  python3 /usr/share/emscripten/tools/file_packager.py "$out/game.data" \
    --preload "$root@/game" --js-output="$out/game-data.js" --no-node >/dev/null
fi

size() { stat -c %s "$1"; }
total=0
for f in index.html meridian.js meridian.wasm game-data.js game.data; do
  total=$((total + $(size "$out/$f")))
done
echo "web: built $out/index.html; the page downloads $((total / 1048576)) MB" \
  "(wasm $(($(size "$out/meridian.wasm") / 1024)) KB, game data $(($(size "$out/game.data") / 1048576)) MB)"

if [ "$serve" -eq 1 ]; then
  echo "web: serving on http://localhost:$port/index.html (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
