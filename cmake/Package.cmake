# The installed form beyond the targets (each folder installs its own: app/, converter/program/,
# commlib/, resources/) and the Debian package of it all.
include_guard(GLOBAL)
include(GNUInstallDirs)

# The gauges' udev rules, where packages keep them: lib/udev/rules.d below the prefix, or an
# absolute folder (scripts/package-deb: /lib/udev/rules.d, Debian's place for them). The
# local folder /etc/udev/rules.d is the administrator's (scripts/install-udev-rules).
set(VARNIX_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
  "Where `cmake --install` puts the gauges' udev rules (relative: below the prefix)")
install(FILES ${PROJECT_SOURCE_DIR}/gaugelink/protocol/70-varnix-gauges.rules
  DESTINATION ${VARNIX_UDEV_RULES_DIR} COMPONENT varnix)

# `cpack -G DEB` (scripts/package-deb): one package of every component, in Debian's layout when
# configured with CMAKE_INSTALL_PREFIX=/usr (GNUInstallDirs then puts libraries in
# lib/<multiarch>). Qt, the C and C++ libraries and the UNO runtime the Calc module links are
# found by dpkg-shlibdeps; libusb 0.1, which the program loads at run time, is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnix maintainers")
set(CPACK_PACKAGE_CONTACT "Varnix maintainers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "PC side of ultrasonic thickness gauges: Varnix, the .TVO converter, Sondlink")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnix talks to one ultrasonic thickness gauge over USB: data file transfer, software
upgrade, terminal, preferences, file creation, merge, conversion and the Excel interface
(through LibreOffice Calc). Talvos_DL_File_Converter converts native .TVO datalogger files
to CSV. Sondlink (libSondlink.so, sondlink.h, pkg-config sondlink) offers other programs
the gauge's listing, file fetch, command exchange and firmware upgrade.")
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR into the package's tree, so the absolute /lib/udev/rules.d lands there.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libusb-0.1-4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
