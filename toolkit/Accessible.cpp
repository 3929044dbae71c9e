/*
 * Lets screen readers see controls that are drawn inside a window without being windows
 * themselves, by way of IAccessible objects. A request enters at AccessibleClientObject or
 * LabelledClientObject, which build an object, hand it to the asking process and drop their own
 * reference. An object for a window area or a drawn control keeps just a window handle and a child
 * number and looks the control up when it is asked, so the numbering made by AccessibleControls
 * underlies names, hit-testing, events and actions alike. Default actions come back as a posted
 * message: PostAccessibleDefaultAction queues it, and RunAccessibleDefaultAction carries it out in
 * the window that receives it.
 */
#include "Accessible.h"

#include "SystemLibrary.h"

#include <oleacc.h>

#include <vector>

namespace {

// The published identifiers, defined here so that the programs do not carry the system's whole table.
const IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The default action runs from the message loop, not inside the screen reader's call: a key's action
// may open a modal dialog, which would hold the caller until it closes.
const UINT kDoDefaultAction = RegisterWindowMessageA("TWinControl.AccessibleDefaultAction");

// oleacc and oleaut32 are bound when a screen reader first asks: a program linked to them would load
// them at every start.
BSTR AllocString(const wchar_t *text, UINT length) {
    using TSysAllocStringLen = BSTR(WINAPI *)(const OLECHAR *, UINT);
    // Looked up on the first call and kept, a failed lookup included: without the function every
    // later call returns null too.
    static const auto allocate = SystemFunction<TSysAllocStringLen>("oleaut32.dll", "SysAllocStringLen");
    return allocate ? allocate(text, length) : nullptr;
}

void Empty(VARIANT *v) {
    v->vt = VT_EMPTY; // what VariantInit does
}

} // namespace

// Converts from the ANSI code page in two passes, the first only to count the wide characters. An
// empty text gives an empty string that is still allocated; null means that the allocation failed.
// The receiver frees the result, as with any BSTR.
BSTR AccessibleString(const String &text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // A null source makes SysAllocStringLen reserve the length without filling it, and it adds the
    // terminator itself. "Copy" gives n = 4, and the second pass writes those four characters in
    // place.
    BSTR result = AllocString(nullptr, static_cast<UINT>(n > 0 ? n : 0));
    if (result && n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result, n);
    return result;
}

