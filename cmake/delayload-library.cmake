# cmake -DNM=<nm> -DDLLTOOL=<dlltool> -DIMPORT_LIBRARY=<libx.a> -DDLL=<x.dll> -DOUTPUT=<dir/libx.a>
#       -P delayload-library.cmake
#
# Makes a delay-import library for DLL that offers the same functions as the toolchain's
# import library IMPORT_LIBRARY, by way of a .def beside OUTPUT.
foreach(var NM DLLTOOL IMPORT_LIBRARY DLL OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "delayload-library.cmake: ${var} is not set")
    endif()
endforeach()

execute_process(COMMAND ${NM} ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${IMPORT_LIBRARY}")
endif()
# Each function of an import library has its import pointer, "I __imp_<name>".
string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@?$]+" pointers "${symbols}")
set(functions)
foreach(pointer IN LISTS pointers)
    string(REGEX REPLACE "^[ \t]I __imp_" "" name "${pointer}")
    list(APPEND functions ${name})
endforeach()
list(REMOVE_DUPLICATES functions)
list(SORT functions)
list(LENGTH functions count)
if(count EQUAL 0)
    message(FATAL_ERROR "${IMPORT_LIBRARY} offers no functions")
endif()

get_filename_component(dir ${OUTPUT} DIRECTORY)
get_filename_component(stem ${OUTPUT} NAME_WE)
file(MAKE_DIRECTORY ${dir})
set(def ${dir}/${stem}.def)
list(JOIN functions "\n" lines)
file(WRITE ${def} "LIBRARY \"${DLL}\"\nEXPORTS\n${lines}\n")

execute_process(COMMAND ${DLLTOOL} --input-def ${def} --dllname ${DLL} --output-delaylib ${OUTPUT}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DLLTOOL} could not make ${OUTPUT}")
endif()
