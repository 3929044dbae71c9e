// The installer's window under Windows: its controls, the target that follows the folder list, and
// the installation (files, gauge, shortcut, start of the program) with its refusals and failure report.
#include "../../components/QorMisc.h"
#include "../../setup/SUMain.h"
#include "../AccessibleView.h"
#include "../BoxCatcher.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char *kLink = "Velmora Calculator.lnk";

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
}

void WriteAll(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string DesktopLink() {
    char path[MAX_PATH];
    return SpecialFilePath(0, kLink, path) ? path : "";
}

// The shortcut's target and description, read back through the shell.
std::pair<std::string, std::string> ReadShortcut(const std::string &path) {
    CoInitialize(nullptr);
    std::pair<std::string, std::string> read{"(unreadable)", ""};
    IShellLinkA *link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&link)))) {
        IPersistFile *file = nullptr;
        WCHAR wide[MAX_PATH];
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            char target[MAX_PATH] = {}, description[INFOTIPSIZE] = {};
            if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) &&
                SUCCEEDED(file->Load(wide, STGM_READ)) &&
                SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                SUCCEEDED(link->GetDescription(description, INFOTIPSIZE)))
                read = {target, description};
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return read;
}

// A scratch folder with a source folder holding the four files (each with its own content) and a
// place for the target; all removed afterwards.
class TScratch {
public:
    TScratch() {
        char temp[MAX_PATH], full[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        GetLongPathNameA(temp, full, MAX_PATH);
        Root = std::string(full) + "setuptest" + std::to_string(GetCurrentProcessId());
        Source = Root + "\\source";
        Target = Root + "\\target";
        CreateDirectoryA(Root.c_str(), nullptr);
        CreateDirectoryA(Source.c_str(), nullptr);
        for (const TInstallStep &step : InstallSteps)
            WriteAll(Source + "\\" + step.Name, Content(step.Name));
    }
    ~TScratch() { Remove(Root); }
    static std::string Content(const std::string &name) { return "the file " + name + std::string(1000, '\x7f'); }

    std::string Root, Source, Target;

private:
    static void Remove(const std::string &folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName, path = folder + "\\" + name;
                if (name == "." || name == "..")
                    continue;
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }
};

class SetupTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10);
        DeleteFileA(DesktopLink().c_str());
        form_ = new TfrmSetup(nullptr);
        form_->SourceFolder = scratch_.Source;
        form_->StartProgram = [this](const String &program) { started_.push_back(program); };
        form_->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete form_;
        DeleteFileA(DesktopLink().c_str());
        Application->ProcessMessages();
    }
    // Presses a key in the target field as the user does: through the application's message loop.
    void PressInField(WORD key) {
        form_->ToDir->SetFocus();
        PostMessageA(form_->ToDir->Handle(), WM_KEYDOWN, key, 1);
        PostMessageA(form_->ToDir->Handle(), WM_KEYUP, key, 1u << 31 | 1u << 30 | 1);
        Application->ProcessMessages();
    }
    std::map<std::string, std::string> TargetFiles() {
        std::map<std::string, std::string> files;
        for (const TInstallStep &step : InstallSteps)
            if (Exists(scratch_.Target + "\\" + step.Name))
                files[step.Name] = ReadAll(scratch_.Target + "\\" + step.Name);
        return files;
    }
    std::map<std::string, std::string> SourceFiles() {
        std::map<std::string, std::string> files;
        for (const TInstallStep &step : InstallSteps)
            files[step.Name] = TScratch::Content(step.Name);
        return files;
    }

    TScratch scratch_;
    TfrmSetup *form_ = nullptr;
    std::vector<String> started_;
};

