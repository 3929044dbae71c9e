#pragma once
// Functions of system libraries that only a few commands use (the font and colour dialogs), found when
// first called: a library linked to the program is loaded, with whatever it loads in turn, at every
// start, whether the user ever opens a dialog or not.

#include <windows.h>

#include <commctrl.h>

#include <cstring>

// The system library `library`, loaded by its full path in the system folder, never from the program's
// folder or the current one; null when it is not there. The full path works on every Windows version
// (the search flag LOAD_LIBRARY_SEARCH_SYSTEM32 needs Windows 8, or an update on Vista and 7).
inline HMODULE LoadSystemLibrary(const char *library) {
    char path[MAX_PATH];
    const UINT folder = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t name = std::strlen(library);
    if (folder == 0 || folder >= MAX_PATH || name == 0 || folder + 1 + name >= MAX_PATH)
        return nullptr;
    path[folder] = '\\';
    std::memcpy(path + folder + 1, library, name + 1);
    return LoadLibraryA(path);
}

// The function `name` of the system library `library`, or null when either cannot be found (the caller
// then goes on as if the command were cancelled). The library stays loaded once loaded.
template <typename Function> Function ModuleFunction(HMODULE module, const char *name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name))) : nullptr;
}

template <typename Function> Function SystemFunction(const char *library, const char *name) {
    HMODULE module = GetModuleHandleA(library);
    if (!module)
        module = LoadSystemLibrary(library);
    return ModuleFunction<Function>(module, name);
}

// The common-controls library, in the version the program's manifest asks for (6, drawn in the system's
// visual style), loaded with the first window that needs it: only dialogs have standard controls, and
// an import would load it, some 2 MB, at every start. It is asked for by name, as an import is, so that
// Windows takes it from its side-by-side store, and otherwise from the system folder. Its standard
// classes are registered as it is loaded. Null when it cannot be loaded.
inline HMODULE CommonControlsLibrary() {
    static const HMODULE module = [] {
        HMODULE loaded = LoadLibraryExA("comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Windows 7 without its loader update knows no search flags: the search an import makes there.
        if (!loaded && GetLastError() == ERROR_INVALID_PARAMETER)
            loaded = LoadLibraryA("comctl32.dll");
        using TInit = BOOL(WINAPI *)(const INITCOMMONCONTROLSEX *);
        if (const auto init = ModuleFunction<TInit>(loaded, "InitCommonControlsEx")) {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
            init(&icc);
        }
        return loaded;
    }();
    return module;
}

// The function `name` of the common-controls library, or null.
template <typename Function> Function CommonControlsFunction(const char *name) {
    return ModuleFunction<Function>(CommonControlsLibrary(), name);
}
