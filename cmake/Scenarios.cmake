# Scenario scripts as tests:
#
#   gravelight_scenario_test(NAME SCRIPT [AFTER EARLIER_TEST] [EXECUTABLE PATH] [ARGS...])
#
# adds the test NAME, which runs
#   gravelight --headless --data-dir <a fresh folder> --script SCRIPT [ARGS...]
# and passes when it exits 0 (a failing step prints "scenario failed at line N: REASON"; in
# sanitized builds a sanitizer's report exits 3).
# SCRIPT is taken relative to the calling CMakeLists.txt's folder. The data folder, one per test
# under the build folder, is emptied before every run, so no test sees another's saved progress.
# With AFTER, the test is a second run on EARLIER_TEST's data instead (a restart that finds the
# progress of the first run): ctest runs EARLIER_TEST first and skips this one if it failed.
# With EXECUTABLE, another gravelight plays it (an installed one) instead of the build's.
# Defined when app/ is processed: call it from app/, tests/ or later.
#
# ctest runs this same file in script mode (cmake -P) to play one scenario.

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT KEEP_DATA)
    file(REMOVE_RECURSE "${DATA_DIR}")
  endif()
  file(MAKE_DIRECTORY "${DATA_DIR}")
  set(extra_args)
  if(ARG_COUNT GREATER 0)
    math(EXPR last "${ARG_COUNT} - 1")
    foreach(i RANGE ${last})
      list(APPEND extra_args "${ARG_${i}}")
    endforeach()
  endif()
  execute_process(
    COMMAND "${GRAVELIGHT}" --headless --data-dir "${DATA_DIR}" --script "${SCRIPT}" ${extra_args}
    RESULT_VARIABLE status)
  if(status EQUAL 3)
    # Sanitized builds only (app/SanitizerStatus.h): the report is above, not a failed step.
    message(FATAL_ERROR "gravelight stopped on a sanitizer report on ${SCRIPT}")
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "gravelight exited with ${status} on ${SCRIPT}")
  endif()
  return()
endif()

function(gravelight_add_scenario_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 scenario "" "AFTER;EXECUTABLE" "")
  set(executable "$<TARGET_FILE:gravelight>")
  if(scenario_EXECUTABLE)
    set(executable "${scenario_EXECUTABLE}")
  endif()
  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(data_name ${name})
  set(keep_data OFF)
  if(scenario_AFTER)
    set(data_name ${scenario_AFTER})
    set(keep_data ON)
  endif()
  # Each extra argument travels as its own variable, so spaces and semicolons survive.
  list(LENGTH scenario_UNPARSED_ARGUMENTS arg_count)
  set(arg_definitions "-DARG_COUNT=${arg_count}")
  set(index 0)
  foreach(arg IN LISTS scenario_UNPARSED_ARGUMENTS)
    list(APPEND arg_definitions "-DARG_${index}=${arg}")
    math(EXPR index "${index} + 1")
  endforeach()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      "-DGRAVELIGHT=${executable}"
      "-DSCRIPT=${script_path}"
      "-DDATA_DIR=${CMAKE_BINARY_DIR}/scenario-data/${data_name}"
      "-DKEEP_DATA=${keep_data}"
      ${arg_definitions}
      -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  set_tests_properties(${name} PROPERTIES LABELS scenario TIMEOUT 600)
  if(scenario_AFTER)
    set_property(TEST ${scenario_AFTER} APPEND PROPERTY FIXTURES_SETUP ${scenario_AFTER}_data)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${scenario_AFTER}_data)
  endif()
endfunction()

# A macro, so the testing it enables is the calling folder's own: ctest only sees tests of
# folders where enable_testing() ran.
macro(gravelight_scenario_test)
  enable_testing()
  gravelight_add_scenario_test(${ARGV})
endmacro()
