#!/usr/bin/env bash
# Installs the Debian packages Meridian needs to build, test and play.
# Idempotent: packages already installed are skipped, and the package index is
# refreshed only once, and only when something is missing.
set -euo pipefail

PACKAGES=(
  # build and test tools
  cmake ninja-build g++ clang libclang-rt-14-dev lld ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  # platform libraries
  libsdl2-dev libstb-dev libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # the Traditional Chinese Ming face the game's text is drawn in (its CN face draws the
  # Simplified Chinese pack)
  fonts-arphic-uming
  # the English pack's face, and OpenCC, which makes the Simplified Chinese pack
  fonts-liberation2 opencc
  # a virtual display for window tests and screenshots
  xvfb xauth
  # the browser page (scripts/web.sh): the compiler, and the browser its test drives headless
  emscripten chromium
)
# the checkers of the desktop entry and the AppStream metainfo (their tests run when present)
OPTIONAL=(xdotool desktop-file-utils appstream)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
optional_missing=()
for p in "${OPTIONAL[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    optional_missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
  else
    if [ ${#missing[@]} -eq 0 ]; then
      echo "deps: optional packages not installed (need root): ${optional_missing[*]}" >&2
      exit 0
    fi
    echo "deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    echo "deps: run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
echo "deps: installing ${missing[*]} ${optional_missing[*]}"
$SUDO apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#optional_missing[@]} -gt 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${optional_missing[@]}" ||
    echo "deps: optional packages could not be installed: ${optional_missing[*]}" >&2
fi
