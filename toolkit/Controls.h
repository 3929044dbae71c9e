#pragma once
// Components and controls: ownership, windowless controls painted and fed by their windowed
// parent, and windowed controls with one window procedure for all.
#include "Graphics.h"

#include <exception>
#include <vector>

class TPopupMenu;
class TWinControl;
class TCustomControl;

// What a parent hands back to the child that sent it (see TWinControl::WndProc): the message
// number moved up by WM_APP.
constexpr UINT CN_BASE = WM_APP;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

// Owns the components created with it as owner and frees them, newest first, with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return owner_; }
    const std::vector<TComponent *> &Components() const { return components_; }
    TComponent *FindComponent(const String &name) const;

    String Name;

private:
    TComponent *owner_;
    std::vector<TComponent *> components_;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent *owner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
    TRect ClientRect() const { return Rect(0, 0, width_, height_); }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    TWinControl *Parent() const { return parent_; }
    virtual void SetParent(TWinControl *parent);

    // The display scale the control is drawn at: its form's (96 DPI, 100 %, for one on no form).
    virtual UINT Dpi() const;
    // A length designed at 96 DPI, at Dpi.
    int Scaled(int designed) const { return MulDiv(designed, static_cast<int>(Dpi()), 96); }

    virtual bool IsWindowed() const { return false; }
    // Windowless controls that only decorate (bevels) let the mouse through.
    virtual bool HitTestVisible() const { return true; }

    virtual void Invalidate();
    virtual void Paint() {}

    // Mouse input, in the control's own coordinates. The base does nothing.
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void Click();

    // ---- What a screen reader is told of a windowless control (see Accessible.h) ----
    // The role (ROLE_SYSTEM_*); 0, the base's: the control is not shown to a screen reader.
    virtual long AccessibleRole() const { return 0; }
    virtual String AccessibleName() const { return String(); }
    virtual String AccessibleValue() const { return String(); }
    virtual String AccessibleShortcut() const { return String(); }
    virtual String AccessibleDefaultAction() const { return String(); }
    virtual long AccessibleState() const { return 0; }
    // Does what the default action says; false when there is none.
    virtual bool DoAccessibleDefaultAction() { return false; }
    // Simple children (the lines of a display): how many, and the name of each, from 0.
    virtual int AccessibleItemCount() const { return 0; }
    virtual String AccessibleItemName(int) const { return String(); }
    // True when a change of what the control shows is to be read out without the focus moving (a
    // live region); such a control's window also serves UI Automation (see Automation.h).
    virtual bool AccessibleLive() const { return false; }

    TColor Color = clBtnFace;
    TFont Font;
    TPopupMenu *PopupMenu = nullptr;
    bool ShowHint = false;
    TNotifyEvent OnClick;

protected:
    friend class TWinControl;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    TWinControl *parent_ = nullptr;
};

// No window of its own: the parent paints it in its WM_PAINT and routes the mouse to it.
// Outside a paint the canvas draws straight onto the parent's window through a DC that
// lives until the drawing routine ends (see TCanvasLock).
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    ~TGraphicControl() override;
    TCanvas *Canvas() { return &canvas_; }

    // Paints into dc, whose origin is the control's top-left corner (used by the parent).
    void PaintTo(HDC dc);

protected:
    friend class TCanvasLock;
    TCanvas canvas_;
};

// Gives a control's canvas a DC for the life of the lock, so that it can draw outside a paint:
// for a windowless control a DC of its parent window, offset and clipped to the control; for a
// custom control a DC of its own window. A canvas that already has a DC (inside a paint) is left
// alone. Without a window there is nothing to draw on: Ok() is false.
class TCanvasLock {
public:
    explicit TCanvasLock(TGraphicControl *control);
    explicit TCanvasLock(TCustomControl *control);
    ~TCanvasLock();
    TCanvasLock(const TCanvasLock &) = delete;
    TCanvasLock &operator=(const TCanvasLock &) = delete;
    bool Ok() const { return canvas_->Handle() != nullptr; }

private:
    void Lend(HWND wnd);
    TCanvas *canvas_;
    HWND wnd_ = nullptr;
    HDC dc_ = nullptr;
    int saved_ = 0;
};

