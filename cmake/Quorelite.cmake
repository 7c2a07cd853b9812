# Helpers shared by the folders of the build.

# The build's own programs run with the plug-ins' debug log in the build
# tree, never at the root of the machine: quorelite_tool_command(<var> <log>)
# sets <var> to the prefix of such a command line, logging into
# build-logs/<log>.
function(quorelite_tool_command var log)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/build-logs)
  set(${var} ${CMAKE_COMMAND} -E env QUORELITE_LOG=${CMAKE_BINARY_DIR}/build-logs/${log} PARENT_SCOPE)
endfunction()

# The system's own code: hidden symbols, so that each plug-in keeps its own
# copy of every global and exports only its entry points.
#
# The drawing state is per thread (engine/RenderState.h) and read in every
# pixel loop: initial-exec access is a plain load, where the dynamic models
# would make each read a call. A plug-in's few hundred bytes of it fit the
# static TLS space the loader keeps for libraries opened later.
set(QUORELITE_TLS_MODEL -ftls-model=initial-exec)
function(quorelite_system_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${name} PRIVATE ${QUORELITE_TLS_MODEL})
endfunction()

# quorelite_add_plugin(NAME <Name> SOURCES ... LIBS ... [TARGET <target>] [FOLDER <dir>]
#                      [PRESETS <folder>/<list> BROWSERS "<index> <section>"...])
# Builds <dir>/<Name>.plugin/Contents/Linux/<Name>.so with its Info.plist;
# <dir> is the build's plugins/ unless FOLDER names another (test bundles).
# Resources are added to the bundle with quorelite_bundle_resources().
# PRESETS names the preset list beside the bundle and BROWSERS which custom
# control shows which of its sections, as the plug-in's descriptor has them:
# the host reads both from the Info.plist to apply presets by name, and
# resources/presets/ lays out and renders the library.
function(quorelite_add_plugin)
  cmake_parse_arguments(P "" "NAME;TARGET;FOLDER;PRESETS" "SOURCES;LIBS;BROWSERS" ${ARGN})
  set(target ${P_NAME})
  if(P_TARGET)
    set(target ${P_TARGET})
  endif()
  set(folder ${QUORELITE_PLUGINS_DIR})
  if(P_FOLDER)
    set(folder ${P_FOLDER})
  endif()
  set(bundle ${folder}/${P_NAME}.plugin)
  add_library(${target} MODULE ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS} quorelite-platform)
  if(QUORELITE_FAULT_HOOK)
    target_link_libraries(${target} PRIVATE quorelite-allocation-interposer)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${P_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/Linux
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE
    -Wl,-Bsymbolic
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
  set(QUORELITE_PLUGIN_NAME ${P_NAME})
  set(QUORELITE_PLUGIN_IDENTIFIER ${QUORELITE_BUNDLE_DOMAIN}.Glimmerforge.${P_NAME})
  set(QUORELITE_PLUGIN_PRESET_KEYS "")
  if(P_PRESETS)
    list(JOIN P_BROWSERS "|" browsers)
    set(QUORELITE_PLUGIN_PRESET_KEYS
      "\t<key>QuorelitePresetList</key>\n\t<string>${P_PRESETS}</string>\n\t<key>QuorelitePresetBrowsers</key>\n\t<string>${browsers}</string>\n")
    if(NOT P_FOLDER)
      set_property(GLOBAL PROPERTY QUORELITE_PRESETS_${target} ${P_PRESETS})
      set_property(GLOBAL PROPERTY QUORELITE_PLUGIN_NAME_${target} ${P_NAME})
    endif()
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/Info.plist.in ${bundle}/Contents/Info.plist @ONLY)
  if(NOT P_FOLDER)
    set_property(GLOBAL APPEND PROPERTY QUORELITE_PLUGINS ${target})
  endif()
endfunction()

# quorelite_add_effect(NAME <Name> SOURCES ... [LIBS ...] [PRESETS ... BROWSERS ...])
# One effect of the family from its folder under effects/: the main module as
# the object library <name>-main (lower case), which the effect's tests and
# benchmark link too, and the bundle built from it with its own copy of the
# shell and engine (LIBS adds what else it draws with, e.g. the geometry).
function(quorelite_add_effect)
  cmake_parse_arguments(E "" "NAME;PRESETS" "SOURCES;LIBS;BROWSERS" ${ARGN})
  string(TOLOWER ${E_NAME} lower)
  set(main ${lower}-main)
  add_library(${main} OBJECT ${E_SOURCES})
  set_target_properties(${main} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${main} PRIVATE ${QUORELITE_TLS_MODEL})
  target_include_directories(${main} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${main} PUBLIC quorelite-shell ${E_LIBS})
  set(presets)
  if(E_PRESETS)
    set(presets PRESETS ${E_PRESETS} BROWSERS ${E_BROWSERS})
  endif()
  quorelite_add_plugin(NAME ${E_NAME} SOURCES $<TARGET_OBJECTS:${main}> LIBS ${main} ${presets})
endfunction()

# Adds every immediate subfolder of the current folder that has a
# CMakeLists.txt, so that each area owns its own list.
function(quorelite_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# quorelite_add_gtest(<name> [THREADED] SOURCES ... LIBS ...): a GoogleTest
# binary run by CTest. The debug log of every test goes into the build tree,
# never to /, and every URL a test opens goes to a recording script, never to
# a browser. THREADED labels a binary with tests that draw on several threads
# ("threaded"), which make tsan runs.
function(quorelite_add_gtest name)
  cmake_parse_arguments(T "THREADED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-logs)
  set(log ${CMAKE_BINARY_DIR}/test-logs/${name}.log)
  set(opener ${CMAKE_SOURCE_DIR}/tests/support/record-url.sh)
  set(urls ${CMAKE_BINARY_DIR}/test-logs/${name}.urls)
  # The same settings whether CTest runs the binary or a developer does.
  target_compile_definitions(${name} PRIVATE
    QUORELITE_TESTENV_LOG="${log}"
    QUORELITE_TESTENV_PLUGINS="${QUORELITE_PLUGINS_DIR}"
    QUORELITE_TESTENV_SOURCE="${CMAKE_SOURCE_DIR}"
    QUORELITE_TESTENV_BUILD="${CMAKE_BINARY_DIR}"
    QUORELITE_TESTENV_OPENER="${opener}"
    QUORELITE_TESTENV_URLS="${urls}")
  add_test(NAME ${name} COMMAND ${name})
  if(T_THREADED)
    set_tests_properties(${name} PROPERTIES LABELS threaded)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QUORELITE_LOG=${log};QUORELITE_PLUGINS=${QUORELITE_PLUGINS_DIR};QUORELITE_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUORELITE_BUILD_DIR=${CMAKE_BINARY_DIR};QUORELITE_URL_OPENER=${opener};QUORELITE_URL_RECORD=${urls}")
endfunction()

# quorelite_bundle_resources(<Name> <file>...): copies generated or source
# files into <Name>.plugin/Contents/Resources/ whenever the plug-in is built.
function(quorelite_bundle_resources name)
  set(dir ${QUORELITE_PLUGINS_DIR}/${name}.plugin/Contents/Resources)
  set(outputs)
  foreach(file ${ARGN})
    get_filename_component(base ${file} NAME)
    add_custom_command(OUTPUT ${dir}/${base}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${dir}/${base}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND outputs ${dir}/${base})
  endforeach()
  add_custom_target(${name}-resources ALL DEPENDS ${outputs})
  add_dependencies(${name} ${name}-resources)
endfunction()
