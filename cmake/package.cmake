# The Debian package, made by CPack from the install rules (scripts/package.sh runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zelvar authors")
set(CPACK_PACKAGE_CONTACT "The Zelvar authors <zelvar@zelvar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digital rain screen saver for X11 and Wayland")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvar fills the screen with digital rain: columns of green glyphs fall down
a black, borderless full-screen window, a bright glyph at each head and dim
glyphs behind it, while about one column in three falls as a black eraser
that wipes the trails away.

It runs on X11, and natively on Wayland compositors that offer the layer
shell (sway and other wlroots compositors, KDE Plasma); its About window
shows on any Wayland compositor. It speaks the Windows screen-saver command
line and runs on its own (zelvar /s, started by swayidle, xss-lock or
xautolock), inside xsecurelock, as a moving desktop background
(zelvar --root), and as a display mode of xscreensaver once its program
line is added to ~/.xscreensaver (see zelvar(1)). MATE's and Xfce's screen
savers list it as the theme screensavers-zelvar.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZELVAR_SITE_ADDRESS})
# The libraries the program links come from dpkg-shlibdeps; the font is the About window's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# libxss1 and libsystemd0 are opened by `zelvar --idle` alone (X11 and GNOME idle time).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libxss1, libsystemd0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock")

# Debian wants the manual page and the changelog compressed, which the plain install does not
# do; this runs on CPack's staging tree before the package is made.
configure_file(packaging/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog @ONLY
               NO_SOURCE_PERMISSIONS)
set(CPACK_ZELVAR_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_docs.cmake)

include(CPack)
