# The game's page (the web build, emscripten): build/web/index.html, the game's script and
# .wasm, its content packed beside them (gravelight.data, mounted at /content) and the font its
# texts are drawn in. The page's side of the platform is in the modules' web/ sources.
function(gravelight_web_page)
  set(page_dir "${CMAKE_SOURCE_DIR}/app/web")
  add_executable(gravelight_page "${page_dir}/PageMain.cpp" "${page_dir}/PageProbe.cpp")
  target_compile_options(gravelight_page PRIVATE ${GRAVELIGHT_WARNINGS})
  target_link_libraries(gravelight_page PRIVATE gravelight_everything)
  # The scenarios are the tests', not the player's.
  set(content "${GRAVELIGHT_CONTENT_DIR}")
  target_link_options(gravelight_page PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=256MB
    -lidbfs.js -lopenal -sFETCH=1
    "SHELL:--preload-file ${content}@/content"
    "SHELL:--exclude-file ${content}/scenarios"
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_gravelight_page_start,_gravelight_page_store_written,_gravelight_probe
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString)
  set_target_properties(gravelight_page PROPERTIES OUTPUT_NAME gravelight
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  # A new scene or sprite packs the content again.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${content}/*")
  set_property(TARGET gravelight_page APPEND PROPERTY LINK_DEPENDS ${content_files})
  configure_file("${page_dir}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
  configure_file(/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    "${CMAKE_BINARY_DIR}/DejaVuSans-Bold.ttf" COPYONLY)
endfunction()

# The page played by touch in Debian's headless Chromium (tests/web/page_test.mjs, on
# puppeteer-core from tests/web's package-lock: `npm ci --prefix tests/web`). Like the web
# build's log comparisons it builds nothing, carries the label "web" and runs from
# `ctest --preset web` once build/web is there (scripts/dev.sh test).
function(gravelight_web_page_test)
  find_program(GRAVELIGHT_NODE NAMES node nodejs)
  if(NOT GRAVELIGHT_NODE OR NOT EXISTS /usr/bin/chromium)
    return()  # no Node or no Chromium: the page's test is left out of this build
  endif()
  add_test(NAME web_page_played_by_touch
    COMMAND "${GRAVELIGHT_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/page_test.mjs"
      "${CMAKE_SOURCE_DIR}/build/web" --pictures "${CMAKE_BINARY_DIR}/web-pictures")
  # Chromium on SwiftShader takes the machine's cores: alone, so the game's frames keep up.
  set_tests_properties(web_page_played_by_touch PROPERTIES LABELS web TIMEOUT 600 RUN_SERIAL ON)
endfunction()
