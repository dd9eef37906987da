# Console tools link the plug-in's shared code, so they run exactly what ships.
function(tinplate_add_tool name)
  add_executable(${name} ${ARGN})
  tinplate_use_shared_code(${name})
endfunction()

tinplate_add_tool(tinplate-render tools/render/RenderMain.cpp tools/render/RenderJob.cpp tools/render/PresetReport.cpp
  tools/render/BatchRender.cpp tools/render/RenderOptions.cpp)

# The demo-audio generator depends on nothing but the standard library.
add_executable(tinplate-demo-audio tools/demo_audio/DemoAudioMain.cpp)

# Headless gallery: paints the editor and its widgets into PNG files.
file(GLOB TINPLATE_GALLERY_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/gallery/*.cpp")
if(TINPLATE_GALLERY_SOURCES)
  tinplate_add_tool(tinplate-gallery ${TINPLATE_GALLERY_SOURCES})
endif()
