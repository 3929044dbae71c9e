#include "Uninstall.h"

// The removal of registry keys, shortcuts and files is not built yet: "-u" only ends.
void Uninstall(const String &, HWND) {}
