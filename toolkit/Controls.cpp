/*
 * Keeps a tree of controls and drives it from window messages. An owner deletes its components; a
 * parent lists its controls, which either have a window of their own or are drawn and given the
 * mouse by the parent. Handle() creates windows on demand, parents before children. Messages enter
 * through WindowProc, or SubclassProc for the system's standard controls, go to the virtual
 * WndProc and end in DefaultHandler. Painting lends a DC to each canvas for one routine only.
 * Removing a control also clears the mouse state that points to it.
 */
#include "Controls.h"

#include "Accessible.h"
#include "Automation.h"

#include "Forms.h"
#include "SystemLibrary.h"

#include <algorithm>
#include <cctype>
#include <commctrl.h>
#include <windowsx.h>

// ---- TComponent ----

TComponent::TComponent(TComponent *owner) : owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

// Each deleted component takes itself off the owner's list in its own destructor, which is what
// ends the loop. For the same reason a component that was deleted earlier on its own is not
// deleted twice.
TComponent::~TComponent() {
    while (!components_.empty())
        delete components_.back(); // removes itself from the list
    if (owner_) {
        auto &list = owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Searches the directly owned components only, not what they own in turn; of two with the same
// name the one created first is found.
TComponent *TComponent::FindComponent(const String &name) const {
    for (TComponent *c : components_)
        if (c->Name == name)
            return c;
    return nullptr;
}

// ---- TControl ----

TControl::TControl(TComponent *owner) : TComponent(owner) {}

// The derived parts are already destroyed here, so the Invalidate that RemoveControl calls is
// TControl's own version, which needs only the parent and the bounds.
TControl::~TControl() {
    if (parent_)
        parent_->RemoveControl(this);
}

// Invalidates twice, once with the old bounds and once with the new. A control 10 wide that moves
// from left 0 to left 50 thus has both 0 to 10 and 50 to 60 repainted; without the first call its
// old image would stay.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    Invalidate();
}

UINT TControl::Dpi() const { return parent_ ? parent_->Dpi() : 96; }

// The old parent must let go before the new one takes over: RemoveControl sets parent_ to null, so
// in the other order it would wipe out what InsertControl has just stored.
void TControl::SetParent(TWinControl *parent) {
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

// A windowless control is part of its parent's picture, so the rectangle is in the parent's client
// coordinates. While the parent has no window there is nothing to mark.
void TControl::Invalidate() {
    if (parent_ && parent_->HandleAllocated()) {
        RECT r = BoundsRect().ToRECT();
        InvalidateRect(parent_->Handle(), &r, FALSE);
    }
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

// ---- TGraphicControl ----

TGraphicControl::~TGraphicControl() { canvas_.SetHandle(nullptr); }

namespace {

// Lends a DC to a canvas for one drawing routine and takes it back, also when the routine throws:
// a canvas left holding a DC that is gone would draw on nothing, or on another window, later.
class TCanvasLoan {
public:
    TCanvasLoan(TCanvas &canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
    ~TCanvasLoan() { canvas_.SetHandle(nullptr); }
    TCanvasLoan(const TCanvasLoan &) = delete;
    TCanvasLoan &operator=(const TCanvasLoan &) = delete;

private:
    TCanvas &canvas_;
};

} // namespace

// Expects a DC whose origin is already at the control's top left corner and whose clip is the
// control's area, as PaintControls prepares it; Paint then draws from 0, 0.
void TGraphicControl::PaintTo(HDC dc) {
    TCanvasLoan loan(canvas_, dc);
    Paint();
}

// Lets a control draw outside a paint, on its parent's window DC shifted and clipped to the
// control's bounds. When the canvas already has a DC, or there is no window, nothing is borrowed
// and the destructor has nothing to undo.
TCanvasLock::TCanvasLock(TGraphicControl *control) : canvas_(&control->canvas_) {
    if (canvas_->Handle())
        return; // inside a paint: the parent's DC is already in place
    TWinControl *parent = control->Parent();
    if (!parent || !parent->HandleAllocated())
        return;
    Lend(parent->Handle());
    OffsetViewportOrgEx(dc_, control->Left(), control->Top(), nullptr);
    IntersectClipRect(dc_, 0, 0, control->Width(), control->Height());
    canvas_->SetHandle(dc_);
}

TCanvasLock::TCanvasLock(TCustomControl *control) : canvas_(&control->canvas_) {
    if (canvas_->Handle() || !control->HandleAllocated())
        return;
    Lend(control->Handle());
    canvas_->SetHandle(dc_);
}

void TCanvasLock::Lend(HWND wnd) {
    wnd_ = wnd;
    dc_ = GetDC(wnd_);
    saved_ = SaveDC(dc_);
}

// The canvas lets go first, while the DC is still valid. RestoreDC then takes back the shifted
// origin and the clip before the DC is returned to the window.
TCanvasLock::~TCanvasLock() {
    if (!dc_)
        return;
    canvas_->SetHandle(nullptr);
    RestoreDC(dc_, saved_);
    ReleaseDC(wnd_, dc_);
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent *owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Owned components go first, while this object is still whole; then any other child
    // forgets its parent, and the window goes last. The messages of its destruction (the loss
    // of the focus among them) fire no more events of a control that is mostly gone.
    destroying_ = true;
    while (!Components().empty())
        delete Components().back();
    // The loop runs over a copy because RemoveControl erases from controls_, which would
    // invalidate the iterators of a loop over the list itself.
    for (TControl *c : std::vector<TControl *>(controls_))
        RemoveControl(c);
    DestroyHandle();
}

void TWinControl::InsertControl(TControl *control) {
    if (control->IsWindowed()) {
        auto *w = static_cast<TWinControl *>(control);
        // A negative TabOrder means that none was chosen: the control then goes behind its
        // windowed siblings. With siblings at 0 and 4 it gets 5, and the first one gets 0.
        if (w->TabOrder < 0) {
            int last = -1;
            for (TControl *c : controls_)
                if (c->IsWindowed())
                    last = std::max(last, static_cast<TWinControl *>(c)->TabOrder);
            w->TabOrder = last + 1;
        }
    }
    controls_.push_back(control);
    control->parent_ = this;
    // A window that exists on both sides is moved under this one. If only this window exists, the
    // child's is created now; if this one does not exist yet, Handle() makes the child's window
    // together with it later.
    if (control->IsWindowed()) {
        auto *w = static_cast<TWinControl *>(control);
        if (w->HandleAllocated() && HandleAllocated())
            ::SetParent(w->wnd_, wnd_);
        else if (HandleAllocated())
            w->Handle();
    }
    control->Invalidate();
}

bool TWinControl::ContainsControl(const TControl *control) const {
    if (control == this)
        return true;
    for (TControl *c : controls_)
        if (c == control || (c->IsWindowed() && static_cast<TWinControl *>(c)->ContainsControl(control)))
            return true;
    return false;
}

void TWinControl::RemoveControl(TControl *control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    // This has to come before parent_ is cleared, since a windowless control reaches the window to
    // repaint through its parent.
    control->Invalidate();
    controls_.erase(it);
    // The control may be deleted right after this, so neither mouse pointer may go on naming it.
    // Later moves and releases would otherwise be sent to an object that is gone.
    if (capture_ == control) {
        capture_ = nullptr;
        if (wnd_ && GetCapture() == wnd_)
            ReleaseCapture();
    }
    if (clicked_ == control)
        clicked_ = nullptr;
    control->parent_ = nullptr;
}

// Searches from the end of the list because PaintControls draws in list order, so the last control
// lies on top. The right and bottom edges are outside: Left 10 and Width 20 cover x from 10 to 29.
// Windowed controls are skipped, as Windows sends them their mouse messages directly.
TControl *TWinControl::ControlAtPos(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl *c = *it;
        if (c->IsWindowed() || !c->Visible() || !c->HitTestVisible())
            continue;
        if (x >= c->Left() && x < c->Left() + c->Width() && y >= c->Top() && y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

// Creating the parent's window also creates this one, so wnd_ is tested again afterwards instead
// of making a second window. When creation fails the result is null and the next call tries again.
HWND TWinControl::Handle() {
    if (!wnd_ && parent_ && !parent_->HandleAllocated())
        parent_->Handle(); // makes this window too, with the parent's other windowed children
    if (!wnd_) {
        CreateHandle();
        if (wnd_)
            for (TControl *c : controls_)
                if (c->IsWindowed())
                    static_cast<TWinControl *>(c)->Handle();
    }
    return wnd_;
}

// A class that is already registered stays as it is, so the icons passed with a later call for the
// same name have no effect. Without CS_DBLCLKS the double-click messages that MouseHandler and
// TCustomControl handle would not arrive.
void TWinControl::RegisterWindowClass(const char *className, HICON icon, HICON smallIcon) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(instance, className, &wc))
        return;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &TWinControl::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
}

// Asks for the parent's Handle(), so a child is never created before the window it belongs in.
// Bounds, visibility and enabled state set while there was no window take effect here.
void TWinControl::CreateParams(TCreateParams &params) {
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    if (parent_)
        params.WndParent = parent_->Handle();
    if (visible_)
        params.Style |= WS_VISIBLE;
    if (!enabled_)
        params.Style |= WS_DISABLED;
}

// The object travels as the creation parameter. WindowProc stores it, and sets wnd_, at
// WM_NCCREATE rather than after the call returns, so that the messages sent during creation
// already find the object and its handle.
void TWinControl::CreateHandle() {
    TCreateParams params;
    CreateParams(params);
    RegisterWindowClass(params.ClassName, nullptr);
    CreateWindowExA(params.ExStyle, params.ClassName, params.Caption.c_str(), params.Style, params.X, params.Y,
                    params.Width, params.Height, params.WndParent, nullptr, GetModuleHandleA(nullptr), this);
}

// Windows destroys the child windows along with this one; their own WM_NCDESTROY clears their
// wnd_, and a later Handle() can make them anew.
void TWinControl::DestroyHandle() {
    if (wnd_)
        DestroyWindow(wnd_); // WM_NCDESTROY clears wnd_
    wnd_ = nullptr;
}

// Without a window the values are only kept, and CreateParams passes them on at creation.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (wnd_)
        MoveWindow(wnd_, left, top, width, height, TRUE);
}

void TWinControl::SetVisible(bool visible) {
    visible_ = visible;
    if (wnd_)
        ShowWindow(wnd_, visible ? SW_SHOW : SW_HIDE);
}

void TWinControl::Invalidate() {
    if (wnd_)
        InvalidateRect(wnd_, nullptr, FALSE);
}

void TWinControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (wnd_)
        EnableWindow(wnd_, enabled);
}

// ---- Keyboard focus ----

bool TWinControl::CanFocus() const {
    if (!IsFocusable())
        return false;
    // The form's own visibility is not asked: a control of a form about to be shown may be chosen.
    for (const TWinControl *c = this; c->parent_; c = c->parent_)
        if (!c->visible_ || !c->enabled_)
            return false;
    return true;
}

// Inside a form the request goes to the form, which keeps track of its active control. Only a
// control without one turns to Windows directly.
void TWinControl::SetFocus() {
    if (TForm *form = parent_ ? GetParentForm(this) : nullptr) {
        form->SetActiveControl(this);
        return;
    }
    if (CanFocus())
        ::SetFocus(Handle());
}

namespace {

std::vector<TWinControl *> WindowedChildrenInTabOrder(const std::vector<TControl *> &controls) {
    std::vector<TWinControl *> children;
    for (TControl *c : controls)
        if (c->IsWindowed())
            children.push_back(static_cast<TWinControl *>(c));
    // The sort must be stable: controls with equal TabOrder values keep the order in which they
    // were inserted.
    std::stable_sort(children.begin(), children.end(),
                     [](const TWinControl *a, const TWinControl *b) { return a->TabOrder < b->TabOrder; });
    return children;
}

} // namespace

// Lists each control directly before its own children. A panel A holding A1 and A2, followed by a
// sibling B, gives A, A1, A2, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl *> &list) const {
    for (TWinControl *c : WindowedChildrenInTabOrder(controls_)) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl *TWinControl::FindNextControl(TWinControl *current, bool forward, bool checkTabStop,
                                          bool childrenOnly) const {
    std::vector<TWinControl *> list;
    if (childrenOnly)
        list = WindowedChildrenInTabOrder(controls_);
    else
        GetTabOrderList(list);
    const int n = static_cast<int>(list.size());
    const auto found = std::find(list.begin(), list.end(), current);
    // When current is not in the list the search starts just outside it: from -1 the first step
    // forward reaches index 0, and from n the first step back reaches n - 1.
    const int start = found != list.end() ? static_cast<int>(found - list.begin()) : forward ? -1 : n;
    for (int step = 1; step <= n; ++step) {
        // Adding n before the second remainder keeps the index from going negative. With n = 4,
        // one step back from 0 gives -1 % 4 = -1, then 3, the last control. An empty list never
        // gets here, so there is no division by zero.
        TWinControl *c = list[((start + (forward ? step : -step)) % n + n) % n];
        // After a full round the search is back at its start: current itself is not offered as the
        // next control, and the result is null.
        if (c == current)
            break;
        if (c->CanFocus() && (!checkTabStop || c->TabStop))
            return c;
    }
    return nullptr;
}

bool TWinControl::DialogKey(WORD, TShiftState) { return false; }

bool TWinControl::DialogChar(WORD) { return false; }

void TWinControl::ActiveChanged(TWinControl *) {}

void TWinControl::FocusIn() {
    if (TForm *form = parent_ ? GetParentForm(this) : nullptr)
        form->ControlFocused(this);
    DoEnter();
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

LRESULT CALLBACK TWinControl::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lParam);
        auto *self = static_cast<TWinControl *>(cs->lpCreateParams);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->wnd_ = wnd;
    }
    // Some messages, such as WM_GETMINMAXINFO for a top-level window, arrive before WM_NCCREATE,
    // when no object is attached yet.
    auto *self = reinterpret_cast<TWinControl *>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    // This is the last message a window gets. It is handled before the test of destroying_, so
    // that wnd_ is cleared for a control in its destructor too.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        self->wnd_ = nullptr;
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }
    if (self->destroying_)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    try {
        return self->WndProc(msg, wParam, lParam);
    } catch (...) {
        // No C++ exception may cross the system's frames (HandleCallbackException throws nothing).
        HandleCallbackException(self, std::current_exception());
        return 0;
    }
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(wnd_, msg, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (RunAccessibleDefaultAction(this, msg, wParam))
        return 0;
    switch (msg) {
    case WM_GETOBJECT:
        // A screen reader asks for the client area: the windowless controls are listed in it.
        if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT)
            if (const LRESULT object = AccessibleClientObject(this, wParam))
                return object;
        // A UI Automation client asks for the window's root (only a window with a live control).
        if (const LRESULT root = AutomationRootObject(this, wParam, lParam))
            return root;
        break;
    case WM_DESTROY:
        ReleaseAutomation(this);
        break;
    case WM_PAINT:
        PaintHandler();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        if (MouseHandler(msg, wParam, lParam))
            return 0;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // A release also goes on to the default processing: the right button's release is what
        // becomes WM_CONTEXTMENU there.
        MouseHandler(msg, wParam, lParam);
        break;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the mouse. The press in progress is dropped only when
        // that is another window or none.
        if (reinterpret_cast<HWND>(lParam) != wnd_) {
            capture_ = nullptr;
            clicked_ = nullptr;
        }
        break;
    case WM_SETFOCUS:
        FocusIn();
        break;
    case WM_KILLFOCUS:
        DoExit();
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        // A standard child reports to us, or asks for its colours; its object handles it.
        HWND from = msg == WM_NOTIFY ? reinterpret_cast<NMHDR *>(lParam)->hwndFrom : reinterpret_cast<HWND>(lParam);
        for (TControl *c : controls_) {
            auto *child = c->IsWindowed() ? static_cast<TWinControl *>(c) : nullptr;
            // The test that from is not null matters: a menu's WM_COMMAND has a null lParam and
            // would otherwise match a child that has no window yet. Adding CN_BASE lets the child
            // tell a message handed back by its parent from the same message sent to the child
            // itself.
            if (child && child->wnd_ == from && from && !child->destroying_)
                return child->WndProc(msg + CN_BASE, wParam, lParam);
        }
        break;
    }
    }
    return DefaultHandler(msg, wParam, lParam);
}

