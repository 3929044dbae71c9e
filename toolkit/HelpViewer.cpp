#include "HelpViewer.h"

#include "Dialogs.h"
#include "Forms.h"
#include "HelpFile.h"

#include <fstream>
#include <sstream>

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
    const char *FormClassName() const override { return "TCorvaneHelp"; }
    void CreateHandle() override {
        TForm::CreateHandle();
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0,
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
    void Layout(int w, int h) {
        if (!list_)
            return;
        MoveWindow(list_, 4, 4, 170, h - 8, TRUE);
        MoveWindow(text_, 178, 4, w - 182, h - 8, TRUE);
    }

    THelpFile file_;
    HWND list_ = nullptr, text_ = nullptr;
};

THelpWindow *viewer = nullptr; // owned by the application

THelpWindow::~THelpWindow() {
    if (viewer == this)
        viewer = nullptr;
}

bool ReadFile(const String &name, std::string &text) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

bool ShowHelpTopic(const String &file, const String &topic) {
    std::string text;
    THelpFile help;
    if (!ReadFile(file, text) || !help.Parse(text)) {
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
