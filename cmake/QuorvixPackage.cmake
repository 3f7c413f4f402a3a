# The Debian package that `make package` builds with CPack: the program, its menu entry and
# icon (see src/app), and the manual page, changelog and copyright file Debian asks for. The
# help pages need nothing here: they are compiled into the program as Qt resources. The
# shared libraries the program links against (Qt 6, libjpeg-turbo, Exiv2, ...) become Depends
# through dpkg-shlibdeps; Debian's Qt GUI library carries the X11 window-system plugin itself.
include(GNUInstallDirs)
set(QUORVIX_PACKAGE_MAINTAINER "Qarnex Software <quorvix@qarnex.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

find_program(QUORVIX_GZIP gzip REQUIRED)
set(package_dir ${CMAKE_BINARY_DIR}/package)

# A native package's changelog: one entry for this version, dated to the day.
string(TIMESTAMP package_date "%a, %d %b %Y 00:00:00 +0000" UTC)
file(CONFIGURE OUTPUT ${package_dir}/changelog CONTENT "\
quorvix (${PROJECT_VERSION}) stable; urgency=medium

  * Quorvix ${PROJECT_VERSION}.

 -- ${QUORVIX_PACKAGE_MAINTAINER}  ${package_date}
")

# Debian wants both compressed with gzip -9n: no name or time stamp inside.
add_custom_command(
  OUTPUT ${package_dir}/quorvix.1.gz ${package_dir}/zh_CN/quorvix.1.gz ${package_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/quorvix.1 ${package_dir}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/quorvix.zh_CN.1
          ${package_dir}/zh_CN/quorvix.1
  COMMAND ${QUORVIX_GZIP} -9nf ${package_dir}/quorvix.1
  COMMAND ${QUORVIX_GZIP} -9nf ${package_dir}/zh_CN/quorvix.1
  COMMAND ${QUORVIX_GZIP} -9nkf ${package_dir}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/quorvix.1 ${CMAKE_SOURCE_DIR}/resources/quorvix.zh_CN.1
          ${package_dir}/changelog
  VERBATIM)
add_custom_target(quorvix_package_docs ALL DEPENDS ${package_dir}/quorvix.1.gz
                                                   ${package_dir}/zh_CN/quorvix.1.gz
                                                   ${package_dir}/changelog.gz)

# The manual in English, and in Chinese for Chinese locales.
install(FILES ${package_dir}/quorvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_dir}/zh_CN/quorvix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvix)
set(CPACK_PACKAGE_VENDOR "Qarnex Software")
set(CPACK_PACKAGE_CONTACT "${QUORVIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for folders of JPEG photographs")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvix works through a folder of JPEG photographs one image after another:\n\
pick a print or screen size, move, turn and scale the image under a fixed crop\n\
frame, correct tone and color over a histogram, remove red-eye in a 1:1 loupe,\n\
and press Enter. The framed, corrected image is written as a new JPEG with the\n\
source's metadata while the next image is already on screen. Sources are never\n\
modified.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese captions need a CJK font; the standard dialogs (the folder chooser) take Qt's own
# translations; a Wayland session without the Wayland plugin runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
# Only what the install rules name: no build or source tree paths.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
