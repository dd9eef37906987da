# The three lower layers (core, engine, presets) compile as libraries of their own. Each sees an include
# root that holds only its own folder and those of the layers below it, so an #include of a layer above
# does not compile. Their objects join the plug-in's shared code, which everything else links.
function(tinplate_add_layer layer)
  set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
  file(MAKE_DIRECTORY "${root}")
  foreach(visible ${layer} ${ARGN})
    if(NOT EXISTS "${root}/${visible}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/Source/${visible}" "${root}/${visible}" SYMBOLIC)
    endif()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Source/${layer}/*.cpp" "${CMAKE_SOURCE_DIR}/Source/${layer}/*.h")
  add_library(tinplate_${layer} OBJECT ${sources})
  tinplate_sanitize_sources(${sources})
  # JUCE's headers and configuration exactly as the plug-in compiles them, without the plug-in's Source root.
  target_include_directories(tinplate_${layer} PRIVATE "${root}"
    "$<FILTER:$<TARGET_PROPERTY:Tinplate,INCLUDE_DIRECTORIES>,EXCLUDE,/Source$>")
  target_compile_definitions(tinplate_${layer} PRIVATE $<TARGET_PROPERTY:Tinplate,COMPILE_DEFINITIONS>)
  target_compile_options(tinplate_${layer} PRIVATE $<TARGET_PROPERTY:Tinplate,COMPILE_OPTIONS>)
  target_compile_features(tinplate_${layer} PRIVATE cxx_std_17)
  get_target_property(visibility Tinplate CXX_VISIBILITY_PRESET)
  get_target_property(inlinesHidden Tinplate VISIBILITY_INLINES_HIDDEN)
  set_target_properties(tinplate_${layer} PROPERTIES CXX_VISIBILITY_PRESET "${visibility}"
                                                     VISIBILITY_INLINES_HIDDEN "${inlinesHidden}")
  target_sources(Tinplate PRIVATE $<TARGET_OBJECTS:tinplate_${layer}>)
endfunction()

tinplate_add_layer(core)
tinplate_add_layer(engine core)
# The shared chain runs on SSE2 lanes where the target has them; ON compiles its portable lanes instead
# (JUCE's SIMD register calls). The engine's tests hold the two to the same samples in every build.
option(TINPLATE_PORTABLE_LANES "Compile the shared chain's portable lanes instead of SSE2" OFF)
if(TINPLATE_PORTABLE_LANES)
  target_compile_definitions(tinplate_engine PRIVATE TINPLATE_PORTABLE_LANES=1)
endif()
tinplate_add_layer(presets core)
# The factory bank is compiled in: its header is generated before the presets compile.
if(TARGET TinplateResources)
  add_dependencies(tinplate_presets TinplateResources)
endif()

# The engine alone, for executables that must not reach the layers above it (the engine's tests): the core
# and engine objects in a static archive, so a link takes only the members it needs, over a static library
# of the JUCE modules the engine uses. Those modules compile once, here, with the plug-in's own definitions,
# include paths and flags, so ccache hands back the objects the plug-in's shared code compiled (all but
# juce_core's, which holds the time of its compilation and so never comes from the cache).
add_library(tinplate_juce_base STATIC)
target_link_libraries(tinplate_juce_base PRIVATE juce::juce_dsp PUBLIC PkgConfig::TINPLATE_CODECS)
target_include_directories(tinplate_juce_base PRIVATE $<TARGET_PROPERTY:Tinplate,INCLUDE_DIRECTORIES>)
target_compile_definitions(tinplate_juce_base PRIVATE $<TARGET_PROPERTY:Tinplate,COMPILE_DEFINITIONS>)
target_compile_options(tinplate_juce_base PRIVATE $<TARGET_PROPERTY:Tinplate,COMPILE_OPTIONS>)
target_compile_features(tinplate_juce_base PRIVATE cxx_std_17)
get_target_property(visibility Tinplate CXX_VISIBILITY_PRESET)
get_target_property(inlinesHidden Tinplate VISIBILITY_INLINES_HIDDEN)
set_target_properties(tinplate_juce_base PROPERTIES CXX_VISIBILITY_PRESET "${visibility}"
                                                    VISIBILITY_INLINES_HIDDEN "${inlinesHidden}")

add_library(tinplate_engine_alone STATIC $<TARGET_OBJECTS:tinplate_core> $<TARGET_OBJECTS:tinplate_engine>)
set_target_properties(tinplate_engine_alone PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(tinplate_engine_alone PUBLIC tinplate_juce_base)
# Its users compile as the engine does: the engine's include root, which reaches core and nothing above.
target_include_directories(tinplate_engine_alone INTERFACE $<TARGET_PROPERTY:tinplate_engine,INCLUDE_DIRECTORIES>)
target_compile_definitions(tinplate_engine_alone INTERFACE $<TARGET_PROPERTY:tinplate_engine,COMPILE_DEFINITIONS>)
target_compile_options(tinplate_engine_alone INTERFACE $<TARGET_PROPERTY:tinplate_engine,COMPILE_OPTIONS>)
target_compile_features(tinplate_engine_alone INTERFACE cxx_std_17)