namespace {

BSTR Text(const String &text) { return AccessibleString(text); }

// The common ending of the string properties: an empty text is S_FALSE with a null string, which
// tells the reader that the property does not exist, while a text that could not be allocated is
// an error.
HRESULT Answer(const String &text, BSTR *out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (text.empty())
        return S_FALSE;
    *out = Text(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// What the two kinds of objects share: their counted life and the interfaces they answer for.
class TAccessibleBase : public IAccessible {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (!out)
            return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown in a single line, so one
        // pointer serves all three identifiers.
        if (IsEqualIID(riid, kUnknown) || IsEqualIID(riid, kDispatch) || IsEqualIID(riid, kAccessible)) {
            *out = static_cast<IAccessible *>(this);
            // The pointer handed out carries a reference of its own, which the receiver releases.
            AddRef();
            return S_OK;
        }
        // Anything else is left to the derived class, which may have more to offer, as
        // TLabelledObject does through its proxy.
        return OtherInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object, and refs_ with it, is gone after the
        // delete.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // Protected, so that outside code cannot delete an object directly or put one on the stack; it
    // ends through Release.
    virtual ~TAccessibleBase() = default;
    virtual HRESULT OtherInterface(REFIID, void **out) {
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at 1 for whoever creates the object. An object written straight to an out parameter
    // passes that reference on to the caller, so no AddRef follows there; a creator that keeps
    // nothing must call Release.
    LONG refs_ = 1;
};

// One object: the client area of a window (Child 0) or one of its listed windowless controls.
class TAccessibleObject final : public TAccessibleBase {
public:
    // Takes a handle and a number instead of a control pointer: a reader may hold the object long
    // after the control is gone, and the lookup then fails where a pointer would dangle.
    TAccessibleObject(HWND wnd, long child) : wnd_(wnd), child_(child) {}

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                                     UINT *) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!Window())
            return E_FAIL;
        // The client area lies inside the system's object for the whole window, so that one is its
        // parent; the parent of a windowless control is the client object, number 0.
        if (child_ == 0) {
            using TFromWindow = HRESULT(WINAPI *)(HWND, DWORD, REFIID, void **);
            static const auto fromWindow = SystemFunction<TFromWindow>("oleacc.dll", "AccessibleObjectFromWindow");
            return fromWindow ? fromWindow(wnd_, static_cast<DWORD>(OBJID_WINDOW), kDispatch,
                                           reinterpret_cast<void **>(parent))
                              : E_FAIL;
        }
        *parent = new TAccessibleObject(wnd_, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        TWinControl *window = Window();
        if (!window)
            return E_FAIL;
        // The client object counts its listed controls and then its visible child windows, in the
        // same order that get_accChild numbers them. A control's object counts its items.
        if (child_ == 0)
            *count = static_cast<long>(AccessibleControls(window).size() + ChildWindows().size());
        else if (TControl *control = Control())
            *count = control->AccessibleItemCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Window())
            return E_FAIL;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        // Numbers 1 to listed are windowless controls and the following ones child windows. With 3
        // controls and 2 windows, child 4 is the first window: 4 - 3 - 1 = index 0.
        const long listed = static_cast<long>(AccessibleControls(Window()).size());
        if (child_ == 0 && child.lVal >= 1 && child.lVal <= listed) {
            *out = new TAccessibleObject(wnd_, child.lVal);
            return S_OK;
        }
        // After the windowless controls, the child windows: each is its own object, the system's.
        const std::vector<HWND> windows = child_ == 0 ? ChildWindows() : std::vector<HWND>();
        if (child.lVal > listed && child.lVal <= listed + static_cast<long>(windows.size()))
            return WindowObject(windows[child.lVal - listed - 1], out);
        // S_FALSE with a null object tells the reader to go on asking this object about that
        // number; it is the answer for a control's items and for the object itself.
        return Target(child).Known() ? S_FALSE : E_INVALIDARG; // a simple child has no object
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
        const TTarget t = Target(child);
        if (!t.Known())
            return Fail(name);
        // No control means a plain client area, which takes the window's own text as its name. The
        // text is read as wide characters, so it skips the conversion in AccessibleString.
        if (!t.control) {
            // The length leaves out the terminator, hence the buffer of n + 1; only the n
            // characters go into the answer.
            const int n = GetWindowTextLengthW(wnd_);
            std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
            GetWindowTextW(wnd_, text.data(), n + 1);
            if (!name)
                return E_POINTER;
            *name = n > 0 ? AllocString(text.data(), static_cast<UINT>(n)) : nullptr;
            return *name ? S_OK : S_FALSE;
        }
        // Items count from 1 here, since 0 stands for the control itself, but AccessibleItemName
        // counts from 0.
        return Answer(t.item ? t.control->AccessibleItemName(t.item - 1) : t.control->AccessibleName(), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
        const TTarget t = Target(child);
        if (!t.Known())
            return Fail(value);
        // Only a control has a value. For one of its items or a plain client area the empty text
        // turns into S_FALSE.
        return Answer(t.control && !t.item ? t.control->AccessibleValue() : String(), value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *text) override {
        return Target(child).Known() ? Answer(String(), text) : Fail(text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
        const TTarget t = Target(child);
        if (!role)
            return E_POINTER;
        // Emptied before the child is checked, so that the caller can clear the variant even after
        // an error.
        Empty(role);
        if (!t.Known())
            return E_INVALIDARG;
        role->vt = VT_I4;
        // The order matters: the item test needs a control, and a window that describes itself has
        // one, so it reports its own role and not the general client role.
        role->lVal = !t.control ? ROLE_SYSTEM_CLIENT : t.item ? ROLE_SYSTEM_STATICTEXT : t.control->AccessibleRole();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override {
        const TTarget t = Target(child);
        if (!state)
            return E_POINTER;
        Empty(state);
        if (!t.Known())
            return E_INVALIDARG;
        state->vt = VT_I4;
        // The keyboard focus belongs to windows, so a plain client area works its state out from
        // GetFocus, while a control states its own. Items are read-only text.
        state->lVal = !t.control ? (GetFocus() == wnd_ ? STATE_SYSTEM_FOCUSED : 0) | STATE_SYSTEM_FOCUSABLE
                      : t.item   ? STATE_SYSTEM_READONLY
                                 : t.control->AccessibleState();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
        return Target(child).Known() ? Answer(String(), help) : Fail(help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT, long *topic) override {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override {
        const TTarget t = Target(child);
        if (!t.Known())
            return Fail(shortcut);
        return Answer(t.control && !t.item ? t.control->AccessibleShortcut() : String(), shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override {
        if (!focus)
            return E_POINTER;
        Empty(focus);
        // Only the client object can report the focus, and it names itself: a windowless control
        // on it is not singled out here.
        if (child_ == 0 && GetFocus() == wnd_) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override {
        if (!selection)
            return E_POINTER;
        Empty(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override {
        const TTarget t = Target(child);
        if (!t.Known())
            return Fail(action);
        return Answer(t.control && !t.item ? t.control->AccessibleDefaultAction() : String(), action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        const TTarget t = Target(child);
        if (!t.Known())
            return E_INVALIDARG;
        RECT r{};
        // BoundsRect is relative to the parent's client area, which for a windowless control is
        // wnd_. For the window's own control it would be relative to another window, so the client
        // rectangle is used there. An item has no rectangle of its own and gets that of its
        // control.
        if (t.control && !t.self)
            r = t.control->BoundsRect().ToRECT();
        else
            GetClientRect(wnd_, &r);
        // Only the corner is converted to screen coordinates; the size is the same in both
        // systems.
        POINT origin{r.left, r.top};
        ClientToScreen(wnd_, &origin);
        *left = origin.x;
        *top = origin.y;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT *end) override {
        if (end)
            Empty(end);
        return E_NOTIMPL;
    }
    // Works from the top down: child windows, then windowless controls, then the client area
    // itself. S_FALSE means that the point lies outside this object.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *hit) override {
        if (!hit)
            return E_POINTER;
        Empty(hit);
        TWinControl *window = Window();
        if (!window)
            return E_FAIL;
        POINT p{x, y};
        ScreenToClient(wnd_, &p);
        RECT client{};
        GetClientRect(wnd_, &client);
        // A control's object answers only for itself: a point over one of its items still gives
        // CHILDID_SELF.
        if (child_ != 0) {
            TControl *control = Control();
            const RECT r = control ? control->BoundsRect().ToRECT() : RECT{};
            if (!control || !PtInRect(&r, p))
                return S_FALSE;
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
            return S_OK;
        }
        if (!PtInRect(&client, p))
            return S_FALSE;
        for (HWND child : ChildWindows()) { // the child windows lie above the windowless controls
            RECT r{};
            GetWindowRect(child, &r);
            // Mapping both corners in one call turns the screen rectangle into client coordinates,
            // the system that p is already in.
            MapWindowPoints(nullptr, wnd_, reinterpret_cast<POINT *>(&r), 2);
            if (PtInRect(&r, p)) {
                IDispatch *object = nullptr;
                if (WindowObject(child, &object) != S_OK)
                    return E_FAIL;
                hit->vt = VT_DISPATCH;
                hit->pdispVal = object;
                return S_OK;
            }
        }
        // Position 0 means that no control was hit, which is why the number can serve as the
        // condition.
        if (const long at = AccessibleControlAt(wnd_, p)) {
            hit->vt = VT_DISPATCH;
            hit->pdispVal = new TAccessibleObject(wnd_, at);
            return S_OK;
        }
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const TTarget t = Target(child);
        if (!t.Known())
            return E_INVALIDARG;
        // Items and a plain client area have no action, and neither has a control whose action has
        // no name.
        if (!t.control || t.item || t.control->AccessibleDefaultAction().empty())
            return DISP_E_MEMBERNOTFOUND;
        // Only queued, so S_OK does not mean that the action has run.
        PostAccessibleDefaultAction(t.control);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // What a call is about: the window's client area (control null), a control, or an item of it.
    struct TTarget {
        // Stays false for a child that is not a number, is out of range, or belongs to a window
        // that is gone. The other fields count only when this is true.
        bool known = false;
        bool self = false; // the window's own control
        TControl *control = nullptr;
        int item = 0; // 1 and up: the control's items
        bool Known() const { return known; }
    };

    // Null once the window has been destroyed; the methods turn that into an error.
    TWinControl *Window() const { return AccessibleWindow(wnd_); }
    // The visible child windows of the window, in their order (the tab order).
    std::vector<HWND> ChildWindows() const {
        std::vector<HWND> windows;
        for (HWND child = GetWindow(wnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                windows.push_back(child);
        return windows;
    }
    // Asks the system for the child's whole-window object, so a child window brings its own frame,
    // client area and children with it.
    static HRESULT WindowObject(HWND child, IDispatch **out) {
        using TFromWindow = HRESULT(WINAPI *)(HWND, DWORD, REFIID, void **);
        static const auto fromWindow = SystemFunction<TFromWindow>("oleacc.dll", "AccessibleObjectFromWindow");
        return fromWindow && SUCCEEDED(fromWindow(child, static_cast<DWORD>(OBJID_WINDOW), kDispatch,
                                                  reinterpret_cast<void **>(out)))
                   ? S_OK
                   : E_FAIL;
    }
    TControl *Control() const { return AccessibleControl(wnd_, child_); }
    // On the client object a child number names a control; on a control's object, an item.
    TTarget Target(const VARIANT &child) const {
        TTarget t;
        if (child.vt != VT_I4 || !Window())
            return t;
        const long id = child.lVal;
        if (child_ == 0) {
            const std::vector<TControl *> listed = AccessibleControls(Window());
            if (id == CHILDID_SELF) {
                t.known = true;
                // A windowed control that describes itself (a memory slot) is its own client object.
                if (Window()->AccessibleRole() != 0) {
                    // With the control set, name, role, state and value come from it and no longer
                    // from the window.
                    t.control = Window();
                    t.self = true;
                }
            } else if (id >= 1 && id <= static_cast<long>(listed.size())) {
                t.known = true;
                t.control = listed[id - 1];
            }
            return t;
        }
        // A control with 3 items accepts 0 to 3, where 0 is the control itself. One that has since
        // been hidden or destroyed may no longer be found, and then no number is valid.
        t.control = Control();
        t.known = t.control && id >= 0 && id <= t.control->AccessibleItemCount();
        t.item = static_cast<int>(id);
        return t;
    }
    static HRESULT Fail(BSTR *out) {
        if (out)
            *out = nullptr;
        return E_INVALIDARG;
    }

    HWND wnd_;
    // 0 is the client area; from 1 up it is a position in the list of AccessibleControls as it
    // stands at the time of each call.
    long child_;
};

// A standard control's own object (the system's proxy) under the name of the label we draw beside it:
// a windowless label is no window, so the proxy finds no name of its own. All else is the proxy's.
class TLabelledObject final : public TAccessibleBase {
public:
    // Takes over the caller's reference to the proxy without an AddRef; the destructor releases
    // it.
    TLabelledObject(IAccessible *inner, const String &label, long role)
        : inner_(inner), label_(label), role_(role) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo **t) override { return inner_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR *n, UINT c, LCID l, DISPID *d) override {
        return inner_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS *p, VARIANT *v, EXCEPINFO *e,
                                     UINT *a) override {
        return inner_->Invoke(d, r, l, f, p, v, e, a);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **p) override { return inner_->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *n) override { return inner_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch **p) override { return inner_->get_accChild(c, p); }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT c, BSTR *name) override {
        // Only the control itself takes the label. Its parts, such as the entries of a list, have
        // other numbers and keep the names that the proxy gives them.
        if (c.vt == VT_I4 && c.lVal == CHILDID_SELF)
            return Answer(label_, name);
        return inner_->get_accName(c, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR *v) override { return inner_->get_accValue(c, v); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR *d) override { return inner_->get_accDescription(c, d); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT *r) override {
        // Role 0 leaves the answer to the proxy, as does a null out pointer.
        if (role_ != 0 && r && c.vt == VT_I4 && c.lVal == CHILDID_SELF) {
            r->vt = VT_I4;
            r->lVal = role_;
            return S_OK;
        }
        return inner_->get_accRole(c, r);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT *s) override { return inner_->get_accState(c, s); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR *h) override { return inner_->get_accHelp(c, h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *f, VARIANT c, long *t) override {
        return inner_->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR *k) override {
        return inner_->get_accKeyboardShortcut(c, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *f) override { return inner_->get_accFocus(f); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *s) override { return inner_->get_accSelection(s); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR *a) override {
        return inner_->get_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override { return inner_->accSelect(f, c); }
    HRESULT STDMETHODCALLTYPE accLocation(long *l, long *t, long *w, long *h, VARIANT c) override {
        return inner_->accLocation(l, t, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT *e) override { return inner_->accNavigate(d, s, e); }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *c) override { return inner_->accHitTest(x, y, c); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return inner_->accDoDefaultAction(c); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return inner_->put_accName(c, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return inner_->put_accValue(c, v); }

private:
    ~TLabelledObject() override { inner_->Release(); }
    // The proxy's other interfaces (IEnumVARIANT, ...).
    HRESULT OtherInterface(REFIID riid, void **out) override { return inner_->QueryInterface(riid, out); }
    IAccessible *inner_;
    String label_;
    long role_; // 0: the proxy's
};

using TLresultFromObject = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);

// LresultFromObject, which hands an object to the asking process; joins COM once for the program's life.
TLresultFromObject HandOver() {
    // CoInitialize also succeeds when the thread had joined before. Being static, the call is made
    // once, on the thread that first gets here.
    static const bool com = SUCCEEDED(CoInitialize(nullptr));
    (void)com;
    static const auto fromObject = SystemFunction<TLresultFromObject>("oleacc.dll", "LresultFromObject");
    return fromObject;
}

} // namespace

// The one place that decides which controls are seen and in what order. Numbers are positions in
// this list plus 1 and are not permanent: when the first of three controls is hidden, the second
// becomes number 1. A null window gives an empty list.
std::vector<TControl *> AccessibleControls(const TWinControl *window) {
    std::vector<TControl *> listed;
    if (window)
        for (TControl *control : window->Controls())
            if (!control->IsWindowed() && control->Visible() && control->AccessibleRole() != 0)
                listed.push_back(control);
    return listed;
}

TWinControl *AccessibleWindow(HWND wnd) { return IsWindow(wnd) ? FindControl(wnd) : nullptr; }

// Turns a number back into its control; 0, a number past the end and a window that is gone all
// give null.
TControl *AccessibleControl(HWND wnd, long child) {
    const std::vector<TControl *> listed = AccessibleControls(AccessibleWindow(wnd));
    return child >= 1 && child <= static_cast<long>(listed.size()) ? listed[child - 1] : nullptr;
}

long AccessibleControlAt(HWND wnd, POINT client) {
    const std::vector<TControl *> listed = AccessibleControls(AccessibleWindow(wnd));
    // Later controls are drawn over earlier ones, so the search runs backwards. The test comes
    // before the decrement, which lets the unsigned index stop at 0 without wrapping round.
    for (std::size_t i = listed.size(); i-- > 0;) { // the topmost first
        const RECT r = listed[i]->BoundsRect().ToRECT();
        if (PtInRect(&r, client))
            return static_cast<long>(i + 1);
    }
    return 0;
}

// Returns whether a message was posted. The control is sent as a number, not as a pointer, so
// nothing dangles if it is destroyed before the message arrives.
bool PostAccessibleDefaultAction(const TControl *control) {
    if (!control || control->AccessibleDefaultAction().empty())
        return false;
    // A windowed control gets the message itself, with 0 for "yourself"; a windowless one is
    // reached through its parent, with its child number.
    if (control->IsWindowed()) {
        auto *window = static_cast<const TWinControl *>(control);
        return window->HandleAllocated() &&
               PostMessageA(const_cast<TWinControl *>(window)->Handle(), kDoDefaultAction, 0, 0);
    }
    // A number other than 0 was found in the parent's list, so the parent exists and may be used
    // in the test below.
    const long id = AccessibleChildId(control);
    return id != 0 && control->Parent()->HandleAllocated() &&
           PostMessageA(control->Parent()->Handle(), kDoDefaultAction, static_cast<WPARAM>(id), 0);
}

// Returns 0 when there is nothing to describe or the system's function cannot be had. wParam must
// be the one that came with the window's request, as LresultFromObject needs it to pack the object
// for the asking process.
LRESULT AccessibleClientObject(TWinControl *control, WPARAM wParam) {
    if (AccessibleControls(control).empty() && control->AccessibleRole() == 0)
        return 0;
    const TLresultFromObject fromObject = HandOver();
    if (!fromObject)
        return 0;
    TAccessibleObject *object = new TAccessibleObject(control->Handle(), 0);
    const LRESULT result = fromObject(kAccessible, wParam, object);
    // LresultFromObject holds its own reference for as long as the reader needs the object.
    // Without this Release the creation reference would keep it alive for good.
    object->Release();
    // A negative result is an error code and must not be returned as if it were an object.
    return result > 0 ? result : 0;
}

bool RunAccessibleDefaultAction(TWinControl *control, UINT msg, WPARAM wParam) {
    if (msg != kDoDefaultAction)
        return false;
    // The list is built anew when the message arrives, so a number that has gone past its end in
    // the meantime does nothing.
    const std::vector<TControl *> listed = AccessibleControls(control);
    if (wParam == 0)
        control->DoAccessibleDefaultAction();
    else if (wParam <= listed.size())
        listed[wParam - 1]->DoAccessibleDefaultAction();
    // The message was ours even if no control was found for it, so it needs no further handling.
    return true;
}

// The inverse of AccessibleControl: the position plus 1, or 0 for a null control, one without a
// parent and one that is not listed, for example because it is hidden.
long AccessibleChildId(const TControl *control) {
    const std::vector<TControl *> listed = AccessibleControls(control ? control->Parent() : nullptr);
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i] == control)
            return static_cast<long>(i + 1);
    return 0;
}

// Tells listening readers about a change. They come back with the window and number given here, so
// the number has to match what AccessibleControl will find. A control that is not listed raises no
// event.
void NotifyAccessible(DWORD event, const TControl *control) {
    if (control && control->IsWindowed()) { // a windowed control that describes itself
        auto *window = static_cast<const TWinControl *>(control);
        if (window->HandleAllocated())
            NotifyWinEvent(event, const_cast<TWinControl *>(window)->Handle(), OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    // A null control gives 0 here, so the test below ends before the pointer is used.
    const long id = AccessibleChildId(control);
    if (id != 0 && control->Parent()->HandleAllocated())
        NotifyWinEvent(event, control->Parent()->Handle(), OBJID_CLIENT, id);
}

LRESULT LabelledClientObject(HWND wnd, WPARAM wParam, const String &label, long role) {
    using TStandardObject = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
    static const auto standard = SystemFunction<TStandardObject>("oleacc.dll", "CreateStdAccessibleObject");
    const TLresultFromObject fromObject = HandOver();
    IAccessible *inner = nullptr;
    // The proxy is created last, once all else is known to be in place, so leaving early has
    // nothing to release.
    if (label.empty() || !standard || !fromObject ||
        FAILED(standard(wnd, OBJID_CLIENT, kAccessible, reinterpret_cast<void **>(&inner))) || !inner)
        return 0;
    // From here on the wrapper owns the proxy: when its last reference goes, the proxy's is
    // released with it, also if the hand-over fails.
    TLabelledObject *object = new TLabelledObject(inner, label, role);
    const LRESULT result = fromObject(kAccessible, wParam, object);
    object->Release();
    return result > 0 ? result : 0;
}
