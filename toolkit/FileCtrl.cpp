#include "FileCtrl.h"

#include "Accessible.h"
#include "Dpi.h"
#include "SystemLibrary.h"

#include "../base/Exception.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kListId = 1;
constexpr int kIndent = 8;        // pixels per level of the tree (at 96 DPI, as the two below)
constexpr int kGlyphWidth = 16;   // the folder picture's cell
constexpr int kGap = 2;           // between the edge, the picture and the text
constexpr int kDropDownItems = 8; // drives shown at once in the open selector

// No "insert a disk" box from the system while a drive is looked at: a drive that is not ready just
// answers with an error.
class TQuietDrives {
public:
    TQuietDrives() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~TQuietDrives() { SetErrorMode(old_); }
    TQuietDrives(const TQuietDrives &) = delete;
    TQuietDrives &operator=(const TQuietDrives &) = delete;

private:
    UINT old_;
};

// Drive letters are plain ASCII letters: a path shows its drive in upper case, the selector in lower.
char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the path's root: "C:\" (3), or "\\server\share\" for a network path; 0 for none.
std::size_t RootLength(const String &path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\')
        return 3;
    if (path.rfind("\\\\", 0) == 0) {
        const std::size_t server = path.find('\\', 2);
        if (server == String::npos)
            return 0;
        const std::size_t share = path.find('\\', server + 1);
        return share == String::npos ? path.size() : share + 1;
    }
    return 0;
}

