#!/usr/bin/env bash
# Builds the browser build's libraries into a prefix, static and Release, from
# Debian's source packages: usage build-prefix.sh PREFIX WORKDIR [JOBS].
#
# emscripten's own ports would download their sources at build time, so the
# libraries come from the same archive as the rest of the machine. The prefix
# is written to PREFIX only once complete (scripts/web keys it by this file's
# hash, so a change here builds a new one).
set -euo pipefail

prefix=$1
work=$2
jobs=${3:-6}
mkdir -p "$work"
work=$(cd "$work" && pwd)
stage="$work/prefix"
rm -rf "$stage"
mkdir -p "$stage/include" "$stage/lib" "$stage/share/cmake"

log="$work/build.log"
: >"$log"
step() { echo "web prefix: $*"; }
fail() {
  echo "web prefix: $* (the log: $log)" >&2
  tail -n 30 "$log" >&2
  exit 1
}

source_of() { # package -> its unpacked folder, patched as Debian builds it
  local pkg=$1 dir
  (cd "$work" && apt-get source -qq "$pkg" >>"$log" 2>&1) || fail "apt-get source $pkg failed (is a deb-src entry there? scripts/setup web adds one)"
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-[0-9]*" | sort | tail -n 1)
  [ -n "$dir" ] || fail "no unpacked source for $pkg"
  echo "$dir"
}

cmake_lib() { # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  step "$name"
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 || fail "$name: configure failed"
  cmake --build "$work/build-$name" -j "$jobs" >>"$log" 2>&1 || fail "$name: build failed"
  cmake --install "$work/build-$name" >>"$log" 2>&1 || fail "$name: install failed"
}

# Debian's emcc runs on the system's node; a node from elsewhere needs to be
# told where Debian keeps the modules emcc loads.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

src=$(source_of libsdl2)
cmake_lib SDL2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
src=$(source_of box2d)
cmake_lib box2d "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
src=$(source_of freetype)
cmake_lib freetype "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
src=$(source_of libsdl2-ttf)
cmake_lib SDL2_ttf "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# The game synthesises its clips as WAV: every other codec stays out of the wasm.
src=$(source_of libsdl2-mixer)
cmake_lib SDL2_mixer "$src" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
src=$(source_of fmtlib)
cmake_lib fmt "$src" -DFMT_TEST=OFF -DFMT_DOC=OFF

# Debian's SQLite source has no amalgamation: make it with the host's tools
# (tclsh), then compile that one file for the browser.
step SQLite
sqlite=$(source_of sqlite3)
mkdir -p "$work/build-sqlite"
(cd "$work/build-sqlite" && "$sqlite/configure" >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1) ||
  fail "SQLite: making the amalgamation failed"
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/build-sqlite/sqlite3.c" \
  -o "$work/build-sqlite/sqlite3.o" >>"$log" 2>&1 || fail "SQLite: compile failed"
emar rcs "$stage/lib/libsqlite3.a" "$work/build-sqlite/sqlite3.o" >>"$log" 2>&1 || fail "SQLite: archive failed"
cp "$work/build-sqlite/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$stage/include/" 2>>"$log" ||
  cp "$work/build-sqlite/sqlite3.h" "$stage/include/"

# Header-only libraries come from Debian's -dev packages, copied (never put
# /usr/include on an emscripten compile: it brings the host's libc headers).
step "header-only libraries"
for headers in /usr/include/glm /usr/include/nlohmann /usr/include/CLI; do
  [ -d "$headers" ] || fail "$headers is missing (scripts/setup installs it)"
  cp -rL "$headers" "$stage/include/"
done
for config in glm nlohmann_json CLI11; do
  cp -rL "/usr/share/cmake/$config" "$stage/share/cmake/"
done

rm -rf "$prefix.new"
mkdir -p "$(dirname "$prefix")"
cp -a "$stage" "$prefix.new"
rm -rf "$prefix"
mv "$prefix.new" "$prefix"
step "done: $prefix"
