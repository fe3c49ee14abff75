# Installation in the FHS and freedesktop places, and the Debian package made from it.
include(GNUInstallDirs)

set(VELMORACLE_APP_ID org.velmoracle.velmoracle)
set(VELMORACLE_MAINTAINER "The Velmoracle developers <developers@velmoracle.org>" CACHE STRING "Package maintainer")
target_compile_definitions(velmoracle PRIVATE VELMORACLE_VERSION="${PROJECT_VERSION}")

# The hardening Debian builds its own packages with.
foreach(target velmoracle velmoracle_platform velmoracle_core velmoracle_pulse velmoracle_qt velmoracle_resources)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endforeach()
target_link_options(velmoracle PRIVATE LINKER:-z,relro,-z,now)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
configure_file(${packaging}/metainfo.xml.in ${staged}/${VELMORACLE_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/velmoracle.6 ${staged}/velmoracle.6 @ONLY)

# Debian wants manual pages and the changelog compressed, reproducibly.
find_program(GZIP gzip REQUIRED)
function(velmoracle_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND ${GZIP} -9nc ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()
velmoracle_gzip(${staged}/velmoracle.6 ${staged}/velmoracle.6.gz)
velmoracle_gzip(${packaging}/changelog ${staged}/changelog.gz)
add_custom_target(velmoracle_compressed_docs ALL DEPENDS ${staged}/velmoracle.6.gz ${staged}/changelog.gz)

# A desktop toy is filed with the games, which live in <prefix>/games.
install(TARGETS velmoracle RUNTIME DESTINATION games)
install(FILES ${packaging}/velmoracle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${VELMORACLE_APP_ID}.desktop)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${staged}/${VELMORACLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${staged}/velmoracle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmoracle)
# The program tells an installation from a portable copy by this file (src/platform/FileLocations.h).
install(FILES ${packaging}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/velmoracle)

set(CPACK_PACKAGE_NAME velmoracle)
set(CPACK_PACKAGE_VENDOR "The Velmoracle developers")
set(CPACK_PACKAGE_CONTACT "${VELMORACLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fortune-telling desktop toy with a Japanese window")
set(CPACK_PACKAGE_DESCRIPTION "Type a wish into the box and press the fortune button: a card turns over and
shows your fortune for the day, with the illustrator's voice, a mascot, and a
gallery of every card you have met.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by name at run time, so shlibdeps cannot see them. (Qt's X11 plugin comes with libqt6gui6.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpulse0, libglib2.0-0, fonts-ipafont-gothic")
# The default action for the illustrator's page, and Japanese for the text box's own menu.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
# The wallpaper of a plain X session, without a desktop of its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "feh")
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageTime.cmake.in ${CMAKE_BINARY_DIR}/PackageTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageTime.cmake)
include(CPack)
