// The shell helpers under Windows: shortcuts made and read back through the shell, deletion, paths at
// and over the length limit, the caller's COM state, and the error boxes.
#include "../../components/QorMisc.h"
#include "../../toolkit/SysErrors.h"
#include "../BoxCatcher.h"
#include "../ImportPatch.h"

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr short kDesktop = 0, kStartup = 7;

// The system's own text for an error code, as it stands.
std::string SystemText(DWORD code) {
    char *raw = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char *>(&raw), 0, nullptr);
    std::string text = raw ? raw : "";
    LocalFree(raw);
    return text;
}

void ExpectWarningBox(const TShownBox &box) {
    EXPECT_TRUE(box.HasIcon(IDI_EXCLAMATION)) << box.Caption;
    EXPECT_EQ(box.Buttons, std::vector<int>{IDOK}) << box.Caption;
    EXPECT_FALSE(box.Owned) << box.Caption;
}

// A failed save names this call site: the module's bare file name and a line in it.
void ExpectSaveReport(const TShownBox &box, DWORD error) {
    EXPECT_TRUE(std::regex_match(box.Caption, std::regex("Generic, Line=[1-9][0-9]*, File=QorMisc\\.cpp")))
        << box.Caption;
    EXPECT_EQ(box.Text, SystemText(error));
    ExpectWarningBox(box);
}

std::string FolderPath(short folder) {
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, folder, FALSE);
    return path;
}

bool IsFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::set<std::string> Listing(const std::string &folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

void MakeFile(const std::string &path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
}

// A new file, held open until Close with write and delete access and every sharing. The desktop's shell
// looks into each new file there for a moment, and a deletion at that moment fails; while this handle
// is open the shell either cannot open the file or opens it without standing in a deletion's way. A
// deletion done meanwhile takes effect at Close.
class THeldFile {
public:
    explicit THeldFile(const std::string &path)
        : handle_(CreateFileA(path.c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
    }
    ~THeldFile() { Close(); }
    THeldFile(const THeldFile &) = delete;
    THeldFile &operator=(const THeldFile &) = delete;
    void Close() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE handle_;
};

// Removes a file or folder, waiting for the desktop's shell to let go of it.
void Remove(const std::string &path) {
    for (int tries = 0; tries < 100; ++tries) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY ? RemoveDirectoryA(path.c_str()) : DeleteFileA(path.c_str()))
            return;
        Sleep(20);
    }
    ADD_FAILURE() << "could not remove " << path;
}

struct TLink {
    std::string Target, Description;
};

// Reads a shortcut back through the shell, as Explorer would.
bool ReadLink(const std::string &path, TLink &link) {
    const HRESULT joined = CoInitialize(nullptr);
    bool read = false;
    IShellLinkA *shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&shellLink)))) {
        IPersistFile *file = nullptr;
        WCHAR widePath[MAX_PATH];
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            char target[MAX_PATH] = {}, description[INFOTIPSIZE] = {};
            read = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH) &&
                   SUCCEEDED(file->Load(widePath, STGM_READ)) &&
                   SUCCEEDED(shellLink->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                   SUCCEEDED(shellLink->GetDescription(description, INFOTIPSIZE));
            link = TLink{target, description};
            file->Release();
        }
        shellLink->Release();
    }
    if (SUCCEEDED(joined))
        CoUninitialize();
    return read;
}

// A target program in a temporary folder; everything the tests put into the shell's folders is
// removed again.
class ShellHelpersTest : public testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        temp_ = std::string(temp) + "Corvane helpers " + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(temp_.c_str(), nullptr));
        Target = temp_ + "\\Calculator \xE9t\xE9.exe";
        MakeFile(Target);
    }
    void TearDown() override {
        for (const std::string &path : made_)
            Remove(path);
        Remove(Target);
        Remove(temp_);
    }

    // A path in a special folder that the test makes or expects to be made; removed afterwards.
    std::string Scratch(short folder, const std::string &name) {
        const std::string path = FolderPath(folder) + "\\" + name;
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path << " is there already";
        made_.push_back(path);
        return path;
    }

    // A file name that makes "desktop\name" exactly 259 characters long, the longest path allowed.
    std::string LongestName() {
        const std::size_t room = MAX_PATH - 1 - (FolderPath(kDesktop).size() + 1);
        return std::string(room - 4, 'L') + ".lnk";
    }

    std::string Target;

