# Installation and the Debian package.
#
#   cmake --install <build> [--prefix /usr]    the program, its desktop entry and icon,
#                                               its manual page, an example settings
#                                               file, the copyright and the changelog
#   cpack --config <build>/CPackConfig.cmake -G DEB
#
# The settings file itself (/etc/xdg/Velkor/Quarnelis.conf) belongs to the administrator:
# only an example is installed, under the documentation, so no install or upgrade ever
# overwrites the real one.
include(GNUInstallDirs)

# The program finds its Qt in the system's library directories; no run path of its own.
set_target_properties(quarnelis PROPERTIES INSTALL_RPATH "")
install(TARGETS quarnelis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quarnelis_register_module)
    # Where the program looks for it, beside its own folder (src/register).
    install(TARGETS quarnelis_register_module LIBRARY DESTINATION ${QUARNELIS_MODULE_DIR})
endif()
# A stripped install (cmake --install --strip, and the package) also drops the
# compilers' version strings, as Debian's own stripping does.
if(CMAKE_OBJCOPY AND NOT WIN32)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quarnelis>\"
                COMMAND_ERROR_IS_FATAL ANY)
            if(EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUARNELIS_MODULE_DIR}/quarnelis-register.so\")
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUARNELIS_MODULE_DIR}/quarnelis-register.so\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()
        endif()")
endif()
if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/Quarnelis.conf.example
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnelis)
    # What a bureau's administrator runs with psql to make the register on its server.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/register/quarnelis-register.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnelis)
endif()

if(UNIX AND NOT APPLE)
    # Both carry the names of cmake/QuarnelisNames.cmake.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/quarnelis.desktop.in
        ${CMAKE_CURRENT_BINARY_DIR}/packaging/quarnelis.desktop @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/quarnelis.xml.in
        ${CMAKE_CURRENT_BINARY_DIR}/packaging/quarnelis.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/quarnelis.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The chart file's type, which the desktop entry names; the system's MIME database
    # takes it in by itself (shared-mime-info's trigger).
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/quarnelis.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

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

    # The manual page and the changelog are installed compressed (gzip -9, no name and
    # no time stamp in the header, so the same text always gives the same bytes); the
    # copyright file is in Debian's machine-readable format.
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
    if(NOT changelog_top MATCHES "^quarnelis \\(([^)]+)\\) ")
        message(FATAL_ERROR "packaging/changelog does not start with a 'quarnelis (VERSION)' entry")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, "
            "the project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
    endif()
    find_program(QUARNELIS_GZIP gzip REQUIRED)
    set(gzipped)
    foreach(doc quarnelis.1 quarnelis.ru.1 changelog)
        set(plain ${CMAKE_CURRENT_BINARY_DIR}/docs/${doc})
        add_custom_command(OUTPUT ${plain}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${doc} ${plain}
            COMMAND ${QUARNELIS_GZIP} -9nf ${plain}
            DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc}
            COMMENT "Compressing ${doc}" VERBATIM)
        list(APPEND gzipped ${plain}.gz)
    endforeach()
    add_custom_target(quarnelis_docs ALL DEPENDS ${gzipped})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/docs/quarnelis.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The same page in Russian, which man shows in a Russian locale.
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/docs/quarnelis.ru.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 RENAME quarnelis.1.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/docs/changelog.gz
        ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnelis)
elseif(WIN32)
    # The example settings as a .reg file in UTF-16, the form the registry editor writes
    # and reads.
    find_program(QUARNELIS_ICONV iconv REQUIRED)
    set(reg ${CMAKE_CURRENT_BINARY_DIR}/settings-example.reg)
    add_custom_command(OUTPUT ${reg}
        COMMAND sh -c "{ printf '\\377\\376'; sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/packaging/windows/settings-example.reg' | '${QUARNELIS_ICONV}' -f UTF-8 -t UTF-16LE; } > '${reg}'"
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/settings-example.reg
        COMMENT "Example settings (.reg, UTF-16)" VERBATIM)
    add_custom_target(quarnelis_settings_example ALL DEPENDS ${reg})
    install(FILES ${reg} DESTINATION .)

    # The license texts the Windows package installs: the program's license, and Qt's, as
    # Qt is linked in; the texts of the libraries Qt bundles beside them.
    set(qt_licenses ${QT6_INSTALL_PREFIX}/share/licenses/qtbase)
    if(NOT EXISTS ${qt_licenses}/LGPL-3.0-only.txt)
        message(FATAL_ERROR "${qt_licenses} lacks Qt's license texts: build Qt for Windows with scripts/build-windows")
    endif()
    file(STRINGS ${qt_licenses}/debian-source-version QUARNELIS_QT_SOURCE LIMIT_COUNT 1)
    set(QUARNELIS_QT_VERSION ${Qt6_VERSION})
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE QUARNELIS_GPL_TEXT)
    file(READ ${qt_licenses}/LGPL-3.0-only.txt QUARNELIS_LGPL_TEXT)
    # Qt's SQL drivers come with the libraries they link, built for them from Debian's
    # sources (scripts/windows/sql-libraries.sh): their texts and sources too.
    foreach(library sqlite openssl postgresql)
        set(texts ${QT6_INSTALL_PREFIX}/share/licenses/${library})
        if(NOT EXISTS ${texts}/debian-source-version)
            message(FATAL_ERROR "${texts} lacks the license texts of ${library}: build Qt for Windows with scripts/build-windows")
        endif()
        string(TOUPPER ${library} name)
        file(STRINGS ${texts}/debian-source-version QUARNELIS_${name}_SOURCE LIMIT_COUNT 1)
        install(DIRECTORY ${texts}/ DESTINATION licenses/${library})
    endforeach()
    set(license_page ${CMAKE_CURRENT_BINARY_DIR}/license.txt)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/license-page.txt.in ${license_page}
        @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${license_page} DESTINATION licenses)
    install(DIRECTORY ${qt_licenses}/ DESTINATION licenses/qt)
else()
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnelis)
endif()

set(QUARNELIS_MAINTAINER "Velkor <quarnelis@velkor.ru>" CACHE STRING
    "Maintainer of the Debian package, as 'Name <address>'")

set(CPACK_PACKAGE_NAME quarnelis)
set(CPACK_PACKAGE_VENDOR "${QUARNELIS_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${QUARNELIS_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUARNELIS_TITLE}: dental formula of a skull and age estimate")
# CPack puts a blank before each line; with it a line may have 80 characters at most.
set(CPACK_PACKAGE_DESCRIPTION [[
A desktop program for forensic experts: a chart of the 32 permanent teeth of a
skull, marks set from the function keys, an estimate of the age of the skull's
owner, and a one-page printed form with its print preview. The texts are
Russian.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(NOT WIN32)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 runtime libraries and what they need come from the program's own linkage
# (dpkg-shlibdeps; the X11 platform plugin and the icon reader come with libqt6gui6).
# The fonts that the window and the page are drawn with, and Qt's own translations
# (the Russian of its buttons, menus and dialogs), are not linked, so they are named here,
# and so are Qt's SQLite and PostgreSQL drivers of the register, which Qt loads as plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n, libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_STRIP_FILES ON)

# The Windows package is not CPack's: packaging/windows/make-msi.sh makes a Windows
# Installer package from this install (cmake --install), with wixl.
if(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/QuarnelisWindowsPackage.cmake)
endif()
include(CPack)
