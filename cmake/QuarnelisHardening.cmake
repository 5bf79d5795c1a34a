# The program's optimised builds on Linux are hardened the way Debian builds its own
# packages: checked string and memory functions (_FORTIFY_SOURCE), a stack protector,
# and relocations resolved at start and then made read-only (RELRO with bind-now).
# Builds without optimisation (Debug) and the sanitizer builds (no build type) are left
# as they are: _FORTIFY_SOURCE needs optimisation, and the sanitizers do their own checks.
option(QUARNELIS_HARDENING "Harden the optimised builds on Linux" ON)
if(QUARNELIS_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
        AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    # Every library the program is linked from, and the program.
    foreach(target quarnelis_components quarnelis_settings quarnelis_chart quarnelis_report
            quarnelis_ui quarnelis_app quarnelis)
        target_compile_options(${target} PRIVATE
            "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
    endforeach()
    target_link_options(quarnelis PRIVATE "$<${optimised}:-Wl,-z,relro,-z,now>")
endif()
