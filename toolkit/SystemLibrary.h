#pragma once
// Functions of system libraries that only a few commands use (the font and colour dialogs), found when
// first called: a library linked to the program is loaded, with whatever it loads in turn, at every
// start, whether the user ever opens a dialog or not.

#include <windows.h>

// The function `name` of the system library `library`, or null when either cannot be found (the caller
// then goes on as if the command were cancelled). The library is taken from the system folder only,
// never from the program's folder or the current one, and stays loaded once loaded.
template <typename Function> Function SystemFunction(const char *library, const char *name) {
    HMODULE module = GetModuleHandleA(library);
    if (!module)
        module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
