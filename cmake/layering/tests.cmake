# The layering check and the declarations tried on a fixture: the tree as it is
# holds (checked and configured), and each case of a broken rule is caught.
file(GLOB layering_cases LIST_DIRECTORIES true ${CMAKE_CURRENT_LIST_DIR}/cases/*)
add_test(NAME layering.fixture_holds
         COMMAND ${CMAKE_COMMAND} -DCASE= -DWORK_DIR=${CMAKE_BINARY_DIR}/layering/holds
                 -P ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
add_test(NAME layering.fixture_configures
         COMMAND ${CMAKE_COMMAND} -DCASE= -DCONFIGURE=ON -DWORK_DIR=${CMAKE_BINARY_DIR}/layering/configures
                 -P ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
foreach(case_dir ${layering_cases})
  get_filename_component(case ${case_dir} NAME)
  add_test(NAME layering.catches.${case}
           COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DWORK_DIR=${CMAKE_BINARY_DIR}/layering/${case}
                   -P ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
endforeach()
