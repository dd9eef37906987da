# Everything in Resources/ is compiled in as named binary data (file "help.json" becomes help_json).
file(GLOB TINPLATE_RESOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Resources/*")
list(FILTER TINPLATE_RESOURCES EXCLUDE REGEX "/\\.")
if(TINPLATE_RESOURCES)
  juce_add_binary_data(TinplateResources NAMESPACE BinaryData SOURCES ${TINPLATE_RESOURCES})
  # JUCE regenerates the binary data only when its input list is rewritten, which happens at configure
  # time; re-configuring whenever a resource changes keeps the compiled-in presets and help texts current.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TINPLATE_RESOURCES})
  target_link_libraries(Tinplate PRIVATE TinplateResources)
  target_compile_definitions(Tinplate PUBLIC TINPLATE_HAS_RESOURCES=1)
endif()
