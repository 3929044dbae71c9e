// What the two programs carry for every display scale, read from the built executables as Windows
// reads them: the program icon's frames, and the manifest that tells Windows the program draws itself at
// each monitor's scale (Wine treats every program as doing so whatever its manifest says, so only the
// manifest itself shows a wrong one).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// The functions the executable imports from dll (case-insensitive), read from its import table: by
// name, or "#" and the number of one imported by ordinal.
std::set<std::string> Imports(const char *path, const char *dll) {
    std::set<std::string> names;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) { return at + 2 <= file.size() ? static_cast<unsigned>(static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8) : 0u; };
    auto u32 = [&](std::size_t at) { return at + 4 <= file.size() ? u16(at) | u16(at + 2) << 16 : 0u; };
    const std::size_t pe = u32(0x3C), optional = pe + 24;
    if (file.size() < 0x40 || u32(pe) != 0x4550)
        return names;
    const bool wide = u16(optional) == 0x20B; // PE32+
    const std::size_t sections = optional + u16(pe + 20), count = u16(pe + 6);
    auto offset = [&](unsigned rva) -> std::size_t { // file offset of an address in the image
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t header = sections + 40 * i;
            const unsigned va = u32(header + 12), size = std::max(u32(header + 8), u32(header + 16));
            if (rva >= va && rva < va + size)
                return rva - va + u32(header + 20);
        }
        return 0;
    };
    const unsigned imports = u32(optional + (wide ? 120 : 104));
    for (std::size_t entry = offset(imports); entry && u32(entry + 12); entry += 20) {
        const std::size_t nameAt = offset(u32(entry + 12));
        if (!nameAt || _stricmp(&file[nameAt], dll) != 0)
            continue;
        const unsigned thunks = u32(entry) ? u32(entry) : u32(entry + 16);
        for (std::size_t thunk = offset(thunks);; thunk += wide ? 8 : 4) {
            const unsigned value = u32(thunk), high = wide ? u32(thunk + 4) : 0;
            if (!value && !high)
                break;
            const bool byOrdinal = wide ? (high & 0x80000000u) != 0 : (value & 0x80000000u) != 0;
            if (byOrdinal)
                names.insert("#" + std::to_string(value & 0xFFFFu));
            else if (offset(value))
                names.insert(&file[offset(value) + 2]);
        }
    }
    return names;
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

// The DPI functions newer than Windows 7 are found at run time: a program that imports one does not
// start where it is missing (Wine 8 lacks several). And the awareness comes from the manifest alone.
TEST_P(ProgramResourcesTest, ImportsNoDpiFunctionOfLaterWindows) {
    const std::set<std::string> user32 = Imports(GetParam().Path, "user32.dll");
    ASSERT_TRUE(user32.count("CreateWindowExA")) << "the import table was read";
    for (const char *later : {"GetDpiForWindow", "GetDpiForSystem", "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi",
                              "SystemParametersInfoForDpi", "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
                              "EnableNonClientDpiScaling", "SetProcessDPIAware"})
        EXPECT_FALSE(user32.count(later)) << GetParam().Path << " imports " << later;
    EXPECT_TRUE(Imports(GetParam().Path, "shcore.dll").empty()) << GetParam().Path << " imports shcore.dll";
}

// The common controls are loaded with the first dialog that has one: linked, the library (and all it
// loads in turn) would cost every start its time and some 2 MB.
TEST_P(ProgramResourcesTest, LinksNoLibraryOnlyItsDialogsNeed) {
    ASSERT_FALSE(Imports(GetParam().Path, "user32.dll").empty()) << "the import table was read";
    EXPECT_TRUE(Imports(GetParam().Path, "comctl32.dll").empty()) << GetParam().Path << " imports comctl32.dll";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResourcesTest,
                         testing::Values(TProgram{CORVANE_EXE}, TProgram{SETUP_EXE}));

} // namespace