// The folder as a full path without a trailing backslash (a root keeps its own); false when the text
// names no readable folder, with the thread's last error saying why.
bool FullFolderPath(const String &path, String &full) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    if (n == 0)
        return false;
    if (n >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    String result(buffer, n);
    const std::size_t root = RootLength(result);
    if (root == 0) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    while (result.size() > root && result.back() == '\\')
        result.pop_back();
    if (root == 3)
        result[0] = UpperLetter(result[0]);
    TQuietDrives quiet;
    const DWORD attributes = GetFileAttributesA(result.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    full = result;
    return true;
}

String JoinPath(const String &folder, const String &name) {
    return !folder.empty() && folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The visible subfolders of a folder, sorted without regard to case.
std::vector<String> Subfolders(const String &folder) {
    std::vector<String> names;
    const String pattern = JoinPath(folder, "*");
    if (pattern.size() >= MAX_PATH)
        return names;
    TQuietDrives quiet;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const String name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(),
              [](const String &a, const String &b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return names;
}

// A small folder picture in the cell whose top-left corner is (x, y), drawn from its 16-pixel design at
// dpi: closed, or open with its front flap tilted. The outlines are one design pixel wide: the boxes draw
// theirs inside their edges, and the slanted figures put theirs on the same pixels, by their design pixel's
// first row or column where that is a figure's top or left side, by its last on its bottom or right side.
void DrawFolder(HDC dc, int x, int y, bool open, UINT dpi) {
    const int width = ScaleForDpi(1, dpi);
    const auto first = [width, dpi](int at, int v) { return at + ScaleForDpi(v, dpi) + width / 2; };
    const auto last = [width, dpi](int at, int v) { return at + ScaleForDpi(v + 1, dpi) - 1 - (width - 1) / 2; };
    const auto box = [x, y, dc, dpi](int left, int top, int right, int bottom) {
        Rectangle(dc, x + ScaleForDpi(left, dpi), y + ScaleForDpi(top, dpi), x + ScaleForDpi(right, dpi),
                  y + ScaleForDpi(bottom, dpi));
    };
    TGdiHandle<HPEN> edge(CreatePen(width > 1 ? PS_INSIDEFRAME : PS_SOLID, width, RGB(128, 96, 0)));
    TGdiHandle<HBRUSH> back(CreateSolidBrush(RGB(230, 190, 70))), front(CreateSolidBrush(RGB(255, 226, 120)));
    TSelection pen(dc, edge.get());
    TSelection brush(dc, back.get());
    // The tab stands on the box's top edge.
    const POINT tab[] = {
        {first(x, 1), first(y, 4)}, {first(x, 2), first(y, 2)}, {last(x, 6), first(y, 2)}, {last(x, 7), first(y, 4)}};
    Polygon(dc, tab, 4);
    box(1, 4, 15, 14);
    SelectObject(dc, front.get());
    if (open) {
        const POINT flap[] = {{first(x, 1), last(y, 13)},
                              {first(x, 4), first(y, 7)},
                              {last(x, 16), first(y, 7)},
                              {last(x, 13), last(y, 13)}};
        Polygon(dc, flap, 4);
    } else {
        box(1, 6, 15, 14);
    }
}

} // namespace

// ---- TDirectoryListBox ----

TDirectoryListBox::TDirectoryListBox(TComponent *owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    char current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
    String folder;
    if (n > 0 && n < MAX_PATH && FullFolderPath(String(current, n), folder)) {
        directory_ = folder;
        FillList();
    }
}

// The window goes while the object is whole: the list's last messages come here.
TDirectoryListBox::~TDirectoryListBox() {
    destroying_ = true;
    DestroyHandle();
}

bool TDirectoryListBox::SetDirectory(const String &path) {
    String folder;
    if (!FullFolderPath(path, folder))
        return false;
    const bool changed = lstrcmpiA(folder.c_str(), directory_.c_str()) != 0;
    directory_ = folder;
    FillList();
    if (driveCombo_ && RootLength(folder) == 3)
        driveCombo_->SetDrive(folder[0]);
    if (changed && OnChange)
        OnChange(this);
    return true;
}

void TDirectoryListBox::FillList() {
    items_.clear();
    const std::size_t root = RootLength(directory_);
    if (root == 0)
        return;
    items_.push_back({directory_.substr(0, root), 0, TFolderLook::Open});
    int level = 0;
    for (std::size_t start = root; start < directory_.size();) {
        std::size_t end = directory_.find('\\', start);
        if (end == String::npos)
            end = directory_.size();
        items_.push_back({directory_.substr(start, end - start), ++level, TFolderLook::Open});
        start = end + 1;
    }
    items_.back().Look = TFolderLook::Current;
    selected_ = static_cast<int>(items_.size()) - 1;
    for (const String &name : Subfolders(directory_))
        items_.push_back({name, level + 1, TFolderLook::Closed});
    if (!list_)
        return;
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (const TItem &item : items_)
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Name.c_str()));
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

int TDirectoryListBox::CurrentIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Look == TFolderLook::Current)
            return static_cast<int>(i);
    return -1;
}

String TDirectoryListBox::ItemPath(int index) const {
    const int current = CurrentIndex();
    if (index < 0 || index >= Count() || current < 0)
        return String();
    if (index > current)
        return JoinPath(directory_, items_[static_cast<std::size_t>(index)].Name);
    String path = items_[0].Name;
    for (int i = 1; i <= index; ++i)
        path = JoinPath(path, items_[static_cast<std::size_t>(i)].Name);
    return path;
}

int TDirectoryListBox::ItemIndex() const {
    if (list_)
        return static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
    return selected_;
}

void TDirectoryListBox::SetItemIndex(int index) {
    selected_ = index >= 0 && index < Count() ? index : -1;
    if (list_)
        SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
}

// A folder that has gone since the list was read is reported, and the list read again.
void TDirectoryListBox::OpenCurrent() {
    const int index = ItemIndex();
    if (index < 0)
        return;
    const String path = ItemPath(index);
    if (SetDirectory(path))
        return;
    const DWORD error = GetLastError();
    FillList();
    throw Exception("Cannot open the folder " + path + ": " + SysErrorMessage(error));
}

