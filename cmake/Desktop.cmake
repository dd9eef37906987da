# What a desktop and `man` need besides the programs: the launcher's desktop entry, its icon (the SVG
# drawn for it, and PNG sizes rendered from it), the manual pages and the package changelog. They are
# made in build/desktop/; `make run` installs the entry and icons for the user, the package system-wide.
set(TINPLATE_DESKTOP_DIR "${CMAKE_BINARY_DIR}/desktop")
set(TINPLATE_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/tinplate.svg")
set(TINPLATE_ICON_SIZES 16 24 32 48 64 128 256)
set(TINPLATE_DESKTOP_OUTPUTS)

find_program(TINPLATE_RSVG_CONVERT rsvg-convert)
if(TINPLATE_RSVG_CONVERT)
  foreach(size ${TINPLATE_ICON_SIZES})
    set(icon_dir "${TINPLATE_DESKTOP_DIR}/icons/hicolor/${size}x${size}/apps")
    add_custom_command(OUTPUT "${icon_dir}/tinplate.png"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}"
      COMMAND "${TINPLATE_RSVG_CONVERT}" -w ${size} -h ${size} -o "${icon_dir}/tinplate.png" "${TINPLATE_ICON_SVG}"
      DEPENDS "${TINPLATE_ICON_SVG}" VERBATIM)
    list(APPEND TINPLATE_DESKTOP_OUTPUTS "${icon_dir}/tinplate.png")
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the icon is installed as SVG only (scripts/install-deps.sh adds it)")
endif()

# The render tool writes its own manual page from the table that drives its options.
set(TINPLATE_MAN_DIR "${TINPLATE_DESKTOP_DIR}/man/man1")
add_custom_command(OUTPUT "${TINPLATE_MAN_DIR}/tinplate-render.1.gz" "${TINPLATE_MAN_DIR}/tinplate.1.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TINPLATE_MAN_DIR}"
  COMMAND sh -c "\"$1\" --man | gzip -9n > \"$2\"" sh $<TARGET_FILE:tinplate-render> "${TINPLATE_MAN_DIR}/tinplate-render.1.gz"
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${CMAKE_SOURCE_DIR}/packaging/tinplate.1" "${TINPLATE_MAN_DIR}/tinplate.1.gz"
  DEPENDS tinplate-render "${CMAKE_SOURCE_DIR}/packaging/tinplate.1" VERBATIM)
list(APPEND TINPLATE_DESKTOP_OUTPUTS "${TINPLATE_MAN_DIR}/tinplate-render.1.gz" "${TINPLATE_MAN_DIR}/tinplate.1.gz")

configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${TINPLATE_DESKTOP_DIR}/changelog" @ONLY)
add_custom_command(OUTPUT "${TINPLATE_DESKTOP_DIR}/changelog.gz"
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${TINPLATE_DESKTOP_DIR}/changelog" "${TINPLATE_DESKTOP_DIR}/changelog.gz"
  DEPENDS "${TINPLATE_DESKTOP_DIR}/changelog" VERBATIM)
list(APPEND TINPLATE_DESKTOP_OUTPUTS "${TINPLATE_DESKTOP_DIR}/changelog.gz")

add_custom_target(tinplate_desktop_files ALL DEPENDS ${TINPLATE_DESKTOP_OUTPUTS})

# make run's menu entry and icons, installed into a HOME of the test's own.
add_test(NAME desktop.launcher COMMAND "${CMAKE_SOURCE_DIR}/tests/package/launcher_test.sh" "${CMAKE_SOURCE_DIR}"
  "${CMAKE_BINARY_DIR}")