void TWinControl::PaintWindow(HDC dc, const RECT &update) {
    TGdiHandle<HBRUSH> brush(CreateSolidBrush(ColorToRGB(Color)));
    FillRect(dc, &update, brush.get());
}

void TWinControl::PaintControls(HDC dc, const RECT &update) {
    for (TControl *c : controls_) {
        if (c->IsWindowed() || !c->Visible())
            continue;
        RECT bounds = c->BoundsRect().ToRECT(), common;
        if (!IntersectRect(&common, &bounds, &update))
            continue;
        // The origin and the clip must be back in place before the next control. Otherwise the
        // offsets would add up, and after a control at Left 10 one at Left 30 would be drawn at
        // 40.
        TSavedDc saved(dc);
        OffsetViewportOrgEx(dc, c->Left(), c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        // The cast is unchecked: each control in the list that is not windowed has to be a
        // TGraphicControl.
        static_cast<TGraphicControl *>(c)->PaintTo(dc);
    }
}

namespace {

// BeginPaint and its EndPaint, also when the painting throws.
class TPaintDc {
public:
    explicit TPaintDc(HWND wnd) : wnd_(wnd), dc_(BeginPaint(wnd, &ps_)) {}
    ~TPaintDc() { EndPaint(wnd_, &ps_); }
    TPaintDc(const TPaintDc &) = delete;
    TPaintDc &operator=(const TPaintDc &) = delete;
    HDC get() const { return dc_; }
    const RECT &Update() const { return ps_.rcPaint; }

private:
    HWND wnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

} // namespace

void TWinControl::PaintHandler() {
    TPaintDc paint(wnd_);
    const HDC dc = paint.get();
    const RECT &update = paint.Update();
    // The first paint of a window just shown has nothing on the screen to flicker over: it is drawn
    // straight, sparing an off-screen bitmap of fresh memory (a megabyte at 200 %) at start.
    const bool first = !painted_;
    painted_ = true;
    if (!doubleBuffered_ || first) {
        PaintWindow(dc, update);
        PaintControls(dc, update);
        return;
    }
    // Compose the damaged area off screen and copy it once.
    RECT client;
    GetClientRect(wnd_, &client);
    TMemoryDc memory(CreateCompatibleDC(dc));
    // The bitmap is made to match the window's DC, not the memory DC, since a new memory DC holds
    // a monochrome bitmap and would yield another one. It has the size of the whole client area,
    // so the drawing uses the same coordinates as on screen.
    TGdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)));
    {
        TSelection select(memory.get(), bitmap.get());
        IntersectClipRect(memory.get(), update.left, update.top, update.right, update.bottom);
        PaintWindow(memory.get(), update);
        PaintControls(memory.get(), update);
        BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top, memory.get(),
               update.left, update.top, SRCCOPY);
    } // deselect, then the DC, then the bitmap
    // Locals are destroyed in reverse order, which would take the bitmap before the DC; the
    // explicit reset turns that around.
    memory.reset();
}

