#!/usr/bin/env bash
# Builds the third-party libraries the browser page links, from Debian's own source packages,
# with Debian's emscripten, into a cache outside the checkout keyed by the source version:
#   ${MERIDIAN_WEB_CACHE:-~/.cache/meridian/web}/freetype-<version>/{include,lib}
#   ${MERIDIAN_WEB_CACHE:-~/.cache/meridian/web}/ffmpeg-<version>/{include,lib}   (with --ffmpeg;
#   the version's epoch colon written as '_')
# A cache entry present is reused as it is. Sources come from the machine's Debian mirror
# (a deb-src entry beside the existing deb one, in a file of its own); nothing else is fetched.
# Prints the FreeType prefix on its last line (with --ffmpeg, FFmpeg's after it).
# Usage: scripts/web-thirdparty.sh [--ffmpeg]
set -euo pipefail
with_ffmpeg=0
[ "${1:-}" = --ffmpeg ] && with_ffmpeg=1

cache=${MERIDIAN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/meridian/web}
mkdir -p "$cache"

# The source version apt would fetch: the installed library's, so that the page rasterizes with
# the same FreeType as the native build.
version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "web-thirdparty: libfreetype6 is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# deb-src for the mirror the machine already uses: the same addresses, suites and keyring as its
# deb entries, written once in a file of its own.
ensure_deb_src() {
  local src=/etc/apt/sources.list.d/debian.sources
  local ours=/etc/apt/sources.list.d/meridian-deb-src.sources
  if [ -f "$ours" ]; then return; fi
  if [ ! -f "$src" ]; then
    echo "web-thirdparty: $src is missing; add a deb-src entry for your Debian mirror" >&2
    exit 1
  fi
  sed -e 's/^Types:.*/Types: deb-src/' "$src" | as_root tee "$ours.tmp" >/dev/null
  as_root mv "$ours.tmp" "$ours"
  as_root apt-get update -qq
}

fetch_source() {  # package version dir
  local pkg=$1 ver=$2 dir=$3
  if ! apt-get source --only-source --download-only "$pkg=$ver" >/dev/null 2>&1; then
    ensure_deb_src
    apt-get source --only-source --download-only "$pkg=$ver" >/dev/null
  fi
  # The .dsc unpacks with its patches applied; only dpkg-source is needed, not the build deps.
  dpkg-source -x --no-check "${pkg}_${ver#*:}.dsc" "$dir" >/dev/null
}

work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT

build_freetype() {
  local prefix=$cache/freetype-$version
  if [ -f "$prefix/lib/libfreetype.a" ]; then
    echo "$prefix"
    return
  fi
  cd "$work"
  local start=$SECONDS
  echo "web-thirdparty: FreeType $version from Debian's source package" >&2
  fetch_source freetype "$version" freetype-src
  # Only the rasterizer: no zlib, PNG, bzip2, Brotli or HarfBuzz (the game's fonts are plain
  # TrueType with embedded bitmaps), so nothing else needs a web build.
  emcmake cmake -S freetype-src -B freetype-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$work/freetype-install" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build freetype-build >/dev/null
  cmake --install freetype-build >/dev/null
  mv "$work/freetype-install" "$prefix.tmp"
  mv "$prefix.tmp" "$prefix"
  echo "web-thirdparty: FreeType built in $((SECONDS - start)) s" >&2
  echo "$prefix"
}

# FFmpeg with what the game's media are made of and nothing else: AVI holding MPEG-4 Part 2
# video and PCM sound (the movies), MP3 (the music), and the scaler and resampler the player uses.
build_ffmpeg() {
  local ver
  ver=$(apt-cache show --no-all-versions ffmpeg 2>/dev/null | sed -n 's/^Version: //p' | head -n 1)
  if [ -z "$ver" ]; then
    echo "web-thirdparty: apt knows no ffmpeg source version" >&2
    exit 1
  fi
  local prefix=$cache/ffmpeg-${ver//:/_}  # no ':' (the epoch's) in a path given to linkers
  if [ -f "$prefix/lib/libavcodec.a" ]; then
    echo "$prefix"
    return
  fi
  cd "$work"
  local start=$SECONDS
  echo "web-thirdparty: FFmpeg $ver from Debian's source package" >&2
  fetch_source ffmpeg "$ver" ffmpeg-src
  echo "web-thirdparty: FFmpeg source fetched and unpacked in $((SECONDS - start)) s" >&2
  cd ffmpeg-src
  emconfigure ./configure --prefix="$work/ffmpeg-install" --enable-cross-compile \
    --target-os=none --arch=x86_32 --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm \
    --disable-asm --disable-inline-asm --disable-x86asm --disable-pthreads --disable-autodetect \
    --disable-network --disable-programs --disable-doc --disable-debug --disable-stripping \
    --disable-everything --disable-avdevice --disable-avfilter --disable-postproc \
    --enable-static --disable-shared \
    --enable-demuxer=avi,mp3 --enable-decoder=mpeg4,mp3float,mp3,pcm_s16le,pcm_u8 \
    --enable-parser=mpeg4video,mpegaudio --enable-protocol=file \
    --enable-swscale --enable-swresample >/dev/null
  echo "web-thirdparty: FFmpeg configured at $((SECONDS - start)) s" >&2
  # FFmpeg's own warnings are many and not ours: they go to a log kept with the build.
  emmake make -j"$(nproc)" >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
  make install >/dev/null
  cd "$work"
  mv "$work/ffmpeg-install" "$prefix.tmp"
  mv "$prefix.tmp" "$prefix"
  echo "web-thirdparty: FFmpeg built in $((SECONDS - start)) s" >&2
  echo "$prefix"
}

build_freetype
if [ "$with_ffmpeg" -eq 1 ]; then build_ffmpeg; fi
