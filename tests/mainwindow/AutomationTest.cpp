// What a UI Automation client gets of the main window, asked in process through the window's root
// element: the keys and the live display under it, a key's Invoke pattern, an element that outlives
// its window, and how a new result is announced (a notification where Windows has one, otherwise the
// display's live-region event; nothing before a client asked).
#include "../../mainwindow/CVMain.h"
#include "../../toolkit/Automation.h"
#include "../../toolkit/AutomationInterfaces.h"
#include "../ImportPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace automation;

std::string Narrow(const wchar_t *text) {
    std::string out;
    for (const wchar_t *p = text; p && *p; ++p)
        out += static_cast<char>(*p < 0x80 ? *p : '?');
    return out;
}

// A property of an element as a client reads it: a number, a text, or "" when not given.
std::string Property(IRawElementProviderSimple *element, PROPERTYID id) {
    VARIANT v;
    v.vt = VT_EMPTY;
    if (FAILED(element->GetPropertyValue(id, &v)))
        return "failed";
    std::string out = v.vt == VT_I4 ? std::to_string(v.lVal) : v.vt == VT_BSTR ? Narrow(v.bstrVal) : "";
    VariantClear(&v);
    return out;
}

template <typename To, typename From> To *As(From *from, const IID &iid) {
    To *to = nullptr;
    from->QueryInterface(iid, reinterpret_cast<void **>(&to));
    return to;
}

// The element `direction` from element, as a simple provider (null when there is none).
IRawElementProviderSimple *Step(IUnknown *element, NavigateDirection direction) {
    IRawElementProviderFragment *fragment = As<IRawElementProviderFragment>(element, kFragment);
    IRawElementProviderFragment *next = nullptr;
    if (fragment) {
        fragment->Navigate(direction, &next);
        fragment->Release();
    }
    IRawElementProviderSimple *simple = nullptr;
    if (next) {
        simple = As<IRawElementProviderSimple>(next, kSimple);
        next->Release();
    }
    return simple;
}

class AutomationTest : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
        Form = new TfCVMain(Application);
        Form->PlayProgramSound = [] {};
        Form->Show();
        Application->ProcessMessages();
        Root = AutomationRoot(Form);
        ASSERT_NE(Root, nullptr);
    }
    void TearDown() override {
        if (Root)
            Root->Release();
        delete Form;
        Application->ProcessMessages();
    }
    // The root's children, first to last.
    std::vector<IRawElementProviderSimple *> Children() {
        std::vector<IRawElementProviderSimple *> children;
        for (IRawElementProviderSimple *e = Step(Root, NavigateDirection_FirstChild); e;
             e = Step(e, NavigateDirection_NextSibling))
            children.push_back(e);
        return children;
    }
    static void Release(std::vector<IRawElementProviderSimple *> &elements) {
        for (IRawElementProviderSimple *e : elements)
            e->Release();
        elements.clear();
    }
    IRawElementProviderSimple *Child(const std::string &name) {
        std::vector<IRawElementProviderSimple *> children = Children();
        IRawElementProviderSimple *found = nullptr;
        for (IRawElementProviderSimple *e : children)
            if (!found && Property(e, kName) == name) {
                found = e;
                found->AddRef();
            }
        Release(children);
        return found;
    }
    void Type(std::initializer_list<WORD> keys) {
        for (WORD vk : keys) {
            SendMessageA(Form->Handle(), WM_KEYDOWN, vk, 1);
            SendMessageA(Form->Handle(), WM_KEYUP, vk, 0xC0000001);
            Application->ProcessMessages();
        }
    }

    TfCVMain *Form = nullptr;
    IRawElementProviderSimple *Root = nullptr;
};

