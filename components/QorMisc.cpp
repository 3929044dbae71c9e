#include "QorMisc.h"

#include "../toolkit/SysErrors.h"
#include "../toolkit/Handles.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

namespace {

// A report names this file alone: the folders of the machine that built it mean nothing to a user.
constexpr const char *kThisFile = __FILE_NAME__;

// The shell's link object and the two interfaces used, by their published identifiers (defined here,
// so the program does not carry the whole table of the system's identifiers).
const CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kShellLinkInterface = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kPersistFileInterface = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct TComReleaseTraits {
    static void Close(IUnknown *p) { p->Release(); }
};
struct TTaskMemTraits {
    static void Close(void *p) { CoTaskMemFree(p); }
};
struct TLocalMemTraits {
    static void Close(void *p) { LocalFree(p); }
};
template <typename I> using TComRef = TOwnedHandle<I *, TComReleaseTraits>;
using TItemIdList = TOwnedHandle<LPITEMIDLIST, TTaskMemTraits>;
using TSystemText = TOwnedHandle<char *, TLocalMemTraits>;

// COM for the calling thread over one scope. Only an initialisation that succeeded (S_OK, or S_FALSE
// when the caller had already joined the same apartment) is undone: undoing a refused one (the
// caller's thread is in the other apartment model) would take the caller's own initialisation away.
class TComScope {
public:
    TComScope() : joined_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TComScope() {
        if (joined_)
            CoUninitialize();
    }
    TComScope(const TComScope &) = delete;
    TComScope &operator=(const TComScope &) = delete;

private:
    bool joined_;
};

// The file-system path of a special folder, or false when the shell has none for it. The folder code
// is widened with its sign, as the shell reads it.
bool SpecialFolderPath(short folder, char (&path)[MAX_PATH]) {
    LPITEMIDLIST raw = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &raw)))
        return false;
    TItemIdList list(raw);
    return list && SHGetPathFromIDListA(list.get(), path);
}

// Appends "\" and name to the folder path, or returns false (and leaves the path alone) when the
// result would not fit: a shortened path names another file.
bool AppendFileName(char (&path)[MAX_PATH], const char *name) {
    const std::size_t folderLength = std::strlen(path), nameLength = std::strlen(name);
    if (folderLength + 1 + nameLength >= MAX_PATH)
        return false;
    path[folderLength] = '\\';
    std::memcpy(path + folderLength + 1, name, nameLength + 1);
    return true;
}

} // namespace

void CreateShortcut(const char *target, const char *linkName, short folder) {
    TComScope com;
    char path[MAX_PATH];
    if (!SpecialFolderPath(folder, path))
        return;
    // Too long a link path or target cannot be saved whole; say so as for any other failed save. An
    // empty target is a program path that did not fit: a shortcut to nothing is never saved.
    if (!AppendFileName(path, linkName) || !*target || std::strlen(target) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        ReportError(__LINE__, kThisFile);
        return;
    }

    IShellLinkA *rawLink = nullptr;
    if (FAILED(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkInterface,
                                reinterpret_cast<void **>(&rawLink))))
        return;
    TComRef<IShellLinkA> link(rawLink);
    link.get()->SetPath(target);
    link.get()->SetDescription(linkName);

    IPersistFile *rawFile = nullptr;
    if (FAILED(link.get()->QueryInterface(kPersistFileInterface, reinterpret_cast<void **>(&rawFile))))
        return;
    TComRef<IPersistFile> file(rawFile); // released before the link: declared after it

    WCHAR widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) || FAILED(file.get()->Save(widePath, TRUE)))
        ReportError(__LINE__, kThisFile);
}

bool SpecialFilePath(short folder, const char *fileName, char (&path)[MAX_PATH]) {
    return SpecialFolderPath(folder, path) && AppendFileName(path, fileName);
}

bool DeleteSpecialFile(HWND, const char *fileName, short folder) {
    char path[MAX_PATH];
    return SpecialFilePath(folder, fileName, path) && DeleteFileA(path);
}

void ReportError(unsigned short line, const char *file) {
    const DWORD code = GetLastError();
    char *raw = nullptr;
    const DWORD length = FormatSystemMessage(code, &raw);
    const DWORD failure = GetLastError();
    TSystemText text(raw);

    if (length != 0 && text) {
        char caption[1024];
        std::snprintf(caption, sizeof caption, "Generic, Line=%d, File=%s", static_cast<int>(line), file);
        MessageBoxA(nullptr, text.get(), caption, MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    char message[96];
    std::snprintf(message, sizeof message, "An error occured calling FormatMessage().Error Code %d",
                  static_cast<int>(failure));
    MessageBoxA(nullptr, message, "Generic", MB_ICONEXCLAMATION | MB_OK);
}
