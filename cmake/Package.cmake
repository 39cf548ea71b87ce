# The installed form beyond the targets (each folder installs its own: app/, converter/program/,
# commlib/, resources/) and the Debian packages of it all.
include_guard(GLOBAL)
include(GNUInstallDirs)

# The gauges' udev rules, where packages keep them: lib/udev/rules.d below the prefix, or an
# absolute folder (scripts/package-deb: /lib/udev/rules.d, Debian's place for them). The
# local folder /etc/udev/rules.d is the administrator's (scripts/install-udev-rules puts the
# run-from-source copy there under a name of its own, which never hides this file). Sondlink
# and Varnix both need them, so they are a component of their own (the package
# libsondlink-common, which libsondlink1 and varnix depend on) with the AppStream metainfo
# that names the gauges they serve: a program built on the library alone reaches the gauge as
# a normal user too, and Varnix without the library it does not link.
set(VARNIX_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
  "Where `cmake --install` puts the gauges' udev rules (relative: below the prefix)")
set(VARNIX_UDEV_RULES ${PROJECT_SOURCE_DIR}/gaugelink/protocol/70-varnix-gauges.rules)
install(FILES ${VARNIX_UDEV_RULES} DESTINATION ${VARNIX_UDEV_RULES_DIR}
  COMPONENT sondlink-common)

# The latest entry of the Debian changelog (cmake/debian/changelog) gives the packages' version,
# the program's with a Debian revision, and their date; the oldest entry of the program's
# version gives the program's release date (a new Debian revision packs the same program).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog REGEX "^(varnix \\(| -- )")
list(GET changelog 0 latest)
if(NOT latest MATCHES "^varnix \\(([^-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry has no version: ${latest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry is of ${CMAKE_MATCH_1}, "
    "the program is ${PROJECT_VERSION}")
endif()
set(VARNIX_DEBIAN_REVISION ${CMAKE_MATCH_2})
set(VARNIX_PACKAGE_VERSION ${PROJECT_VERSION}-${VARNIX_DEBIAN_REVISION})
# Each entry is its heading and then its trailer: the trailer after the program's oldest
# heading is that of its release.
set(trailer "")
set(release "")
set(of_program FALSE)
foreach(line IN LISTS changelog)
  if(line MATCHES "^varnix \\(([^-]+)-")
    set(of_program FALSE)
    if(CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
      set(of_program TRUE)
    endif()
  else()
    if(trailer STREQUAL "")
      set(trailer "${line}")
    endif()
    if(of_program)
      set(release "${line}")
    endif()
  endif()
endforeach()
if(NOT release MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "cmake/debian/changelog: the oldest entry of ${PROJECT_VERSION} has no "
    "date: ${release}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
foreach(part day month)
  string(LENGTH "${${part}}" length)
  if(length EQUAL 1)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(VARNIX_RELEASE_DATE ${year}-${month}-${day})
# The same date in seconds, the packages' SOURCE_DATE_EPOCH (as dpkg-buildpackage takes it from
# the changelog): the date of every file in them.
string(REGEX REPLACE "^ -- .*>  " "" stamp "${trailer}")
execute_process(COMMAND date --utc "--date=${stamp}" +%s OUTPUT_VARIABLE VARNIX_SOURCE_DATE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT VARNIX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry's date is no date: ${stamp}")
endif()

# varnix_gzip(file): file.gz beside it at build time, as Debian compresses documentation
# (gzip -9n: no name, no time stamp).
function(varnix_gzip file)
  string(MAKE_C_IDENTIFIER "gzip_${file}" target)
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
set(package_files ${CMAKE_BINARY_DIR}/package)

# A manual page for each command on the PATH: the launcher and the converter.
foreach(page app/varnix.1:varnix converter/program/Talvos_DL_File_Converter.1:converter)
  string(REPLACE ":" ";" page ${page})
  list(GET page 0 source)
  list(GET page 1 component)
  get_filename_component(name ${source} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/${source} ${package_files}/man/${name} @ONLY)
  varnix_gzip(${package_files}/man/${name})
  install(FILES ${package_files}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT ${component})
endforeach()

# The AppStream metainfo, for software centres: of the program of the desktop entry (its
# commands and the gauges it drives) and of the gauges' udev rules (the gauges they serve), each
# gauge by the USB identity of its rule as a modalias.
set(VARNIX_APPSTREAM_ID org.example.Varnix)
set(VARNIX_GAUGES_APPSTREAM_ID org.example.Sondlink.Gauges)
file(STRINGS ${VARNIX_UDEV_RULES} rules REGEX "idVendor")
set(VARNIX_MODALIASES "")
foreach(rule IN LISTS rules)
  if(NOT rule MATCHES "idVendor}==\"([0-9a-f]+)\".*idProduct}==\"([0-9a-f]+)\"")
    message(FATAL_ERROR "${VARNIX_UDEV_RULES}: a rule without its USB identity: ${rule}")
  endif()
  string(TOUPPER ${CMAKE_MATCH_1} vendor)
  string(TOUPPER ${CMAKE_MATCH_2} product)
  string(APPEND VARNIX_MODALIASES "    <modalias>usb:v${vendor}p${product}d*</modalias>\n")
endforeach()
foreach(metainfo varnix:${VARNIX_APPSTREAM_ID}:varnix
    gauges:${VARNIX_GAUGES_APPSTREAM_ID}:sondlink-common)
  string(REPLACE ":" ";" metainfo ${metainfo})
  list(GET metainfo 0 source)
  list(GET metainfo 1 id)
  list(GET metainfo 2 component)
  configure_file(${PROJECT_SOURCE_DIR}/app/${source}.metainfo.xml.in
    ${package_files}/${id}.metainfo.xml @ONLY)
  install(FILES ${package_files}/${id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${component})
endforeach()

# Each package's copyright file and changelog in /usr/share/doc/<package>.
set(VARNIX_PACKAGES varnix:varnix libsondlink1:sondlink libsondlink-dev:sondlink-dev
  libsondlink-common:sondlink-common)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${package_files}/changelog.Debian
  COPYONLY)
varnix_gzip(${package_files}/changelog.Debian)
foreach(package IN LISTS VARNIX_PACKAGES)
  string(REPLACE ":" ";" package ${package})
  list(GET package 0 name)
  list(GET package 1 component)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${package_files}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component})
endforeach()

# lintian's tags that stay, each with its reason (cmake/debian/readme.md).
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/varnix.lintian-overrides
  ${package_files}/lintian/varnix @ONLY)