// Thirty buttons named as the screen reader's objects are, then the display: text, live, named by X,
// the line above it as its child; each child's parent is the root, and the root finds a key by point.
TEST_F(AutomationTest, KeysAndTheLiveDisplayAreTheRootsChildren) {
    std::vector<IRawElementProviderSimple *> children = Children();
    ASSERT_EQ(children.size(), 31u);
    int buttons = 0;
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        buttons += Property(children[i], kControlType) == "50000";
        EXPECT_EQ(Property(children[i], kLiveSetting), "") << "a key is no live region";
    }
    EXPECT_EQ(buttons, 30);
    IRawElementProviderSimple *display = children.back();
    EXPECT_EQ(Property(display, kControlType), "50020") << "text";
    EXPECT_EQ(Property(display, kLiveSetting), "1") << "live setting polite";
    EXPECT_EQ(Property(display, kName), Form->StackWindow->LineText(0));
    IRawElementProviderSimple *line = Step(display, NavigateDirection_FirstChild);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Property(line, kName), Form->StackWindow->LineText(1));
    EXPECT_EQ(Property(line, kLiveSetting), "");
    line->Release();

    IRawElementProviderSimple *parent = Step(display, NavigateDirection_Parent);
    ASSERT_NE(parent, nullptr);
    SAFEARRAY *id = reinterpret_cast<SAFEARRAY *>(1);
    As<IRawElementProviderFragment>(parent, kFragment)->GetRuntimeId(&id);
    EXPECT_EQ(id, nullptr) << "the root: the window's own provider gives its id";
    parent->Release();
    EXPECT_EQ(Step(children.front(), NavigateDirection_PreviousSibling), nullptr);

    IRawElementProviderSimple *seven = Child("Seven");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(Property(seven, kAcceleratorKey), "7") << "its computer key";
    POINT centre{Form->Seven->Left() + Form->Seven->Width() / 2, Form->Seven->Top() + Form->Seven->Height() / 2};
    ClientToScreen(Form->Handle(), &centre);
    IRawElementProviderFragmentRoot *root = As<IRawElementProviderFragmentRoot>(Root, kFragmentRoot);
    ASSERT_NE(root, nullptr);
    IRawElementProviderFragment *hit = nullptr;
    root->ElementProviderFromPoint(centre.x, centre.y, &hit);
    ASSERT_NE(hit, nullptr);
    UiaRect place{};
    hit->get_BoundingRectangle(&place);
    EXPECT_EQ(place.left, centre.x - Form->Seven->Width() / 2);
    EXPECT_EQ(place.width, Form->Seven->Width());
    EXPECT_EQ(Property(As<IRawElementProviderSimple>(hit, kSimple), kName), "Seven");
    hit->Release();
    root->Release();
    seven->Release();
    Release(children);
}

