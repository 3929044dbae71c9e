#include "HelpViewer.h"

#include "Dialogs.h"
#include "Dpi.h"
#include "Forms.h"
#include "HelpFile.h"

#include <algorithm>

namespace {

constexpr int kListId = 100, kTextId = 101;

// The viewer is designed at 96 DPI and laid out at its window's scale: its size, its margins and its
// font. The user may size it; at another scale it keeps that size, scaled.
class THelpWindow : public TForm {
public:
    explicit THelpWindow(TComponent *owner) : TForm(owner) {
        Style = WS_OVERLAPPEDWINDOW;
        doubleBuffered_ = false;
        SetPosition(60, 40);
        SetClientSize(Scaled(size_.cx), Scaled(size_.cy));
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
        case WM_EXITSIZEMOVE: // the user's size, kept at other scales
            size_ = SIZE{ClientWidth(), ClientHeight()};
            sizeDpi_ = Dpi();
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
        list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, 0, 0,
                                10, 10, wnd_, reinterpret_cast<HMENU>(kListId), GetModuleHandleA(nullptr), nullptr);
        text_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                                0, 10, 10, wnd_, reinterpret_cast<HMENU>(kTextId), GetModuleHandleA(nullptr), nullptr);
        ApplyFont(false);
        listWidth_ = Scaled(kMinListWidth);
        KeepOnMonitor();
        RECT r;
        GetClientRect(wnd_, &r);
        Layout(r.right, r.bottom);
    }

    // The designed size or the one the user gave it, scaled to the new scale, then the font and the list's
    // width for it (which may widen the window again).
    void ScaleChanged() override {
        SetClientSize(MulDiv(size_.cx, static_cast<int>(Dpi()), static_cast<int>(sizeDpi_)),
                      MulDiv(size_.cy, static_cast<int>(Dpi()), static_cast<int>(sizeDpi_)));
        if (!list_)
            return;
        ApplyFont(true);
        FitTopicList();
    }

private:
    static constexpr int kMinListWidth = 170, kMinTextWidth = 380;

    // The system's dialog font, which the system makes for the screen's own scale: as it is at that scale,
    // its height scaled at any other.
    void ApplyFont(bool redraw) {
        HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        TGdiHandle<HFONT> scaled;
        TWindowDc screen(nullptr);
        const int screenDpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
        if (screenDpi > 0 && static_cast<int>(Dpi()) != screenDpi) {
            LOGFONTA lf{};
            GetObjectA(stock, sizeof lf, &lf);
            lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(Dpi()), screenDpi);
            scaled.reset(CreateFontIndirectA(&lf));
        }
        HFONT font = scaled ? scaled.get() : stock;
        SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
        SendMessageA(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
        font_ = std::move(scaled); // the one the controls had before goes only now
    }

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
        const int padding = Scaled(8); // the item's own margin and a little air
        SendMessageA(list_, LB_SETHORIZONTALEXTENT, widest + padding, 0);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectForDpi(frame, GetWindowLongA(list_, GWL_STYLE), GetWindowLongA(list_, GWL_EXSTYLE), Dpi());
        const int screen = GetSystemMetrics(SM_CXSCREEN) - Scaled(40);
        const int minList = Scaled(kMinListWidth), minText = Scaled(kMinTextWidth), margins = 3 * Margin();
        listWidth_ = std::max(minList, widest + padding + static_cast<int>(frame.right - frame.left) +
                                           SystemMetricForDpi(SM_CXVSCROLL, Dpi()));
        listWidth_ = std::min(listWidth_, std::max(minList, screen - minText - margins));
        if (ClientWidth() < listWidth_ + minText + margins)
            SetClientWidth(std::min(listWidth_ + minText + margins, std::max(screen, ClientWidth())));
        KeepOnMonitor();
        RECT r;
        GetClientRect(wnd_, &r);
        Layout(r.right, r.bottom);
    }

    // The room round the list and the text and between them: 4 pixels at 96 DPI.
    int Margin() const { return Scaled(4); }

    // The list at the left and the text beside it.
    void Layout(int w, int h) {
        if (!list_)
            return;
        const int margin = Margin();
        MoveWindow(list_, margin, margin, listWidth_, h - 2 * margin, TRUE);
        MoveWindow(text_, listWidth_ + 2 * margin, margin, w - listWidth_ - 3 * margin, h - 2 * margin, TRUE);
    }

    int listWidth_ = kMinListWidth;
    SIZE size_{560, 400}; // the client area's size before the list widens it: the design's, or the user's
    UINT sizeDpi_ = 96;   // the scale size_ is at

    THelpFile file_;
    HWND list_ = nullptr, text_ = nullptr;
    TGdiHandle<HFONT> font_; // the list's and the text's font at a scale other than the screen's
};

THelpWindow *viewer = nullptr; // owned by the application

THelpWindow::~THelpWindow() {
    if (viewer == this)
        viewer = nullptr;
    DestroyHandle(); // the list and the text go before their font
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