namespace {

TShiftState ShiftFromKeys(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT)
        s |= ssShift;
    if (keys & MK_CONTROL)
        s |= ssCtrl;
    if (keys & MK_LBUTTON)
        s |= ssLeft;
    if (keys & MK_RBUTTON)
        s |= ssRight;
    if (keys & MK_MBUTTON)
        s |= ssMiddle;
    // The mouse message's key flags have no bit for Alt, so its state is asked for separately; a
    // negative value means that the key is down.
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    return s;
}

} // namespace

// Routes the mouse to the windowless child under it, capturing the mouse while a button is
// held so that moves and the release reach the control that got the press. A left press
// and release on the same control (not the second press of a double-click) is a click,
// fired before the release handling, as the click of any control is.
bool TWinControl::MouseHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed: while the mouse is captured it can be left of or above the
    // window, and an unsigned reading would turn -5 into 65531.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    TShiftState shift = ShiftFromKeys(wParam);
    TMouseButton button = TMouseButton::mbLeft;
    bool down = false, up = false, dbl = false;
    switch (msg) {
    case WM_LBUTTONDBLCLK:
        dbl = true;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        down = true;
        break;
    case WM_RBUTTONDBLCLK:
        dbl = true;
        [[fallthrough]];
    case WM_RBUTTONDOWN:
        down = true;
        button = TMouseButton::mbRight;
        break;
    case WM_MBUTTONDBLCLK:
        dbl = true;
        [[fallthrough]];
    case WM_MBUTTONDOWN:
        down = true;
        button = TMouseButton::mbMiddle;
        break;
    case WM_LBUTTONUP:
        up = true;
        break;
    case WM_RBUTTONUP:
        up = true;
        button = TMouseButton::mbRight;
        break;
    case WM_MBUTTONUP:
        up = true;
        button = TMouseButton::mbMiddle;
        break;
    default:
        break;
    }
    if (dbl)
        shift |= ssDouble;
    const bool left = button == TMouseButton::mbLeft;

    if (down) {
        // While one button is held, a press of another goes to the control that has the capture,
        // wherever the pointer is.
        TControl *target = capture_ ? capture_ : ControlAtPos(x, y);
        if (target) {
            capture_ = target;
            SetCapture(wnd_);
            if (left)
                clicked_ = dbl ? nullptr : target;
            target->MouseDown(button, shift, x - target->Left(), y - target->Top());
        } else {
            if (left)
                selfClicked_ = !dbl;
            WindowMouseDown(button, shift, x, y);
        }
        return true;
    }
    if (up) {
        if (TControl *target = capture_) {
            const int cx = x - target->Left(), cy = y - target->Top();
            // Decided before the capture is released, because ReleaseCapture brings
            // WM_CAPTURECHANGED, whose handling clears clicked_. The release must also lie within
            // the control: at 80 by 25, cx runs from 0 to 79 and cy from 0 to 24.
            const bool click = left && clicked_ == target && cx >= 0 && cx < target->Width() && cy >= 0 &&
                               cy < target->Height();
            if (left)
                clicked_ = nullptr;
            // Let go of the mouse before the click, so that a handler that throws leaves no
            // capture behind.
            if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
                // wParam lists the buttons that are still down. With left and right both held,
                // releasing the left one keeps the capture, and the control still gets the release
                // of the right one.
                capture_ = nullptr;
                if (GetCapture() == wnd_)
                    ReleaseCapture();
            }
            if (click) {
                try {
                    target->Click();
                } catch (...) {
                    // The release still reaches the control, so that nothing stays pressed.
                    target->MouseUp(button, shift, cx, cy);
                    throw;
                }
            }
            target->MouseUp(button, shift, cx, cy);
        } else {
            if (left && selfClicked_) {
                selfClicked_ = false;
                RECT client;
                GetClientRect(wnd_, &client);
                POINT pt{x, y};
                if (PtInRect(&client, pt))
                    WindowClick();
            }
            WindowMouseUp(button, shift, x, y);
        }
        return true;
    }
    // Moves reach a windowless control only while it has the capture; any other move is reported
    // as unhandled and goes on to the default processing.
    if (capture_) {
        capture_->MouseMove(shift, x - capture_->Left(), y - capture_->Top());
        return true;
    }
    return false;
}

