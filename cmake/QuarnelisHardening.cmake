# The program's optimised builds on Linux are hardened the way Debian builds its own
# packages: checked string and memory functions (_FORTIFY_SOURCE), a stack protector,
# and relocations resolved at start and then made read-only (RELRO with bind-now).
# Builds without optimisation (Debug) and the sanitizer builds (no build type) are left
# as they are: _FORTIFY_SOURCE needs optimisation, and the sanitizers do their own checks.
# Included by src/, so that every layer library and the program get the same flags.
option(QUARNELIS_HARDENING "Harden the optimised builds on Linux" ON)
if(QUARNELIS_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
        AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
    add_link_options("$<${optimised}:-Wl,-z,relro,-z,now>")
endif()
