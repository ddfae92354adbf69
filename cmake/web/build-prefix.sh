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
  # Built for size as the game is: a phone downloads all of it before the first frame.
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 || fail "$name: configure failed"
  cmake --build "$work/build-$name" -j "$jobs" >>"$log" 2>&1 || fail "$name: build failed"
  cmake --install "$work/build-$name" >>"$log" 2>&1 || fail "$name: install failed"
}

# Debian's emcc runs on the system's node; a node from elsewhere needs to be
# told where Debian keeps the modules emcc loads.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

src=$(source_of libsdl2)
# The frontend draws with GL itself and the page reads the tilt and buzzes through the
# browser: SDL's 2D renderer, haptics, sensors and power reports are not linked. Nor is the C
# library's iconv, whose tables for every East Asian code page were a tenth of the page's
# download: SDL's own converter covers the UTF-8 the game's texts are in.
cmake_lib SDL2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RENDER=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_SYSTEM_ICONV=OFF
src=$(source_of box2d)
cmake_lib box2d "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
src=$(source_of freetype)
# The game draws one TrueType font (DejaVu Sans): the other font formats' drivers and the
# SDF and SVG renderers stay out of the wasm. Only the modules named here are linked.
cat >"$src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
# No compressed fonts (WOFF, gzipped PCF) either: freetype's own copy of zlib stays out.
sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
  "$src/include/freetype/config/ftoption.h"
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
# (tclsh), then compile that one file for the browser. The store uses one table
# of keys and integers (with an upsert, pragma_table_info and integrity_check):
# what it never touches is left out. The OMIT options are given to configure as
# well, so the parser and keyword table are made without that syntax.
step SQLite
sqlite=$(source_of sqlite3)
sqlite_omit="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK
  -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE
  -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_AUTHORIZATION
  -DSQLITE_OMIT_JSON -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_ALTERTABLE
  -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX
  -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_INCRBLOB
  -DSQLITE_OMIT_CTE -DSQLITE_OMIT_GENERATED_COLUMNS -DSQLITE_OMIT_INTROSPECTION_PRAGMAS
  -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_BLOB_LITERAL
  -DSQLITE_OMIT_LOCALTIME -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_CHECK"
sqlite_omit=$(echo $sqlite_omit)
mkdir -p "$work/build-sqlite"
(cd "$work/build-sqlite" && CFLAGS="$sqlite_omit" "$sqlite/configure" --disable-math >>"$log" 2>&1 &&
  make sqlite3.c >>"$log" 2>&1) || fail "SQLite: making the amalgamation failed"
# Doubles, not long doubles, for its number conversions: the store keeps integers, and the
# 128-bit soft float would come along otherwise.
# shellcheck disable=SC2086
emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_MAX_EXPR_DEPTH=0 \
  -DSQLITE_UNTESTABLE -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DLONGDOUBLE_TYPE=double $sqlite_omit \
  -c "$work/build-sqlite/sqlite3.c" -o "$work/build-sqlite/sqlite3.o" >>"$log" 2>&1 || fail "SQLite: compile failed"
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