// Every control at its place, in the tab order given; the window without title-bar buttons.
TEST_F(SetupTest, WindowAndControls) {
    EXPECT_EQ(form_->Caption(), "Corvane Setup");
    EXPECT_EQ(form_->ClientWidth(), 376);
    EXPECT_EQ(form_->ClientHeight(), 279);
    const LONG style = GetWindowLongA(form_->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    RECT r;
    GetWindowRect(form_->Handle(), &r);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1) << "centred";
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    const struct {
        TControl *control;
        int left, top, width, height;
    } places[] = {
        {form_->Image1, 8, 80, 87, 100},       {form_->Label2, 104, 48, 159, 26}, {form_->Bevel1, 104, 80, 161, 193},
        {form_->Directory, 112, 88, 145, 121}, {form_->Drive, 112, 216, 145, 19}, {form_->ToDir, 112, 240, 145, 24},
        {form_->Go, 272, 216, 89, 25},         {form_->Cancel, 272, 248, 89, 25}, {form_->Panel1, 272, 80, 89, 129},
        {form_->Vial, 16, 8, 57, 113},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.control->Name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
    }
    // The title is as large as its text: whole, left of the gauge's panel, under the caption.
    EXPECT_EQ(form_->Label1->Left(), 8);
    EXPECT_EQ(form_->Label1->Top(), 8);
    EXPECT_GE(form_->Label1->Width(), 250);
    EXPECT_LE(form_->Label1->Left() + form_->Label1->Width(), form_->ClientWidth());
    EXPECT_LE(form_->Label1->Height(), 40);
    EXPECT_EQ(form_->Vial->Parent(), form_->Panel1);
    EXPECT_EQ(form_->Vial->Perspective(), 0.2);
    EXPECT_EQ(form_->Vial->LiquidColor(), 0x800000);
    EXPECT_EQ(form_->Vial->PercentFilled(), 0.0);
    EXPECT_EQ(form_->Directory->ItemHeight(), 16);
    EXPECT_EQ(form_->Drive->DirList(), form_->Directory);
    EXPECT_EQ(form_->Go->Caption(), "Go!");
    EXPECT_TRUE(form_->Go->Default);
    EXPECT_EQ(form_->Cancel->Caption(), "&Cancel");
    EXPECT_TRUE(form_->Cancel->Cancel);
    EXPECT_EQ(form_->Label1->Caption, "Velmora Calculator 1.2");
    EXPECT_EQ(form_->Label2->Caption, "Which directory would you like to install Corvane to?");
    // The emblem is there, and shown on this display of more than 16 bits per pixel.
    EXPECT_EQ(form_->Image1->Picture()->Width(), 87);
    EXPECT_EQ(form_->Image1->Picture()->Height(), 100);
    EXPECT_EQ(form_->Image1->Visible(), ScreenColorDepth() >= 16);

    std::vector<TWinControl *> order;
    form_->GetTabOrderList(order);
    std::vector<std::string> names;
    for (TWinControl *c : order)
        names.push_back(c->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"ToDir", "Go", "Cancel", "Panel1", "Directory", "Drive"}));
    EXPECT_EQ(form_->ActiveControl() ? form_->ActiveControl()->Name : "(none)", "ToDir") << "the first tab stop";
}

