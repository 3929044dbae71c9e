#include "HelpViewer.h"

#include "Dialogs.h"
#include "Forms.h"
#include "HelpFile.h"

#include <algorithm>

namespace {

constexpr int kListId = 100, kTextId = 101;

class THelpWindow : public TForm {
public:
    explicit THelpWindow(TComponent *owner) : TForm(owner) {
        Style = WS_OVERLAPPEDWINDOW;
        doubleBuffered_ = false;
        SetPosition(60, 40);
        SetClientSize(560, 400);
    }
    ~THelpWindow() override;

    void Load(const THelpFile &file, const String &fileName) {
        file_ = file;
        SetCaption("Help - " + fileName.substr(fileName.find_last_of("\\/") + 1));
        Handle();
        SendMessageA(list_, LB_RESETCONTENT, 0, 0);
        for (const THelpTopic &t : file_.Topics())
            SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.Title.c_str()));
        FitTopicList();
    }

    void ShowTopic(const THelpTopic &topic) {
        for (std::size_t i = 0; i < file_.Topics().size(); ++i)
            if (&file_.Topics()[i] == &topic)
                SendMessageA(list_, LB_SETCURSEL, i, 0);
        String text = topic.Title + "\r\n\r\n" + topic.Body;
        if (!topic.Links.empty()) {
            text += "\r\n\r\nSee also:";
            for (const THelpLink &l : topic.Links)
                if (const THelpTopic *t = file_.Find(l.TopicId))
                    text += "\r\n  " + t->Title;
        }
        SetWindowTextA(text_, text.c_str());
    }

    const THelpFile &File() const { return file_; }

    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_SIZE:
            Layout(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
                LRESULT i = SendMessageA(list_, LB_GETCURSEL, 0, 0);
                if (i >= 0 && static_cast<std::size_t>(i) < file_.Topics().size())
                    ShowTopic(file_.Topics()[i]);
                return 0;
            }
            break;
        case WM_PAINT:
            break;
        }
        return TForm::WndProc(msg, wParam, lParam);
    }

protected:
    const char *FormClassName() const override { return "THelpViewer"; }
    void CreateHandle() override {
        TForm::CreateHandle();
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, 0, 0,
                                10, 10, wnd_, reinterpret_cast<HMENU>(kListId), GetModuleHandleA(nullptr), nullptr);
        text_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                                0, 10, 10, wnd_, reinterpret_cast<HMENU>(kTextId), GetModuleHandleA(nullptr), nullptr);
        SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageA(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        RECT r;
        GetClientRect(wnd_, &r);
        Layout(r.right, r.bottom);
    }

private:
    static constexpr int kMinListWidth = 170, kMinTextWidth = 380;

    // The topic list is made as wide as its longest title, so that every title shows whole; the
    // window grows to keep room for the text beside it, as far as the screen allows. A title wider
    // than that can still be scrolled into view.
    void FitTopicList() {
        int widest = 0;
        {
            TWindowDc dc(list_);
            TSelection font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(list_, WM_GETFONT, 0, 0)));
            for (const THelpTopic &t : file_.Topics()) {
                SIZE size{};
                GetTextExtentPoint32A(dc.get(), t.Title.c_str(), static_cast<int>(t.Title.size()), &size);
                widest = std::max<int>(widest, size.cx);
            }
        }
        const int padding = 8; // the item's own margin and a little air
        SendMessageA(list_, LB_SETHORIZONTALEXTENT, widest + padding, 0);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, GetWindowLongA(list_, GWL_STYLE), FALSE, GetWindowLongA(list_, GWL_EXSTYLE));
        const int screen = GetSystemMetrics(SM_CXSCREEN) - 40;
        listWidth_ = std::max(kMinListWidth, widest + padding + static_cast<int>(frame.right - frame.left) + GetSystemMetrics(SM_CXVSCROLL));
        listWidth_ = std::min(listWidth_, std::max(kMinListWidth, screen - kMinTextWidth - 12));
        if (ClientWidth() < listWidth_ + kMinTextWidth + 12)
            SetClientWidth(std::min(listWidth_ + kMinTextWidth + 12, std::max(screen, ClientWidth())));
        RECT r;
        GetClientRect(wnd_, &r);
        Layout(r.right, r.bottom);
    }

    void Layout(int w, int h) {
        if (!list_)
            return;
        MoveWindow(list_, 4, 4, listWidth_, h - 8, TRUE);
        MoveWindow(text_, listWidth_ + 8, 4, w - listWidth_ - 12, h - 8, TRUE);
    }

    int listWidth_ = kMinListWidth;

    THelpFile file_;
    HWND list_ = nullptr, text_ = nullptr;
};

THelpWindow *viewer = nullptr; // owned by the application

THelpWindow::~THelpWindow() {
    if (viewer == this)
        viewer = nullptr;
}

// The whole file; false if it cannot be opened or read. (A help file is small text.)
bool ReadWholeFile(const String &name, std::string &text) {
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x10000000;
    text.assign(ok ? static_cast<std::size_t>(size.QuadPart) : 0, '\0');
    DWORD read = 0;
    ok = ok && (text.empty() || ::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
    CloseHandle(file);
    text.resize(ok ? read : 0);
    return ok;
}

} // namespace

bool ShowHelpTopic(const String &file, const String &topic) {
    std::string text;
    THelpFile help;
    if (!ReadWholeFile(file, text) || !help.Parse(text)) {
        MessageDlg("Cannot open the help file " + file + ".", TMsgDlgType::mtError, mbOK);
        return false;
    }
    const THelpTopic *found = help.Find(topic);
    if (!found) {
        MessageDlg("The help file holds no topic \"" + topic + "\".", TMsgDlgType::mtError, mbOK);
        return false;
    }
    if (!viewer)
        viewer = new THelpWindow(Application);
    viewer->Load(help, file);
    viewer->ShowTopic(*viewer->File().Find(topic));
    viewer->Show();
    SetForegroundWindow(viewer->Handle());
    return true;
}