private:
    std::string temp_;
    std::vector<std::string> made_;
};

struct TShortcutCase {
    const char *Name;
    short Folder;
    const char *LinkName;
};
void PrintTo(const TShortcutCase &c, std::ostream *os) {
    *os << c.Name;
}

class ShortcutTest : public ShellHelpersTest, public testing::WithParamInterface<TShortcutCase> {};

TEST_P(ShortcutTest, TheShellReadsTheTargetAndTheLinkNameAsDescription) {
    const TShortcutCase &c = GetParam();
    const std::string path = Scratch(c.Folder, c.LinkName);
    TBoxCatcher boxes;

    CreateShortcut(Target.c_str(), c.LinkName, c.Folder);

    EXPECT_TRUE(boxes.Boxes.empty());
    ASSERT_TRUE(IsFile(path));
    TLink link;
    ASSERT_TRUE(ReadLink(path, link));
    EXPECT_EQ(link.Target, Target);
    EXPECT_EQ(link.Description, c.LinkName);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ShortcutTest,
    testing::Values(TShortcutCase{"Desktop", kDesktop, "Velmora Calculator.lnk"},
                    TShortcutCase{"Startup", kStartup, "Velmora Calculator.lnk"},
                    // The name reaches the file system through the ANSI code page, as the ANSI calls read it.
                    TShortcutCase{"AnsiName", kDesktop, "Velmora R\xE9sum\xE9 \xFC.lnk"}),
    [](const testing::TestParamInfo<TShortcutCase> &info) { return std::string(info.param.Name); });

TEST_F(ShellHelpersTest, DeletionReportsOnlyThroughItsResult) {
    for (short folder : {kDesktop, kStartup}) {
        SCOPED_TRACE(folder);
        const std::string path = Scratch(folder, "Velmora Calculator.lnk");
        THeldFile file(path);
        TBoxCatcher boxes;

        EXPECT_TRUE(DeleteSpecialFile(GetDesktopWindow(), "Velmora Calculator.lnk", folder));
        file.Close();
        EXPECT_FALSE(IsFile(path));
        EXPECT_FALSE(DeleteSpecialFile(nullptr, "Velmora Calculator.lnk", folder));
        EXPECT_TRUE(boxes.Boxes.empty());
    }
}