void TWinControl::WindowClick() { Click(); }

// ---- TStdControl ----

namespace {

// Windows identifies a subclass by its procedure and this number together, so setting and removing
// it must use the same pair.
constexpr UINT_PTR kSubclassId = 1;

// The standard controls come from the common-controls library (version 6 where the manifest asks
// for it); it is loaded with the first of them, and its subclassing functions with it.
struct TCommonControls {
    decltype(&::SetWindowSubclass) SetWindowSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) RemoveWindowSubclass = nullptr;
    decltype(&::DefSubclassProc) DefSubclassProc = nullptr;
};

// The lookup runs once, at the first call, and its result is kept for the life of the program.
// CreateHandle tests the pointers for null before the first window is subclassed.
const TCommonControls &CommonControls() {
    static const TCommonControls functions = [] {
        TCommonControls f;
        f.SetWindowSubclass = CommonControlsFunction<decltype(f.SetWindowSubclass)>("SetWindowSubclass");
        f.RemoveWindowSubclass = CommonControlsFunction<decltype(f.RemoveWindowSubclass)>("RemoveWindowSubclass");
        f.DefSubclassProc = CommonControlsFunction<decltype(f.DefSubclassProc)>("DefSubclassProc");
        return f;
    }();
    return functions;
}

} // namespace

