# `make package`: a Debian package of the Release build, made by CPack from the install rules below.
# Everything goes under /usr: the plug-ins where Debian's hosts look for them, the standalone application
# as /usr/bin/tinplate with its demo loops and tours in /usr/share/tinplate/ (where it looks when it runs
# from a bin/ folder), the render tool, the desktop entry, the icons, the manual pages and the docs.
set(TINPLATE_PACKAGE_ARTEFACTS "${CMAKE_BINARY_DIR}/Tinplate_artefacts/${CMAKE_BUILD_TYPE}")
set(TINPLATE_DATA_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(TINPLATE_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Plug-in binaries are loaded, not run, so they are installed without the execute bit.
install(DIRECTORY "${TINPLATE_PACKAGE_ARTEFACTS}/VST3/Tinplate.vst3" DESTINATION lib/vst3
  FILE_PERMISSIONS ${TINPLATE_DATA_PERMISSIONS} DIRECTORY_PERMISSIONS ${TINPLATE_DIR_PERMISSIONS})
install(DIRECTORY "${TINPLATE_PACKAGE_ARTEFACTS}/LV2/Tinplate.lv2" DESTINATION lib/lv2
  FILE_PERMISSIONS ${TINPLATE_DATA_PERMISSIONS} DIRECTORY_PERMISSIONS ${TINPLATE_DIR_PERMISSIONS})
install(PROGRAMS "${TINPLATE_PACKAGE_ARTEFACTS}/Standalone/Tinplate" DESTINATION bin RENAME tinplate)
install(TARGETS tinplate-render RUNTIME DESTINATION bin)

file(GLOB TINPLATE_DEMO_LOOPS "${CMAKE_SOURCE_DIR}/samples/*.wav")
file(GLOB TINPLATE_TOURS "${CMAKE_SOURCE_DIR}/Resources/demo_script_*.json")
install(FILES ${TINPLATE_DEMO_LOOPS} DESTINATION share/tinplate/samples)
install(FILES ${TINPLATE_TOURS} DESTINATION share/tinplate/Resources)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/tinplate.desktop" DESTINATION share/applications)
install(FILES "${TINPLATE_ICON_SVG}" DESTINATION share/icons/hicolor/scalable/apps)
if(TINPLATE_RSVG_CONVERT)
  install(DIRECTORY "${TINPLATE_DESKTOP_DIR}/icons/hicolor" DESTINATION share/icons
    FILE_PERMISSIONS ${TINPLATE_DATA_PERMISSIONS} DIRECTORY_PERMISSIONS ${TINPLATE_DIR_PERMISSIONS})
endif()
install(FILES "${TINPLATE_MAN_DIR}/tinplate.1.gz" "${TINPLATE_MAN_DIR}/tinplate-render.1.gz" DESTINATION share/man/man1)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${TINPLATE_DESKTOP_DIR}/changelog.gz"
  DESTINATION share/doc/tinplate)

# The build keeps symbol tables, which an installed binary does not need; stripped as Debian's own
# packaging tools strip (shared objects down to what the dynamic linker needs).
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(program bin/tinplate bin/tinplate-render)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${root}/\${program}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB_RECURSE plugins \"\${root}/lib/vst3/Tinplate.vst3/*.so\" \"\${root}/lib/lv2/Tinplate.lv2/*.so\")
  foreach(plugin \${plugins})
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
      \"\${plugin}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

# Symbols are bound when a binary is loaded, so its relocation tables can be made read-only at once.
foreach(target Tinplate_VST3 Tinplate_LV2 Tinplate_Standalone tinplate-render)
  target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tinplate)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Marlpit Sound")
set(CPACK_PACKAGE_CONTACT "Marlpit Sound <packages@marlpit.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Marlpit Sound <packages@marlpit.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://marlpit.example")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "stereo audio effect plug-in with 28 processing modes
Tinplate runs a track's audio through one of 28 processing modes (drive, time,
spectral, math and granular), then through one shared tone, dynamics and
dry/wet chain. Twelve tempo-synced 16-step modulators move its controls, and a
bank of factory presets is built in.
.
This package holds the VST3 and LV2 plug-ins, the standalone application (ALSA
or JACK) with its demo loops and scripted tours, and tinplate-render, which
renders WAV files through the effect from the command line.")
# Depends comes from the binaries' shared libraries (dpkg-shlibdeps). JUCE opens the X11 libraries at run
# time, where dpkg-shlibdeps cannot see them: the two it cannot start without are added here, the ones
# it merely uses when present are recommended, as is libjack (the standalone falls back to ALSA).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxcursor1, libxinerama1, libxrandr2, libxrender1, libjack-jackd2-0 | libjack-0.125")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Most of the package is already-compressed image data inside the binaries: xz would make it 10 % smaller
# and take seven times as long as gzip (a minute and a half on two cores, in every test run).
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)

# The package test makes the package from the build just made, unpacks it and loads the unpacked
# plug-ins through the host test.
add_test(NAME package.deb COMMAND "${CMAKE_SOURCE_DIR}/tests/package/package_test.sh" "${CMAKE_BINARY_DIR}"
  $<TARGET_FILE:tinplate_host_test> "${CMAKE_SOURCE_DIR}/tests/host/run-with-display.sh" "${TINPLATE_LV2_URI}"
  "${PROJECT_VERSION}")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/package-test-home")
set_tests_properties(package.deb PROPERTIES TIMEOUT 600 ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/package-test-home")
