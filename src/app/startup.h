#pragma once

// Made safe before anything else: on Windows a library that is not one of the system's
// KnownDLLs is looked for in the program's own folder first, and a copy of the program in
// a folder others can write to (Downloads, a shared drive, a USB stick) would run whatever
// version.dll lies beside it. From here on every library is looked for in the system
// folder only; the ones the program needs beyond the KnownDLLs are delay-loaded, so they
// are first looked for after this. Nothing to do elsewhere.
//
// The first statement of main(). False when the system refused; the program then goes on
// as it always did.
bool restrictLibrarySearch();
