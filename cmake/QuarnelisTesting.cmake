# quarnelis_add_test(<name> SOURCES <files...> LIBS <libraries...> [ENV <VAR=value...>]
#                    [LABELS <labels...>])
# One executable per tested class, linked to the layer libraries it needs (each brings
# the layers beneath it), run on the offscreen platform so that no display is needed.
function(quarnelis_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT ARG_LIBS)
        message(FATAL_ERROR "quarnelis_add_test(${name}): name the libraries it links with LIBS")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/testsupport)
    quarnelis_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QUARNELIS_TESTING=1;${ARG_ENV}"
        TIMEOUT 120)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
