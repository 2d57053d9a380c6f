#!/usr/bin/env bash
# The desktop program for Windows, built and tried on Linux:
#  1. Qt's qtbase for MinGW-w64, built from Debian's own source package of the
#     Qt that the Linux build uses, and kept outside the clone, in a folder
#     named after its version (KORVANEL_QT_CACHE, default /var/cache/korvanel),
#     so that the next run on the same machine takes it as it is;
#  2. korvanel.exe, korvanel-cli.exe with its picture library and the shell
#     tests, against that Qt;
#  3. the shell tests under Wine, on Qt's offscreen platform;
#  4. korvanel.exe on the demo under Wine on Xvfb, and a screenshot of it;
#  5. an NSIS installer (Debian's nsis), installed silently under Wine, and the
#     installed program started from its install folder, with a screenshot.
# Folders: build-windows-desktop/ (the builds, Wine's settings, the pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
out=$root/build-windows-desktop
toolchain=$root/cmake/mingw-w64-x86_64.cmake

tools/install-deps.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis dpkg-dev xvfb xauth \
  imagemagick x11-apps fonts-liberation

# --- 1. qtbase for MinGW-w64 -------------------------------------------------
# The version of Debian's Qt, which the host tools (moc, rcc, uic) of the cross
# build come from: the two must be the same.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_upstream=${qt_version%%+*}
cache=${KORVANEL_QT_CACHE:-/var/cache/korvanel}
qt_key="qtbase-${qt_version}-mingw-w64-x86_64"
qt_prefix=$cache/$qt_key
if [ -f "$qt_prefix/.complete" ]; then
  echo "== qtbase $qt_version for MinGW-w64: kept in $qt_prefix =="
else
  echo "== qtbase $qt_version for MinGW-w64, from Debian's source package, into $qt_prefix =="
  qt_started=$SECONDS
  # Debian's source packages come from the archive the machine already uses.
  sources=/etc/apt/sources.list.d/korvanel-sources.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && \
     ! grep -qs '^deb-src' /etc/apt/sources.list; then
    uris=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    cat >"$sources" <<EOF
Types: deb-src
URIs: ${uris:-http://deb.debian.org/debian}
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq
  fi
  work=$cache/build-$qt_key
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only "qt6-base=$qt_version" >/dev/null &&
   dpkg-source -x --skip-patches ./*.dsc source >/dev/null)
  # Debian's patches are for Linux; its source lacks the Wintab headers of the
  # tablet events, which the program does not use. Everything else that the
  # program and its tests need is kept: Core, Gui, Widgets, Test, the Windows
  # and the offscreen platform plugins, FreeType and HarfBuzz built in.
  cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF \
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_zstd=OFF >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  touch "$qt_prefix/.complete"
  rm -rf "$work"
  echo "qtbase built in $((SECONDS - qt_started)) s"
fi

# --- 2. korvanel.exe, korvanel-cli.exe with its picture library, the shell tests
gtest=$out/googletest-install
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "== GoogleTest from /usr/src/googletest, for Windows =="
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$out/googletest" -j "$jobs" >/dev/null
  cmake --install "$out/googletest" >/dev/null
fi
echo "== korvanel.exe, korvanel-cli.exe and the shell tests, for Windows =="
# Qt's own toolchain file finds the Qt built above and hands on to MinGW's.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
cmake -S . -B "$out/korvanel" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKORVANEL_GUI=ON -DKORVANEL_BENCH=OFF \
  -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
cmake --build "$out/korvanel" -j "$jobs" --target korvanel korvanel-cli korvanel_png shell_tests \
  paint_reference_tests
file "$out/korvanel/shell/korvanel.exe"

# Wine with settings of its own, made afresh; its server kept until the end.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1
# Windows has Arial; Wine has none, and draws "Arial" in Liberation Sans, the
# face of the Linux pictures, as fontconfig does there.
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1

# The Qt libraries and plugins beside the programs, as the installer has them.
run_folder=$out/run
rm -rf "$run_folder"
cmake --install "$out/korvanel" --prefix "$run_folder" >/dev/null
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Test; do
  cp "$qt_prefix/bin/$dll.dll" "$run_folder/bin/" 2>/dev/null || true
done
mkdir -p "$run_folder/bin/platforms"
cp "$qt_prefix"/plugins/platforms/q{windows,offscreen}.dll "$run_folder/bin/platforms/"
cp "$out"/korvanel/tests/shell/*.exe "$run_folder/bin/"

# --- 3. the shell tests under Wine, on Qt's offscreen platform -----------------
echo "== the shell tests under Wine =="
(cd "$run_folder/bin" && QT_QPA_PLATFORM=offscreen "$wine" shell_tests.exe --gtest_brief=1 | tr -d '\r' | tail -20)
(cd "$run_folder/bin" && QT_QPA_PLATFORM=offscreen "$wine" paint_reference_tests.exe --gtest_brief=1 | tr -d '\r' | tail -20)

# --- 4. korvanel.exe on the demo, on Xvfb ---------------------------------------
shoot() {  # shoot PICTURE FOLDER PROGRAM [ARGUMENT...]: starts it there and grabs the screen
  local picture=$1 folder=$2; shift 2
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    picture=$1 folder=$2; shift 2
    cd "$folder" && "$@" & pid=$!
    sleep 15
    import -window root -crop 1100x800+0+0 "$picture"
    kill $pid 2>/dev/null || true' _ "$picture" "$folder" "$@"
  echo "picture: $picture"
}
demo=$out/demo
rm -rf "$demo" && cp -r examples/demo "$demo"
shoot "$out/korvanel-wine.png" "$demo" "$wine" "$run_folder/bin/korvanel.exe" demo.bin

# --- 5. the NSIS installer, installed silently, and the installed program --------
echo "== the installer =="
(cd "$out/korvanel" && rm -f ./*.exe && cpack -G NSIS >/dev/null)
installer=$(ls "$out"/korvanel/Korvanel-*-win64.exe)
echo "installer: $installer"
"$wine" "$installer" /S
installed="$WINEPREFIX/drive_c/Program Files/Korvanel"
ls "$installed/bin/korvanel.exe"
shoot "$out/korvanel-installed.png" "$demo" "$wine" "$installed/bin/korvanel.exe" demo.bin
