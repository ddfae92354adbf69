# The browser build's settings, read before any target when the toolchain is
# emscripten's (the web preset). The libraries come from the prefix
# scripts/web builds from Debian's source packages.
set(CONVOY_WEB_PREFIX "$ENV{CONVOY_WEB_PREFIX}" CACHE PATH "The browser build's library prefix (scripts/web builds it)")
if(NOT CONVOY_WEB_PREFIX OR NOT EXISTS "${CONVOY_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "CONVOY_WEB_PREFIX='${CONVOY_WEB_PREFIX}' holds no browser libraries: "
                      "configure the web preset through scripts/web, which builds them")
endif()
# A new prefix (a changed recipe) in an existing build folder: every library found in the
# old one is looked for again, or the link would mix the two.
if(DEFINED CACHE{CONVOY_WEB_PREFIX_USED} AND NOT CONVOY_WEB_PREFIX_USED STREQUAL CONVOY_WEB_PREFIX)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    get_property(type CACHE ${var} PROPERTY TYPE)
    get_property(value CACHE ${var} PROPERTY VALUE)
    if(type MATCHES "^(PATH|FILEPATH)$" AND NOT var STREQUAL "CONVOY_WEB_PREFIX")
      string(FIND "${value}" "${CONVOY_WEB_PREFIX_USED}" at)
      if(at GREATER_EQUAL 0)
        unset(${var} CACHE)
      endif()
    endif()
  endforeach()
endif()
set(CONVOY_WEB_PREFIX_USED "${CONVOY_WEB_PREFIX}" CACHE INTERNAL "the prefix the cached library paths come from")

# Ahead of emscripten's sysroot, whose SDL2 config names its download-only port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${CONVOY_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${CONVOY_WEB_PREFIX}")
foreach(lib SDL2 SDL2_ttf SDL2_mixer)
  set(${lib}_DIR "${CONVOY_WEB_PREFIX}/lib/cmake/${lib}" CACHE PATH "" FORCE)
endforeach()

# The game throws and catches (scene errors, stores, JSON): emscripten leaves
# exceptions off unless asked. WebAssembly's own exceptions (every browser of the
# last few years has them), not the ones emulated through JavaScript, which wrap
# every call that may throw in a call out to the page and its way back.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Debian's emscripten 3.1.6 has libc++ 13, which has no <coroutine>: the web
# include folder has the part of it the game uses, for this toolchain only.
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL 3.1.6)
  message(WARNING "cmake/web/include was written for emscripten 3.1.6, not ${EMSCRIPTEN_VERSION}")
endif()
# The same goes for reading floating-point numbers with from_chars, and for
# two Linux calls (cmake/web/include/convoy_web_compat.h).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/include/convoy_web_compat.h")

# The static libraries' configs name their targets -static; the frontend links the plain names.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
foreach(lib SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} INTERFACE IMPORTED)
    set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}-static)
  endif()
endforeach()

# A phone downloads the code before the first frame: build it for size. The
# game's frame is a few microseconds of its own beside what the GL takes, so
# -Oz costs no frame rate that shows, and takes about a third off the wasm.
# The game's own code is optimised as one program at the link (-flto): a template or an
# inline function used in many files is kept once and what no caller reaches goes.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
add_link_options(-flto)