install(FILES ${package_files}/lintian/varnix DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  COMPONENT varnix)

# `cpack -G DEB` (scripts/package-deb): four packages, in Debian's layout when configured with
# CMAKE_INSTALL_PREFIX=/usr (GNUInstallDirs then puts libraries in lib/<multiarch>):
# - libsondlink-common (component sondlink-common; Architecture: all, Multi-Arch: foreign): the
#   gauges' udev rules and their AppStream metainfo, which libsondlink1 and varnix both need,
#   in a package of their own as Debian keeps a library's udev rules (libmtp-common), so that
#   each depends on them and neither on the other;
# - libsondlink1 (component sondlink; Multi-Arch: same): libSondlink.so.1, with its symbols
#   file (cmake/debian/libsondlink1.symbols), which makes a program built against it depend on
#   libsondlink1 of the version that brought the symbols it uses, and the shlibs file
#   (libsondlink1 of this version or later) for tools that read no symbols file;
# - libsondlink-dev (sondlink-dev; Multi-Arch: same): sondlink.h, libSondlink.so and
#   sondlink.pc;
# - varnix (varnix and converter): the launcher and the converter on the PATH, the program and
#   its modules in lib/<multiarch>/varnix, the desktop entry, icons, metainfo, manual pages and
#   the shipped INI files. None of its files links or loads Sondlink.
# Each depends on what its files use: dpkg-shlibdeps finds what they link (Qt, the C and C++
# libraries, the UNO runtime of the Calc module, CUPS of the print module, Sondlink's libusb
# 0.1), which is only what they call (the linker's --as-needed, this compiler's default: not
# the OpenGL libraries that Qt's targets name); libusb 0.1, which the program loads at run
# time, and libsondlink-common of this version, for the udev rules that let the user open the
# gauge, are named by hand. varnix recommends what it works without: LibreOffice Calc (the
# Excel interface page), xdg-utils (xdg-open, which a double-click in the PC lists and the
# File Merge lists runs) and Qt's Wayland plugin (`varnix -platform wayland`, and a Wayland
# session where Qt's platform is left to choose).
# A file that moves to another package takes Breaks and Replaces on every earlier build of
# the package it left (Debian policy 7.6), and every change of what a package holds comes
# with a new version, so that each build of a version holds the same files:
# - 3.26.0.2: one package varnix held it all; the library and its development files moved to
#   libsondlink1 and libsondlink-dev in 3.26.0.2-1;
# - 3.26.0.2-1: the udev rules were varnix's, in its earlier builds, and then libsondlink1's;
#   they moved to libsondlink-common in 3.26.0.2-2.
set(VARNIX_SPLIT "varnix (<< 3.26.0.2-1)")
set(VARNIX_RULES_MOVED "varnix (<< 3.26.0.2-2), libsondlink1 (<< 3.26.0.2-2)")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VARNIX_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "Varnix maintainers")
set(CPACK_PACKAGE_CONTACT "Varnix maintainers <maintainers@users.noreply.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL varnix converter sondlink sondlink-dev sondlink-common)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_VARNIX_GROUP program)
set(CPACK_COMPONENT_CONVERTER_GROUP program)
set(CPACK_COMPONENT_SONDLINK-DEV_DEPENDS sondlink)
set(CPACK_COMPONENT_SONDLINK_DEPENDS sondlink-common)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME varnix)
set(CPACK_DEBIAN_SONDLINK_PACKAGE_NAME libsondlink1)
set(CPACK_DEBIAN_SONDLINK-DEV_PACKAGE_NAME libsondlink-dev)
set(CPACK_DEBIAN_SONDLINK-COMMON_PACKAGE_NAME libsondlink-common)
set(CPACK_DEBIAN_SONDLINK-COMMON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION science)
set(CPACK_DEBIAN_SONDLINK_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_SONDLINK-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SONDLINK-COMMON_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
  "PC side of ultrasonic thickness gauges: Varnix and the .TVO converter
Varnix talks to one ultrasonic thickness gauge over USB: data file transfer,
software upgrade, terminal, preferences, file creation, merge, conversion and
the Excel interface (through LibreOffice Calc). Talvos_DL_File_Converter
converts native .TVO datalogger files to CSV.")
set(CPACK_DEBIAN_SONDLINK_DESCRIPTION
  "library that drives an ultrasonic thickness gauge over USB
Sondlink offers other programs the gauge's listing, file fetch, command
exchange and firmware upgrade through a C interface.")
set(CPACK_DEBIAN_SONDLINK-DEV_DESCRIPTION
  "library that drives an ultrasonic thickness gauge over USB - development files
Sondlink offers other programs the gauge's listing, file fetch, command
exchange and firmware upgrade through a C interface. This package holds its
header sondlink.h, the link to build against and its pkg-config file
(pkg-config --cflags --libs sondlink).")
set(CPACK_DEBIAN_SONDLINK-COMMON_DESCRIPTION
  "udev rules of the ultrasonic thickness gauges for Varnix and Sondlink
These rules give the desktop's user, and on machines without a seat manager
the plugdev group, the ultrasonic thickness gauges over USB, in normal mode
and in loader mode, for Varnix and for programs built on the Sondlink
library. Their AppStream metainfo names the gauges.")
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR into the package's tree, so the absolute /lib/udev/rules.d lands there.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
  "libusb-0.1-4, libsondlink-common (= ${VARNIX_PACKAGE_VERSION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "libreoffice-calc, xdg-utils, qt6-wayland")
# The library's packages are built from the source varnix, the changelog's (the package varnix
# has its source's name, which stands without a Source field).
foreach(component SONDLINK SONDLINK-DEV SONDLINK-COMMON)
  set(CPACK_DEBIAN_${component}_PACKAGE_SOURCE varnix)
endforeach()
foreach(field BREAKS REPLACES)
  set(CPACK_DEBIAN_SONDLINK_PACKAGE_${field} ${VARNIX_SPLIT})
  set(CPACK_DEBIAN_SONDLINK-DEV_PACKAGE_${field} ${VARNIX_SPLIT})
  set(CPACK_DEBIAN_SONDLINK-COMMON_PACKAGE_${field} ${VARNIX_RULES_MOVED})
endforeach()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack's packages packed again by dpkg-deb (DebianRepack.cmake): ldconfig from dpkg's trigger,
# Multi-Arch, the symbols file, and every file dated by the changelog, so that two builds give
# the same bytes.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianRepack.cmake)
set(CPACK_VARNIX_MULTIARCH libsondlink1:same libsondlink-dev:same libsondlink-common:foreign)
set(CPACK_VARNIX_SYMBOLS libsondlink1:${CMAKE_CURRENT_LIST_DIR}/debian/libsondlink1.symbols)
set(CPACK_VARNIX_SOURCE_DATE_EPOCH ${VARNIX_SOURCE_DATE_EPOCH})
include(CPack)
