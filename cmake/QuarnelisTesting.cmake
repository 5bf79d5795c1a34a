# quarnelis_add_test(<name> SOURCES <files...> LIBS <libraries...> [ENV <VAR=value...>]
#                    [LABELS <labels...>])
# One executable per tested class, linked to the layer libraries it needs (each brings
# the layers beneath it), run on the offscreen platform so that no display is needed.
#
# Built for Windows on Linux, the same tests run under Wine (CMake's cross-compiling
# emulator): in a Wine prefix of the build's own, never the user's, with a Russian
# locale so that the ANSI code page is 1251 as on the experts' PCs, and on the Windows
# platform plugin with its real font database, on the X display the test command
# provides. The Wine server is started once for all of them (the fixture "wine").
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(QUARNELIS_TEST_ENV
        "WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix"
        "WINEDEBUG=-all"
        "WINEDLLOVERRIDES=mscoree,mshtml="
        "LC_ALL=ru_RU.UTF-8"
        "QT_QPA_PLATFORM=windows")
else()
    set(QUARNELIS_TEST_ENV "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
endif()

function(quarnelis_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT ARG_LIBS)
        message(FATAL_ERROR "quarnelis_add_test(${name}): name the libraries it links with LIBS")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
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
endfunction()