TStdControl::TStdControl(TComponent *owner) : TWinControl(owner) {}

// The window goes before the font and the brush it uses.
TStdControl::~TStdControl() {
    // From here on SubclassProc sends messages straight to the default procedure, so no virtual
    // method or event runs on the half-destroyed object. The base destructor's own DestroyHandle
    // then finds no window left.
    destroying_ = true;
    DestroyHandle();
}

void TStdControl::CreateHandle() {
    const TCommonControls &common = CommonControls();
    // Without the library's subclassing the control could not be driven: it is not made, as when
    // Windows refuses a window.
    if (!common.SetWindowSubclass || !common.RemoveWindowSubclass || !common.DefSubclassProc)
        return;
    TCreateParams params;
    CreateParams(params);
    HWND wnd =
        CreateWindowExA(params.ExStyle, params.ClassName, text_.c_str(), params.Style, params.X, params.Y, params.Width,
                        params.Height, params.WndParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!wnd)
        return;
    // The window class is the system's, so the object cannot be attached through a creation
    // parameter; it is tied to the window here, and messages sent during creation do not reach
    // WndProc. FontChanged comes last because it does nothing while wnd_ is null.
    wnd_ = wnd;
    common.SetWindowSubclass(wnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    FontChanged();
}

void TStdControl::FontChanged() {
    if (!wnd_)
        return;
    // A window uses the font handle it is given without copying it. The new font is therefore sent
    // first, and only then does the assignment to font_ free the old one; the other way round the
    // control would hold a deleted font for a moment.
    TGdiHandle<HFONT> font(CreateFontHandle(Font));
    SendMessageA(wnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

LRESULT CALLBACK TStdControl::SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto *self = reinterpret_cast<TStdControl *>(data);
    const TCommonControls &common = CommonControls();
    // These windows never pass through WindowProc, so the end of the window is recorded here: the
    // subclass comes off and wnd_ is cleared before the message goes on.
    if (msg == WM_NCDESTROY) {
        common.RemoveWindowSubclass(wnd, SubclassProc, kSubclassId);
        self->wnd_ = nullptr;
        return common.DefSubclassProc(wnd, msg, wParam, lParam);
    }
    if (self->destroying_)
        return common.DefSubclassProc(wnd, msg, wParam, lParam);
    try {
        return self->WndProc(msg, wParam, lParam);
    } catch (...) {
        HandleCallbackException(self, std::current_exception());
        return 0;
    }
}

// Replaces the DefWindowProcA of the base class, so that unhandled messages reach the standard
// control's own procedure; without that an edit or a button would neither draw nor work.
LRESULT TStdControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CommonControls().DefSubclassProc(wnd_, msg, wParam, lParam);
}

// The control's own procedure does everything but what is listed here; what the parent hands
// back never reaches it.
LRESULT TStdControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETOBJECT:
        if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT && !AccessibleLabel.empty())
            if (const LRESULT object = LabelledClientObject(wnd_, wParam, AccessibleLabel))
                return object;
        break;
    // Focus messages still go on to the default handler after the events, since the standard
    // control needs them itself, for its caret for example.
    case WM_SETFOCUS:
        FocusIn();
        break;
    case WM_KILLFOCUS:
        DoExit();
        break;
    case CN_COMMAND:
        Notification(HIWORD(wParam));
        return 0;
    case CN_NOTIFY:
        return 0;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(ControlColor(reinterpret_cast<HDC>(wParam)));
    }
    return DefaultHandler(msg, wParam, lParam);
}

