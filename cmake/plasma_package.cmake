# The KDE Plasma wallpaper ships in a Debian package of its own, zelvar-plasma,
# so that the program's package gains no Qt dependency: the program's
# package holds the default install component alone, zelvar-plasma the
# plasma component (scripts/package-plasma.sh makes it). Included before
# cmake/package.cmake.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

if(ZELVAR_PLASMA)
  install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvar-plasma
          COMPONENT plasma)
  configure_file(packaging/plasma/changelog ${PROJECT_BINARY_DIR}/debian-plasma/changelog @ONLY
                 NO_SOURCE_PERMISSIONS)
  configure_file(packaging/plasma/CPackPlasmaConfig.cmake.in
                 ${PROJECT_BINARY_DIR}/CPackPlasmaConfig.cmake @ONLY)
endif()
