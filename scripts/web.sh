#!/usr/bin/env bash
# Builds the browser page into build/web/ and serves it on localhost:
#   index.html       the page (dist/web/index.html)
#   meridian.js/.wasm the engine, built with Debian's emscripten (the web preset)
#   game-data.js/.data the demo game root, packed for the page's file system at /game, and the
#                    font files the game draws with (found by the host's fontconfig) at /fonts,
#                    and demo/replay at /replay (the page's address runs them: ?replay=/replay/...)
# Usage: scripts/web.sh [--no-serve] [--port N] [--ffmpeg]
#   --no-serve  only builds
#   --ffmpeg    links FFmpeg built for the web from Debian's source package (movies and music;
#               about 3 minutes to build once, then cached)
# The demo game root comes from the release build (scripts/play.sh or scripts/test.sh make it);
# MERIDIAN_WEB_DEMO_ROOT names another. Nothing is downloaded but Debian's own source packages of
# the libraries the page links (scripts/web-thirdparty.sh, cached outside the checkout);
# emscripten's ports are not used.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8800
ffmpeg=0
while [ $# -gt 0 ]; do
  case $1 in
    --no-serve) serve=0 ;;
    --port) port=$2; shift ;;
    --port=*) port=${1#*=} ;;
    --ffmpeg) ffmpeg=1 ;;
    *) echo "usage: scripts/web.sh [--no-serve] [--port N] [--ffmpeg]" >&2; exit 2 ;;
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

if [ "$ffmpeg" -eq 1 ]; then
  prefixes=$(scripts/web-thirdparty.sh --ffmpeg)
  freetype=$(tail -n 2 <<<"$prefixes" | head -n 1)
  ffmpeg_prefix=$(tail -n 1 <<<"$prefixes")
else
  freetype=$(scripts/web-thirdparty.sh | tail -n 1)
  ffmpeg_prefix=""
fi

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset web -DMERIDIAN_WEB_FREETYPE="$freetype" -DMERIDIAN_WEB_FFMPEG="$ffmpeg_prefix" >/dev/null
cmake --build --preset web --target meridian

out=build/web
cp dist/web/index.html "$out/index.html"

# The fonts: the page has no fontconfig, so the host's answers for every family the game can ask
# for are written down with the files. The families are the game's Ming face, its stand-ins (as
# FontCandidates in src/platform/FontFind.h lists them) and the language packs' faces.
fonts=$out/fonts
rm -rf "$fonts.new"
mkdir -p "$fonts.new"
families=("細明體" "AR PL UMing TW" "AR PL UMing HK" "Noto Serif CJK TC" "Noto Sans CJK TC" "AR PL UKai TW")
for pack in "$root"/Lang/*/Pack.ini; do
  [ -f "$pack" ] || continue
  face=$(sed -n 's/^Font=\(.*\)$/\1/p' "$pack" | tr -d '\r' | head -n 1)
  [ -n "$face" ] && families+=("$face")
done
for family in "${families[@]}"; do
  IFS=$'\t' read -r file index names < <(fc-match -f '%{file}\t%{index}\t%{family}\n' "$family:scalable=true")
  # fontconfig answers every question with some face; only a face of the family itself counts.
  if ! tr ',' '\n' <<<"$names" | grep -ixF -- "$family" >/dev/null; then continue; fi
  name=$(basename "$file")
  [ -f "$fonts.new/$name" ] || cp "$file" "$fonts.new/$name"
  printf '%s\t/fonts/%s\t%s\n' "$family" "$name" "$index" >>"$fonts.new/fonts.list"
done
if [ -d "$fonts" ] && diff -r -q "$fonts" "$fonts.new" >/dev/null; then
  rm -rf "$fonts.new"
else
  rm -rf "$fonts"
  mv "$fonts.new" "$fonts"
fi

# The pack is made again only when a file of the root, the fonts or the replays is newer than it.
if [ ! -f "$out/game.data" ] || [ -n "$(find "$root" "$fonts" demo/replay -newer "$out/game.data" -print -quit)" ]; then
  python3 /usr/share/emscripten/tools/file_packager.py "$out/game.data" \
    --preload "$root@/game" "$fonts@/fonts" "$PWD/demo/replay@/replay" --js-output="$out/game-data.js" --no-node >/dev/null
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
