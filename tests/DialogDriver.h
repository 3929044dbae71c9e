#pragma once
// For the Windows tests of dialogs: typed keys through the message loop, a modal form run with a
// step inside its loop, and a hook that acts on each system dialog box this thread opens.
#include "../toolkit/Forms.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace dialog_driver {

// Presses and releases a key at the window that has the focus, through the message loop as typed
// keys come, with Shift, Ctrl and Alt held as the shift state says.
inline void Press(WORD key, TShiftState shift = 0) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), state);
    state[VK_SHIFT] = shift & ssShift ? 0x80 : 0;
    state[VK_CONTROL] = shift & ssCtrl ? 0x80 : 0;
    state[VK_MENU] = shift & ssAlt ? 0x80 : 0;
    SetKeyboardState(state);
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    const bool alt = shift & ssAlt;
    const LPARAM down = 1 | (alt ? 1 << 29 : 0);
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, down | static_cast<LPARAM>(0xC0000000u));
    Application->ProcessMessages();
    SetKeyboardState(saved);
}

inline std::function<void()> gModalStep;

inline void CALLBACK RunModalStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto step = std::move(gModalStep);
    gModalStep = nullptr;
    if (step)
        step();
}

// The form of the active window, or null.
inline TForm *ActiveForm() { return dynamic_cast<TForm *>(FindControl(GetActiveWindow())); }

// Runs step inside the next modal loop (a timer's first tick); if the form that was active when the
// step began is still open after it, it ends with -1, so that nothing hangs.
inline void DuringNextModal(std::function<void()> step) {
    gModalStep = [step] {
        TForm *form = ActiveForm();
        step();
        if (form && form->ModalResult == mrNone)
            form->ModalResult = -1;
    };
    SetTimer(nullptr, 0, 10, RunModalStep);
}

// Shows the form modally and runs step inside its message loop (see DuringNextModal).
inline int RunModal(TForm *form, std::function<void()> step) {
    DuringNextModal(std::move(step));
    return form->ShowModal();
}

// Acts on the first activation of each system dialog box this thread opens.
class TDialogHook {
public:
    explicit TDialogHook(std::function<void(HWND)> act)
        : act_(std::move(act)), hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
        current_ = this;
    }
    ~TDialogHook() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    TDialogHook(const TDialogHook &) = delete;
    TDialogHook &operator=(const TDialogHook &) = delete;
    int Seen = 0;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && current_) {
            HWND box = reinterpret_cast<HWND>(wParam);
            char cls[32] = {};
            GetClassNameA(box, cls, sizeof cls);
            if (std::string(cls) == "#32770" && box != current_->last_) {
                current_->last_ = box;
                ++current_->Seen;
                current_->act_(box);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline TDialogHook *current_ = nullptr;
    std::function<void(HWND)> act_;
    HWND last_ = nullptr;
    HHOOK hook_;
};

} // namespace dialog_driver
