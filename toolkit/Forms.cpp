#include "Forms.h"

#include "Dpi.h"

#include "HelpViewer.h"
#include "Menus.h"

#include <windowsx.h>

#include <algorithm>

TApplication *Application = nullptr;

void HandleCallbackException(TObject *sender, std::exception_ptr error) noexcept {
    if (Application)
        Application->HandleException(sender, error);
}

// ---- TForm ----

TForm::TForm(TComponent *owner) : TWinControl(owner), dpi_(WindowDpi(nullptr)) {
    visible_ = false;
    doubleBuffered_ = true;
}

TForm::~TForm() {
    while (!Components().empty())
        delete Components().back();
    DestroyHandle();
}

void TForm::CreateParams(TCreateParams &params) {
    params.ClassName = FormClassName();
    params.Caption = caption_;
    params.Style = Style;
    params.ExStyle = ExStyle;
    RECT r{0, 0, clientWidth_, clientHeight_};
    AdjustWindowRectForDpi(r, Style, ExStyle, dpi_);
    params.X = left_;
    params.Y = top_;
    params.Width = r.right - r.left;
    params.Height = r.bottom - r.top;
    params.WndParent = OwnerWindow;
}

void TForm::CreateHandle() {
    TCreateParams params;
    CreateParams(params);
    if (Application) {
        const UINT system = WindowDpi(nullptr);
        RegisterWindowClass(params.ClassName, Application->IconOfSize(SystemMetricForDpi(SM_CXICON, system)),
                            Application->IconOfSize(SystemMetricForDpi(SM_CXSMICON, system)));
    } else {
        RegisterWindowClass(params.ClassName, nullptr);
    }
    CreateWindowExA(params.ExStyle, params.ClassName, params.Caption.c_str(), params.Style, params.X, params.Y,
                    params.Width, params.Height, params.WndParent, nullptr, GetModuleHandleA(nullptr), this);
    // The window is made on the monitor of its place, whose scale may not be the system's.
    if (wnd_)
        ApplyDpi(WindowDpi(wnd_));
    UpdateIcons();
}

