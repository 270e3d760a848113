# The KDE Plasma wallpaper (platform/plasma): built where Qt 5's Quick
# development files are, unless ZELVAR_PLASMA says otherwise. The program
# never links Qt; only the QML plugin does.
include(GNUInstallDirs)

set(zelvar_plasma_default OFF)
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_package(Qt5 QUIET COMPONENTS Quick)
  if(Qt5Quick_FOUND)
    set(zelvar_plasma_default ON)
  endif()
endif()
option(ZELVAR_PLASMA "Build the Qt Quick rain item and the KDE Plasma wallpaper (needs Qt 5 Quick)"
       ${zelvar_plasma_default})

if(ZELVAR_PLASMA)
  find_package(Qt5 REQUIRED COMPONENTS Quick)
  # Where QML modules go, relative to the install prefix: Qt's own folder
  # (lib/x86_64-linux-gnu/qt5/qml on Debian), taken relative to the prefix
  # when it lies under it, else to Qt's prefix, so that it stays under the
  # prefix like everything else. Qt finds a module under another prefix only
  # through QML2_IMPORT_PATH.
  set(zelvar_qml_default ${CMAKE_INSTALL_LIBDIR}/qml)
  get_target_property(zelvar_qmake Qt5::qmake IMPORTED_LOCATION)
  if(zelvar_qmake)
    execute_process(COMMAND ${zelvar_qmake} -query QT_INSTALL_QML OUTPUT_VARIABLE zelvar_qt_qml
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${zelvar_qmake} -query QT_INSTALL_PREFIX OUTPUT_VARIABLE zelvar_qt_prefix
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(base ${CMAKE_INSTALL_PREFIX} ${zelvar_qt_prefix})
      if(zelvar_qt_qml AND base AND zelvar_qt_qml MATCHES "^${base}/")
        file(RELATIVE_PATH zelvar_qml_default ${base} ${zelvar_qt_qml})
        break()
      endif()
    endforeach()
  endif()
  # A string, not a path: CMake would make a relative path given with -D
  # absolute, against the folder it runs in.
  set(ZELVAR_QML_DIR ${zelvar_qml_default} CACHE STRING
      "Folder for the org.zelvar.rain QML module, relative to the install prefix")
endif()
