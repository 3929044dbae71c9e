#pragma once
// Components and controls: ownership, windowless controls painted and fed by their windowed
// parent, and windowed controls with one window procedure for all.
#include "Graphics.h"

#include <exception>
#include <vector>

class TPopupMenu;
class TWinControl;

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

// Gives a windowless control's canvas a DC of its parent window, offset and clipped to the
// control, for the life of the lock; a canvas that already has a DC (inside a paint) is
// left alone. Without a parent window there is nothing to draw on: Ok() is false.
class TCanvasLock {
public:
    explicit TCanvasLock(TGraphicControl *control);
    ~TCanvasLock();
    TCanvasLock(const TCanvasLock &) = delete;
    TCanvasLock &operator=(const TCanvasLock &) = delete;
    bool Ok() const { return control_->canvas_.Handle() != nullptr; }

private:
    TGraphicControl *control_;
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
    HWND Handle();
    bool HandleAllocated() const { return wnd_ != nullptr; }

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;

    const std::vector<TControl *> &Controls() const { return controls_; }
    void InsertControl(TControl *control);
    void RemoveControl(TControl *control);
    // The topmost visible windowless child under a client point, or null.
    TControl *ControlAtPos(int x, int y) const;
    TControl *CaptureControl() const { return capture_; }

    // The one window procedure's target: every message of the window passes here.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void RegisterWindowClass(const char *className, HICON icon);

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

    HWND wnd_ = nullptr;
    bool doubleBuffered_ = false;

private:
    std::vector<TControl *> controls_;
    TControl *capture_ = nullptr;
    TControl *clicked_ = nullptr; // a control with an ordinary left press in progress
    bool selfClicked_ = false;
};

// A windowed control that paints itself on its own canvas.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    TCanvas *Canvas() { return &canvas_; }

protected:
    void PaintWindow(HDC dc, const RECT &update) override;
    TCanvas canvas_;
};

// Hands an exception caught in a window procedure or callback to the application.
void HandleCallbackException(TObject *sender, std::exception_ptr error) noexcept;