struct TCreateParams {
    const char *ClassName = "TWinControl";
    String Caption;
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent *owner);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    // The window, made on first use together with the windows of the windowed children (and the
    // parent's, if it has none yet).
    HWND Handle();
    bool HandleAllocated() const { return wnd_ != nullptr; }

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    const std::vector<TControl *> &Controls() const { return controls_; }
    void InsertControl(TControl *control);
    void RemoveControl(TControl *control);
    // Whether control is this control or lies anywhere inside it. Compares pointers only, so a
    // pointer to a control that is gone may be asked about.
    bool ContainsControl(const TControl *control) const;
    // The topmost visible windowless child under a client point, or null.
    TControl *ControlAtPos(int x, int y) const;
    TControl *CaptureControl() const { return capture_; }
    // This control or the windowed control inside it whose window wnd is, or null.
    TWinControl *FindControlOf(HWND wnd) const;

    // ---- Keyboard focus ----
    // Tab and Shift+Tab visit the windowed controls that can take the focus and are tab stops,
    // in TabOrder among their siblings (ties in the order the controls were put on the parent),
    // each container's controls right after the container. A control put on a parent without a
    // TabOrder of its own comes after its windowed siblings.
    bool TabStop = false;
    int TabOrder = -1;
    // Whether this kind of control takes the keyboard focus at all (containers do not).
    virtual bool IsFocusable() const { return false; }
    // Focusable, and it and its parents up to the form visible and enabled.
    bool CanFocus() const;
    // Gives the control the focus; on a form that is not the active window, makes it the control
    // that gets the focus when the form is activated (shown).
    void SetFocus();
    bool Focused() const { return wnd_ && GetFocus() == wnd_; }
    // The windowed controls inside this one, in tab order, each container followed by its own.
    void GetTabOrderList(std::vector<TWinControl *> &list) const;
    // The next (or previous) control after current that can take the focus, going round; among
    // the direct children only, or among all controls inside. Null if there is none but current.
    TWinControl *FindNextControl(TWinControl *current, bool forward, bool checkTabStop, bool childrenOnly) const;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The keys of a dialog, offered by the form (see TForm): Enter or Escape, and a mnemonic key
    // ('A' to 'Z', '0' to '9'). True if the control acted on it. The base takes neither.
    virtual bool DialogKey(WORD key, TShiftState shift);
    virtual bool DialogChar(WORD key);
    // Told to every control of a form whenever another of its controls gets the focus.
    virtual void ActiveChanged(TWinControl *active);

    // The one window procedure's target: every message of the window passes here.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void RegisterWindowClass(const char *className, HICON icon, HICON smallIcon = nullptr);

protected:
    virtual void CreateParams(TCreateParams &params);
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // Paints the window itself (background) into dc before its windowless children.
    virtual void PaintWindow(HDC dc, const RECT &update);
    void PaintControls(HDC dc, const RECT &update);
    void PaintHandler();
    bool MouseHandler(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void WindowMouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void WindowMouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void WindowClick();
    // WM_SETFOCUS and WM_KILLFOCUS: the form learns which control is active, then the events.
    void FocusIn();
    virtual void DoEnter();
    virtual void DoExit();

    HWND wnd_ = nullptr;
    bool doubleBuffered_ = false;
    bool painted_ = false; // the window has had its first paint
    bool enabled_ = true;
    bool destroying_ = false; // the destructor runs: the window's last messages go by

private:
    std::vector<TControl *> controls_;
    TControl *capture_ = nullptr;
    TControl *clicked_ = nullptr; // a control with an ordinary left press in progress
    bool selfClicked_ = false;
};

// A standard Win32 control (BUTTON, EDIT) owned by this object: made from the system's window
// class and hooked with SetWindowSubclass, so that its messages pass WndProc before the control's
// own procedure, which DefaultHandler calls. Its parent hands back its WM_COMMAND and its colour
// requests, which answer with the control's Color and Font.Color.
class TStdControl : public TWinControl {
public:
    explicit TStdControl(TComponent *owner);
    // The name a screen reader gives the control: the text of the label we draw beside it, which is
    // no window the system could find. Empty: the control's own (a button's caption).
    String AccessibleLabel;
    ~TStdControl() override;
    bool IsFocusable() const override { return true; }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Gives the control's window the font that Font now describes (after a change of Font, such as its
    // height at another display scale).
    void FontChanged();

protected:
    void CreateHandle() override;
    // A notification code of the control's WM_COMMAND (BN_CLICKED, EN_CHANGE, ...).
    virtual void Notification(WORD) {}
    // The window text, kept here while there is no window.
    String ControlText() const;
    void SetControlText(const String &text);

private:
    static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
    HBRUSH ControlColor(HDC dc);
    String text_;
    TGdiHandle<HFONT> font_;
    TGdiHandle<HBRUSH> brush_;
    TColor brushColor_ = 0;
};

// A windowed control that paints itself on its own canvas and can hold the keyboard focus. It
// gets the arrow keys and the characters (WM_GETDLGCODE), so a dialog does not take them. A left
// click is Click (the control does not take the focus by itself: a subclass may, in Click).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    TCanvas *Canvas() { return &canvas_; }
    bool IsFocusable() const override { return true; }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    TKeyEvent OnKeyDown;
    TNotifyEvent OnDblClick;

protected:
    friend class TCanvasLock;
    void PaintWindow(HDC dc, const RECT &update) override;
    // A key pressed while the control has the focus; a handler that sets key to 0 keeps it from
    // the default processing. The base fires OnKeyDown.
    virtual void KeyDown(WORD &key, TShiftState shift);
    // The second press of a double-click; the base fires OnDblClick.
    virtual void DblClick();
    TCanvas canvas_;
};

// The object of one of our windows or of a standard control we own, or null.
TWinControl *FindControl(HWND wnd);

// Whether the caption underlines the key's letter or digit with '&' ("&&" is a plain '&').
bool IsAccel(WORD key, const String &caption);

// Hands an exception caught in a window procedure or callback to the application.
void HandleCallbackException(TObject *sender, std::exception_ptr error) noexcept;