TEST_F(ShellHelpersTest, AFolderWhereTheLinkBelongsIsAFailedSave) {
    const std::string path = Scratch(kDesktop, "Velmora Calculator.lnk");
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    TBoxCatcher boxes;

    CreateShortcut(Target.c_str(), "Velmora Calculator.lnk", kDesktop);

    ASSERT_EQ(boxes.Boxes.size(), 1u);
    ExpectSaveReport(boxes.Boxes[0], ERROR_ACCESS_DENIED);
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// A path of 259 characters is used whole; one character more is refused, and the shortened path,
// which names another file, is never touched.
TEST_F(ShellHelpersTest, PathsOverTheLimitAreRefusedNotShortened) {
    const std::string fits = LongestName(), tooLong = fits + "x";
    const std::string fitsPath = Scratch(kDesktop, fits);
    Scratch(kDesktop, "Velmora Calculator.lnk");
    TBoxCatcher boxes;

    THeldFile fitsFile(fitsPath);
    EXPECT_FALSE(DeleteSpecialFile(nullptr, tooLong.c_str(), kDesktop));
    EXPECT_TRUE(DeleteSpecialFile(nullptr, fits.c_str(), kDesktop));
    fitsFile.Close();
    EXPECT_FALSE(IsFile(fitsPath));
    EXPECT_TRUE(boxes.Boxes.empty());

    const std::set<std::string> before = Listing(FolderPath(kDesktop));
    CreateShortcut(Target.c_str(), tooLong.c_str(), kDesktop);
    CreateShortcut((Target + std::string(MAX_PATH - Target.size(), 'x')).c_str(), "Velmora Calculator.lnk", kDesktop);
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    for (const TShownBox &box : boxes.Boxes)
        ExpectSaveReport(box, ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(Listing(FolderPath(kDesktop)), before);

    CreateShortcut(Target.c_str(), fits.c_str(), kDesktop);
    EXPECT_EQ(boxes.Boxes.size(), 2u);
    TLink link;
    ASSERT_TRUE(ReadLink(fitsPath, link));
    EXPECT_EQ(link.Description, fits);
}

// A program path that does not fit reaches the helper empty: reported as too long, and no shortcut to
// nothing is saved.
TEST_F(ShellHelpersTest, AnEmptyTargetIsRefused) {
    Scratch(kStartup, "Velmora Calculator.lnk");
    const std::set<std::string> before = Listing(FolderPath(kStartup));
    TBoxCatcher boxes;
    CreateShortcut("", "Velmora Calculator.lnk", kStartup);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    ExpectSaveReport(boxes.Boxes[0], ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(Listing(FolderPath(kStartup)), before);
}

// What a thread's COM state is, seen by trying to join a single-threaded apartment.
HRESULT ProbeApartment() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr;
}

struct TApartmentCase {
    const char *Name;
    bool Joined;
    DWORD Model;
};
void PrintTo(const TApartmentCase &c, std::ostream *os) {
    *os << c.Name;
}

struct TApartmentRun {
    TApartmentCase Case;
    const char *Target;
    HRESULT Before = E_FAIL, After = E_FAIL;
    std::size_t Boxes = 0;
};

DWORD WINAPI RunInApartment(void *data) {
    auto *run = static_cast<TApartmentRun *>(data);
    if (run->Case.Joined)
        CoInitializeEx(nullptr, run->Case.Model);
    TBoxCatcher boxes;
    run->Before = ProbeApartment();
    CreateShortcut(run->Target, "Velmora Calculator.lnk", kDesktop);
    run->After = ProbeApartment();
    run->Boxes = boxes.Boxes.size();
    if (run->Case.Joined)
        CoUninitialize();
    return 0;
}

class ApartmentTest : public ShellHelpersTest, public testing::WithParamInterface<TApartmentCase> {};

// The shortcut is made whatever apartment the caller is in, and the caller's COM state is as before.
TEST_P(ApartmentTest, LeavesTheCallersComStateAsItFoundIt) {
    const std::string path = Scratch(kDesktop, "Velmora Calculator.lnk");
    TApartmentRun run{GetParam(), Target.c_str()};
    HANDLE thread = CreateThread(nullptr, 0, RunInApartment, &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    EXPECT_EQ(run.After, run.Before);
    EXPECT_EQ(run.Boxes, 0u);
    EXPECT_TRUE(IsFile(path));
}

INSTANTIATE_TEST_SUITE_P(Callers, ApartmentTest,
                         testing::Values(TApartmentCase{"NoCom", false, 0},
                                         TApartmentCase{"SingleThreaded", true, COINIT_APARTMENTTHREADED},
                                         TApartmentCase{"MultiThreaded", true, COINIT_MULTITHREADED}),
                         [](const testing::TestParamInfo<TApartmentCase> &info) {
                             return std::string(info.param.Name);
                         });

struct TReportCase {
    DWORD Error;
    unsigned short Line;
    const char *File;
    const char *Caption;
};
void PrintTo(const TReportCase &c, std::ostream *os) {
    *os << c.Caption;
}

class ReportErrorTest : public testing::TestWithParam<TReportCase> {};

// The text belongs to the last error at the moment of the report, inserts left as they stand; the
// line is shown unsigned.
TEST_P(ReportErrorTest, ShowsTheSystemsTextUnderTheSourcePosition) {
    const TReportCase &c = GetParam();
    TBoxCatcher boxes;
    SetLastError(c.Error);

    ReportError(c.Line, c.File);

    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, c.Caption);
    EXPECT_NE(SystemText(c.Error), "");
    EXPECT_EQ(boxes.Boxes[0].Text, SystemText(c.Error));
    ExpectWarningBox(boxes.Boxes[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ReportErrorTest,
    testing::Values(TReportCase{ERROR_FILE_NOT_FOUND, 1, "QorMisc.cpp", "Generic, Line=1, File=QorMisc.cpp"},
                    TReportCase{ERROR_ACCESS_DENIED, 65535, "SUMain.cpp", "Generic, Line=65535, File=SUMain.cpp"},
                    TReportCase{ERROR_BAD_EXE_FORMAT, 32768, "CVMain.cpp", "Generic, Line=32768, File=CVMain.cpp"}));

// Without a text for the code, the box gives the code that the failed text request left, not the
// one asked about.
TEST(ReportErrorFallbackTest, NamesTheCodeOfTheFailedTextRequest) {
    for (DWORD error : {DWORD{0x2000ABCD}, DWORD{0xE0001234}}) {
        SCOPED_TRACE(error);
        ASSERT_EQ(SystemText(error), "");
        TBoxCatcher boxes;
        SetLastError(error);

        ReportError(42, "QorMisc.cpp");

        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Caption, "Generic");
        EXPECT_EQ(boxes.Boxes[0].Text,
                  "An error occured calling FormatMessage().Error Code " + std::to_string(ERROR_MR_MID_NOT_FOUND));
        ExpectWarningBox(boxes.Boxes[0]);
    }
}

// A Windows without English message texts: the English request fails as it does there, and the
// reports fall back to the user's default language instead of showing the lookup's failure.
// (The argument list is passed on untouched, so it is typed as an opaque pointer.)
using TFormatMessage = DWORD(WINAPI *)(DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, void *);
TFormatMessage realFormatMessage = nullptr;
std::vector<DWORD> languagesAsked;

DWORD WINAPI FormatMessageWithoutEnglish(DWORD flags, LPCVOID source, DWORD id, DWORD language, LPSTR buffer,
                                         DWORD size, void *arguments) {
    languagesAsked.push_back(language);
    if (PRIMARYLANGID(language) == LANG_ENGLISH) {
        SetLastError(ERROR_MUI_FILE_NOT_FOUND);
        return 0;
    }
    return realFormatMessage(flags, source, id, language, buffer, size, arguments);
}

TEST(ErrorTextLanguageTest, WithoutEnglishTextsTheUsersLanguageIsUsed) {
    const std::string expected = SystemText(ERROR_ACCESS_DENIED);
    ASSERT_NE(expected, "");
    TImportPatch<TFormatMessage> patch("kernel32.dll", "FormatMessageA", FormatMessageWithoutEnglish);
    ASSERT_NE(patch.Real(), nullptr) << "no import of FormatMessageA to stand in front of";
    realFormatMessage = patch.Real();

    languagesAsked.clear();
    TBoxCatcher boxes;
    SetLastError(ERROR_ACCESS_DENIED);
    ReportError(7, "QorMisc.cpp");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Generic, Line=7, File=QorMisc.cpp");
    EXPECT_EQ(boxes.Boxes[0].Text, expected);
    EXPECT_EQ(languagesAsked,
              (std::vector<DWORD>{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)}));

    // The reasons that Setup and the uninstall give come from the same lookup.
    std::string trimmed = expected;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r' || trimmed.back() == ' '))
        trimmed.pop_back();
    EXPECT_EQ(SysErrorMessage(ERROR_ACCESS_DENIED), trimmed);
}

} // namespace
