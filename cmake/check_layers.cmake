# Fails when a source includes a folder its own folder may not depend on.
# Run as a test: cmake -DSOURCE_DIR=<repo> -P cmake/check_layers.cmake
#
# The layers, lowest first. A folder may include itself and what is listed for
# it (a folder, or a single header by its path); nothing may include a folder
# above it, so an arrow back fails the build's tests instead of waiting for a
# reviewer.
cmake_minimum_required(VERSION 3.25)

set(allowed_engine       engine)
set(allowed_platform     engine platform)
set(allowed_platform/sim engine platform platform/sim)
set(allowed_driving      engine driving)
set(allowed_models       engine driving models)
set(allowed_ads          engine platform ads)
set(allowed_game         engine platform ads driving game)
set(allowed_checks       engine platform ads driving game checks)
set(allowed_autopilot    engine platform driving game autopilot)
set(allowed_session      engine platform platform/sim ads driving game autopilot session)
set(allowed_scenario     engine platform platform/sim ads driving game autopilot session scenario)
set(allowed_frontend     engine platform driving models frontend)
# The scene generator links none of the game: it may include the game's marker
# tags only, a header that depends on nothing.
set(allowed_scenegen     scenegen game/missions/marker_tags.hpp)
set(allowed_app          engine platform platform/sim ads driving models game checks autopilot session
                         scenario frontend app)

function(layer_of path out)
  string(REGEX MATCH "^platform/sim/" sim "${path}")
  if(sim)
    set(${out} platform/sim PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" first "${path}")
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
set(faults 0)
foreach(source ${sources})
  layer_of(${source} layer)
  if(NOT DEFINED allowed_${layer})
    message(SEND_ERROR "src/${source}: folder '${layer}' has no line in cmake/check_layers.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "/")
      continue()
    endif()
    layer_of(${target} target_layer)
    if(NOT target_layer IN_LIST allowed_${layer} AND NOT target IN_LIST allowed_${layer})
      message(SEND_ERROR "src/${source}: '${layer}' may not include \"${target}\" ('${target_layer}' is not below it)")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
# A single header a folder may include from above must include nothing of ours.
foreach(layer_list ${allowed_scenegen})
  if(layer_list MATCHES "\\.hpp$")
    file(STRINGS ${SOURCE_DIR}/src/${layer_list} own REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    if(own)
      message(SEND_ERROR "src/${layer_list}: included by the scene generator, so it may include none of ours")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the layering")
endif()
list(LENGTH sources count)
message(STATUS "layering holds across ${count} sources")
