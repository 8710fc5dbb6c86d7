#!/usr/bin/env bash
# Regenerates resources/quorvin.ico and resources/search.ico, the PNG sizes of the desktop's icon
# theme and those the Qt window draws (resources/icons/), from the SVG artwork (needs the Qt 6
# development packages, Qt Svg's among them: qt6-svg-dev). The icon files are kept in the repository, so that the Windows build
# needs no Qt and the Qt window draws no SVG while it starts.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC tools/windows-icons/make_icons.cpp -o "$work/make_icons" \
    $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
QT_QPA_PLATFORM=offscreen "$work/make_icons" resources/quorvin.svg resources/quorvin.ico 16 20 24 32 40 48 64 96 128 256
QT_QPA_PLATFORM=offscreen "$work/make_icons" resources/search.svg resources/search.ico 32 40 48 64
mkdir -p resources/icons
for side in 16 32 48 64 128 256; do
    QT_QPA_PLATFORM=offscreen "$work/make_icons" resources/quorvin.svg "resources/icons/quorvin-$side.png" "$side"
done
# The query button's picture, and the same at twice the pixels for a screen that has them.
QT_QPA_PLATFORM=offscreen "$work/make_icons" resources/search.svg resources/icons/search-32.png 32
QT_QPA_PLATFORM=offscreen "$work/make_icons" resources/search.svg resources/icons/search-32@2x.png 64
ls -l resources/*.ico resources/icons/*.png
