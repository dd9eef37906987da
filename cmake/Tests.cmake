include(GoogleTest)

# Unit and behaviour tests: one executable over the shared code, and the engine's own tests, which link the
# engine alone (Layers.cmake): an engine test that reaches for a layer above fails to compile or to link.
file(GLOB_RECURSE TINPLATE_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/unit/*.cpp")
file(GLOB_RECURSE TINPLATE_ENGINE_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/unit/engine/*.cpp")
list(FILTER TINPLATE_TEST_SOURCES EXCLUDE REGEX "/tests/unit/engine/")
add_executable(tinplate_tests tests/support/TestMain.cpp ${TINPLATE_TEST_SOURCES})
tinplate_use_shared_code(tinplate_tests)
target_link_libraries(tinplate_tests PRIVATE GTest::gtest)
gtest_discover_tests(tinplate_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

add_executable(tinplate_engine_tests tests/support/EngineTestMain.cpp ${TINPLATE_ENGINE_TEST_SOURCES})
target_link_libraries(tinplate_engine_tests PRIVATE tinplate_engine_alone GTest::gtest)
target_include_directories(tinplate_engine_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
gtest_discover_tests(tinplate_engine_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# Real-time rules: a counting allocator replaces global operator new for this executable only.
add_executable(tinplate_realtime_tests tests/realtime/RealtimeMain.cpp tests/realtime/AllocationTests.cpp
  tests/realtime/StandaloneAllocationTests.cpp)
tinplate_use_shared_code(tinplate_realtime_tests)
target_link_libraries(tinplate_realtime_tests PRIVATE GTest::gtest)
gtest_discover_tests(tinplate_realtime_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# A real VST3 host built from JUCE's own hosting code; links nothing of ours.
juce_add_console_app(tinplate_host_test PRODUCT_NAME "tinplate_host_test")
target_sources(tinplate_host_test PRIVATE tests/host/HostTestMain.cpp tests/host/HostConformance.cpp
  tests/host/HostTiming.cpp)
target_compile_definitions(tinplate_host_test PRIVATE
  JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0
  JUCE_STANDALONE_APPLICATION=1 JUCE_MODAL_LOOPS_PERMITTED=1)
target_link_libraries(tinplate_host_test PRIVATE
  juce::juce_audio_processors juce::juce_audio_utils
  juce::juce_recommended_config_flags juce::juce_recommended_warning_flags
  PkgConfig::TINPLATE_CODECS X11::X11)
add_dependencies(tinplate_host_test Tinplate_VST3 Tinplate_LV2 tinplate-render)
set(TINPLATE_ARTEFACTS "${CMAKE_BINARY_DIR}/Tinplate_artefacts/$<CONFIG>")
add_test(NAME host.plugins COMMAND "${CMAKE_SOURCE_DIR}/tests/host/run-with-display.sh" $<TARGET_FILE:tinplate_host_test>
  "${TINPLATE_ARTEFACTS}/VST3/Tinplate.vst3" "${TINPLATE_ARTEFACTS}/LV2/Tinplate.lv2" $<TARGET_FILE:tinplate-render>
  "${TINPLATE_LV2_URI}")
# A HOME of its own keeps the host on the bundles just built (not ones installed in ~/.lv2) and the
# plug-in away from the user's preset file.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-test-home")
set_tests_properties(host.plugins PROPERTIES TIMEOUT 300 ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/host-test-home")

add_test(NAME tools.render_cli COMMAND "${CMAKE_SOURCE_DIR}/tests/tools/render_cli.sh"
  $<TARGET_FILE:tinplate-render> "${CMAKE_SOURCE_DIR}/samples")
add_test(NAME tools.render_bad_input COMMAND "${CMAKE_SOURCE_DIR}/tests/tools/render_bad_input.sh"
  $<TARGET_FILE:tinplate-render>)

# The standalone application end to end on a virtual display (skipped without one).
add_test(NAME standalone.autorun COMMAND "${CMAKE_SOURCE_DIR}/tests/host/run-with-display.sh"
  "${CMAKE_SOURCE_DIR}/tests/standalone/autorun_e2e.sh" "${TINPLATE_ARTEFACTS}/Standalone/Tinplate"
  "${CMAKE_SOURCE_DIR}/samples")
set_tests_properties(standalone.autorun PROPERTIES TIMEOUT 420 SKIP_RETURN_CODE 77)

# A process that hammers a shared user preset folder; the concurrency test runs two at once.
add_executable(tinplate_preset_worker tests/concurrency/PresetStoreWorkerMain.cpp)
tinplate_use_shared_code(tinplate_preset_worker)
add_dependencies(tinplate_tests tinplate_preset_worker)
target_compile_definitions(tinplate_tests PRIVATE TINPLATE_PRESET_WORKER="$<TARGET_FILE:tinplate_preset_worker>")

# The fuzz targets, replayed over the checked-in corpus with seeded mutations in every test run.
target_sources(tinplate_tests PRIVATE tests/fuzz/FuzzTargets.cpp)
target_compile_definitions(tinplate_tests PRIVATE TINPLATE_FUZZ_CORPUS="${CMAKE_SOURCE_DIR}/tests/fuzz/corpus")
# States and files saved by released versions, which every later build must read and save back alike.
target_compile_definitions(tinplate_tests PRIVATE TINPLATE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")

# Tests that drive one processor from the audio thread and the message thread at once (make tsan runs
# them under ThreadSanitizer).
add_executable(tinplate_thread_tests tests/support/TestMain.cpp tests/threads/ProcessorThreadTests.cpp)
tinplate_sanitize_sources(tests/support/TestMain.cpp tests/threads/ProcessorThreadTests.cpp)
tinplate_use_shared_code(tinplate_thread_tests)
target_link_libraries(tinplate_thread_tests PRIVATE GTest::gtest)
gtest_discover_tests(tinplate_thread_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# libFuzzer executables, one per target, in the fuzz build only.
if(TINPLATE_SANITIZE STREQUAL "fuzz")
  add_custom_target(tinplate_fuzz_targets)
  tinplate_sanitize_sources(tests/fuzz/FuzzEntry.cpp tests/fuzz/FuzzTargets.cpp)
  foreach(fuzz_target state state-xml preset user-file)
    string(REPLACE "-" "_" fuzz_name "tinplate_fuzz_${fuzz_target}")
    add_executable(${fuzz_name} tests/fuzz/FuzzEntry.cpp tests/fuzz/FuzzTargets.cpp)
    tinplate_use_shared_code(${fuzz_name})
    target_compile_definitions(${fuzz_name} PRIVATE TINPLATE_FUZZ_TARGET="${fuzz_target}")
    target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(tinplate_fuzz_targets ${fuzz_name})
  endforeach()
endif()

# The lower layers' include roots, and the engine tests', reach nothing above them (Layers.cmake).
foreach(check "core;core/ModeRegistry.h;engine/BlendEngine.h presets/PresetStore.h plugin/PluginProcessor.h editor/FerrulePluginEditor.h"
              "engine;engine/BlendEngine.h;presets/PresetStore.h plugin/PluginProcessor.h editor/FerrulePluginEditor.h"
              "presets;presets/PresetStore.h;engine/BlendEngine.h plugin/PluginProcessor.h editor/FerrulePluginEditor.h"
              "engine_tests;support/BlockFamilyRig.h;presets/PresetStore.h plugin/PluginProcessor.h editor/FerrulePluginEditor.h")
  list(GET check 0 layer)
  list(GET check 1 own)
  list(GET check 2 above)
  add_test(NAME layers.${layer} COMMAND "${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh" "${CMAKE_CXX_COMPILER}"
    ${layer} ${own} "${above}" -- "-I$<JOIN:$<TARGET_PROPERTY:tinplate_${layer},INCLUDE_DIRECTORIES>,;-I>"
    "-D$<JOIN:$<TARGET_PROPERTY:tinplate_${layer},COMPILE_DEFINITIONS>,;-D>" COMMAND_EXPAND_LISTS)
endforeach()
# Every layer's includes, the three upper ones too.
add_test(NAME layers.includes COMMAND "${CMAKE_SOURCE_DIR}/tests/layers/check_includes.sh" "${CMAKE_SOURCE_DIR}/Source")
# The sources keep the layout of .clang-format (skipped without clang-format 14).
add_test(NAME style.format COMMAND "${CMAKE_SOURCE_DIR}/tests/style/check_format.sh")
set_tests_properties(style.format PROPERTIES SKIP_RETURN_CODE 77)
