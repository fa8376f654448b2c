# One module per folder: every .cpp of the folder goes into one object library, so the
# behaviours' self-registration in the reflection registry is never dropped by the linker.
set(GRAVELIGHT_WARNINGS -Wall -Wextra -Wpedantic -Werror)

function(gravelight_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT sources)
    return()  # a module whose first file is yet to be written
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${GRAVELIGHT_WARNINGS})
  target_compile_definitions(${name} PUBLIC
    GRAVELIGHT_CONTENT_DIR="${GRAVELIGHT_CONTENT_DIR}")
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY GRAVELIGHT_MODULES ${name})
endfunction()

# A test executable per folder under tests/, linked with every module:
#   gravelight_test_folder(NAME DIR [RUN_UNDER COMMAND...] [ENVIRONMENT VAR=VALUE...])
# RUN_UNDER wraps the executable, both when its tests are listed and when they run; ENVIRONMENT
# is set for its tests.
function(gravelight_test_folder name dir)
  cmake_parse_arguments(PARSE_ARGV 2 folder "" "" "RUN_UNDER;ENVIRONMENT")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(folder_RUN_UNDER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${folder_RUN_UNDER}")
  endif()
  target_compile_options(${name} PRIVATE ${GRAVELIGHT_WARNINGS})
  target_link_libraries(${name} PRIVATE gravelight_everything GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE GRAVELIGHT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  if(folder_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${folder_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
