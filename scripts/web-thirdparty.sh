#!/usr/bin/env bash
# Builds the third-party libraries the browser page links, from Debian's own source packages,
# with Debian's emscripten, into a cache outside the checkout keyed by the source version:
#   ${MERIDIAN_WEB_CACHE:-~/.cache/meridian/web}/freetype-<version>/{include,lib}
# A cache entry present is reused as it is. Sources come from the machine's Debian mirror
# (a deb-src entry beside the existing deb one, in a file of its own); nothing else is fetched.
# Prints the FreeType prefix on its last line.
# Usage: scripts/web-thirdparty.sh
set -euo pipefail

cache=${MERIDIAN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/meridian/web}
mkdir -p "$cache"

# The source version apt would fetch: the installed library's, so that the page rasterizes with
# the same FreeType as the native build.
version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "web-thirdparty: libfreetype6 is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
prefix=$cache/freetype-$version
if [ -f "$prefix/lib/libfreetype.a" ]; then
  echo "$prefix"
  exit 0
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
cd "$work"
start=$SECONDS
echo "web-thirdparty: FreeType $version from Debian's source package" >&2
fetch_source freetype "$version" src
# Only the rasterizer: no zlib, PNG, bzip2, Brotli or HarfBuzz (the game's fonts are plain
# TrueType with embedded bitmaps), so nothing else needs a web build.
emcmake cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$work/install" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >/dev/null
cmake --build build >/dev/null
cmake --install build >/dev/null
mv "$work/install" "$prefix.tmp"
mv "$prefix.tmp" "$prefix"
echo "web-thirdparty: FreeType built in $((SECONDS - start)) s" >&2
echo "$prefix"