HBRUSH TStdControl::ControlColor(HDC dc) {
    // The system paints with the returned brush after this call and does not free it. It is
    // therefore kept in brush_ and replaced only when Color changes.
    if (!brush_ || brushColor_ != Color) {
        brush_.reset(CreateSolidBrush(ColorToRGB(Color)));
        brushColor_ = Color;
    }
    SetTextColor(dc, ColorToRGB(Font.Color));
    SetBkColor(dc, ColorToRGB(Color));
    return brush_.get();
}

String TStdControl::ControlText() const {
    if (!wnd_)
        return text_;
    // One character more than the length leaves room for the terminating zero, and the second
    // resize cuts to what was really copied. For "abc" the buffer has 4 characters and the result
    // 3; an empty control gives "".
    String text(static_cast<std::size_t>(GetWindowTextLengthA(wnd_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(wnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TStdControl::SetControlText(const String &text) {
    // Kept even when there is no window, because CreateHandle passes text_ as the initial text.
    text_ = text;
    if (wnd_)
        SetWindowTextA(wnd_, text.c_str());
}

// ---- TCustomControl ----

LRESULT TCustomControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(wParam);
        // KeyDown takes the key by reference: a handler that sets it to 0 has used it up.
        // Otherwise the message goes on to the default processing, which Alt+F4 among others
        // depends on.
        KeyDown(key, KeyboardShiftState());
        if (key == 0)
            return 0;
        break;
    }
    case WM_LBUTTONDBLCLK:
        // The message still goes on to the base class, so the same press also arrives there as a
        // mouse press with ssDouble.
        DblClick();
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TCustomControl::KeyDown(WORD &key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TCustomControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomControl::PaintWindow(HDC dc, const RECT &) {
    // The update rectangle can be ignored because the DC is already clipped to the damaged area.
    // The loan ends before the windowless children are painted.
    TCanvasLoan loan(canvas_, dc);
    Paint();
}

// Only the first single ampersand counts, and key must be the upper-case character. In "R&&D &Go"
// the doubled one is skipped and G is compared. Testing i + 1 against the size ignores an
// ampersand at the end and copes with an empty caption.
bool IsAccel(WORD key, const String &caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return std::toupper(static_cast<unsigned char>(caption[i + 1])) == key;
        ++i; // "&&"
    }
    return false;
}

TWinControl *TWinControl::FindControlOf(HWND wnd) const {
    // Without the test for null, a null wnd would match the first control that has no window yet.
    if (wnd && wnd == wnd_)
        return const_cast<TWinControl *>(this);
    for (TControl *c : controls_)
        if (c->IsWindowed())
            if (TWinControl *found = static_cast<TWinControl *>(c)->FindControlOf(wnd))
                return found;
    return nullptr;
}

// Our own windows carry their object; a standard control is found among the controls of the
// window at the root of its parents.
TWinControl *FindControl(HWND wnd) {
    // The user data is read as an object only when the window has our procedure: other windows may
    // keep anything there.
    auto ours = [](HWND w) {
        return w && GetWindowLongPtrA(w, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TWinControl::WindowProc)
                   ? reinterpret_cast<TWinControl *>(GetWindowLongPtrA(w, GWLP_USERDATA))
                   : nullptr;
    };
    if (TWinControl *control = ours(wnd))
        return control;
    // A standard control has the subclass procedure instead, so its object is searched for by
    // handle, starting from the top-level window. The result is null when that window is not ours.
    TWinControl *root = ours(GetAncestor(wnd, GA_ROOT));
    return root ? root->FindControlOf(wnd) : nullptr;
}