TEST_F(AutomationTest, InvokingAKeyPressesIt) {
    IRawElementProviderSimple *seven = Child("Seven");
    ASSERT_NE(seven, nullptr);
    IUnknown *pattern = nullptr;
    ASSERT_EQ(seven->GetPatternProvider(kInvokePattern, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    IInvokeProvider *invoke = As<IInvokeProvider>(pattern, kInvoke);
    ASSERT_NE(invoke, nullptr);
    EXPECT_EQ(invoke->Invoke(), S_OK);
    Application->ProcessMessages();
    EXPECT_EQ(Form->StackWindow->Stack->Peek(0), 7.0L);
    invoke->Release();
    pattern->Release();

    IRawElementProviderSimple *display = Child(Form->StackWindow->LineText(0));
    ASSERT_NE(display, nullptr);
    pattern = reinterpret_cast<IUnknown *>(1);
    EXPECT_EQ(display->GetPatternProvider(kInvokePattern, &pattern), S_OK);
    EXPECT_EQ(pattern, nullptr) << "the display cannot be invoked";
    display->Release();
    seven->Release();
}

// A client may keep an element after the window has gone: it then hears that the element is no longer
// there, and nothing reaches the freed controls.
TEST_F(AutomationTest, AnElementOfAClosedWindowIsNoLongerAvailable) {
    IRawElementProviderSimple *seven = Child("Seven");
    ASSERT_NE(seven, nullptr);
    delete Form;
    Form = nullptr;
    Application->ProcessMessages();
    VARIANT v;
    EXPECT_EQ(seven->GetPropertyValue(kName, &v), kNotAvailable);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(Step(seven, NavigateDirection_NextSibling), nullptr);
    IUnknown *pattern = nullptr;
    EXPECT_EQ(seven->GetPatternProvider(kInvokePattern, &pattern), kNotAvailable);
    seven->Release();
}

// What the program raised, recorded by stand-ins that the program's GetProcAddress hands out.
struct TRaised {
    std::vector<std::string> Notifications; // "kind processing text"
    std::vector<std::string> Events;        // "event name"
} raised;

HRESULT WINAPI RecordNotification(IRawElementProviderSimple *, int kind, int processing, BSTR text, BSTR) {
    raised.Notifications.push_back(std::to_string(kind) + " " + std::to_string(processing) + " " + Narrow(text));
    return S_OK;
}
HRESULT WINAPI RecordEvent(IRawElementProviderSimple *element, int event) {
    raised.Events.push_back(std::to_string(event) + " " + Property(element, kName));
    return S_OK;
}
HRESULT WINAPI RecordNewName(IRawElementProviderSimple *element, PROPERTYID id, VARIANT, VARIANT now) {
    const std::string told = now.vt == VT_BSTR ? Narrow(now.bstrVal) : "?";
    raised.Events.push_back(std::to_string(id) + " " + told + (told == Property(element, kName) ? "" : " (not the name)"));
    return S_OK;
}
BOOL WINAPI Listening() { return TRUE; }

// Before a client has asked for the window's root, nothing is raised (the library is not even bound);
// after, each result is announced once: as a notification where Windows has it, otherwise as the
// display's live-region change.
TEST_F(AutomationTest, TheResultIsAnnouncedOnceAClientHasAsked) {
    TRunTimeFunctions functions;
    ASSERT_TRUE(functions.Ready()) << "no import of GetProcAddress";
    functions.Set("UiaRaiseNotificationEvent", RecordNotification);
    functions.Set("UiaRaiseAutomationEvent", RecordEvent);
    functions.Set("UiaClientsAreListening", Listening);
    raised = TRaised{};
    Type({'2', VK_RETURN});
    EXPECT_TRUE(raised.Notifications.empty() && raised.Events.empty()) << "raised before a client asked";

    SendMessageA(Form->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(-25))); // UiaRootObjectId
    Type({'3', VK_ADD});
    const std::string x = Form->StackWindow->LineText(0);
    ASSERT_EQ(x.rfind("X: 5", 0), 0u) << x;
    ASSERT_FALSE(raised.Notifications.empty());
    EXPECT_EQ(raised.Notifications.back(), "2 3 " + x) << "action completed, most recent";
    EXPECT_TRUE(raised.Events.empty()) << "read once";

    raised = TRaised{};
    functions.Missing("UiaRaiseNotificationEvent"); // before Windows 10 1709
    Type({'2', VK_MULTIPLY});
    const std::string ten = Form->StackWindow->LineText(0);
    EXPECT_TRUE(raised.Notifications.empty());
    ASSERT_FALSE(raised.Events.empty());
    EXPECT_EQ(raised.Events.back(), "20024 " + ten) << "the display's live region";
}

// A switch to the second faces (what the keypad's Num Lock key does, here without turning the
// keyboard's Num Lock): each key whose name changed says so, with its new name; and back.
TEST_F(AutomationTest, AFaceSwitchTellsEachRenamedKey) {
    TRunTimeFunctions functions;
    ASSERT_TRUE(functions.Ready()) << "no import of GetProcAddress";
    functions.Set("UiaRaiseAutomationPropertyChangedEvent", RecordNewName);
    functions.Set("UiaClientsAreListening", Listening);
    SendMessageA(Form->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(kRootObjectId)));
    raised = TRaised{};
    Form->SetKeypadFaces(2, 3); // the Num Lock key lit
    EXPECT_EQ(raised.Events.size(), 16u) << "fifteen keys and Num Lock";
    EXPECT_EQ(std::count(raised.Events.begin(), raised.Events.end(), "30005 Options"), 1);
    EXPECT_EQ(std::count(raised.Events.begin(), raised.Events.end(), "30005 First functions"), 1);
    for (const std::string &event : raised.Events)
        EXPECT_EQ(event.find("(not the name)"), std::string::npos) << event;

    raised = TRaised{};
    Form->SetKeypadFaces(1, 1);
    EXPECT_EQ(raised.Events.size(), 16u);
    EXPECT_EQ(std::count(raised.Events.begin(), raised.Events.end(), "30005 Plus"), 1);
}

} // namespace
