// Program entry of the installer: its window until it closes.
#include "SUMain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TApplication *app = new TApplication;
    try {
        app->Initialize();
        app->SetTitle(SetupTitle);
        app->ShowOnTaskbar();
        app->CreateForm(frmSetup);
        app->Run();
    } catch (...) {
        app->HandleException(nullptr, std::current_exception());
    }
    delete app;
    return 0;
}
