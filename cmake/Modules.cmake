# One module per folder: every .cpp of the folder goes into one object library, so the
# behaviours' self-registration in the reflection registry is never dropped by the linker.
#
# Layering: a module sees the headers of its own folder and of the modules it declares, nothing
# else. Each folder is reached through a directory of its own under the build tree that holds only
# a link to it, so an include across a forbidden line (the platform reaching into the game or
# app/, a game folder reaching into app/) fails to compile with "No such file or directory".

# Warnings are always on; the presets (and so CI) make them errors. A packager building with
# another compiler is not stopped by a warning that compiler adds.
option(GRAVELIGHT_WERROR "Treat compiler warnings as errors" OFF)
set(GRAVELIGHT_WARNINGS -Wall -Wextra -Wpedantic)
if(GRAVELIGHT_WERROR)
  list(APPEND GRAVELIGHT_WARNINGS -Werror)
endif()

# The include directory through which `folder` (relative to the source root) is seen, made once.
function(gravelight_folder_include folder out)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(root "${CMAKE_BINARY_DIR}/include/${key}")
  if(NOT EXISTS "${root}/${folder}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# A module's headers alone: a link per header of `folder`, none to its sub-folders, which are
# modules of their own (the renderer's GL internals under platform/render/gl stay out of reach
# of whatever uses platform/render). A header added later is linked at the next configure.
function(gravelight_module_include folder out)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(root "${CMAKE_BINARY_DIR}/include/${key}")
  if(IS_SYMLINK "${root}/${folder}")
    file(REMOVE "${root}/${folder}")  # a link to the whole folder, as earlier builds made
  endif()
  file(MAKE_DIRECTORY "${root}/${folder}")
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/${folder}"
    "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  foreach(header IN LISTS headers)
    if(NOT EXISTS "${root}/${folder}/${header}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}/${header}" "${root}/${folder}/${header}"
        SYMBOLIC)
    endif()
  endforeach()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# gravelight_module(NAME DIR DEPENDENCIES... [DESKTOP_ONLY SOURCES...]): the modules and
# libraries NAME really uses. The web build (emscripten) leaves out the sources named
# DESKTOP_ONLY (those on SDL2, SDL2_ttf or libcurl) and compiles the folder's web/ sub-folder in
# their place: the browser's side of the same headers.
function(gravelight_module name dir)
  cmake_parse_arguments(PARSE_ARGV 2 module "" "" "DESKTOP_ONLY")
  set(uses ${module_UNPARSED_ARGUMENTS})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(EMSCRIPTEN)
    foreach(desktop_source IN LISTS module_DESKTOP_ONLY)
      list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${desktop_source}")
    endforeach()
    file(GLOB web_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/web/*.cpp")
    list(APPEND sources ${web_sources})
  endif()
  if(NOT sources)
    return()  # a module whose first file is yet to be written
  endif()
  add_library(${name} OBJECT ${sources})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  gravelight_module_include("${folder}" include_root)
  target_include_directories(${name} PUBLIC "${include_root}")
  target_compile_options(${name} PRIVATE ${GRAVELIGHT_WARNINGS})
  target_compile_definitions(${name} PUBLIC
    GRAVELIGHT_CONTENT_DIR="${GRAVELIGHT_CONTENT_DIR}")
  if(uses)
    target_link_libraries(${name} PUBLIC ${uses})
  endif()
  set_property(GLOBAL APPEND PROPERTY GRAVELIGHT_MODULES ${name})
  set_property(GLOBAL PROPERTY GRAVELIGHT_USES_${name} ${uses})
endfunction()

# The modules `modules` stand on, themselves included, each once.
function(gravelight_module_closure out)
  get_property(all GLOBAL PROPERTY GRAVELIGHT_MODULES)
  set(closure "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending module)
    if(module IN_LIST closure OR NOT module IN_LIST all)
      continue()
    endif()
    list(APPEND closure ${module})
    get_property(uses GLOBAL PROPERTY GRAVELIGHT_USES_${module})
    list(APPEND pending ${uses})
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Links `target` with the modules given and everything they stand on. Object libraries hand
# their objects only to direct consumers, so the objects of the whole closure are listed here.
# Anything else given (gravelight_everything) is linked as it is.
function(gravelight_link_modules target)
  get_property(all GLOBAL PROPERTY GRAVELIGHT_MODULES)
  set(others ${ARGN})
  list(REMOVE_ITEM others ${all})
  gravelight_module_closure(closure ${ARGN})
  foreach(module IN LISTS closure)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${module}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${closure} ${others} Threads::Threads)
endfunction()

# A test executable per folder under tests/, linked with the modules its tests use:
#   gravelight_test_folder(NAME DIR MODULES... [RUN_UNDER COMMAND...] [ENVIRONMENT VAR=VALUE...])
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
  gravelight_folder_include(tests tests_root)
  target_include_directories(${name} PRIVATE "${tests_root}")
  gravelight_link_modules(${name} ${folder_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE GRAVELIGHT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  if(folder_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${folder_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
