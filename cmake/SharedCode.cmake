# Executables that run the plug-in's code link its shared-code library only; linking the JUCE modules
# again would compile them twice. They borrow the library's include paths and definitions instead.
function(tinplate_use_shared_code target)
  target_link_libraries(${target} PRIVATE Tinplate)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:Tinplate,INCLUDE_DIRECTORIES> "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Tinplate,COMPILE_DEFINITIONS>)
  target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
