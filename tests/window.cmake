# The real window: convoy opens it on a virtual X server (xvfb-run) and plays
# a short scenario through it, every frame drawn with GL and swapped, so the
# window path (SDL's GL context, the swap, the window's events) runs in CI and
# not only the headless one. Skipped where xvfb-run is not installed.

find_program(CONVOY_XVFB_RUN xvfb-run)
if(TARGET convoy AND TARGET convoy_frontend AND CONVOY_XVFB_RUN)
  add_test(NAME window.build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target convoy)
  # Two builds at once in one build folder fail on its lock: the build steps take turns.
  set_tests_properties(window.build PROPERTIES FIXTURES_SETUP convoy_window_binary RESOURCE_LOCK convoy_build_folder)
  add_test(NAME window.xvfb
           COMMAND ${CONVOY_XVFB_RUN} -a -s "-screen 0 1280x720x24"
                   $<TARGET_FILE:convoy> --window --assets ${CMAKE_SOURCE_DIR}/assets
                   --scenario tests/scenarios/window_short_play.scn
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # Mesa's allocations live to the end of the process on purpose; the sanitiser would call them leaks.
  set_tests_properties(window.xvfb PROPERTIES
    FIXTURES_REQUIRED convoy_window_binary
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300)
endif()
