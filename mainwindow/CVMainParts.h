#pragma once
// What the parts of the main window's implementation share (CVMain*.cpp); not for other units.
#include <windows.h>

// The NumLock key's faces: the first (keypad in its first faces) and the lit one (second faces).
constexpr int kNumLockFirst = 1, kNumLockLit = 3;

// Marks the key events that the window makes itself to keep the keyboard's Num Lock on, so that it
// does not take them for the user's Num Lock key (which would switch the keypad's faces back).
constexpr ULONG_PTR kSyntheticKeyTag = 0x43564E4C;
