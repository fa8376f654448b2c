# The web build (--preset web, Debian's emscripten): the libraries the desktop takes from
# Debian's binary packages are compiled here from Debian's source packages, which
# scripts/web_sources.sh unpacks into build/web-sources/, under the same target names the
# desktop's find_package() and pkg-config give, so the modules link them unchanged. The
# header-only ones (nlohmann-json, GLM) are read from Debian's packages as they are installed.

set(GRAVELIGHT_WEB_SOURCES "${CMAKE_SOURCE_DIR}/build/web-sources"
  CACHE PATH "Where scripts/web_sources.sh unpacked the Debian sources the web build compiles")

# The unpacked source of Debian's source package `package`, whatever its version.
function(gravelight_web_source package out)
  file(GLOB found LIST_DIRECTORIES true "${GRAVELIGHT_WEB_SOURCES}/${package}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT found)
    message(FATAL_ERROR "no Debian source of ${package} in ${GRAVELIGHT_WEB_SOURCES}: run "
      "scripts/web_sources.sh first (scripts/dev.sh web does)")
  endif()
  list(GET found 0 first)
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

# Emscripten's link step runs its JavaScript optimiser on Node, which finds Debian's acorn
# through the folder Debian's own Node searches; a Node from elsewhere is told of it.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# No debug information: the .wasm is what a phone downloads.
set(CMAKE_CXX_FLAGS_RELWITHASSERTS "-O2")
set(CMAKE_C_FLAGS_RELWITHASSERTS "-O2")
# What emscripten 3.1.6's libc++ 13 lacks of C++20 (std coroutines, floating-point charconv),
# from cmake/web/include.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-isystem ${CMAKE_SOURCE_DIR}/cmake/web/include>"
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The game catches its own errors (a damaged scene file, a bad script), which emscripten leaves
# off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only, read in place (tinygltf too, for the models): a folder holding only their links,
# since /usr/include as a whole would put the system's C library before emscripten's.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
foreach(header_folder nlohmann glm tiny_gltf.h)
  if(NOT EXISTS "${web_headers}/${header_folder}")
    file(MAKE_DIRECTORY "${web_headers}")
    file(CREATE_LINK "/usr/include/${header_folder}" "${web_headers}/${header_folder}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_headers}")

# Bullet as Debian builds its single-precision libraries (no defines of its own on Linux, so the
# same scalar code as the desktop's), through its three single-file sources.
gravelight_web_source(bullet bullet_source)
add_library(gravelight_web_bullet STATIC
  "${bullet_source}/src/btLinearMathAll.cpp"
  "${bullet_source}/src/btBulletCollisionAll.cpp"
  "${bullet_source}/src/btBulletDynamicsAll.cpp")
target_include_directories(gravelight_web_bullet SYSTEM PUBLIC "${bullet_source}/src")
target_compile_options(gravelight_web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS gravelight_web_bullet)

# SQLite's single-file form, which web_sources.sh makes from the source package. No extensions
# are loaded (the browser has no dlopen).
add_library(gravelight_web_sqlite STATIC
  "${GRAVELIGHT_WEB_SOURCES}/sqlite-amalgamation/sqlite3.c")
target_include_directories(gravelight_web_sqlite SYSTEM PUBLIC
  "${GRAVELIGHT_WEB_SOURCES}/sqlite-amalgamation")
target_compile_definitions(gravelight_web_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(gravelight_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS gravelight_web_sqlite)

# zlib and libpng for the sprites and the pictures, the same code that reads them on the desktop.
gravelight_web_source(zlib zlib_source)
file(GLOB zlib_sources "${zlib_source}/*.c")
add_library(gravelight_web_zlib STATIC ${zlib_sources})
target_include_directories(gravelight_web_zlib SYSTEM PUBLIC "${zlib_source}")
target_compile_definitions(gravelight_web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(gravelight_web_zlib PRIVATE -w)

gravelight_web_source(libpng1.6 png_source)
set(png_config "${CMAKE_BINARY_DIR}/web-png")
configure_file("${png_source}/scripts/pnglibconf.h.prebuilt" "${png_config}/pnglibconf.h"
  COPYONLY)
set(png_files png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c
  pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM png_files PREPEND "${png_source}/")
add_library(gravelight_web_png STATIC ${png_files})
target_include_directories(gravelight_web_png SYSTEM PUBLIC "${png_source}" "${png_config}")
target_compile_definitions(gravelight_web_png PRIVATE PNG_ARM_NEON_OPT=0)
target_compile_options(gravelight_web_png PRIVATE -w)
target_link_libraries(gravelight_web_png PUBLIC gravelight_web_zlib)
add_library(PNG::PNG ALIAS gravelight_web_png)

find_package(Threads REQUIRED)

# The scenario runner under Node: the `gravelight` executable's own main() and every module, on
# the machine's files as they are (NODERAWFS), so `node build/web/gravelight-node.js --headless
# --script FILE` plays what the native runner plays, with the same options. Compiled
# synchronously: Node's fetch() cannot read a .wasm by its path.
function(gravelight_web_runner)
  add_executable(gravelight_node "${CMAKE_SOURCE_DIR}/app/main.cpp")
  target_compile_options(gravelight_node PRIVATE ${GRAVELIGHT_WARNINGS})
  target_link_libraries(gravelight_node PRIVATE gravelight_everything)
  target_link_options(gravelight_node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
  set_target_properties(gravelight_node PROPERTIES OUTPUT_NAME gravelight-node
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endfunction()
