// The folder list and the drive selector under Windows: the tree a path gives, moving it by program, by
// a double-click and by choosing a drive, and what they do with folders and drives that cannot be read.
#include "FileCtrl.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include <string>
#include <vector>

namespace {

// A folder of its own under the system's temporary folder, with subfolders, a hidden one and a file,
// removed again afterwards.
class TScratchFolder {
public:
    TScratchFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        char long_[MAX_PATH];
        GetLongPathNameA(temp, long_, MAX_PATH);
        Path = std::string(long_) + "fctest" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(Path.c_str(), nullptr);
        for (const char *name : {"beta", "Alpha", "gamma", "Hidden"})
            CreateDirectoryA((Path + "\\" + name).c_str(), nullptr);
        SetFileAttributesA((Path + "\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        HANDLE f = CreateFileA((Path + "\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(f);
    }
    ~TScratchFolder() {
        for (const char *name : {"beta", "Alpha", "gamma", "Hidden"}) {
            SetFileAttributesA((Path + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            RemoveDirectoryA((Path + "\\" + name).c_str());
        }
        DeleteFileA((Path + "\\file.txt").c_str());
        RemoveDirectoryA(Path.c_str());
    }
    std::string Path;
};

// The path's folders after its root: "C:\a\b" gives {"a", "b"}.
std::vector<std::string> Parts(const std::string &path) {
    std::vector<std::string> parts;
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

class FileCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1010, 10);
        form_ = new TForm(nullptr);
        form_->SetPosition(60, 60);
        form_->SetClientSize(300, 260);
        list_ = new TDirectoryListBox(form_);
        list_->SetBounds(8, 8, 180, 200);
        list_->SetParent(form_);
        list_->OnChange = [this](TObject *sender) {
            EXPECT_EQ(sender, list_);
            changes_.push_back(list_->Directory());
        };
        drive_ = new TDriveComboBox(form_);
        drive_->SetBounds(8, 216, 180, 19);
        drive_->SetParent(form_);
        drive_->SetDirList(list_);
        Application->OnException = [this](TObject *, const Exception &e) { errors_.push_back(e.Message); };
        form_->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete form_;
        Application->OnException = nullptr;
        Application->ProcessMessages();
    }
    HWND ListWindow() { return FindWindowExA(list_->Handle(), nullptr, "ListBox", nullptr); }
    // A real double-click's messages on the item of the inner list.
    void DoubleClick(int index) {
        RECT r;
        SendMessageA(ListWindow(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(r.left + 30, (r.top + r.bottom) / 2);
        SendMessageA(ListWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(ListWindow(), WM_LBUTTONUP, 0, at);
        SendMessageA(ListWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(ListWindow(), WM_LBUTTONUP, 0, at);
        Application->ProcessMessages();
    }
    int IndexOf(const std::string &name) {
        for (int i = 0; i < list_->Count(); ++i)
            if (list_->ItemText(i) == name)
                return i;
        return -1;
    }
    // Chooses the drive in the selector as the user does (the selection, then its notification).
    void ChooseDrive(char letter) {
        const auto &items = drive_->Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i][0] == letter) {
                SendMessageA(drive_->Handle(), CB_SETCURSEL, i, 0);
                SendMessageA(form_->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(drive_->Handle()));
                return;
            }
        ADD_FAILURE() << "no drive " << letter;
    }

    TForm *form_ = nullptr;
    TDirectoryListBox *list_ = nullptr;
    TDriveComboBox *drive_ = nullptr;
    std::vector<std::string> changes_, errors_;
};

// The root and every folder down to the current one open, each a level deeper; then the current
// folder's visible subfolders, sorted without regard to case, one level deeper still.
TEST_F(FileCtrlTest, TreeOfAPath) {
    TScratchFolder scratch;
    ASSERT_TRUE(list_->SetDirectory(scratch.Path + "\\"));
    EXPECT_EQ(list_->Directory(), scratch.Path) << "no trailing backslash";
    const std::vector<std::string> parts = Parts(scratch.Path);
    std::vector<std::string> want{scratch.Path.substr(0, 3)};
    want.insert(want.end(), parts.begin(), parts.end());
    const int current = static_cast<int>(want.size()) - 1;
    want.insert(want.end(), {"Alpha", "beta", "gamma"});
    std::vector<std::string> got;
    for (int i = 0; i < list_->Count(); ++i) {
        got.push_back(list_->ItemText(i));
        EXPECT_EQ(list_->ItemLevel(i), std::min(i, current + 1)) << got.back();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(list_->ItemIndex(), current);
    EXPECT_EQ(list_->ItemPath(0), scratch.Path.substr(0, 3));
    EXPECT_EQ(list_->ItemPath(current), scratch.Path);
    EXPECT_EQ(list_->ItemPath(current + 2), scratch.Path + "\\beta");
    EXPECT_EQ(list_->ItemPath(current - 1), scratch.Path.substr(0, scratch.Path.rfind('\\')));

    // The window shows the same items, 16 pixels high, the current one selected.
    HWND list = ListWindow();
    ASSERT_TRUE(list);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(want.size()));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), current);
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.bottom - r.top, 16);
    EXPECT_EQ(r.top, 16);
}

// The folder pictures move right with the depth: the first column with the picture's outline colour.
TEST_F(FileCtrlTest, ItemsAreIndentedByTheirDepth) {
    ASSERT_TRUE(list_->SetDirectory("C:\\windows"));
    UpdateWindow(ListWindow());
    TWindowDc dc(ListWindow());
    auto glyphLeft = [&](int index) -> int {
        RECT r;
        SendMessageA(ListWindow(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        for (int x = r.left; x < r.left + 60; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (GetPixel(dc.get(), x, y) == RGB(128, 96, 0))
                    return static_cast<int>(x - r.left);
        return -1;
    };
    const int root = glyphLeft(0), windows = glyphLeft(1), sub = glyphLeft(2);
    EXPECT_GE(root, 0);
    EXPECT_GT(windows, root);
    EXPECT_EQ(sub - windows, windows - root);
}

// OnChange comes when the folder changes, not for the same folder written otherwise; a text naming
// no readable folder changes nothing and says why.
TEST_F(FileCtrlTest, SetDirectoryRefusesWhatCannotBeRead) {
    TScratchFolder scratch;
    ASSERT_TRUE(list_->SetDirectory(scratch.Path));
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_TRUE(list_->SetDirectory(scratch.Path + "\\Alpha\\.."));
    EXPECT_TRUE(list_->SetDirectory(scratch.Path.substr(0, 3) + Parts(scratch.Path)[0]));
    EXPECT_EQ(changes_.size(), 2u) << "same folder, no event; another folder, one event";
    ASSERT_TRUE(list_->SetDirectory(scratch.Path));
    changes_.clear();
    const std::string before = list_->Directory();
    const int count = list_->Count();
    const struct {
        const char *what;
        std::string path;
        DWORD error;
    } cases[] = {
        {"a missing folder", scratch.Path + "\\missing", ERROR_FILE_NOT_FOUND},
        {"a file", scratch.Path + "\\file.txt", ERROR_DIRECTORY},
        {"an empty text", "", ERROR_PATH_NOT_FOUND},
        {"a path longer than the system's limit", "C:\\" + std::string(300, 'x'), ERROR_FILENAME_EXCED_RANGE},
        {"a drive that is not there", "Q:\\", ERROR_PATH_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(list_->SetDirectory(c.path));
        EXPECT_NE(GetLastError(), 0u);
        EXPECT_EQ(list_->Directory(), before);
        EXPECT_EQ(list_->Count(), count);
    }
    EXPECT_TRUE(changes_.empty());
}

// A double-click enters the item's folder: a subfolder, or a folder on the way up.
TEST_F(FileCtrlTest, DoubleClickEntersAFolder) {
    TScratchFolder scratch;
    ASSERT_TRUE(list_->SetDirectory(scratch.Path));
    changes_.clear();
    DoubleClick(IndexOf("gamma"));
    EXPECT_EQ(list_->Directory(), scratch.Path + "\\gamma");
    EXPECT_EQ(list_->ItemText(list_->ItemIndex()), "gamma");
    DoubleClick(0);
    EXPECT_EQ(list_->Directory(), scratch.Path.substr(0, 3));
    EXPECT_EQ(list_->ItemIndex(), 0);
    EXPECT_EQ(changes_, (std::vector<std::string>{scratch.Path + "\\gamma", scratch.Path.substr(0, 3)}));
    EXPECT_TRUE(errors_.empty());
}

// A folder that went away after the list was read: the error names it, the list is read again.
TEST_F(FileCtrlTest, DoubleClickOnAVanishedFolderIsReported) {
    TScratchFolder scratch;
    ASSERT_TRUE(list_->SetDirectory(scratch.Path));
    const int index = IndexOf("beta");
    RemoveDirectoryA((scratch.Path + "\\beta").c_str());
    changes_.clear();
    DoubleClick(index);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("Cannot open the folder " + scratch.Path + "\\beta: ", 0), 0u) << errors_[0];
    EXPECT_EQ(list_->Directory(), scratch.Path);
    EXPECT_EQ(IndexOf("beta"), -1);
    EXPECT_TRUE(changes_.empty());
}

// The drives of the machine in lower case; choosing one moves the list to its root, and the list's
// drive shows in the selector.
TEST_F(FileCtrlTest, DriveSelectorMovesTheList) {
    char roots[512] = {};
    GetLogicalDriveStringsA(sizeof roots, roots);
    std::string letters;
    for (const char *r = roots; *r; r += std::strlen(r) + 1)
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(r[0])));
    std::string shown;
    for (const std::string &text : drive_->Items())
        shown += text.substr(0, 1);
    EXPECT_EQ(shown, letters);
    ASSERT_NE(letters.find('c'), std::string::npos);
    ASSERT_NE(letters.find('z'), std::string::npos) << "Wine's drive Z: for the other drive";

    ASSERT_TRUE(list_->SetDirectory("c:\\windows"));
    EXPECT_EQ(list_->Directory(), "C:\\windows") << "a drive in upper case";
    EXPECT_EQ(drive_->Drive(), 'c');
    changes_.clear();
    ChooseDrive('z');
    EXPECT_EQ(list_->Directory(), "Z:\\");
    EXPECT_EQ(drive_->Drive(), 'z');
    ChooseDrive('c');
    EXPECT_EQ(list_->Directory(), "C:\\");
    EXPECT_EQ(changes_, (std::vector<std::string>{"Z:\\", "C:\\"}));
    EXPECT_EQ(SendMessageA(drive_->Handle(), CB_GETCURSEL, 0, 0), static_cast<LRESULT>(letters.find('c')));
    EXPECT_TRUE(errors_.empty());

    RECT r;
    GetWindowRect(drive_->Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, 19) << "the closed selector keeps its height";
}

// A drive that the machine lists but that cannot be read: the error names it, the list stays, and
// the selector shows the list's drive again.
TEST_F(FileCtrlTest, UnreadableDriveIsReported) {
    // Q: stands for a folder that does not exist.
    ASSERT_TRUE(DefineDosDeviceA(0, "Q:", "C:\\no such folder here"));
    TDriveComboBox *drive = new TDriveComboBox(form_);
    drive->SetBounds(200, 8, 90, 19);
    drive->SetParent(form_);
    drive->SetDirList(list_);
    ASSERT_TRUE(list_->SetDirectory("C:\\windows"));
    changes_.clear();
    const auto &items = drive->Items();
    std::size_t q = 0;
    while (q < items.size() && items[q][0] != 'q')
        ++q;
    ASSERT_LT(q, items.size());
    SendMessageA(drive->Handle(), CB_SETCURSEL, q, 0);
    SendMessageA(form_->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(drive->Handle()));
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("Cannot read the drive q: ", 0), 0u) << errors_[0];
    EXPECT_EQ(list_->Directory(), "C:\\windows");
    EXPECT_EQ(drive->Drive(), 'c');
    EXPECT_NE(SendMessageA(drive->Handle(), CB_GETCURSEL, 0, 0), static_cast<LRESULT>(q));
    EXPECT_TRUE(changes_.empty());
}

// The list takes the focus into its inner list box, and the form knows it as its active control.
TEST_F(FileCtrlTest, FocusGoesIntoTheList) {
    list_->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(GetFocus(), ListWindow());
    EXPECT_EQ(form_->ActiveControl(), list_);
}

// The system's text ends with its sentence, not with a line end; a code without text is named.
TEST(SysErrorMessageTest, SystemTextWithoutLineEnd) {
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
        const std::string text = SysErrorMessage(code);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_EQ(text.back(), '.') << text;
    }
    EXPECT_EQ(SysErrorMessage(0x2000FFFF), "Error 536936447");
}

} // namespace
