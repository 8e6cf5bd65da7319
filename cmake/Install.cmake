# Installation under a prefix and the Debian package. The program finds its data in
# <prefix>/share/tarvik beside <prefix>/bin.
include(GNUInstallDirs)

if(TARGET tarvik)
  install(TARGETS tarvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvik
          PATTERN ".keep" EXCLUDE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.tarvik.Tarvik.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.tarvik.Tarvik.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  # Started on the first call to the bus name when it is not running. The file names the
  # program's path, so it is written when installing, for the prefix installed to (a package
  # installs under /usr whatever the build was configured with).
  install(CODE "
    set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/io.tarvik.Tarvik.service.in\"
                   \"${PROJECT_BINARY_DIR}/packaging/service/io.tarvik.Tarvik.service\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/packaging/service/io.tarvik.Tarvik.service\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\")")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.tarvik.Tarvik.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvik.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
foreach(tool tarvik-cli orv-sim)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Manual pages and the Debian changelog, compressed as Debian wants them (-n: no name or time
# stamp inside, so the same sources give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
function(tarvik_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
foreach(program tarvik tarvik-cli orv-sim)
  if(TARGET ${program})
    set(page ${PROJECT_BINARY_DIR}/packaging/man/${program}.1.gz)
    tarvik_gzip(${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 ${page})
    list(APPEND compressed ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
tarvik_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${changelog})
list(APPEND compressed ${changelog})
add_custom_target(tarvik_packaging_files ALL DEPENDS ${compressed})
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik developers")
set(CPACK_PACKAGE_CONTACT "Tarvik developers <developers@tarvik.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "river discharge measurement with an acoustic Doppler profiler")
# The extended description; CPack indents its lines and marks the empty ones for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarvik leads a field crew through a section-by-section discharge
measurement with an acoustic Doppler profiler of the Orv family. It finds
and sets up the instrument on its serial link, records the velocity
profiles at each vertical, extrapolates the unmeasured top and bottom
layers, allows for ice and slush cover and sums the station discharges by
the mid-section method, with the share of a rated discharge and two
uncertainty estimates.

The whole measurement is kept in one file and shown in pages, graphs and a
cross-section view; it exports ASCII and XML summaries, velocity profile
listings and an exchange file, and shows a discharge report.

The package holds the window (tarvik), a command-line tool for review,
quality checks, exports and reprocessing (tarvik-cli), and an instrument
simulator on a pseudo-terminal for training and testing (orv-sim).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# A Debian package installs under /usr whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run time is
# named here (Debian 12 package names).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, qt6-qpa-plugins, libqt6svg6, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session")
include(CPack)
