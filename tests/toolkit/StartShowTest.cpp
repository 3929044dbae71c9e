// A form's first show against the show command that a starting program hands over. Windows applies
// STARTUPINFO's wShowWindow (with STARTF_USESHOWWINDOW) to a process's first SW_SHOW or SW_SHOWNORMAL
// of an unowned top-level window with a caption, once; Wine does not. These tests put that documented
// rule in front of this executable's ShowWindow, so that a form started hidden is seen as on Windows.
#include "Forms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using TShowWindow = BOOL(WINAPI *)(HWND, int);

TShowWindow realShowWindow = nullptr;
int starterShow = SW_SHOWNORMAL; // what the simulated starter passes
bool overrideUsed = false;

// The system's rule, as documented: the starter's command replaces the program's first plain show of
// what looks like its main window, and only the first.
BOOL WINAPI ShowWindowAsStarted(HWND wnd, int cmd) {
    const LONG style = GetWindowLongA(wnd, GWL_STYLE);
    const bool mainLike = !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && !GetWindow(wnd, GW_OWNER);
    if (!overrideUsed && mainLike && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL)) {
        overrideUsed = true;
        cmd = starterShow;
    }
    return realShowWindow(wnd, cmd);
}

// Points this executable's import of user32's ShowWindow at `replacement`; returns the old target.
TShowWindow PatchShowWindow(TShowWindow replacement) {
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleA(nullptr));
    auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char *>(base + imp->Name), "user32.dll") != 0)
            continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + imp->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto *byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), "ShowWindow") != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            auto previous = reinterpret_cast<TShowWindow>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return previous;
        }
    }
    return nullptr;
}

class StartShowTest : public testing::Test {
protected:
    void SetUp() override {
        realShowWindow = PatchShowWindow(ShowWindowAsStarted);
        ASSERT_NE(realShowWindow, nullptr) << "no import of ShowWindow to stand in front of";
        overrideUsed = false;
    }
    void TearDown() override {
        PatchShowWindow(realShowWindow);
        Application->ProcessMessages();
    }
};

// Whatever the starter asked for, the first show of a form shows it; a minimised start is honoured
// as Windows honours it for any program.
TEST_F(StartShowTest, FirstShowOfAFormIsNotLostToAHiddenStart) {
    const struct {
        const char *name;
        int show;
        bool iconic;
    } cases[] = {
        {"SW_HIDE", SW_HIDE, false},
        {"SW_SHOWNORMAL", SW_SHOWNORMAL, false},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        starterShow = c.show;
        overrideUsed = false;
        TForm form(nullptr);
        form.SetCaption("first show");
        form.SetClientSize(200, 100);
        form.Show();
        Application->ProcessMessages();
        EXPECT_TRUE(overrideUsed) << "the simulated rule saw the first show";
        EXPECT_TRUE(IsWindowVisible(form.Handle()));
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(IsIconic(form.Handle()) != FALSE, c.iconic);
    }
}

// A form that the program first shows later (a start hidden in the tray, shown from its menu) is
// shown then; one hidden again stays hidden.
TEST_F(StartShowTest, LaterFirstShowAndHidingStillWork) {
    starterShow = SW_HIDE;
    TForm form(nullptr);
    form.SetCaption("shown later");
    form.SetClientSize(200, 100);
    form.Handle();
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    form.Show();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    form.Hide();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    form.Show();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

} // namespace
