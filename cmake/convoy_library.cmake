# Every library, program and test program of ours is declared by one call that
# names its folder and the libraries of ours it may use:
#
#   convoy_library(<target> <dir> [RECURSE] [SOURCES <file>...] [EXCLUDE <regex>]
#                  [DEPENDS <target>...] [OPTIONAL_DEPENDS <target>...] [HEADERS <header>...])
#   convoy_program(<target> <dir> SOURCES <file>... [DEPENDS ...] [OPTIONAL_DEPENDS ...] [HEADERS ...])
#
# DEPENDS is the link line and the layering rule at once: the target links
# exactly those (a library PUBLIC, a program PRIVATE), and cmake/check_layers.cmake
# reads the same calls to decide what the folder's sources may include (the
# folders of DEPENDS and of everything below them). OPTIONAL_DEPENDS are linked
# when they were built (the desktop frontend is not, in every build). HEADERS
# are single headers of a folder above that the folder may include, each one
# including nothing of ours.
#
# The layering check reads these calls as text, so their arguments are written
# out: no variables, no generator expressions.
#
# Linking one of our targets outside its declaration (a target_link_libraries
# of its own) fails the configure step.

function(_convoy_declare target dir kind)
  cmake_parse_arguments(PARSE_ARGV 3 arg "RECURSE" "EXCLUDE" "SOURCES;DEPENDS;OPTIONAL_DEPENDS;HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${kind}(${target} ...): unknown arguments '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  get_property(declared GLOBAL PROPERTY CONVOY_DECLARED_TARGETS)
  foreach(dependency ${arg_DEPENDS})
    # Declared before use: a dependency on something declared later (or on
    # itself) would be an arrow upward, or a cycle.
    if(NOT dependency IN_LIST declared)
      message(FATAL_ERROR "${kind}(${target} ${dir}): DEPENDS names '${dependency}', which is no library declared before it")
    endif()
  endforeach()
  set(linked ${arg_DEPENDS})
  foreach(dependency ${arg_OPTIONAL_DEPENDS})
    if(TARGET ${dependency})
      if(NOT dependency IN_LIST declared)
        message(FATAL_ERROR "${kind}(${target} ${dir}): OPTIONAL_DEPENDS names '${dependency}', which is no library declared before it")
      endif()
      list(APPEND linked ${dependency})
    endif()
  endforeach()

  if(arg_SOURCES)
    set(sources)
    foreach(source ${arg_SOURCES})
      if(IS_ABSOLUTE ${source})
        list(APPEND sources ${source})
      else()
        list(APPEND sources ${CMAKE_SOURCE_DIR}/${dir}/${source})
      endif()
    endforeach()
  elseif(arg_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()

  if(kind STREQUAL "convoy_library")
    if(NOT sources)
      # A folder still being written: keep the target so dependants link.
      set(sources ${CMAKE_BINARY_DIR}/empty_${target}.cpp)
      file(WRITE ${sources} "")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${linked})
  else()
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE ${linked})
  endif()
  if(COMMAND convoy_target_warnings)
    convoy_target_warnings(${target})
  endif()
  set_property(TARGET ${target} PROPERTY CONVOY_DIR ${dir})
  set_property(TARGET ${target} PROPERTY CONVOY_DEPENDS ${arg_DEPENDS} ${arg_OPTIONAL_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY CONVOY_DECLARED_TARGETS ${target})
endfunction()

function(convoy_library target dir)
  _convoy_declare(${target} ${dir} convoy_library ${ARGN})
endfunction()

function(convoy_program target dir)
  _convoy_declare(${target} ${dir} convoy_program ${ARGN})
endfunction()

# The names of our targets a target links, from one of its link properties.
function(_convoy_linked_targets target property out)
  get_target_property(items ${target} ${property})
  set(result)
  if(items)
    foreach(item ${items})
      # target_link_libraries from another folder marks its entries with "::@(dir)".
      if(item MATCHES "^::@")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      list(APPEND result ${item})
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_convoy_check_links)
  get_property(declared GLOBAL PROPERTY CONVOY_DECLARED_TARGETS)
  set(faults 0)
  foreach(target ${declared})
    get_target_property(allowed ${target} CONVOY_DEPENDS)
    get_target_property(dir ${target} CONVOY_DIR)
    _convoy_linked_targets(${target} LINK_LIBRARIES direct)
    _convoy_linked_targets(${target} INTERFACE_LINK_LIBRARIES interface)
    set(linked ${direct} ${interface})
    list(REMOVE_DUPLICATES linked)
    foreach(item ${linked})
      if(item IN_LIST declared AND NOT item IN_LIST allowed)
        message(SEND_ERROR "${target} (${dir}) links ${item}, which its declaration does not list in DEPENDS: "
                           "add it there if its layer may use it, or take the link out")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  if(faults GREATER 0)
    message(FATAL_ERROR "${faults} link(s) outside the declared layers")
  endif()
endfunction()

get_property(_convoy_link_check_deferred GLOBAL PROPERTY CONVOY_LINK_CHECK_DEFERRED)
if(NOT _convoy_link_check_deferred)
  set_property(GLOBAL PROPERTY CONVOY_LINK_CHECK_DEFERRED TRUE)
  # After every folder has been read, so links added anywhere are seen.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _convoy_check_links)
endif()
