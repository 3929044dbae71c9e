#pragma once
// Forms and the application object: the message loop, the title, the help file, the icon
// and the exception event.
#include "../base/Exception.h"
#include "Controls.h"
#include "Dpi.h"

#include <map>

class TPopupMenu;

// The results of a modal form: what ShowModal returns, and what a button sets to close one.
constexpr int mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent *owner);
    ~TForm() override;

    String Caption() const { return caption_; }
    void SetCaption(const String &caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientWidth(int width) { SetClientSize(width, clientHeight_); }
    void SetClientHeight(int height) { SetClientSize(clientWidth_, height); }
    void SetClientSize(int width, int height);
    // Position of the window's top-left corner on the screen.
    void SetPosition(int left, int top);

    // Display scale. A form is designed at 96 DPI (100 %); its window is laid out at Dpi, the scale of the
    // monitor it is on: the system's when it is made, the monitor's once it has a window, and the new one's
    // when it is moved to a monitor of another scale (WM_DPICHANGED).
    UINT Dpi() const override { return dpi_; }
    // Puts control at a rectangle of the design (left, top, width, height at 96 DPI), at Dpi.
    void Place(TControl *control, int left, int top, int width, int height) const;
    // The client area's size in the design: the window's is that at Dpi, with the frame for Dpi. It is
    // what the form keeps when the scale changes.
    void SetDesignClientSize(int width, int height);
    // Puts the window, at its present size, in the middle of the screen.
    void CenterOnScreen();
    // Keeps the window within the work area of its monitor (the one it is most on): a window larger than
    // that area is made as large as it, then one that sticks out is moved in.
    void KeepOnMonitor();
    // The window that owns this form's window, set before the window is made: an owned window
    // stays above its owner and has no taskbar button of its own. Null for none.
    HWND OwnerWindow = nullptr;

    void SetVisible(bool visible) override;
    void Close();
    // Runs a nested message loop until ModalResult is set; returns it. Closing the form any
    // other way gives mrCancel.
    int ShowModal();
    int ModalResult = mrNone;

    // With KeyPreview the form's key events see a key before the focused control does; a handler
    // that sets the key to 0 keeps it from the control and from the dialog keys.
    bool KeyPreview = false;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TCloseQueryEvent OnCloseQuery;

    // The control that has the focus while the form is active, and gets it back when the form is
    // activated again; null when none of its controls has had it. Setting it on a form that is
    // not active chooses the control that gets the focus when the form is activated (without one,
    // that is the first tab stop).
    TWinControl *ActiveControl() const;
    void SetActiveControl(TWinControl *control);
    // Told by a control of the form that it got the focus.
    void ControlFocused(TWinControl *control);

    // Finds and runs the context menu item bound to this key; true if one ran.
    bool IsShortCut(WORD key, TShiftState shift);
    // For a key message on its way to one of the form's controls (from the message loop): the key
    // preview, then the keys of a dialog. True if the message was used up.
    //   Tab, Shift+Tab   the next or previous tab stop, in tab order, going round
    //   arrow keys       the next or previous control beside the focused one (in a radio group:
    //                    the next or previous item), unless the control takes the arrows itself
    //   Enter            the focused push button, or else the default button
    //   Escape           the cancel button; without one a modal form closes with mrCancel
    //   Alt+letter       the control whose caption has that letter underlined (&); the letter alone
    //                    too, unless the focused control takes characters (an edit)
    // A control takes a key itself by asking for it in WM_GETDLGCODE. A modal form that has the
    // focus itself gets the same keys after its key events.
    bool HandleKeyMessage(MSG &msg);

    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Gives the window the icon's frames for its display scale (at creation and when the scale changes).
    // Its class holds the frames for the system's scale, so a window there needs none of its own.
    void UpdateIcons();

protected:
    // The window class name; forms are told apart by it (FindWindow).
    virtual const char *FormClassName() const { return "TForm"; }
    void CreateParams(TCreateParams &params) override;
    void CreateHandle() override;
    virtual void KeyDown(WORD &key, TShiftState shift);
    virtual void KeyUp(WORD &key, TShiftState shift);
    void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    DWORD ExStyle = 0;
    // Lays the form out at a new Dpi: its controls' places, its fonts and its pictures. The client size
    // set by SetDesignClientSize is already the new one's.
    virtual void ScaleChanged() {}
    // Takes a new display scale: Dpi, the client size, then ScaleChanged. Nothing when it is the same.
    void ApplyDpi(UINT dpi);

private:
    void ShowContextMenu(int screenX, int screenY);
    bool DialogKey(HWND target, UINT message, WORD key, TShiftState shift);
    bool OfferDialogChar(WORD key);
    TWinControl *ControlOfWindow(HWND wnd) const;
    std::vector<TWinControl *> TabOrderList() const;
    String caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    int designWidth_ = 0, designHeight_ = 0; // SetDesignClientSize's; 0 for none
    UINT dpi_ = 96;
    // The window's size for the design's client area at dpi.
    SIZE WindowSizeForDpi(UINT dpi) const;
    bool modal_ = false;
    bool ownIcons_ = false; // UpdateIcons gave the window icons of its own
    TWinControl *activeControl_ = nullptr; // may be gone: see ActiveControl
};

// The form a control lies on, or null.
TForm *GetParentForm(TControl *control);

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;
using THelpHandler = std::function<bool(const String &file, const String &topic)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    String Title() const { return title_; }
    void SetTitle(const String &title);
    // A hidden top-level window that owns the application's message boxes.
    HWND Handle();
    // Puts the application's window on the taskbar under the title: a window of no size that carries
    // the button, so that forms it owns (OwnerWindow) have none of their own. Activating it (a click
    // on the button) activates the window it last gave the activation to.
    void ShowOnTaskbar();
    // The window that carries the taskbar button, for the forms to be owned by; null before ShowOnTaskbar.
    HWND TaskbarWindow() const { return onTaskbar_ ? appWindow_ : nullptr; }

    template <typename T> void CreateForm(T *&reference) {
        reference = new T(this);
        if (!MainForm)
            MainForm = reference;
    }
    TForm *MainForm = nullptr;
    bool ShowMainForm = true;

    void Run();
    bool ProcessMessages(); // handles what is queued; false after Terminate
    void Terminate();
    bool Terminated() const { return terminated_; }

    HICON Icon() const { return icon_; }
    // The program's icon in the frame of size by size pixels (the icon holds frames for every display
    // scale); the same icon for the same size until the program ends. Icon() where there is none.
    HICON IconOfSize(int size);
    String HelpFile;
    bool HelpJump(const String &topic);
    THelpHandler OnHelp; // shows the help; the toolkit's viewer unless replaced

    TExceptionEvent OnException;
    void HandleException(TObject *sender, std::exception_ptr error) noexcept;
    void ShowException(const Exception &e) noexcept;
    // The end of the Windows session: destroys every form and ends the process.
    [[noreturn]] void EndSession();

    // The program's instance and the folder the executable lies in.
    static HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

private:
    bool Dispatch(MSG &msg);
    String title_;
    HWND appWindow_ = nullptr;
    bool onTaskbar_ = false;
    HICON icon_ = nullptr;
    std::map<int, HICON> icons_; // IconOfSize's, by size
    bool terminated_ = false;
};

extern TApplication *Application;

// Gives wnd the program's icon in the frames that the title bar and the taskbar want at its display
// scale (WM_SETICON, big and small).
void SetWindowIcons(HWND wnd);
