# quarnelis_sql_drivers(<executable>)
#
# Qt SQL and the two drivers the register uses, QSQLITE and QPSQL, in a program. On Linux
# Qt loads the drivers as plugins at run time (Debian's libqt6sql6-sqlite and
# libqt6sql6-psql). The Windows program is static: the drivers are linked into it, and
# with them SQLite, libpq and OpenSSL, which the find modules beside the Windows Qt name
# (scripts/windows/sql-libraries.sh). Of the Windows libraries those call, the ones that
# are not KnownDLLs are delay-loaded like Qt's own (cmake/QuarnelisDelayLoad.cmake).
function(quarnelis_sql_drivers target)
    target_link_libraries(${target} PRIVATE Qt6::Sql)
    if(WIN32)
        # Qt's static build links its default plugins anyway; named, a Qt without them
        # fails here and not in the expert's hands.
        qt_import_plugins(${target} INCLUDE Qt6::QSQLiteDriverPlugin Qt6::QPSQLDriverPlugin)
        # libpq's SSPI log-in (secur32) and OpenSSL's Windows certificate store (crypt32).
        quarnelis_delay_load(${target} crypt32.dll secur32.dll)
    endif()
endfunction()
