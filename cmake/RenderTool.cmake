# The render tool's option table drives its parser, --help and the manual page; the version it prints
# is the project's one version number. The unit tests check the table against the parser and both texts.
set_property(SOURCE tools/render/RenderOptions.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TINPLATE_VERSION="${PROJECT_VERSION}")
target_sources(tinplate_tests PRIVATE tests/tools/RenderOptionsTests.cpp tools/render/RenderOptions.cpp)
target_include_directories(tinplate_tests PRIVATE "${CMAKE_SOURCE_DIR}/tools/render")
set_property(SOURCE tests/tools/RenderOptionsTests.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TINPLATE_TEST_VERSION="${PROJECT_VERSION}")
