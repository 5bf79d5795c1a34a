# Installation and the Debian package.
#
#   cmake --install <build> [--prefix /usr]    the program, its desktop entry and icon,
#                                               and an example settings file
#   cpack --config <build>/CPackConfig.cmake -G DEB
#
# The settings file itself (/etc/xdg/Velkor/Quarnelis.conf) belongs to the administrator:
# only an example is installed, under the documentation, so no install or upgrade ever
# overwrites the real one.
include(GNUInstallDirs)

# The program finds its Qt in the system's library directories; no run path of its own.
set_target_properties(quarnelis PROPERTIES INSTALL_RPATH "")
install(TARGETS quarnelis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/Quarnelis.conf.example
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnelis)

if(UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarnelis.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    # The desktops want PNG; the program's icon is a Windows icon, turned into PNG here.
    add_executable(quarnelis_icontopng ${PROJECT_SOURCE_DIR}/packaging/icontopng.cpp)
    target_link_libraries(quarnelis_icontopng PRIVATE Qt6::Gui)
    quarnelis_warnings(quarnelis_icontopng)
    set(icon ${PROJECT_SOURCE_DIR}/resources/quarnelis.ico)
    set(pngs)
    foreach(size 32 48 64 128)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/quarnelis.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:quarnelis_icontopng> ${icon} ${png} ${size}
            DEPENDS quarnelis_icontopng ${icon}
            COMMENT "Icon ${size}x${size}" VERBATIM)
        list(APPEND pngs ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(quarnelis_icons ALL DEPENDS ${pngs})
endif()

set(CPACK_PACKAGE_NAME quarnelis)
set(CPACK_PACKAGE_VENDOR "Velkor")
set(CPACK_PACKAGE_CONTACT "Velkor <quarnelis@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ЗУБНАЯ ФОРМУЛА: dental formula of a skull and age estimate")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for forensic experts: a chart of the 32 permanent teeth, marks\n set from the function keys, an estimate of the age of the skull's owner, and a\n one-page printed form with its print preview. Russian texts.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 runtime libraries and what they need come from the program's own linkage
# (dpkg-shlibdeps; the X11 platform plugin and the icon reader come with libqt6gui6).
# The fonts that the window and the page are drawn with are not linked, so they are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