void TDirectoryListBox::SetItemHeight(int height) {
    itemHeight_ = std::max(height, 1);
    if (list_) {
        SendMessageA(list_, LB_SETITEMHEIGHT, 0, itemHeight_);
        InvalidateRect(list_, nullptr, TRUE);
    }
}

void TDirectoryListBox::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    if (list_)
        MoveWindow(list_, 0, 0, width, height, TRUE);
}

void TDirectoryListBox::CreateParams(TCreateParams &params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TDirectoryListBox";
    params.Style |= WS_CLIPCHILDREN;
}

void TDirectoryListBox::CreateHandle() {
    TWinControl::CreateHandle();
    if (!wnd_)
        return;
    CommonControlsLibrary(); // the list box of the manifest's version
    list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
                                LBS_NOINTEGRALHEIGHT,
                            0, 0, width_, height_, wnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                            GetModuleHandleA(nullptr), nullptr);
    if (!list_)
        return;
    font_.reset(CreateFontHandle(Font));
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    SendMessageA(list_, LB_SETITEMHEIGHT, 0, itemHeight_);
    const int keep = selected_;
    FillList();
    SetItemIndex(keep);
}

void TDirectoryListBox::FontChanged() {
    if (!list_)
        return;
    TGdiHandle<HFONT> font(CreateFontHandle(Font));
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

void TDirectoryListBox::DestroyHandle() {
    TWinControl::DestroyHandle(); // the list goes with its parent window
    list_ = nullptr;
}

LRESULT TDirectoryListBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETOBJECT: // a grouping under the label, the list inside it
        if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT)
            if (const LRESULT object = LabelledClientObject(wnd_, wParam, AccessibleLabel, 20 /* grouping */))
                return object;
        break;
    case WM_SETFOCUS:
        if (list_) {
            ::SetFocus(list_);
            return 0;
        }
        break;
    case WM_SIZE:
        if (list_)
            MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_MEASUREITEM: {
        auto *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (measure->CtlType != ODT_LISTBOX)
            break;
        measure->itemHeight = static_cast<UINT>(itemHeight_);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->CtlType != ODT_LISTBOX || item->hwndItem != list_)
            break;
        DrawItem(*item);
        return TRUE;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) != list_ || !list_)
            break;
        switch (HIWORD(wParam)) {
        case LBN_DBLCLK:
            OpenCurrent();
            break;
        case LBN_SELCHANGE:
            selected_ = ItemIndex();
            break;
        case LBN_SETFOCUS:
            FocusIn();
            break;
        case LBN_KILLFOCUS:
            DoExit();
            break;
        }
        return 0;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TDirectoryListBox::DrawItem(const DRAWITEMSTRUCT &item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    const int index = static_cast<int>(item.itemID);
    if (index < 0 || index >= Count())
        return;
    const TItem &it = items_[static_cast<std::size_t>(index)];
    const UINT dpi = Dpi();
    const int gap = ScaleForDpi(kGap, dpi), glyph = ScaleForDpi(kGlyphWidth, dpi);
    const int x = r.left + gap + it.Level * ScaleForDpi(kIndent, dpi);
    DrawFolder(dc, x, r.top + (r.bottom - r.top - glyph) / 2, it.Look != TFolderLook::Closed, dpi);

    TSelection font(dc, font_ ? static_cast<HGDIOBJ>(font_.get()) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(dc, it.Name.c_str(), static_cast<int>(it.Name.size()), &extent);
    RECT text{x + glyph + gap, r.top, x + glyph + gap + extent.cx + 2 * gap, r.bottom};
    const bool selected = item.itemState & ODS_SELECTED;
    FillRect(dc, &text, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOutA(dc, text.left + gap, r.top + (r.bottom - r.top - extent.cy) / 2, it.Name.c_str(),
             static_cast<int>(it.Name.size()));
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &text);
}

// ---- TDriveComboBox ----

TDriveComboBox::TDriveComboBox(TComponent *owner) : TStdControl(owner) {
    TabStop = true;
    Color = clWindow;
    ReadDrives();
    char current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
    if (n >= 2 && n < MAX_PATH && current[1] == ':')
        SetDrive(current[0]);
}

TDriveComboBox::~TDriveComboBox() {
    if (dirList_ && dirList_->driveCombo_ == this)
        dirList_->driveCombo_ = nullptr;
}

void TDriveComboBox::ReadDrives() {
    letters_.clear();
    texts_.clear();
    char roots[512] = {};
    const DWORD n = GetLogicalDriveStringsA(sizeof roots - 1, roots);
    if (n == 0 || n >= sizeof roots)
        return;
    TQuietDrives quiet;
    for (const char *root = roots; *root; root += std::strlen(root) + 1) {
        const char letter = LowerLetter(root[0]);
        String text = String(1, letter) + ":";
        // Only drives that hold their medium for good are asked for a label: asking a floppy or an
        // empty disc drive would wait for it.
        const UINT type = GetDriveTypeA(root);
        char label[MAX_PATH] = {};
        if ((type == DRIVE_FIXED || type == DRIVE_RAMDISK) &&
            GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) && label[0])
            text += String(" [") + label + "]";
        letters_.push_back(letter);
        texts_.push_back(text);
    }
}

