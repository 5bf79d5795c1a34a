# quarnelis_delay_load(<target> <dll>...)   (may be called more than once for a target)
#
# Links the named system libraries into <target> delay-loaded: the program binds to each
# at its first call, not when Windows loads the program, so that a call made first thing
# in main() can still decide where they are looked for (see src/app/startup.h).
#
# For each library a delay-import library is made with dlltool from a .def of every
# function the toolchain's own import library offers, under the import library's name
# (libversion.a for version.dll), in a folder that comes first on <target>'s library
# path. Every -lversion on the link line, whether ours or from Qt's static libraries and
# plugins, then takes the delay-import library in its place; the linker still pulls only
# the functions that are used, so nothing is added for the others.
set(QUARNELIS_DELAYLOAD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/delayload-library.cmake)

function(quarnelis_delay_load target)
    if(NOT CMAKE_DLLTOOL)
        find_program(CMAKE_DLLTOOL NAMES x86_64-w64-mingw32-dlltool dlltool REQUIRED)
    endif()
    if(NOT CMAKE_NM)
        find_program(CMAKE_NM NAMES x86_64-w64-mingw32-nm nm REQUIRED)
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-delayload)
    set(outputs)
    foreach(dll IN LISTS ARGN)
        string(REGEX REPLACE "\\.[^.]*$" "" stem ${dll})
        # The toolchain's import library: it lists every function the system library exports.
        find_library(import_${stem} NAMES lib${stem}.a NO_CACHE REQUIRED)
        set(output ${dir}/lib${stem}.a)
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DIMPORT_LIBRARY=${import_${stem}}
                -DDLL=${dll} -DOUTPUT=${output} -P ${QUARNELIS_DELAYLOAD_SCRIPT}
            DEPENDS ${import_${stem}} ${QUARNELIS_DELAYLOAD_SCRIPT}
            COMMENT "Delay-import library for ${dll}"
            VERBATIM)
        list(APPEND outputs ${output})
    endforeach()
    # Kept as the target's property QUARNELIS_DELAY_LOADED: the tests plant a stand-in for
    # each of the program's beside it; the benchmark links its copy of the program's
    # start-up the same way.
    set_property(TARGET ${target} APPEND PROPERTY QUARNELIS_DELAY_LOADED ${ARGN})
    # A call of its own for each group of libraries (Qt's, the SQL drivers'), each with a
    # target of its own.
    get_target_property(calls ${target} QUARNELIS_DELAY_LOAD_CALLS)
    if(NOT calls)
        set(calls 0)
    endif()
    math(EXPR calls "${calls} + 1")
    set_target_properties(${target} PROPERTIES QUARNELIS_DELAY_LOAD_CALLS ${calls})
    add_custom_target(${target}_delayload_${calls} DEPENDS ${outputs})
    add_dependencies(${target} ${target}_delayload_${calls})
    # The helper that binds a function at its first call, __delayLoadHelper2, comes with
    # the MinGW-w64 runtime.
    target_link_directories(${target} BEFORE PRIVATE ${dir})
endfunction()
