# What `cmake --install` puts in place on Linux (GNUInstallDirs layout). The program embeds
# all of its pictures, so the installed tree needs nothing from the build tree.
include(GNUInstallDirs)

install(TARGETS zelvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# xscreensaver looks for its display modes in libexec/xscreensaver; a relative link there keeps
# one copy of the program and survives a moved prefix.
set(zelvar_hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH zelvar_hack_target ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
     ${CMAKE_INSTALL_FULL_BINDIR}/zelvar)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK ${zelvar_hack_target} ${PROJECT_BINARY_DIR}/install-links/zelvar SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install-links/zelvar DESTINATION ${zelvar_hack_dir})

# Host entries: xscreensaver's settings dialog, and MATE-style screen-saver themes.
install(FILES data/zelvar.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES data/zelvar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
# `zelvar --idle` as an application, so that a desktop's startup-applications dialog offers
# it and a user can copy it into ~/.config/autostart.
install(FILES data/zelvar-idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(data/zelvar.1 ${PROJECT_BINARY_DIR}/man/zelvar.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/zelvar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

foreach(side 16 24 32 48 64 128 256)
  install(FILES art/icons/zelvar-${side}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
          RENAME zelvar.png)
endforeach()

install(FILES README.md packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
