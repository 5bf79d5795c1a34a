# quarnelis_add_test(<name> SOURCES <files...> LIBS <libraries...> [ENV <VAR=value...>]
#                    [LABELS <labels...>] [FULL_DISK] [CLIPBOARD])
# One executable per tested class, linked to the layer libraries it needs (each brings
# the layers beneath it), run on the offscreen platform so that no display is needed.
#
# Built for Windows on Linux, the same tests run under Wine (CMake's cross-compiling
# emulator): in a Wine prefix of the build's own, never the user's, with a Russian
# locale so that the ANSI code page is 1251 as on the experts' PCs, and on the Windows
# platform plugin with its real font database, on the X display the test command
# provides. The Wine server is started once for all of them (the fixture "wine").
#
# FULL_DISK: the test is given a real full disk, a 16 KiB tmpfs mounted for the run
# (the fixture "full_disk", tests/testsupport/full-disk.sh) and named in
# QUARNELIS_FULL_DISK; the tests that use it take turns.
#
# CLIPBOARD: the test fills or reads the system clipboard (a line edit's own menu reads
# it to enable "paste"). Offscreen each test has a clipboard of its own; under Wine all
# the tests of the build share one, and a test reading what another test has just put
# there as it exits crashes inside Qt's clipboard code, so these tests take turns.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(QUARNELIS_TEST_ENV
        "WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix"
        "WINEDEBUG=-all"
        "WINEDLLOVERRIDES=mscoree,mshtml="
        "LC_ALL=ru_RU.UTF-8"
        "QT_QPA_PLATFORM=windows")
else()
    # The user's choices that the program itself keeps (src/settings/userchoices.h) go to
    # a folder of the build, never to the user's own: the tests that start the whole
    # program open charts, which it lists as recent. (Under Wine they stay in the build's
    # prefix.) The tests of the choices keep theirs in folders of their own.
    set(QUARNELIS_TEST_ENV "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8"
        "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-user-config")
endif()

function(quarnelis_add_test name)
    cmake_parse_arguments(ARG "FULL_DISK;CLIPBOARD" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT ARG_LIBS)
        message(FATAL_ERROR "quarnelis_add_test(${name}): name the libraries it links with LIBS")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    if(TARGET quarnelis_register_sql)
        # The register's database code, which the program loads as a module, is linked
        # into the tests.
        target_link_libraries(${name} PRIVATE quarnelis_register_sql)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/testsupport)
    quarnelis_warnings(${name})
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/run-test.sh $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${QUARNELIS_TEST_ENV};${ARG_ENV}"
        TIMEOUT 120)
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        # Every window made under Wine costs about a second.
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
    endif()
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    if(ARG_FULL_DISK)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QUARNELIS_FULL_DISK=${QUARNELIS_FULL_DISK}")
        set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED full_disk)
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK full_disk)
    endif()
    if(ARG_CLIPBOARD AND WIN32 AND CMAKE_CROSSCOMPILING)
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK system_clipboard)
    endif()
endfunction()

set(QUARNELIS_FULL_DISK ${PROJECT_BINARY_DIR}/full-disk)
add_test(NAME full_disk_up COMMAND sh ${PROJECT_SOURCE_DIR}/tests/testsupport/full-disk.sh up ${QUARNELIS_FULL_DISK})
add_test(NAME full_disk_down COMMAND sh ${PROJECT_SOURCE_DIR}/tests/testsupport/full-disk.sh down ${QUARNELIS_FULL_DISK})
set_tests_properties(full_disk_up PROPERTIES FIXTURES_SETUP full_disk TIMEOUT 30)
set_tests_properties(full_disk_down PROPERTIES FIXTURES_CLEANUP full_disk TIMEOUT 30)
