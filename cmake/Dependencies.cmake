# Debian's JUCE 7.0.5 (juce-modules-source) and the system codecs it expects us to link.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINPLATE_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
find_package(GTest REQUIRED)
find_package(X11 REQUIRED)
find_package(benchmark QUIET)
