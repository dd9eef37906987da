# Hosts and the host test find the LV2 plug-in by this URI.
set(TINPLATE_LV2_URI "https://marlpit.example/plugins/tinplate")

juce_add_plugin(Tinplate
  PRODUCT_NAME "Tinplate"
  COMPANY_NAME "Marlpit Sound"
  COMPANY_WEBSITE "https://marlpit.example"
  BUNDLE_ID "com.marlpitsound.tinplate"
  PLUGIN_MANUFACTURER_CODE Mrlp
  PLUGIN_CODE Tnpl
  VERSION ${PROJECT_VERSION}
  FORMATS VST3 LV2 Standalone
  VST3_CATEGORIES Fx
  LV2URI "${TINPLATE_LV2_URI}"
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  COPY_PLUGIN_AFTER_BUILD FALSE)

# The standalone application's own application class (Source/standalone/) replaces JUCE's default one.
target_compile_definitions(Tinplate_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The layers above presets; core, engine and presets are libraries of their own (Layers.cmake).
file(GLOB_RECURSE TINPLATE_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/Source/*.cpp" "${CMAKE_SOURCE_DIR}/Source/*.h")
list(FILTER TINPLATE_SOURCES EXCLUDE REGEX "/Source/(core|engine|presets)/")
target_sources(Tinplate PRIVATE ${TINPLATE_SOURCES})
tinplate_sanitize_sources(${TINPLATE_SOURCES})
target_include_directories(Tinplate PUBLIC "${CMAKE_SOURCE_DIR}/Source")

target_compile_definitions(Tinplate
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JucePlugin_LV2URI="${TINPLATE_LV2_URI}")

target_link_libraries(Tinplate
  PRIVATE
    juce::juce_audio_utils
    juce::juce_dsp
  PUBLIC
    PkgConfig::TINPLATE_CODECS
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
