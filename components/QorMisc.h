#pragma once
// Shell helpers that the calculator and its installer share: a shortcut in one of the shell's special
// folders, deletion of a file there, and a box describing the thread's last system error. Names and
// paths are zero-terminated ANSI strings; a special folder is a shell folder code such as 0 (the
// desktop) or 7 (the Startup folder). None of them throws.
#include <windows.h>

// Saves the shortcut "folder\linkName" to target, with linkName (extension included) as its
// description. Initialises COM for its own use and leaves the caller's COM state as it found it.
// Only a shortcut that cannot be saved is reported (ReportError); a missing shell-link object or
// folder ends the call silently. A path that would not fit 259 characters is refused, never shortened,
// and so is an empty target (a caller's path that did not fit): both are reported as too long.
void CreateShortcut(const char *target, const char *linkName, short folder);

// The full path "folder\fileName"; false when the shell knows no such folder or the path would not
// fit 259 characters.
bool SpecialFilePath(short folder, const char *fileName, char (&path)[MAX_PATH]);

// Deletes "folder\fileName". The result is the only sign of failure: false when the file is not there,
// cannot be deleted, or its path would not fit 259 characters. owner is accepted and not used.
bool DeleteSpecialFile(HWND owner, const char *fileName, short folder);

// Shows the system's text for the thread's last error (in English, or in the user's language where
// the system has no English texts) in a warning box whose caption names the source
// position "Generic, Line=<line>, File=<file>"; when the system has no text, a box under "Generic"
// gives the code that the failed text request left.
void ReportError(unsigned short line, const char *file);
