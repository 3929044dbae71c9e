// System functions bound when first used: found in the system folder only, and null (never a crash)
// when the library or the function is missing.
#include "../../toolkit/SystemLibrary.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <string>

namespace {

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

// A library of that name in the current folder (where a document or a download may lie) is never
// loaded in place of the system's.
TEST(SystemFunction, NeverLoadsALibraryFromTheCurrentFolder) {
    char temp[MAX_PATH], folder[MAX_PATH], self[MAX_PATH], previous[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    ASSERT_NE(GetTempFileNameA(temp, "lib", 0, folder), 0u);
    DeleteFileA(folder);
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    const std::string planted = std::string(folder) + "\\plantedlib.dll";
    ASSERT_NE(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    ASSERT_TRUE(CopyFileA(self, planted.c_str(), FALSE)); // any image will do: it is mapped, not run
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder));

    EXPECT_EQ(SystemFunction<FARPROC>("plantedlib.dll", "main"), nullptr);
    EXPECT_EQ(GetModuleHandleA("plantedlib.dll"), nullptr);
    HMODULE found = LoadLibraryA("plantedlib.dll"); // the usual search would have taken it
    EXPECT_NE(found, nullptr);

    if (found)
        FreeLibrary(found);
    SetCurrentDirectoryA(previous);
    DeleteFileA(planted.c_str());
    RemoveDirectoryA(folder);
}

} // namespace
