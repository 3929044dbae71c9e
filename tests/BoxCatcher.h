#pragma once
// For the Windows tests: answers every dialog box that this thread opens (message boxes) with OK and
// records what it showed: caption, text, icon, visible buttons and owner.
#include <windows.h>

#include <string>
#include <vector>

struct TShownBox {
    std::string Caption, Text;
    HICON Icon = nullptr;
    std::vector<int> Buttons; // the ids of the visible buttons, in their order
    bool Owned = false;
    // Whether the icon is the system's icon id (IDI_HAND, IDI_QUESTION, ...).
    bool HasIcon(LPCSTR id) const { return Icon && Icon == LoadIconA(nullptr, id); }
};

class TBoxCatcher {
public:
    TBoxCatcher() : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) { current_ = this; }
    ~TBoxCatcher() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    TBoxCatcher(const TBoxCatcher &) = delete;
    TBoxCatcher &operator=(const TBoxCatcher &) = delete;

    std::vector<TShownBox> Boxes;
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TShownBox &box : Boxes)
            texts.push_back(box.Text);
        return texts;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && current_) {
            HWND box = reinterpret_cast<HWND>(wParam);
            char cls[32] = {};
            GetClassNameA(box, cls, sizeof cls);
            if (std::string(cls) == "#32770") {
                current_->Boxes.push_back(Read(box));
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static TShownBox Read(HWND box) {
        TShownBox seen;
        char text[4096] = {};
        GetWindowTextA(box, text, sizeof text);
        seen.Caption = text;
        text[0] = '\0';
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        seen.Text = text;
        seen.Owned = GetWindow(box, GW_OWNER) != nullptr;
        EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
        return seen;
    }
    static BOOL CALLBACK ReadChild(HWND child, LPARAM data) {
        auto *found = reinterpret_cast<TShownBox *>(data);
        char childClass[32] = {};
        GetClassNameA(child, childClass, sizeof childClass);
        const bool shown = GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE;
        if (lstrcmpiA(childClass, "Button") == 0 && shown)
            found->Buttons.push_back(GetDlgCtrlID(child));
        if (lstrcmpiA(childClass, "Static") == 0)
            if (auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)))
                found->Icon = icon;
        return TRUE;
    }
    static inline TBoxCatcher *current_ = nullptr;
    HHOOK hook_;
};
