// What the two programs carry for every display scale, read from the built executables as Windows
// reads them: the program icon's frames, and the manifest that tells Windows the program draws itself at
// each monitor's scale (Wine treats every program as doing so whatever its manifest says, so only the
// manifest itself shows a wrong one).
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

// The text of the executable's manifest (resource 1 of RT_MANIFEST); empty when there is none.
std::string Manifest(const char *path) {
    std::string text;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return text;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) // RT_MANIFEST
        if (const auto *data = static_cast<const char *>(LockResource(LoadResource(module, found))))
            text.assign(data, SizeofResource(module, found));
    FreeLibrary(module);
    return text;
}

// The text of the element `name` in the namespace `ns` (xmlns="ns" on the element itself), or "(missing)".
std::string Element(const std::string &xml, const std::string &name, const std::string &ns) {
    const std::string open = "<" + name + " xmlns=\"" + ns + "\">";
    const std::size_t at = xml.find(open);
    if (at == std::string::npos)
        return "(missing)";
    const std::size_t from = at + open.size(), to = xml.find("</" + name + ">", from);
    return to == std::string::npos ? "(unclosed)" : xml.substr(from, to - from);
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

// Aware of each monitor's scale: Windows 10 1703 and later read dpiAwareness (per monitor, version 2
// first), Windows 8.1 and the first Windows 10s the older dpiAware; without them Windows stretches the windows.
TEST_P(ProgramResourcesTest, TheManifestDeclaresPerMonitorAwareness) {
    const std::string manifest = Manifest(GetParam().Path);
    ASSERT_FALSE(manifest.empty()) << GetParam().Path;
    EXPECT_EQ(Element(manifest, "dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"), "true/pm");
    EXPECT_EQ(Element(manifest, "dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"),
              "PerMonitorV2, PerMonitor");
    // Both inside the application's windowsSettings, where Windows looks for them.
    const std::size_t settings = manifest.find("<windowsSettings>"), end = manifest.find("</windowsSettings>");
    ASSERT_NE(settings, std::string::npos);
    EXPECT_LT(settings, manifest.find("<dpiAware "));
    EXPECT_LT(manifest.find("<dpiAwareness "), end);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResourcesTest,
                         testing::Values(TProgram{CORVANE_EXE}, TProgram{SETUP_EXE}));

} // namespace
