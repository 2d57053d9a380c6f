#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where missing,
# and the ones named on the command line (CI's other stages name theirs).
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev qt6-base-dev liblua5.4-dev xvfb xauth zlib1g-dev
          # The face that stands in for the GUI font "Arial", with its character
          # widths: the paint tests compare with pictures drawn in it.
          fonts-liberation
          # Spreadsheet programs whose files the exchange tests read (label
          # spreadsheet_programs), and the locale data for a German locale.
          gnumeric python3-pandas locales "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
