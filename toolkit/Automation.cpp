/*
 * Presents a window's windowless controls to UI Automation clients as a tree of three levels: the
 * window's root, its listed controls and the items of each control. An element holds just a window
 * handle, a child number and an item number, and looks the control up again whenever it is asked
 * something that depends on it. AutomationRootObject hands a root to the client that asks for one
 * and sets the flag without which the raising functions at the end do nothing. Clients then walk
 * the tree through Navigate, which makes new elements as it goes. System functions are looked up
 * by name at run time, and callers test the result before use.
 */
#include "Automation.h"

#include "Accessible.h"
#include "SystemLibrary.h"

#include "AutomationInterfaces.h"

#include <oleacc.h>

#include <vector>

namespace {

using namespace automation;

constexpr int kAppendRuntimeId = 3; // UiaAppendRuntimeId

const char kCore[] = "uiautomationcore.dll";

// Set once a client has been handed the root of a window: only then may events be worth raising.
bool served = false;

// Function must match the exported function's signature and calling convention exactly, because
// the lookup by name cannot check it.
template <typename Function> Function Core(const char *name) { return SystemFunction<Function>(kCore, name); }

// Strings made by AccessibleString come back here. SysFreeString accepts null, so callers may pass
// a string that could not be made.
void Free(BSTR text) {
    using TSysFreeString = void(WINAPI *)(BSTR);
    if (const auto release = SystemFunction<TSysFreeString>("oleaut32.dll", "SysFreeString"))
        release(text);
}

// The control type that stands for a role a control gives a screen reader.
long ControlType(long role) {
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return kButton;
    case ROLE_SYSTEM_STATICTEXT: return kText;
    case ROLE_SYSTEM_PROGRESSBAR: return kProgressBar;
    // A role without a case here reaches the client as a custom control, so a new role in a
    // control may need a line above.
    default: return kCustom;
    }
}

// One live control is enough to serve the window. The tree then holds all its listed controls,
// live or not, because the elements count through AccessibleControls and not through this test.
bool ServesAutomation(const TWinControl *window) {
    for (const TControl *control : AccessibleControls(window))
        if (control->AccessibleLive())
            return true;
    return false;
}