void TForm::Place(TControl *control, int left, int top, int width, int height) const {
    const RECT r = ScaleRectForDpi(left, top, width, height, dpi_);
    control->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TForm::SetDesignClientSize(int width, int height) {
    designWidth_ = width;
    designHeight_ = height;
    SetClientSize(Scaled(width), Scaled(height));
}

SIZE TForm::WindowSizeForDpi(UINT dpi) const {
    RECT r{0, 0, designWidth_ ? ScaleForDpi(designWidth_, dpi) : MulDiv(clientWidth_, dpi, dpi_),
           designHeight_ ? ScaleForDpi(designHeight_, dpi) : MulDiv(clientHeight_, dpi, dpi_)};
    AdjustWindowRectForDpi(r, Style, ExStyle, dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void TForm::ApplyDpi(UINT dpi) {
    if (dpi == 0 || dpi == dpi_)
        return;
    dpi_ = dpi;
    if (designWidth_)
        SetClientSize(Scaled(designWidth_), Scaled(designHeight_));
    ScaleChanged();
    if (wnd_)
        InvalidateRect(wnd_, nullptr, TRUE);
}

// A window with a title bar of its own shows the icon's frames made for the display's scale; a dialog's
// frame shows no icon and gets none.
void TForm::UpdateIcons() {
    if (!Application || !wnd_ || (ExStyle & WS_EX_DLGMODALFRAME))
        return;
    // Each icon given to a window costs the system a copy of it for the title bar and the taskbar.
    if (!ownIcons_ && WindowDpi(wnd_) == WindowDpi(nullptr))
        return;
    SetWindowIcons(wnd_);
    ownIcons_ = true;
}

void TForm::SetCaption(const String &caption) {
    caption_ = caption;
    if (HandleAllocated())
        SetWindowTextA(wnd_, caption.c_str());
}

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    RECT r{0, 0, width, height};
    AdjustWindowRectForDpi(r, Style, ExStyle, dpi_);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    if (HandleAllocated())
        SetWindowPos(wnd_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetPosition(int left, int top) {
    left_ = left;
    top_ = top;
    if (HandleAllocated())
        SetWindowPos(wnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CenterOnScreen() {
    SetPosition((GetSystemMetrics(SM_CXSCREEN) - width_) / 2, (GetSystemMetrics(SM_CYSCREEN) - height_) / 2);
}

void TForm::KeepOnMonitor() {
    if (!wnd_)
        return;
    RECT window;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(wnd_, &window) ||
        !GetMonitorInfoA(MonitorFromWindow(wnd_, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT &work = monitor.rcWork;
    const int width = static_cast<int>(std::min(window.right - window.left, work.right - work.left));
    const int height = static_cast<int>(std::min(window.bottom - window.top, work.bottom - work.top));
    const int left = static_cast<int>(std::clamp<LONG>(window.left, work.left, work.right - width));
    const int top = static_cast<int>(std::clamp<LONG>(window.top, work.top, work.bottom - height));
    if (width == window.right - window.left && height == window.bottom - window.top && left == window.left &&
        top == window.top)
        return;
    RECT client;
    GetClientRect(wnd_, &client);
    clientWidth_ = client.right - (window.right - window.left - width);
    clientHeight_ = client.bottom - (window.bottom - window.top - height);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    SetWindowPos(wnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetVisible(bool visible) {
    visible_ = visible;
    ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
    // Windows gives a process's first show of its main window the show command of whoever started
    // it; a hidden one there would leave the form unseen. That is done once: the second show holds.
    if (visible && !IsWindowVisible(wnd_))
        ShowWindow(wnd_, SW_SHOW);
    if (visible)
        UpdateWindow(wnd_);
}

void TForm::Close() {
    if (HandleAllocated())
        SendMessageA(wnd_, WM_CLOSE, 0, 0);
}

int TForm::ShowModal() {
    HWND owner = GetActiveWindow();
    if (owner)
        EnableWindow(owner, FALSE);
    ModalResult = 0;
    modal_ = true;
    Show();
    // The result is looked at after the messages that may set it, before waiting for more.
    while (Application->ProcessMessages() && ModalResult == 0)
        WaitMessage();
    modal_ = false;
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    Hide();
    return ModalResult;
}

TForm *GetParentForm(TControl *control) {
    while (control && control->Parent())
        control = control->Parent();
    return dynamic_cast<TForm *>(control);
}

TWinControl *TForm::ActiveControl() const {
    return activeControl_ && activeControl_ != this && ContainsControl(activeControl_) ? activeControl_ : nullptr;
}

void TForm::SetActiveControl(TWinControl *control) {
    activeControl_ = control;
    if (control && HandleAllocated() && GetActiveWindow() == wnd_ && control->CanFocus())
        ::SetFocus(control->Handle());
}

void TForm::ControlFocused(TWinControl *control) {
    activeControl_ = control;
    for (TWinControl *c : TabOrderList())
        c->ActiveChanged(control);
}

std::vector<TWinControl *> TForm::TabOrderList() const {
    std::vector<TWinControl *> list;
    GetTabOrderList(list);
    return list;
}

// The control that a window of this form belongs to (a standard control's own child windows
// belong to it), or null for the form itself.
TWinControl *TForm::ControlOfWindow(HWND wnd) const {
    for (; wnd && wnd != wnd_; wnd = GetParent(wnd))
        if (TWinControl *c = FindControlOf(wnd))
            return c;
    return nullptr;
}

bool TForm::HandleKeyMessage(MSG &msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!(down || up) || msg.hwnd == wnd_)
        return false; // the form's own keys go through its window procedure
    WORD key = static_cast<WORD>(msg.wParam);
    const TShiftState shift = KeyboardShiftState();
    if (KeyPreview) {
        if (down)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        if (key == 0)
            return true;
        msg.wParam = key;
    }
    return down && DialogKey(msg.hwnd, msg.message, key, shift);
}

namespace {

bool IsMnemonicKey(WORD key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

} // namespace

bool TForm::DialogKey(HWND target, UINT message, WORD key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl, alt = shift & ssAlt;
    TWinControl *current = ControlOfWindow(target);
    MSG asked{};
    asked.hwnd = target;
    asked.message = message;
    asked.wParam = key;
    const LRESULT code = current ? SendMessageA(target, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&asked)) : 0;
    if (message == WM_SYSKEYDOWN)
        return alt && !ctrl && IsMnemonicKey(key) && OfferDialogChar(key);
    switch (key) {
    case VK_TAB:
        if (ctrl || alt || (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
            return false;
        if (TWinControl *next = FindNextControl(current, !(shift & ssShift), true, false)) {
            next->SetFocus();
            // As in a dialog: an edit entered with Tab has its whole text selected, to be typed over.
            if (SendMessageA(next->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageA(next->Handle(), EM_SETSEL, 0, -1);
        }
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (!current || ctrl || alt || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)))
            return false;
        if (TWinControl *next =
                current->Parent()->FindNextControl(current, key == VK_RIGHT || key == VK_DOWN, false, true))
            next->SetFocus();
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            return false;
        for (TWinControl *c : TabOrderList())
            if (c->DialogKey(key, shift))
                return true;
        if (key == VK_ESCAPE && modal_) {
            Close();
            return true;
        }
        return false;
    default:
        return current && !ctrl && !alt && IsMnemonicKey(key) && !(code & DLGC_WANTCHARS) && OfferDialogChar(key);
    }
}

bool TForm::OfferDialogChar(WORD key) {
    for (TWinControl *c : TabOrderList())
        if (c->DialogChar(key))
            return true;
    return false;
}

bool TForm::IsShortCut(WORD key, TShiftState shift) {
    return PopupMenu && PopupMenu->IsShortCut(key, shift);
}

void TForm::KeyDown(WORD &key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TForm::KeyUp(WORD &key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TForm::ShowContextMenu(int screenX, int screenY) {
    if (PopupMenu && PopupMenu->AutoPopup)
        PopupMenu->Popup(screenX, screenY);
}

void TForm::WindowMouseUp(TMouseButton, TShiftState, int, int) {}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Moved to a monitor of another scale: the form is laid out at the new one, and the window goes where
    // Windows suggests, at the size of its layout (which is the suggested one where Windows asked for it
    // with WM_GETDPISCALEDSIZE).
    case WM_DPICHANGED: {
        ApplyDpi(LOWORD(wParam));
        if (const auto *suggested = reinterpret_cast<const RECT *>(lParam)) {
            left_ = suggested->left;
            top_ = suggested->top;
            SetWindowPos(wnd_, nullptr, suggested->left, suggested->top, width_, height_,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        UpdateIcons();
        return 0;
    }
    // Asked, before a move to another scale, for the window's size there: the layout's, whose frame and
    // rounded edges do not grow in step with the scale.
    case WM_GETDPISCALEDSIZE:
        if (auto *size = reinterpret_cast<SIZE *>(lParam)) {
            *size = WindowSizeForDpi(static_cast<UINT>(wParam));
            return TRUE;
        }
        break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // High contrast on or off, or other system colours: everything is drawn again.
        ReadHighContrast();
        if (wnd_)
            RedrawWindow(wnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        break;
    // A key goes on to the default processing unless its handler took it by clearing it: that is
    // where Alt+F4, the system menu and Shift+F10 (the context menu) are made. The Apps key asks
    // for the context menu when it is released; not every system's default processing does that,
    // so the form does it itself, and only it.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(wParam);
        const TShiftState shift = KeyboardShiftState();
        KeyDown(key, shift);
        if (key == 0 || wParam == VK_APPS)
            return 0;
        if (modal_ && DialogKey(wnd_, msg, key, shift))
            return 0;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(wParam);
        KeyUp(key, KeyboardShiftState());
        if (key == 0)
            return 0;
        if (wParam == VK_APPS) {
            SendMessageA(wnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd_), MAKELPARAM(-1, -1));
            return 0;
        }
        break;
    }
    // As a dialog does: an activated form gives the focus to its active control, or else to its
    // first tab stop; a form with neither keeps the focus itself.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            TWinControl *target = ActiveControl();
            if (!target || !target->CanFocus())
                target = FindNextControl(nullptr, true, true, false);
            if (target) {
                ::SetFocus(target->Handle());
                return 0;
            }
        }
        break;
    case WM_ENDSESSION:
        if (wParam && Application && Application->MainForm == this) {
            Application->EndSession(); // does not come back
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (x == -1 && y == -1) { // from the keyboard: the window's centre
            RECT r;
            GetWindowRect(wnd_, &r);
            x = (r.left + r.right) / 2;
            y = (r.top + r.bottom) / 2;
        }
        ShowContextMenu(x, y);
        return 0;
    }
    case WM_CLOSE: {
        bool canClose = true;
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
        if (!canClose)
            return 0;
        if (modal_) {
            if (ModalResult == 0)
                ModalResult = IDCANCEL;
            return 0;
        }
        if (Application && Application->MainForm == this)
            Application->Terminate();
        Hide();
        return 0;
    }
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            clientWidth_ = LOWORD(lParam);
            clientHeight_ = HIWORD(lParam);
        }
        break;
    case WM_MOVE: {
        RECT r;
        GetWindowRect(wnd_, &r);
        left_ = r.left;
        top_ = r.top;
        break;
    }
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    icon_ = LoadIconA(Instance(), "MAINICON");
    if (!icon_)
        icon_ = LoadIcon(nullptr, IDI_APPLICATION);
}

HICON TApplication::IconOfSize(int size) {
    auto found = icons_.find(size);
    if (found != icons_.end())
        return found->second;
    HICON icon = static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON, size, size, 0));
    icons_[size] = icon;
    return icon ? icon : icon_;
}

void SetWindowIcons(HWND wnd) {
    const UINT dpi = WindowDpi(wnd);
    SendMessageA(wnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(Application->IconOfSize(SystemMetricForDpi(SM_CXICON, dpi))));
    SendMessageA(wnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(Application->IconOfSize(SystemMetricForDpi(SM_CXSMICON, dpi))));
}

TApplication::~TApplication() {
    while (!Components().empty())
        delete Components().back();
    MainForm = nullptr;
    if (appWindow_)
        DestroyWindow(appWindow_);
    for (const auto &icon : icons_)
        if (icon.second)
            DestroyIcon(icon.second);
    if (Application == this)
        Application = nullptr;
}

// The common-controls library is not loaded at start: the first standard control (button, edit)
// loads it, in version 6 as the manifest selects.
void TApplication::Initialize() {}

void TApplication::SetTitle(const String &title) {
    title_ = title;
    if (appWindow_)
        SetWindowTextA(appWindow_, title.c_str());
}

namespace {

constexpr UINT WM_ACTIVATE_POPUP = WM_APP + 1;

// The application's window passes the activation on to the window of its that was active last
// (its main form, or a dialog over it), once the activation is over.
LRESULT CALLBACK AppWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        PostMessageA(wnd, WM_ACTIVATE_POPUP, 0, 0);
    } else if (msg == WM_ACTIVATE_POPUP) {
        HWND popup = GetLastActivePopup(wnd);
        if (popup != wnd && IsWindowVisible(popup) && IsWindowEnabled(popup))
            SetActiveWindow(popup);
        return 0;
    } else if (msg == WM_GETMINMAXINFO) { // it stays of no size
        reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = POINT{0, 0};
        return 0;
    } else if (msg == WM_CLOSE) { // "Close window" on its taskbar button closes the main form
        if (Application && Application->MainForm && Application->MainForm->HandleAllocated())
            PostMessageA(Application->MainForm->Handle(), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

} // namespace

void TApplication::ShowOnTaskbar() {
    HWND wnd = Handle();
    SetWindowLongA(wnd, GWL_EXSTYLE, 0);
    SetWindowLongA(wnd, GWL_STYLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS);
    SetWindowPos(wnd, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowWindow(wnd, SW_SHOWNA);
    onTaskbar_ = true;
}

HWND TApplication::Handle() {
    if (!appWindow_) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        if (!GetClassInfoExA(Instance(), "TApplication", &wc)) {
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = AppWindowProc;
            wc.hInstance = Instance();
            wc.hIcon = icon_;
            wc.lpszClassName = "TApplication";
            RegisterClassExA(&wc);
        }
        appWindow_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TApplication", title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, Instance(), nullptr);
        if (appWindow_) // the taskbar button's icons
            SetWindowIcons(appWindow_);
    }
    return appWindow_;
}

// Menu shortcuts of a form are taken before the key reaches the form's key events; then the
// form's key preview and dialog keys for a key on its way to one of its controls.
bool TApplication::Dispatch(MSG &msg) {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool keyUp = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (keyDown || keyUp) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (root && GetWindowLongPtrA(root, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TWinControl::WindowProc)) {
            auto *form = dynamic_cast<TForm *>(reinterpret_cast<TWinControl *>(GetWindowLongPtrA(root, GWLP_USERDATA)));
            try {
                if (form && keyDown && form->IsShortCut(static_cast<WORD>(msg.wParam), KeyboardShiftState()))
                    return true;
                if (form && form->HandleKeyMessage(msg))
                    return true;
            } catch (...) {
                HandleException(form, std::current_exception());
                return true;
            }
        }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

bool TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        Dispatch(msg);
    }
    return !terminated_;
}

void TApplication::Run() {
    if (ShowMainForm && MainForm)
        MainForm->Show();
    MSG msg;
    while (!terminated_) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        Dispatch(msg);
    }
}

void TApplication::Terminate() {
    if (!terminated_)
        PostQuitMessage(0);
    terminated_ = true;
}

bool TApplication::HelpJump(const String &topic) {
    if (OnHelp)
        return OnHelp(HelpFile, topic);
    return ShowHelpTopic(HelpFile, topic);
}

// Hands the error to the exception event, or shows it in the standard box. Nothing leaves this
// function: it runs in the catch blocks of window procedures, so an event handler that throws
// while reporting gets the standard box for the first error instead.
void TApplication::HandleException(TObject *sender, std::exception_ptr error) noexcept {
    Exception reported("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        reported = e;
    } catch (const std::exception &e) {
        reported = Exception(e.what());
    } catch (...) {
    }
    try {
        if (OnException) {
            OnException(sender, reported);
            return;
        }
    } catch (...) {
    }
    ShowException(reported);
}

void TApplication::ShowException(const Exception &e) noexcept {
    try {
        MessageBoxA(Handle(), e.Message.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
    }
}

// Windows ends the process as soon as WM_ENDSESSION (TRUE) returns, with no WM_CLOSE before it:
// the program ends here as a normal exit would, every form destroyed once (the main form's
// destructor writes its settings), and then the process ends.
void TApplication::EndSession() {
    terminated_ = true;
    MainForm = nullptr;
    try {
        while (!Components().empty())
            delete Components().back();
    } catch (...) {
    }
    ExitProcess(0);
}
