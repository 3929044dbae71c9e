// A form's first show against the show command that a starting program hands over. Windows applies
// STARTUPINFO's wShowWindow (with STARTF_USESHOWWINDOW) to a process's first SW_SHOW or SW_SHOWNORMAL
// of an unowned top-level window with a caption, once; Wine does not. These tests put that documented
// rule in front of this executable's ShowWindow, so that a form started hidden is seen as on Windows.
#include "Forms.h"

#include "../ImportPatch.h"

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

TShowWindow PatchShowWindow(TShowWindow replacement) { return PatchImport("user32.dll", "ShowWindow", replacement); }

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
