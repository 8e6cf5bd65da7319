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
  # Started on the first call to the bus name when it is not running.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/io.tarvik.Tarvik.service.in
                 ${PROJECT_BINARY_DIR}/packaging/io.tarvik.Tarvik.service @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/io.tarvik.Tarvik.service
          DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tarvik.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
foreach(tool tarvik-cli orv-sim)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik developers")
set(CPACK_PACKAGE_CONTACT "Tarvik developers <tarvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Section-by-section river discharge measurement with an acoustic Doppler profiler")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The package installs where the build was configured to (the activation file names that path):
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a Debian package.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run time is
# named here (Debian 12 package names).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, qt6-qpa-plugins, libqt6svg6, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session")
include(CPack)