// One element: the window's root (child 0), one of its listed controls (child 1 and up), or an item
// of that control (item 1 and up).
class TAutomationElement final : public IRawElementProviderSimple,
                                 public IRawElementProviderFragment,
                                 public IRawElementProviderFragmentRoot,
                                 public IInvokeProvider {
public:
    // The reference count starts at 1 and belongs to whoever called new. Methods that return a new
    // element through an out parameter pass that reference on, so they make no AddRef call.
    TAutomationElement(HWND wnd, long child, int item) : wnd_(wnd), child_(child), item_(item) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The casts matter: each base has its own table of methods, so each interface needs its
        // own pointer. A request for IUnknown gets the same pointer as one for the simple
        // provider, since COM compares objects by that pointer.
        if (IsEqualIID(riid, kUnknown) || IsEqualIID(riid, kSimple))
            *out = static_cast<IRawElementProviderSimple *>(this);
        else if (IsEqualIID(riid, kFragment))
            *out = static_cast<IRawElementProviderFragment *>(this);
        else if (IsEqualIID(riid, kFragmentRoot) && child_ == 0)
            *out = static_cast<IRawElementProviderFragmentRoot *>(this);
        else if (IsEqualIID(riid, kInvoke) && Invokable())
            *out = static_cast<IInvokeProvider *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken from the decrement's result and kept in a local, since refs_ must not
        // be read once the object may have been deleted.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Alive())
            return kNotAvailable;
        // A pattern the element does not have is no error: the client gets S_OK and a null
        // pointer.
        if (pattern == kInvokePattern && Invokable()) {
            *out = static_cast<IInvokeProvider *>(this);
            AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT *value) override {
        if (!value)
            return E_POINTER;
        // An empty variant with S_OK means that this element has no value to give. The default
        // case, empty texts and several item properties below rely on it being set here.
        value->vt = VT_EMPTY;
        if (!Alive())
            return kNotAvailable;
        TControl *control = Control();
        if (!control) // the root: the window's own provider answers
            return S_OK;
        const bool item = item_ != 0;
        switch (id) {
        case kControlType:
            return Long(value, item ? kText : ControlType(control->AccessibleRole()));
        case kName:
            // Item numbers start at 1 because 0 means the control itself, while AccessibleItemName
            // counts from 0: item 3 reads index 2.
            return Text(value, item ? control->AccessibleItemName(item_ - 1) : control->AccessibleName());
        case kAcceleratorKey:
            return item ? S_OK : Text(value, control->AccessibleShortcut());
        case kAutomationId:
            return item ? S_OK : Text(value, control->Name);
        case kHasKeyboardFocus:
        case kIsKeyboardFocusable:
            return Bool(value, false);
        case kIsEnabled:
            // The state is that of the whole window; the control's own state is not consulted.
            return Bool(value, IsWindowEnabled(wnd_) != FALSE);
        case kIsInvokePatternAvailable:
            return Bool(value, Invokable());
        case kLiveSetting:
            return !item && control->AccessibleLive() ? Long(value, kPolite) : S_OK;
        default:
            return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        // Only the root stands for a real window. Controls and items answer null, which tells the
        // client that no window lies behind them.
        if (child_ != 0)
            return S_OK;
        if (!IsWindow(wnd_))
            return kNotAvailable;
        using THost = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
        const auto fromWindow = Core<THost>("UiaHostProviderFromHwnd");
        return fromWindow ? fromWindow(wnd_, host) : E_FAIL;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Alive())
            return kNotAvailable;
        const long controls = static_cast<long>(AccessibleControls(Window()).size());
        const int items = child_ != 0 ? Control()->AccessibleItemCount() : 0;
        // The value -1 means that there is nothing in that direction, as 0 is already the root.
        // Take 5 controls, the second with 3 items: from child 2, next is child 3 and last child
        // is item 3. From that item, next gives nothing and parent gives child 2.
        long child = -1;
        int item = 0;
        switch (direction) {
        case NavigateDirection_Parent:
            // The root leaves its parent null, since what lies above it belongs to the window's
            // own provider.
            if (child_ != 0)
                child = item_ != 0 ? child_ : 0;
            break;
        case NavigateDirection_NextSibling:
            if (item_ != 0 && item_ < items)
                child = child_, item = item_ + 1;
            else if (item_ == 0 && child_ != 0 && child_ < controls)
                child = child_ + 1;
            break;
        case NavigateDirection_PreviousSibling:
            if (item_ > 1)
                child = child_, item = item_ - 1;
            else if (item_ == 0 && child_ > 1)
                child = child_ - 1;
            break;
        case NavigateDirection_FirstChild:
        case NavigateDirection_LastChild: {
            const bool first = direction == NavigateDirection_FirstChild;
            if (child_ == 0 && controls > 0)
                child = first ? 1 : controls;
            else if (child_ != 0 && item_ == 0 && items > 0)
                child = child_, item = first ? 1 : items;
            break;
        }
        }
        if (child >= 0)
            *out = new TAutomationElement(wnd_, child, item);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        if (!Alive())
            return kNotAvailable;
        if (child_ == 0) // the window's own provider gives the root's
            return S_OK;
        using TCreate = SAFEARRAY *(WINAPI *)(VARTYPE, LONG, ULONG);
        using TPut = HRESULT(WINAPI *)(SAFEARRAY *, LONG *, void *);
        const auto create = SystemFunction<TCreate>("oleaut32.dll", "SafeArrayCreateVector");
        const auto put = SystemFunction<TPut>("oleaut32.dll", "SafeArrayPutElement");
        if (!create || !put || !(*id = create(VT_I4, 0, 3)))
            return E_OUTOFMEMORY;
        // Elements are made anew at each step, so clients need this id to see that two objects
        // stand for the same thing. Child 4 gives 3, 4, 0 and its second item 3, 4, 2. The leading
        // value asks the system to put its own part for the window in front, which keeps equal
        // numbers in two windows apart.
        int parts[3] = {kAppendRuntimeId, static_cast<int>(child_), item_};
        for (LONG i = 0; i < 3; ++i)
            put(*id, &i, &parts[i]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *rect) override {
        if (!rect)
            return E_POINTER;
        *rect = UiaRect{};
        if (!Alive())
            return kNotAvailable;
        TControl *control = Control();
        if (!control) // the window's own provider gives the root's
            return S_OK;
        // The bounds are in client coordinates and clients expect screen coordinates, so the
        // corner is converted and the size carried over. With the client area at 300, 400, a
        // control at 10, 20 is reported at 310, 420. An item reports the rectangle of its whole
        // control.
        const RECT r = control->BoundsRect().ToRECT();
        POINT origin{r.left, r.top};
        ClientToScreen(wnd_, &origin);
        *rect = UiaRect{static_cast<double>(origin.x), static_cast<double>(origin.y),
                        static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override {
        if (roots)
            *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; } // the keys take no focus
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot **root) override {
        if (!root)
            return E_POINTER;
        *root = nullptr;
        if (!Alive())
            return kNotAvailable;
        *root = new TAutomationElement(wnd_, 0, 0);
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Alive())
            return kNotAvailable;
        POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
        ScreenToClient(wnd_, &p);
        // A hit gives the control, never one of its items. A miss leaves the result null with
        // S_OK.
        if (const long at = AccessibleControlAt(wnd_, p))
            *out = new TAutomationElement(wnd_, at, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment **out) override {
        if (out)
            *out = nullptr; // the focus is the window itself
        return S_OK;
    }

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() override {
        if (!Alive())
            return kNotAvailable;
        // The action is only posted, so S_OK means that the request was accepted, not that the
        // action has run. The client is not held up while it runs from the window's message loop.
        return PostAccessibleDefaultAction(Control()) ? S_OK : kNotAvailable;
    }

private:
    // Private, so that an element can be ended only through Release and cannot be placed on the
    // stack.
    ~TAutomationElement() = default;

    TWinControl *Window() const { return AccessibleWindow(wnd_); }
    TControl *Control() const { return AccessibleControl(wnd_, child_); }
    // The window is there and, for a control or an item, so is what the element stands for.
    bool Alive() const {
        if (!Window())
            return false;
        if (child_ == 0)
            return true;
        TControl *control = Control();
        // Item 0 is the control itself and passes even when there are no items. If a display
        // shrinks from 4 lines to 2, an element for item 3 is gone, while one for item 2 lives on
        // and reads whatever that line now says.
        return control && item_ >= 0 && item_ <= control->AccessibleItemCount();
    }
    bool Invokable() const {
        // Items are ruled out here, and the root has no control, so only a listed control with a
        // default action can be invoked.
        TControl *control = item_ == 0 ? Control() : nullptr;
        return control && !control->AccessibleDefaultAction().empty();
    }
    static HRESULT Long(VARIANT *v, long n) {
        v->vt = VT_I4;
        v->lVal = n;
        return S_OK;
    }
    static HRESULT Bool(VARIANT *v, bool b) {
        v->vt = VT_BOOL;
        v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    static HRESULT Text(VARIANT *v, const String &text) {
        if (text.empty())
            return S_OK;
        v->bstrVal = AccessibleString(text);
        // The type is set only once the string exists, so a failure leaves the variant empty as
        // GetPropertyValue made it. On success the string belongs to the client.
        if (!v->bstrVal)
            return E_OUTOFMEMORY;
        v->vt = VT_BSTR;
        return S_OK;
    }

    LONG refs_ = 1;
    HWND wnd_;
    long child_;
    int item_;
};

} // namespace

// The caller owns the reference it gets and must release it. Null means that there is no control
// or that none of its listed controls is live.
IRawElementProviderSimple *AutomationRoot(TWinControl *control) {
    if (!control || !ServesAutomation(control))
        return nullptr;
    return new TAutomationElement(control->Handle(), 0, 0);
}

LRESULT AutomationRootObject(TWinControl *control, WPARAM wParam, LPARAM lParam) {
    // The object id is a signed 32-bit number, but lParam is wider in a 64-bit program and may
    // arrive without its sign extended. Cutting it to 32 bits first makes 0x00000000FFFFFFFF and a
    // full-width -1 compare alike.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != kRootObjectId || !ServesAutomation(control))
        return 0;
    using TReturn = LRESULT(WINAPI *)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *);
    const auto handOver = Core<TReturn>("UiaReturnRawElementProvider");
    if (!handOver)
        return 0;
    static const bool com = SUCCEEDED(CoInitialize(nullptr)); // once, for the program's life
    (void)com;
    IRawElementProviderSimple *root = AutomationRoot(control);
    const LRESULT result = handOver(control->Handle(), wParam, lParam, root);
    // The system takes its own reference while handing the root over, so only the one from
    // AutomationRoot is dropped here.
    root->Release();
    // One flag serves all windows and is never cleared, so after the first request events are
    // considered for each of them.
    served = true;
    return result;
}

void ReleaseAutomation(TWinControl *control) {
    if (!served || !control->HandleAllocated())
        return;
    using TReturn = LRESULT(WINAPI *)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *);
    // Zero parameters with a null provider tell the system that the window is going, so that it
    // lets go of what it holds for it. This has to be called while the handle still exists.
    if (const auto handOver = Core<TReturn>("UiaReturnRawElementProvider"))
        handOver(control->Handle(), 0, 0, nullptr);
}

