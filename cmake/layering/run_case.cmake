# Runs the layering check (or, for a configure_* case, configures the tree) on
# the fixture in base/ with one case of cases/ laid over it, and fails unless
# the outcome is the one expected: the base holds; each case fails with the
# line in its expected-error.
#   cmake -DCASE=<name or empty> -DWORK_DIR=<scratch> -P cmake/layering/run_case.cmake
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(cmake_dir ${here} DIRECTORY)
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${here}/base/ DESTINATION ${WORK_DIR})
set(expected "")
if(CASE)
  if(NOT EXISTS ${here}/cases/${CASE}/expected-error)
    message(FATAL_ERROR "cases/${CASE}/expected-error is missing")
  endif()
  # Each file copied outright: file(COPY) skips a file whose copy has the same time stamp, and a
  # fresh checkout gives the case's files and the base's the very same one.
  file(GLOB_RECURSE overlay RELATIVE ${here}/cases/${CASE} ${here}/cases/${CASE}/*)
  foreach(file ${overlay})
    get_filename_component(folder ${WORK_DIR}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${here}/cases/${CASE}/${file} ${WORK_DIR}/${file})
  endforeach()
  file(READ ${here}/cases/${CASE}/expected-error expected)
  string(STRIP "${expected}" expected)
endif()

if(CASE MATCHES "^configure_" OR CONFIGURE)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR} -B ${WORK_DIR}/build -DCONVOY_CMAKE_DIR=${cmake_dir}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(success_line "Generating done")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${cmake_dir}/check_layers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(success_line "layering holds")
endif()
# CMake folds long message lines; the expected line is matched with the folds taken out.
string(REGEX REPLACE "\n *" " " flat "${output}")

if(NOT CASE)
  string(FIND "${flat}" "${success_line}" at)
  if(NOT result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "the fixture should pass but did not (exit ${result}):\n${output}")
  endif()
  message(STATUS "the fixture holds")
  return()
endif()
string(FIND "${flat}" "${expected}" at)
if(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} passed; it should have failed with:\n  ${expected}\noutput:\n${output}")
endif()
if(at EQUAL -1)
  message(FATAL_ERROR "case ${CASE} failed, but not with:\n  ${expected}\noutput:\n${output}")
endif()
message(STATUS "case ${CASE} caught: ${expected}")
