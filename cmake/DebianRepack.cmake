# CPack's post-build script of the Debian packages (cmake/Package.cmake): each package CPack's
# DEB generator made is packed again by dpkg-deb, as Debian packs, with what that generator
# cannot give:
# - ldconfig from dpkg's trigger: CPack gives a package with a shared library in /usr/lib a
#   postinst and a postrm that only call ldconfig; Debian runs ldconfig from the trigger
#   instead (activate-noawait ldconfig), so those two scripts go;
# - Multi-Arch of the packages of CPACK_VARNIX_MULTIARCH (package:value): same for the
#   library and its development files (installable for several architectures at once),
#   foreign for the architecture-independent package that serves every architecture;
# - the symbols file of the packages of CPACK_VARNIX_SYMBOLS (package:file): dpkg-gensymbols
#   compares the library with the file of the tree and fails on any difference (a new symbol
#   is a new line of that file, with the version that brings it);
# - reproducible bytes: every file's date is CPACK_VARNIX_SOURCE_DATE_EPOCH (the date of the
#   changelog's latest entry), the files in name order, owned by root, compressed alike, and
#   every mode Debian's whatever the builder's umask: folders and programs 0755, other files
#   0644 (the install step makes folders by the umask, so that 002 made them 0775).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack-tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --field ${package} Package OUTPUT_VARIABLE name
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

  set(scripts "")
  foreach(script postinst postrm)
    if(EXISTS ${tree}/DEBIAN/${script})
      file(READ ${tree}/DEBIAN/${script} text)
      string(REGEX REPLACE "#![^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]"
        "" rest "${text}")
      if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${package}: ${script} does more than call ldconfig:\n${text}")
      endif()
      list(APPEND scripts ${script})
    endif()
  endforeach()
  if(scripts)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
  endif()

  foreach(entry IN LISTS CPACK_VARNIX_MULTIARCH)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 multiarch_package)
    list(GET entry 1 multiarch)
    if(name STREQUAL multiarch_package)
      file(READ ${tree}/DEBIAN/control control)
      string(REGEX REPLACE "(Architecture: [^\n]*\n)" "\\1Multi-Arch: ${multiarch}\n" control
        "${control}")
      if(NOT control MATCHES "\nMulti-Arch: ${multiarch}\n")
        message(FATAL_ERROR "${package}: no Architecture field to put Multi-Arch after")
      endif()
      file(WRITE ${tree}/DEBIAN/control "${control}")
    endif()
  endforeach()

  foreach(entry IN LISTS CPACK_VARNIX_SYMBOLS)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 symbols_package)
    list(GET entry 1 symbols_file)
    if(name STREQUAL symbols_package)
      execute_process(COMMAND dpkg-deb --field ${package} Version OUTPUT_VARIABLE version
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      # -c4: any difference between the library and the file fails the build, a new symbol too.
      execute_process(COMMAND dpkg-gensymbols -p${name} -v${version} -P${tree} -I${symbols_file}
          -O${tree}/DEBIAN/symbols -c4
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "${package}: its library's symbols are not those of "
          "${symbols_file} (dpkg-gensymbols):\n${out}")
      endif()
    endif()
  endforeach()

  # The modes of dh_fixperms: a folder or a file its owner may run 0755, any other file 0644;
  # links keep theirs.
  execute_process(COMMAND find ${tree} -type d -exec chmod 0755 {} +
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${tree} -path ${tree}/DEBIAN -prune -o -type f
      "(" -perm -u+x -exec chmod 0755 {} + ")" -o -type f -exec chmod 0644 {} +
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB control_files ${tree}/DEBIAN/*)
  foreach(control_file IN LISTS control_files)
    if(NOT control_file MATCHES "/(preinst|postinst|prerm|postrm|config)$")
      file(CHMOD ${control_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  execute_process(COMMAND find ${tree} -exec touch --no-dereference
      --date=@${CPACK_VARNIX_SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
  # dpkg-deb dates the archive's members by SOURCE_DATE_EPOCH and compresses on one thread
  # (its blocks are then the same whatever the machine's processors).
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CPACK_VARNIX_SOURCE_DATE_EPOCH}
      dpkg-deb --root-owner-group -Zxz --threads-max=1 --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