// The list is pointed at "C:\" as the window is built: from any other folder the target follows it;
// started in "C:\" itself, the list does not change and the stored text stays.
// What a screen reader reads: the target field named by the question above the list (the label is
// drawn, no window the system could find), the buttons by their captions, the gauge as a progress bar.
TEST_F(SetupTest, ScreenReaderNames) {
    const TAccessibleView field = ReadAccessible(form_->ToDir->Handle());
    ASSERT_TRUE(field.Found);
    EXPECT_EQ(field.Role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(field.Name, "Which directory would you like to install Corvane to?");
    EXPECT_EQ(field.Value, form_->ToDir->Text()) << "the rest is the system's own";
    EXPECT_EQ(ReadAccessible(form_->Drive->Handle()).Name, "Drive");
    // (Wine's proxy calls every button "client"; Windows' says push button: only the name is checked.)
    EXPECT_EQ(ReadAccessible(form_->Go->Handle()).Name, "Go!");
    const TAccessibleView gauge = ReadAccessible(form_->Panel1->Handle(), 1);
    EXPECT_EQ(gauge.Role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(gauge.Value, "0 %");
}

TEST(SetupStartTest, TargetAtStartDependsOnTheCurrentFolder) {
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    const struct {
        const char *current, *target;
    } cases[] = {
        {"C:\\windows", "C:\\Corvane"},
        {"C:\\", "C:\\Program Files\\Corvane"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        ASSERT_TRUE(SetCurrentDirectoryA(c.current));
        TfrmSetup form(nullptr);
        EXPECT_EQ(form.ToDir->Text(), c.target);
        EXPECT_EQ(form.Directory->Directory(), "C:\\");
    }
    SetCurrentDirectoryA(before);
}

// A root gives "<root>Corvane", any other folder "<folder>\Corvane", however the list got there; typing
// in the field changes nothing else.
TEST_F(SetupTest, DirectoryChangeSetsTheTarget) {
    const struct {
        const char *folder, *target;
    } cases[] = {
        {"C:\\windows", "C:\\windows\\Corvane"},
        {"Z:\\", "Z:\\Corvane"},
        {"C:\\windows\\system32", "C:\\windows\\system32\\Corvane"},
        {"C:\\", "C:\\Corvane"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(form_->Directory->SetDirectory(c.folder));
        EXPECT_EQ(form_->ToDir->Text(), c.target);
    }
    form_->ToDir->SetText("D:\\Elsewhere");
    EXPECT_EQ(form_->Directory->Directory(), "C:\\");
}

// Enter runs the installation: the four files arrive byte for byte, the gauge is full, the shortcut
// points at the installed program with the link's name as its description, the program is started
// and the window closes, without a message.
TEST_F(SetupTest, InstallationCopiesLinksStartsAndCloses) {
    form_->ToDir->SetText(scratch_.Target);
    TBoxCatcher boxes;
    PressInField(VK_RETURN);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(TargetFiles(), SourceFiles());
    EXPECT_EQ(form_->Vial->PercentFilled(), 1.0);
    const std::string program = scratch_.Target + "\\Corvane.exe";
    EXPECT_EQ(ReadShortcut(DesktopLink()), std::make_pair(program, std::string(kLink)));
    EXPECT_EQ(started_, std::vector<String>{program});
    EXPECT_FALSE(form_->Visible());
    EXPECT_TRUE(form_->Failures().empty());
}

// Over an earlier installation the files are replaced without a question.
TEST_F(SetupTest, InstallingAgainReplacesTheFiles) {
    CreateDirectoryA(scratch_.Target.c_str(), nullptr);
    for (const TInstallStep &step : InstallSteps)
        WriteAll(scratch_.Target + "\\" + step.Name, "an older version");
    form_->ToDir->SetText(scratch_.Target);
    TBoxCatcher boxes;
    form_->GoClick(form_->Go);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(TargetFiles(), SourceFiles());
    EXPECT_EQ(started_.size(), 1u);
}

// Escape is the cancel button: the window closes and nothing is created or copied.
TEST_F(SetupTest, EscapeInstallsNothing) {
    form_->ToDir->SetText(scratch_.Target);
    TBoxCatcher boxes;
    PressInField(VK_ESCAPE);
    EXPECT_FALSE(form_->Visible());
    EXPECT_FALSE(Exists(scratch_.Target));
    EXPECT_FALSE(Exists(DesktopLink()));
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A copy that fails is not success: the gauge still fills, then one message names every file that
// could not be copied with the system's reason, in the order of copying; a program that was not
// copied gets no shortcut and is not started.
TEST_F(SetupTest, CopyFailuresAreNamed) {
    using Failed = std::vector<std::pair<std::string, DWORD>>; // in the order of copying
    struct Case {
        const char *what;
        std::function<void(TScratch &)> prepare;
        Failed failed;
    } cases[] = {
        {"missing sources",
         [](TScratch &s) {
             DeleteFileA((s.Source + "\\readme.txt").c_str());
             DeleteFileA((s.Source + "\\Corvane.exe").c_str());
         },
         {{"readme.txt", ERROR_FILE_NOT_FOUND}, {"Corvane.exe", ERROR_FILE_NOT_FOUND}}},
        {"no right to write: a folder stands where a file goes",
         [](TScratch &s) {
             CreateDirectoryA(s.Target.c_str(), nullptr);
             CreateDirectoryA((s.Target + "\\Sound.wav").c_str(), nullptr);
         },
         {{"Sound.wav", ERROR_ACCESS_DENIED}}},
        {"a target whose parent is missing (one level is created)",
         [](TScratch &s) { s.Target = s.Root + "\\missing\\target"; },
         {{"Sound.wav", ERROR_PATH_NOT_FOUND},
          {"Corvane.hlp", ERROR_PATH_NOT_FOUND},
          {"readme.txt", ERROR_PATH_NOT_FOUND},
          {"Corvane.exe", ERROR_PATH_NOT_FOUND}}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        TScratch scratch;
        c.prepare(scratch);
        form_->SourceFolder = scratch.Source;
        form_->ToDir->SetText(scratch.Target);
        form_->Show();
        started_.clear();
        DeleteFileA(DesktopLink().c_str());
        TBoxCatcher boxes;
        form_->GoClick(form_->Go);

        EXPECT_EQ(form_->Vial->PercentFilled(), 1.0);
        Failed failed;
        for (const TCopyFailure &f : form_->Failures())
            failed.push_back({f.Name, f.Error});
        EXPECT_EQ(failed, c.failed);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        const TShownBox &box = boxes.Boxes[0];
        EXPECT_EQ(box.Caption, "Corvane Setup");
        EXPECT_TRUE(box.HasIcon(IDI_HAND));
        EXPECT_EQ(box.Text.rfind("Setup could not copy these files to " + scratch.Target + ":", 0), 0u) << box.Text;
        std::size_t at = 0;
        for (const auto &[name, error] : c.failed) {
            const std::string line = "\n" + name + ": " + SysErrorMessage(error);
            const std::size_t found = box.Text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in order in " << box.Text;
            at = found == std::string::npos ? at : found;
        }
        const bool programCopied = c.failed.back().first != "Corvane.exe";
        EXPECT_EQ(box.Text.find("has not been installed") == std::string::npos, programCopied) << box.Text;
        EXPECT_EQ(started_.size(), programCopied ? 1u : 0u);
        EXPECT_EQ(Exists(DesktopLink()), programCopied);
        EXPECT_FALSE(form_->Visible());
    }
}

// A target whose full file paths would exceed 255 characters is refused before anything is created
// or copied, with a message that says so; the window stays for another choice. At the limit it is taken.
TEST_F(SetupTest, PathLimit) {
    CreateDirectoryA(scratch_.Target.c_str(), nullptr);
    // The longest file name is 11 characters ("Corvane.hlp", "Corvane.exe") after a backslash.
    const auto folderOfLength = [&](std::size_t length) {
        std::string folder = scratch_.Target + "\\";
        return folder + std::string(length - folder.size(), 'd');
    };
    const struct {
        const char *what;
        std::string target, source;
        bool refused;
    } cases[] = {
        {"one over", folderOfLength(MaxInstallPath - 11), scratch_.Source, true},
        {"far over", "C:\\" + std::string(400, 'x'), scratch_.Source, true},
        {"Setup's own folder over", scratch_.Target + "\\fresh", folderOfLength(MaxInstallPath - 11), true},
        {"a relative text, whole path over", std::string(MaxInstallPath, 'r'), scratch_.Source, true},
        {"at the limit", folderOfLength(MaxInstallPath - 12), scratch_.Source, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form_->Show();
        form_->Vial->SetPercentFilled(0);
        form_->SourceFolder = c.source;
        form_->ToDir->SetText(c.target);
        TBoxCatcher boxes;
        form_->GoClick(form_->Go);
        if (c.refused) {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_NE(boxes.Boxes[0].Text.find("is too long"), std::string::npos) << boxes.Boxes[0].Text;
            EXPECT_NE(boxes.Boxes[0].Text.find("255 characters"), std::string::npos);
            EXPECT_FALSE(Exists(c.target));
            EXPECT_EQ(form_->Vial->PercentFilled(), 0.0);
            EXPECT_TRUE(form_->Visible());
            EXPECT_EQ(GetFocus(), form_->ToDir->Handle());
        } else {
            EXPECT_TRUE(boxes.Boxes.empty());
            EXPECT_EQ(ReadAll(c.target + "\\Corvane.exe"), TScratch::Content("Corvane.exe"));
        }
    }
    EXPECT_EQ(started_.size(), 1u);
}

} // namespace
