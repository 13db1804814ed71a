#!/bin/sh
# Installs the build into a fresh temporary prefix for the checks that follow.
# Usage: stage.sh BUILD STAGE
set -eu
rm -rf "$2"
cmake --install "$1" --prefix "$2" >/dev/null
