#pragma once
// The system's texts for error codes, apart from the controls that report with them, so that a
// program that only reports errors does not carry the folder list.
#include "Types.h"

// The system's text for an error code (GetLastError), without the line end it comes with; the code
// itself when the system has no text for it.
String SysErrorMessage(DWORD code);
// The system's text for an error code, as FormatMessage allocates it (free it with LocalFree): in
// English where the system has English texts, else in the user's default language. 0 (and a null
// text) when the system has no text for the code; the last error is then the lookup's.
DWORD FormatSystemMessage(DWORD code, char **text);
