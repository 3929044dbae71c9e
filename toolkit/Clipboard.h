#pragma once
// Plain text on the clipboard.
#include "Types.h"

// The clipboard's text (CF_TEXT), or "" when it holds none.
String ClipboardText();
// Replaces the clipboard's contents with text; false if the clipboard could not be opened.
bool SetClipboardText(const String &text, HWND owner = nullptr);