namespace {

// A new element for control when a client may want to hear of it: one has asked for the window's
// provider and one listens now; null otherwise.
TAutomationElement *ElementToRaise(const TControl *control) {
    // The flag comes first, so that a program no client has asked costs one test per change.
    // Windowed controls are left out because elements stand for windowless children of the
    // parent's window.
    if (!served || !control || control->IsWindowed() || !control->Parent() || !control->Parent()->HandleAllocated())
        return nullptr;
    using TListening = BOOL(WINAPI *)();
    const auto listening = Core<TListening>("UiaClientsAreListening");
    const long id = AccessibleChildId(control);
    // An id of 0 must stop here: child 0 would make the element stand for the root, and the event
    // would seem to come from the window.
    if (!listening || !listening() || id == 0)
        return nullptr;
    return new TAutomationElement(control->Parent()->Handle(), id, 0);
}

} // namespace

// Called after the name has changed, since the new value is read from the control here. Nothing is
// raised when the string for it cannot be made.
void NotifyAutomationNameChange(const TControl *control) {
    TAutomationElement *element = ElementToRaise(control);
    if (!element)
        return;
    using TRaise = HRESULT(WINAPI *)(IRawElementProviderSimple *, PROPERTYID, VARIANT, VARIANT);
    if (const auto raise = Core<TRaise>("UiaRaiseAutomationPropertyChangedEvent")) {
        VARIANT before, now;
        before.vt = VT_EMPTY; // not kept
        now.vt = VT_BSTR;
        now.bstrVal = AccessibleString(control->AccessibleName());
        if (now.bstrVal)
            raise(element, kName, before, now);
        // The event call only reads the variants passed to it, so the string is still ours to
        // free.
        Free(now.bstrVal);
    }
    element->Release();
}

void AnnounceAutomation(const TControl *control, const String &text) {
    TAutomationElement *element = ElementToRaise(control);
    if (!element)
        return;
    using TNotify = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
    using TRaise = HRESULT(WINAPI *)(IRawElementProviderSimple *, int);
    // The notification carries the text itself. Where the system library lacks that function, the
    // live region event is raised instead; it has no room for text, so the client must read the
    // control again to learn what changed. The choice rests on whether the function exists, not on
    // whether the call succeeds.
    if (const auto notify = Core<TNotify>("UiaRaiseNotificationEvent")) {
        BSTR shown = AccessibleString(text), activity = AccessibleString("StackDisplay");
        notify(element, kActionCompleted, kMostRecent, shown, activity);
        Free(shown);
        Free(activity);
    } else if (const auto raise = Core<TRaise>("UiaRaiseAutomationEvent")) {
        raise(element, kLiveRegionChanged);
    }
    element->Release();
}
