// System functions bound when first used: found in the system folder only, and null (never a crash)
// when the library or the function is missing.
#include "../../toolkit/SystemLibrary.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <commdlg.h>

#include <string>

namespace {

// A copy of this test program under a library's name in a new folder made the current one (where a
// document or a download may lie); all undone at the end.
class TPlantedLibrary {
public:
    explicit TPlantedLibrary(const char *name) {
        char temp[MAX_PATH], folder[MAX_PATH], self[MAX_PATH];
        if (!GetTempPathA(MAX_PATH, temp) || !GetTempFileNameA(temp, "lib", 0, folder))
            return;
        DeleteFileA(folder);
        folder_ = folder;
        path_ = folder_ + "\\" + name;
        // Any image will do: it is mapped, not run.
        ok_ = CreateDirectoryA(folder, nullptr) && GetModuleFileNameA(nullptr, self, MAX_PATH) &&
              CopyFileA(self, path_.c_str(), FALSE) && GetCurrentDirectoryA(MAX_PATH, previous_) &&
              SetCurrentDirectoryA(folder);
    }
    ~TPlantedLibrary() {
        SetCurrentDirectoryA(previous_);
        DeleteFileA(path_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    const std::string &Path() const { return path_; }

private:
    std::string folder_, path_;
    char previous_[MAX_PATH] = "";
    bool ok_ = false;
};

// The common controls are loaded when first asked for, from the system (its side-by-side store where
// a manifest asks for version 6), never a library of their name in the current folder. First: the
// common dialogs load them too.
TEST(CommonControlsFunction, LoadsTheSystemsLibraryWhenFirstAskedFor) {
    ASSERT_EQ(GetModuleHandleA("comctl32.dll"), nullptr) << "the test program itself must not link comctl32";
    TPlantedLibrary planted("comctl32.dll");
    ASSERT_TRUE(planted.Ok());
    const auto init = CommonControlsFunction<decltype(&InitCommonControlsEx)>("InitCommonControlsEx");
    ASSERT_NE(init, nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    EXPECT_TRUE(init(&icc));
    char loaded[MAX_PATH];
    ASSERT_NE(GetModuleFileNameA(CommonControlsLibrary(), loaded, MAX_PATH), 0u);
    EXPECT_NE(_stricmp(loaded, planted.Path().c_str()), 0) << loaded;
    EXPECT_EQ(CommonControlsFunction<FARPROC>("NoSuchFunction"), nullptr);
}

TEST(SystemFunction, LoadsTheLibraryOnlyWhenAFunctionIsAskedFor) {
    ASSERT_EQ(GetModuleHandleA("comdlg32.dll"), nullptr) << "the test program itself must not link comdlg32";
    const auto chooseFont = SystemFunction<decltype(&ChooseFontA)>("comdlg32.dll", "ChooseFontA");
    ASSERT_NE(chooseFont, nullptr);
    HMODULE library = GetModuleHandleA("comdlg32.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(chooseFont), reinterpret_cast<void *>(GetProcAddress(library, "ChooseFontA")));
}

TEST(SystemFunction, AMissingLibraryOrFunctionGivesNull) {
    struct Case {
        const char *library, *function;
    } cases[] = {
        {"nosuchlibrary.dll", "ChooseFontA"},
        {"comdlg32.dll", "NoSuchFunction"},
        {"comdlg32.dll", ""},
        {"", "ChooseFontA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.function);
        EXPECT_EQ(SystemFunction<FARPROC>(c.library, c.function), nullptr);
    }
}

// A library of that name in the current folder is never loaded in place of the system's.
TEST(SystemFunction, NeverLoadsALibraryFromTheCurrentFolder) {
    TPlantedLibrary planted("plantedlib.dll");
    ASSERT_TRUE(planted.Ok());
    EXPECT_EQ(SystemFunction<FARPROC>("plantedlib.dll", "main"), nullptr);
    EXPECT_EQ(GetModuleHandleA("plantedlib.dll"), nullptr);
    HMODULE found = LoadLibraryA("plantedlib.dll"); // the usual search would have taken it
    EXPECT_NE(found, nullptr);
    if (found)
        FreeLibrary(found);
}

} // namespace
