#pragma once
// The extension library's exports: plain C functions under undecorated names,
// the only thing that crosses between the program and the library. The
// program looks them up by name with dlsym; the library uses none of the
// program's classes.
#ifdef __cplusplus
extern "C" {
#endif

#if defined(TOLVIMEX_BUILD)
#define TOLVIMEX_EXPORT __attribute__((visibility("default")))
#else
#define TOLVIMEX_EXPORT
#endif

// Runs the file choice of a vehicle-outline DXF file and remembers the path.
// Returns the path's length in bytes, 0 when cancelled.
TOLVIMEX_EXPORT int MakeRealDXFFileName(void);
// Copies the remembered path and its terminating zero (length + 1 bytes) into
// buffer, which must hold at least length + 2 bytes; returns buffer, or 0 and
// leaves the buffer untouched when no path is remembered.
TOLVIMEX_EXPORT char* GetRealDXFFileName(char* buffer);
// The interface version: 1.
TOLVIMEX_EXPORT int GetVersionOfThisDLL(void);
// Runs the library's About box modally.
TOLVIMEX_EXPORT void ShowAboutDlgBox(void);

#ifdef __cplusplus
}
#endif
