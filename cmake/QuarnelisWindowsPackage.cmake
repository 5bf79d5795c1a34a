# The Windows Installer package's source, made from packaging/windows/quarnelis.wxs.in
# with the names of cmake/QuarnelisNames.cmake, and what make-msi.sh reads of them
# (package-names.sh), both in <build>/packaging/windows/. Each setting of the list gets
# its search (an upgrade keeps the value given before), the action that takes it, and its
# component; the components' GUIDs go by the setting's place in the list, so a setting
# added at its end leaves the others' as they were.
set(QUARNELIS_WXS_SEARCHES "")
set(QUARNELIS_WXS_SEQUENCE "")
set(QUARNELIS_WXS_COMPONENTS "")
set(QUARNELIS_WXS_REFS "")
set(index 0)
set(previous AppSearch)
foreach(setting IN LISTS QUARNELIS_SETTINGS)
    math(EXPR index "${index} + 1")
    math(EXPR hex "${index}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 hex)
    string(TOUPPER "${hex}" hex)
    string(LENGTH "${hex}" digits)
    if(digits EQUAL 1)
        set(hex "0${hex}")
    endif()
    string(TOUPPER "${setting}" property)
    string(APPEND QUARNELIS_WXS_SEARCHES
        "    <Property Id=\"KEPT${property}\">\n"
        "      <RegistrySearch Id=\"Kept${setting}\" Root=\"HKLM\" Key=\"${QUARNELIS_SETTINGS_KEY}\" Name=\"${setting}\" Type=\"raw\" Win64=\"yes\" />\n"
        "    </Property>\n"
        "    <CustomAction Id=\"Keep${setting}\" Property=\"${property}\" Value=\"[KEPT${property}]\" />\n")
    string(APPEND QUARNELIS_WXS_SEQUENCE
        "      <Custom Action=\"Keep${setting}\" After=\"${previous}\">KEPT${property} AND NOT ${property}</Custom>\n")
    string(APPEND QUARNELIS_WXS_COMPONENTS
        "      <Component Id=\"Setting${setting}\" Guid=\"C1F5A8E2-7D34-4B09-9E6A-1A2B3C4D5E${hex}\" Win64=\"yes\">\n"
        "        <RegistryValue Root=\"HKLM\" Key=\"${QUARNELIS_SETTINGS_KEY}\" Name=\"${setting}\" Type=\"string\" Value=\"[${property}]\" KeyPath=\"yes\" />\n"
        "      </Component>\n")
    string(APPEND QUARNELIS_WXS_REFS "      <ComponentRef Id=\"Setting${setting}\" />\n")
    set(previous Keep${setting})
endforeach()
set(QUARNELIS_WXS ${PROJECT_BINARY_DIR}/packaging/windows/quarnelis.wxs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quarnelis.wxs.in ${QUARNELIS_WXS} @ONLY)
string(REPLACE ";" " " QUARNELIS_SETTINGS_WORDS "${QUARNELIS_SETTINGS}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/package-names.sh.in
    ${PROJECT_BINARY_DIR}/packaging/windows/package-names.sh @ONLY)
