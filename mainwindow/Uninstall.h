#pragma once
#include "../toolkit/Types.h"

// Started with "-u": removes the program's registration, shortcuts and files. folder is the
// program's folder with its trailing backslash; running is a running instance's window.
void Uninstall(const String &folder, HWND running);
