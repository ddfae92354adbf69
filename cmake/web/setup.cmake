# The browser build's settings, read before any target when the toolchain is
# emscripten's (the web preset). The libraries come from the prefix
# scripts/web builds from Debian's source packages.
set(CONVOY_WEB_PREFIX "$ENV{CONVOY_WEB_PREFIX}" CACHE PATH "The browser build's library prefix (scripts/web builds it)")
if(NOT CONVOY_WEB_PREFIX OR NOT EXISTS "${CONVOY_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "CONVOY_WEB_PREFIX='${CONVOY_WEB_PREFIX}' holds no browser libraries: "
                      "configure the web preset through scripts/web, which builds them")
endif()
# Ahead of emscripten's sysroot, whose SDL2 config names its download-only port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${CONVOY_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${CONVOY_WEB_PREFIX}")
foreach(lib SDL2 SDL2_ttf SDL2_mixer)
  set(${lib}_DIR "${CONVOY_WEB_PREFIX}/lib/cmake/${lib}" CACHE PATH "" FORCE)
endforeach()

# The game throws and catches (scene errors, command lines, JSON): emscripten
# leaves exceptions off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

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
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