void TDriveComboBox::SetDrive(char letter) {
    letter = LowerLetter(letter);
    const auto found = std::find(letters_.begin(), letters_.end(), letter);
    if (found == letters_.end())
        return;
    drive_ = letter;
    if (wnd_)
        SendMessageA(wnd_, CB_SETCURSEL, static_cast<WPARAM>(found - letters_.begin()), 0);
}

void TDriveComboBox::SetDirList(TDirectoryListBox *list) {
    if (dirList_ && dirList_->driveCombo_ == this)
        dirList_->driveCombo_ = nullptr;
    dirList_ = list;
    if (!list)
        return;
    list->driveCombo_ = this;
    const String folder = list->Directory();
    if (RootLength(folder) == 3)
        SetDrive(folder[0]);
}

// The window's height holds the open list below the selector's own height.
void TDriveComboBox::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!wnd_)
        return;
    MoveWindow(wnd_, left, top, width, height + kDropDownItems * height + 2, TRUE);
    // A new font (a new display scale) gave the field the font's height: it takes the control's again.
    SendMessageA(wnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(height_ - 6, 1));
}

void TDriveComboBox::CreateParams(TCreateParams &params) {
    TStdControl::CreateParams(params);
    params.ClassName = "COMBOBOX";
    params.Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
    params.Height = height_ + kDropDownItems * height_ + 2;
}

void TDriveComboBox::CreateHandle() {
    TStdControl::CreateHandle();
    if (!wnd_)
        return;
    for (const String &text : texts_)
        SendMessageA(wnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The selection field takes the control's height, borders included.
    SendMessageA(wnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(height_ - 6, 1));
    SetDrive(drive_);
}

void TDriveComboBox::Notification(WORD code) {
    if (code != CBN_SELCHANGE)
        return;
    const LRESULT index = SendMessageA(wnd_, CB_GETCURSEL, 0, 0);
    if (index >= 0 && index < static_cast<LRESULT>(letters_.size()))
        Choose(letters_[static_cast<std::size_t>(index)]);
}

// Moves the list to the drive's root; a drive that cannot be read is named with the system's reason,
// and the selector shows the list's drive again.
void TDriveComboBox::Choose(char letter) {
    const char before = drive_;
    drive_ = letter;
    if (dirList_) {
        const String root = String(1, UpperLetter(letter)) + ":\\";
        if (!dirList_->SetDirectory(root)) {
            const DWORD error = GetLastError();
            const String folder = dirList_->Directory();
            SetDrive(RootLength(folder) == 3 ? folder[0] : before);
            throw Exception("Cannot read the drive " + String(1, letter) + ": " + SysErrorMessage(error));
        }
    }
    if (OnChange)
        OnChange(this);
}
