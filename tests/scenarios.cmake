# Every tests/scenarios/*.scn is a test of its own: convoy-scenario runs it
# against the game's real scenes and fails the test when any expectation of the
# file fails. A fixture builds convoy-scenario first, so `ctest` alone never runs
# a stale or missing binary. Every run also checks after each command that no
# banner on screen covers a pressable control or a label (--ad-overlap), and
# after every frame that the truck stays in its level's area, out of solid
# things, and the view's eye out of them too (--world-check).

file(GLOB convoy_scenario_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.scn)

if(TARGET convoy-scenario)
  # The scenario suite runs the binary too.
  if(TARGET scenario_tests)
    add_dependencies(scenario_tests convoy-scenario)
    if(TARGET convoy)
      add_dependencies(scenario_tests convoy)
    endif()
  endif()

  if(convoy_scenario_files)
    add_test(NAME scenario.build
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target convoy-scenario)
    set_tests_properties(scenario.build PROPERTIES FIXTURES_SETUP convoy_scenario_binary RESOURCE_LOCK convoy_build_folder)

    foreach(file ${convoy_scenario_files})
      get_filename_component(name ${file} NAME)
      string(REGEX REPLACE "\\.scn$" "" name ${name})
      set(world_check --world-check)
      # Run from the checkout, so that reports name the file as tests/scenarios/NAME.scn.
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${file})
      # hold_under_ads_*.scn play as a phone does, the game held under full-screen ads and the
      # consent form; each also runs without the option and must fail there, so it shows the hold.
      set(hold_option "")
      if(name MATCHES "^hold_under_ads_")
        set(hold_option --hold-under-ads)
        add_test(NAME scenario.${name}.not_held
                 COMMAND $<TARGET_FILE:convoy-scenario> --ad-overlap --assets ${CMAKE_SOURCE_DIR}/assets ${relative}
                 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
        set_tests_properties(scenario.${name}.not_held PROPERTIES
          FIXTURES_REQUIRED convoy_scenario_binary WILL_FAIL TRUE LABELS scenario)
      endif()
      add_test(NAME scenario.${name}
               COMMAND $<TARGET_FILE:convoy-scenario> --ad-overlap ${world_check} ${hold_option} --assets ${CMAKE_SOURCE_DIR}/assets ${relative}
               WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
      set_tests_properties(scenario.${name} PROPERTIES
        FIXTURES_REQUIRED convoy_scenario_binary
        LABELS scenario)
    endforeach()
  endif()
endif()

# A few seeds of the monkey (random player input, invariants checked every
# frame) in every run; scripts/monkey plays a long soak.
if(TARGET convoy-scenario)
  foreach(seed 1 2 3)
    add_test(NAME monkey.seed${seed}
             COMMAND $<TARGET_FILE:convoy-scenario> --assets ${CMAKE_SOURCE_DIR}/assets --monkey ${seed} --steps 300
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(monkey.seed${seed} PROPERTIES FIXTURES_REQUIRED convoy_scenario_binary LABELS monkey)
  endforeach()
endif()

# A play recorded in a real window (under a virtual display, typed into by
# xdotool) and played again by convoy-scenario.
find_program(CONVOY_XVFB_RUN xvfb-run)
find_program(CONVOY_XDOTOOL xdotool)
if(TARGET convoy AND TARGET convoy-scenario AND CONVOY_XVFB_RUN AND CONVOY_XDOTOOL)
  add_test(NAME record.build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target convoy)
  set_tests_properties(record.build PROPERTIES FIXTURES_SETUP convoy_game_binary RESOURCE_LOCK convoy_build_folder)
  add_test(NAME record.window_round_trip
           COMMAND ${CONVOY_XVFB_RUN} -a ${CMAKE_CURRENT_SOURCE_DIR}/frontend/record_window.sh
                   $<TARGET_FILE:convoy> $<TARGET_FILE:convoy-scenario> ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(record.window_round_trip PROPERTIES
    FIXTURES_REQUIRED "convoy_game_binary;convoy_scenario_binary"
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120)
endif()
