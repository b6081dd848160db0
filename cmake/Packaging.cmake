# The Debian package: `cmake --build build --target package` writes
# build/vantreel_<version>_<arch>.deb from what `cmake --install` installs.
# Its dependencies are read off the program's shared libraries by
# dpkg-shlibdeps (dpkg-dev); only what is loaded at run time (Qt's plug-ins,
# the voice's libraries) is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantreel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VANTREEL_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${VANTREEL_MAKER_NAME} <${VANTREEL_MAKER_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop web browser on Qt WebEngine")
# Debian wants the long description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vantreel is a compact web browser with a simple interface: an address box"
  "that remembers what you asked for, back and forward history, a progress"
  "gauge and connection labels, page tools, and a launch bar for the desktop"
  "programs and web mail you use next to the web. A few commands say a short"
  "phrase aloud.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The drawn glyphs and the icon are SVG, read through Qt's SVG plug-ins; the
# voice opens libespeak-ng and libasound itself, on its first phrase; the
# cookie database is checked at start, and the store opened, through Qt's SQLite plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libespeak-ng1, libasound2, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
