# JUCE's own module sources are compiled without their warnings (they are not ours to fix); our sources
# keep the full warning set. Source-file properties apply to every target of this directory.
file(GLOB TINPLATE_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${TINPLATE_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "-w")
