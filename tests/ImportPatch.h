#pragma once
// For the Windows tests: puts a stand-in in front of a system function by pointing this executable's
// import of it elsewhere, so that a test can play a rule that Windows enforces and Wine does not (a
// starter's show command, a filtered token, a system without English message texts). Only calls
// through this executable's import table are seen: the code under test is linked into it.
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

// Points the import of `function` from `library` (e.g. "user32.dll") at `replacement` and returns the
// previous target; null when this executable does not import it.
template <typename Function> Function PatchImport(const char *library, const char *function, Function replacement) {
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleA(nullptr));
    auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char *>(base + imp->Name), library) != 0)
            continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + imp->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto *byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            auto previous = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return previous;
        }
    }
    return nullptr;
}

// A stand-in for one scope: in front of the function from construction, the real one back after.
template <typename Function> class TImportPatch {
public:
    TImportPatch(const char *library, const char *function, Function replacement)
        : library_(library), function_(function), real_(PatchImport(library, function, replacement)) {}
    ~TImportPatch() {
        if (real_)
            PatchImport(library_, function_, real_);
    }
    TImportPatch(const TImportPatch &) = delete;
    TImportPatch &operator=(const TImportPatch &) = delete;
    // The system's own function (null when the executable does not import it).
    Function Real() const { return real_; }

private:
    const char *library_, *function_;
    Function real_;
};

// Stands in front of GetProcAddress for the functions that the code under test binds at run time (the
// ones newer Windows versions added): a name set here gets its stand-in, or null for "this Windows has
// no such function"; every other name the system's own. One at a time.
class TRunTimeFunctions {
public:
    using TGetProcAddress = FARPROC(WINAPI *)(HMODULE, LPCSTR);
    TRunTimeFunctions() : patch_("kernel32.dll", "GetProcAddress", &Find) { Real() = patch_.Real(); }
    ~TRunTimeFunctions() { Table().clear(); }
    TRunTimeFunctions(const TRunTimeFunctions &) = delete;
    TRunTimeFunctions &operator=(const TRunTimeFunctions &) = delete;
    // False when this executable does not import GetProcAddress (nothing can stand in).
    bool Ready() const { return patch_.Real() != nullptr; }
    template <typename Function> void Set(const char *name, Function function) {
        Table()[name] = reinterpret_cast<FARPROC>(reinterpret_cast<void *>(function));
    }
    void Missing(const char *name) { Table()[name] = nullptr; }

private:
    static std::map<std::string, FARPROC> &Table() {
        static std::map<std::string, FARPROC> table;
        return table;
    }
    static TGetProcAddress &Real() {
        static TGetProcAddress real = nullptr;
        return real;
    }
    static FARPROC WINAPI Find(HMODULE module, LPCSTR name) {
        if (HIWORD(reinterpret_cast<ULONG_PTR>(name))) {
            const auto found = Table().find(name);
            if (found != Table().end())
                return found->second;
        }
        return Real()(module, name);
    }
    TImportPatch<TGetProcAddress> patch_;
};
