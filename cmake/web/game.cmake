# convoy.html, .js, .wasm and .data at the top of the build folder: the game
# for the browser, the assets (with the font and the scenario files the browser
# tests play) in one preloaded package.
convoy_program(convoy-web src/app SOURCES web_main.cpp DEPENDS convoy_app convoy_desktop_game convoy_web)
set_target_properties(convoy-web PROPERTIES OUTPUT_NAME convoy SUFFIX .html
                                            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(web_dir ${CMAKE_SOURCE_DIR}/src/app/web)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${font})
  message(FATAL_ERROR "${font} is missing (scripts/setup installs fonts-dejavu-core)")
endif()
target_link_options(convoy-web PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=2
  -sEXPORTED_RUNTIME_METHODS=ccall
  # Debian's emcc fails in its HTML minifier at -O1 and above.
  -sMINIFY_HTML=0
  # What SDL's own port would add: the audio context's resume and dynCall.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json
  -lidbfs.js
  # SHELL: keeps CMake from folding the repeated flags into one.
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenarios@/scenarios"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET convoy-web APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/shell.html ${web_dir}/pre.js ${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json)
file(GLOB_RECURSE packaged CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/tests/scenarios/*)
set_property(TARGET convoy-web APPEND PROPERTY LINK_DEPENDS ${packaged})

# After each link: the page's own texts from the catalogues' "page" entries, the
# build's version stamped into the page and the service
# worker, the manifest and the home-screen icons (src/app/web/stamp.py). A
# change to any of them links again, so the stamp always follows.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET convoy-web POST_BUILD
  COMMAND Python3::Interpreter ${web_dir}/stamp.py ${CMAKE_BINARY_DIR} ${web_dir} ${CMAKE_SOURCE_DIR}/assets/lang
  VERBATIM)
set_property(TARGET convoy-web APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/stamp.py ${web_dir}/sw.js ${web_dir}/convoy.webmanifest)
