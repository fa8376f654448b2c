# The game is the same game in the web build: each chapter's scenario (tests/chapters/scenarios/,
# which play the walkthroughs of content/scenarios/chapters/) is played by the native runner and
# by the WebAssembly one under Node (build/web/gravelight-node.js, which --preset web builds),
# and the two logs must be equal line for line. A script NAME_second_run.scn is played after
# NAME_first_run.scn on its data, in the same test. The tests build nothing: they carry the label
# "web" and run from `ctest --preset web` once both builds are there (scripts/dev.sh test).
#
# ctest runs this same file in script mode (cmake -P) to compare one chapter.

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${RUNNER}")
    message(FATAL_ERROR "no web runner at ${RUNNER}: build it first "
      "(scripts/web_sources.sh && cmake --preset web && cmake --build --preset web)")
  endif()
  foreach(build native web)
    if(build STREQUAL "native")
      set(runner "${NATIVE}")
    else()
      set(runner "${NODE}" "${RUNNER}")
    endif()
    # The same data folder for both, so a line naming it reads the same.
    file(REMOVE_RECURSE "${DATA_DIR}")
    file(MAKE_DIRECTORY "${DATA_DIR}" "${LOG_DIR}")
    foreach(script IN LISTS SCRIPTS)
      file(STRINGS "${script}" first_line LIMIT_COUNT 1)
      set(options)
      if(first_line MATCHES "^# launch: (.*)$")
        separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
      endif()
      get_filename_component(name "${script}" NAME_WE)
      execute_process(
        COMMAND ${runner} --headless --data-dir "${DATA_DIR}" --script "${script}" ${options}
          --log "${LOG_DIR}/${name}.${build}.log"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "the ${build} runner exited with ${status} on ${script}:\n${errors}")
      endif()
    endforeach()
  endforeach()
  foreach(script IN LISTS SCRIPTS)
    get_filename_component(name "${script}" NAME_WE)
    file(STRINGS "${LOG_DIR}/${name}.native.log" native_lines)
    file(STRINGS "${LOG_DIR}/${name}.web.log" web_lines)
    list(LENGTH native_lines native_count)
    list(LENGTH web_lines web_count)
    set(line 0)
    while(line LESS native_count OR line LESS web_count)
      set(native_line "(the log ends)")
      set(web_line "(the log ends)")
      if(line LESS native_count)
        list(GET native_lines ${line} native_line)
      endif()
      if(line LESS web_count)
        list(GET web_lines ${line} web_line)
      endif()
      if(NOT native_line STREQUAL web_line)
        math(EXPR shown "${line} + 1")
        message(FATAL_ERROR "the logs of ${script} part at line ${shown}:\n"
          "  native: ${native_line}\n  web:    ${web_line}\n"
          "(both in ${LOG_DIR})")
      endif()
      math(EXPR line "${line} + 1")
    endwhile()
    message(STATUS "${name}: ${native_count} lines, the same in both")
  endforeach()
  return()
endif()

set(GRAVELIGHT_WEB_RUNNER "${CMAKE_SOURCE_DIR}/build/web/gravelight-node.js" CACHE FILEPATH
  "The web build's scenario runner that the web tests play beside the native one")
find_program(GRAVELIGHT_NODE NAMES node nodejs)
if(NOT GRAVELIGHT_NODE)
  return()  # no Node: the web tests are left out of this build
endif()
file(GLOB chapter_scripts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/chapters/scenarios/*.scn")
foreach(script IN LISTS chapter_scripts)
  get_filename_component(name "${script}" NAME_WE)
  if(name MATCHES "_second_run$")
    continue()  # played in its first run's test
  endif()
  set(scripts "${script}")
  if(name MATCHES "^(.*)_first_run$")
    list(APPEND scripts "${CMAKE_SOURCE_DIR}/tests/chapters/scenarios/${CMAKE_MATCH_1}_second_run.scn")
  endif()
  add_test(NAME web_same_log_${name}
    COMMAND ${CMAKE_COMMAND}
      "-DNATIVE=$<TARGET_FILE:gravelight>"
      "-DNODE=${GRAVELIGHT_NODE}"
      "-DRUNNER=${GRAVELIGHT_WEB_RUNNER}"
      "-DSCRIPTS=${scripts}"
      "-DDATA_DIR=${CMAKE_BINARY_DIR}/web-data/${name}"
      "-DLOG_DIR=${CMAKE_BINARY_DIR}/web-logs"
      -P "${CMAKE_CURRENT_LIST_FILE}")
  set_tests_properties(web_same_log_${name} PROPERTIES LABELS web TIMEOUT 600)
endforeach()
