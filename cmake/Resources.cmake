# Two sets of named binary data (a file "help.json" becomes help_json):
# - BinaryData: the JSON texts in Resources/ and the skin images of Resources/skin/base;
# - SkinArtData: the Steel art of Resources/skin/art, which the panel names through component
#   properties. Both sets hold a "faceplate_png" of their own.
file(GLOB TINPLATE_RESOURCES LIST_DIRECTORIES false CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/Resources/*" "${CMAKE_SOURCE_DIR}/Resources/skin/base/*.png")
list(FILTER TINPLATE_RESOURCES EXCLUDE REGEX "/\\.")
if(TINPLATE_RESOURCES)
  juce_add_binary_data(TinplateResources NAMESPACE BinaryData SOURCES ${TINPLATE_RESOURCES})
  # JUCE regenerates the binary data only when its input list is rewritten, which happens at configure
  # time; re-configuring whenever a resource changes keeps the compiled-in presets and help texts current.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TINPLATE_RESOURCES})
  target_link_libraries(Tinplate PRIVATE TinplateResources)
  target_compile_definitions(Tinplate PUBLIC TINPLATE_HAS_RESOURCES=1)
endif()

# The second "random.png" (in second/) comes last, so the resource compiler names it random_png2.
file(GLOB TINPLATE_SKIN_ART LIST_DIRECTORIES false CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Resources/skin/art/*.png")
file(GLOB TINPLATE_SKIN_ART_SECOND LIST_DIRECTORIES false CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/Resources/skin/art/second/*.png")
list(APPEND TINPLATE_SKIN_ART ${TINPLATE_SKIN_ART_SECOND})
if(TINPLATE_SKIN_ART)
  juce_add_binary_data(TinplateSkinArt NAMESPACE SkinArtData HEADER_NAME SkinArtData.h SOURCES ${TINPLATE_SKIN_ART})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TINPLATE_SKIN_ART})
  target_link_libraries(Tinplate PRIVATE TinplateSkinArt)
  target_compile_definitions(Tinplate PUBLIC TINPLATE_HAS_SKIN_ART=1)
endif()
