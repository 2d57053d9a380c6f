#!/usr/bin/env bash
# The Windows build of the Qt-free core, korvanel-cli and the core tests,
# cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake), and its tests
# under Wine: every core test, then the end-to-end tests of korvanel-cli (the
# docs/cli.md examples among them), built for Linux and run against the
# Windows tool. Ends with the summary of each run.
# Folders: build-windows/ (GoogleTest for the target, the Windows build, the
# Linux build of the end-to-end tests, and Wine's own settings).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/install-deps.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
out=$root/build-windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest from Debian's source package, built once for the target.
gtest=$out/googletest-install
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "== GoogleTest from /usr/src/googletest, for Windows =="
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$out/googletest" -j "$jobs" >/dev/null
  cmake --install "$out/googletest" >/dev/null
fi

echo "== the core, korvanel-cli and the core tests, for Windows =="
cmake -S . -B "$out/korvanel" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANEL_GUI=OFF -DKORVANEL_BENCH=OFF \
  -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
cmake --build "$out/korvanel" -j "$jobs"
tool=$out/korvanel/cli/korvanel-cli.exe
file "$tool"

echo "== the end-to-end tests, for Linux =="
cmake -S . -B "$out/linux-reference" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANEL_GUI=OFF -DKORVANEL_BENCH=OFF >/dev/null
cmake --build "$out/linux-reference" -j "$jobs" --target cli_end_to_end_tests doc_program_tests

# Wine with settings of its own, made afresh. Its server and services are
# started first and kept until the end: started by a test instead, they would
# hold that test's output open after it ended.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1
"$wine" cmd /c ver | tr -d '\r'

# Tests that cannot pass there yet, each with its reason; they still run on
# Linux. Every one left out is named in the output.
not_yet=(
  # Windows keeps the folder of a file that is held open: the test's way of
  # making the save fail (removing that folder) does not exist there.
  DocumentTest.ASaveThatFailsStopsEverything
)
echo "== the core tests under Wine (left out: ${not_yet[*]}) =="
excluded=$(IFS='|'; echo "^(${not_yet[*]})\$")
# Under Wine a test process now and then fails for the emulator's own reasons
# (seen: one graph paint case, in about one of three parallel runs, that passes
# in every run alone and every run on Linux). A failing test gets up to two more
# tries; one that fails every time still fails the run.
ctest --test-dir "$out/korvanel" --output-on-failure -j "$jobs" -E "$excluded" --repeat until-pass:3

echo "== korvanel-cli.exe under Wine, by the end-to-end tests =="
cat >"$out/korvanel-cli-wine" <<EOF
#!/bin/sh
exec "$wine" "$tool" "\$@"
EOF
chmod +x "$out/korvanel-cli-wine"
export KORVANEL_CLI_UNDER_TEST=$out/korvanel-cli-wine
# Two tests drive the tool with a FIFO and /dev/full, which are Unix's: a
# Windows program meets them only under Wine, where they act as neither system.
# One makes dangling and looping symbolic links with the Unix call: under Wine
# the Windows tool is not shown them as files (seen: check names none of them),
# so there is nothing for it to report.
"$out/linux-reference/tests/cli/cli_end_to_end_tests" \
  --gtest_filter=-CliFailureTest.EachFailureGivesExitStatusOneAndSaysWhyOnStandardError:CliFailureTest.OutputThatCannotBeWrittenFailsTheRun:CliLayoutTest.CheckFailsForScriptFilesThatWereNotLoaded
"$out/linux-reference/tests/docs/doc_program_tests"

echo "== names beyond ASCII, from korvanel-cli.exe's command line to the file =="
names="$out/names-ü"
rm -rf "$names"
cp -r examples/demo "$names"
cp "$names/demo.bin" "$names/größe.bin"
"$out/korvanel-cli-wine" -C "$names" open größe.bin set 0 1 1 12.5 save-as überall.bin
read_back=$("$out/linux-reference/cli/korvanel-cli" -C "$names" open überall.bin get 0 1 1)
if [ "$read_back" != "12.5" ]; then
  echo "überall.bin, written under Wine, reads $read_back at Fuel Lo 1,1, not 12.5"
  exit 1
fi
echo "größe.bin opened and überall.bin written under Wine; Linux reads back $read_back"
