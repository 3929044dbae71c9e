// What the two programs carry for every display scale, read from the built executables as Windows
// reads them: the program icon's frames.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The sizes of the frames of the icon group `name` in the executable at path (empty when not found).
std::set<int> IconFrames(const char *path, const char *name) {
    std::set<int> sizes;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return sizes;
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    const DWORD size = found ? SizeofResource(module, found) : 0;
    const auto *group = found ? static_cast<const BYTE *>(LockResource(LoadResource(module, found))) : nullptr;
    if (group && size >= 6) {
        const int count = group[4] | group[5] << 8;
        for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(size); ++i) {
            const BYTE width = group[6 + 14 * i];
            sizes.insert(width == 0 ? 256 : width);
        }
    }
    FreeLibrary(module);
    return sizes;
}

struct TProgram {
    const char *Path;
};

class ProgramResourcesTest : public testing::TestWithParam<TProgram> {};

// A frame drawn for each common scale of the title bar, the taskbar, the notification area and
// Explorer, up to the 256 pixels of its largest view.
TEST_P(ProgramResourcesTest, TheIconHasAFrameForEveryScale) {
    EXPECT_EQ(IconFrames(GetParam().Path, "MAINICON"), (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}))
        << GetParam().Path;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResourcesTest,
                         testing::Values(TProgram{CORVANE_EXE}, TProgram{SETUP_EXE}));

} // namespace
