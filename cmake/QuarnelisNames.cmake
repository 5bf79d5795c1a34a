# The names the program and its packages share, written once: the C++ code
# (src/files/programnames.h), the Windows resource and installer, the desktop entry, the
# MIME type and the Debian package take them from here. Each must be given: an empty
# one stops the configuration, so a name cannot ship half-changed.
set(QUARNELIS_TITLE "ЗУБНАЯ ФОРМУЛА")
set(QUARNELIS_DESCRIPTION "Зубная формула черепа и оценка возраста")
set(QUARNELIS_VENDOR "Velkor")
# The settings, which the administrator writes: under HKEY_LOCAL_MACHINE on Windows, the
# file under the system's configuration folders elsewhere; and their value names, in the
# order the installer's properties (each the name in capitals) are set.
set(QUARNELIS_SETTINGS_KEY "Software\\Velkor\\Quarnelis")
set(QUARNELIS_SETTINGS_FILE "Velkor/Quarnelis.conf")
set(QUARNELIS_SETTINGS Name1 Name2 Name3 Name4 Title
    RegisterServer RegisterPort RegisterDatabase RegisterCertificate RegisterFile)
# The Windows package: the folder under Program Files, and the upgrade code, the
# program's for ever (how a newer package finds the older one to replace).
set(QUARNELIS_INSTALL_FOLDER "Quarnelis")
set(QUARNELIS_UPGRADE_CODE "5E0C7A52-93D4-4B7F-9C1E-2A6B8D4F0A31")
# The chart file: its extension, its type's name for people, its MIME type and its
# Windows class.
set(QUARNELIS_CHART_EXTENSION "zfchart")
set(QUARNELIS_CHART_TYPE "Карта зубной формулы")
set(QUARNELIS_CHART_MIME "application/x-quarnelis-chart")
set(QUARNELIS_CHART_CLASS "Quarnelis.Chart")

foreach(name TITLE DESCRIPTION VENDOR SETTINGS_KEY SETTINGS_FILE SETTINGS INSTALL_FOLDER UPGRADE_CODE
        CHART_EXTENSION CHART_TYPE CHART_MIME CHART_CLASS)
    if("${QUARNELIS_${name}}" STREQUAL "")
        message(FATAL_ERROR "QUARNELIS_${name} is empty (cmake/QuarnelisNames.cmake)")
    endif()
    # The installer's script takes them in single quotes.
    if("${QUARNELIS_${name}}" MATCHES "'")
        message(FATAL_ERROR "QUARNELIS_${name} holds a single quote (cmake/QuarnelisNames.cmake)")
    endif()
endforeach()

# The key as a C++ wide string literal wants it: each backslash doubled.
string(REPLACE "\\" "\\\\" QUARNELIS_SETTINGS_KEY_LITERAL "${QUARNELIS_SETTINGS_KEY}")
