# JACK as an audio device type of the standalone application, beside ALSA. JUCE opens libjack at run
# time, so the application still starts where no JACK library or server is present. The switch only
# matters to the audio-devices module, so only that file is built with it.
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
  APPEND PROPERTY COMPILE_DEFINITIONS JUCE_JACK=1)
