/*
 * Reads and writes the clipboard's CF_TEXT data, closing the clipboard again on each path that
 * opened it.
 */
#include "Clipboard.h"

#include <cstring>

namespace {

// The clipboard may be held by another program for a moment.
bool OpenClipboardRetrying(HWND owner) {
    for (int i = 0; i < 10; ++i) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

String ClipboardText() {
    if (!OpenClipboardRetrying(nullptr))
        return "";
    String text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char *p = static_cast<const char *>(GlobalLock(data))) {
            // GlobalSize bounds the search for the terminating zero, so text stored without one is
            // not read past its block.
            text.assign(p, strnlen(p, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool SetClipboardText(const String &text, HWND owner) {
    if (!OpenClipboardRetrying(owner))
        return false;
    EmptyClipboard();
    bool ok = false;
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the block; only a refused block is still
        // ours to free.
        ok = SetClipboardData(CF_TEXT, memory) != nullptr;
        if (!ok)
            GlobalFree(memory);
    }
    CloseClipboard();
    return ok;
}
