// Program entry: one instance per desktop, the uninstall switch, then the main window.
#include "../engine/FloatingPoint.h"
#include "CVMain.h"
#include "Uninstall.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    InitFloatingPoint();

    HWND running = FindWindowA("TfCVMain", AppTitle);
    // The argument text is read from the whole command line, so that a program name in quotes (a
    // path with blanks, as the uninstall entry writes it) and one without are read alike.
    if (IsUninstallSwitch(GetCommandLineA())) {
        // The path however long: a folder that does not fit is refused, never cut to a parent's name.
        const std::wstring program = ProgramPathW();
        if (!UninstallElevated(program))
            Uninstall(program, running);
        return 0;
    }

    TApplication *app = new TApplication;
    if (running) {
        MessageBoxA(app->Handle(), "Velmora Calculator is already running.", AppTitle, MB_OK);
        delete app;
        return 0;
    }
    try {
        app->Initialize();
        app->SetTitle(AppTitle);
        app->ShowMainForm = false;
        app->CreateForm(fCVMain);
        app->Run();
    } catch (...) {
        // Before the main window's own handler is in place: the standard box, then the end.
        app->OnException = nullptr;
        app->HandleException(nullptr, std::current_exception());
    }
    delete app;
    return 0;
}
