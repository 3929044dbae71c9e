/*
 * Declares the values and callback types that controls and their handlers exchange. The event
 * types are std::function objects, so one with no handler is empty and throws when called; test it
 * first.
 */
#pragma once
// Basic types of the component layer: colours, events, shift states, rectangles.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

using String = std::string;

// A colour: 0x00BBGGRR, or a system colour (high bit set, low byte the COLOR_ index).
using TColor = std::int32_t;
// COLOR_BTNFACE is 15, so clBtnFace is 0x8000000F, a negative number as a TColor.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clTeal = 0x808000;
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
COLORREF ColorToRGB(TColor color);

class TObject {
public:
    // Lets an object be deleted through a TObject pointer and a Sender be tested with
    // dynamic_cast.
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
using TDrawPartEvent = std::function<void(TObject *Sender, HDC dc, const RECT &part)>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
// One bit each, so states combine with |: Ctrl and Alt together are 6.
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;
TShiftState KeyboardShiftState();

using TKeyEvent = std::function<void(TObject *Sender, WORD &Key, TShiftState Shift)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Right and Bottom lie just outside: Left 10 and Right 110 give 100. Reversed edges give a
    // negative size.
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    RECT ToRECT() const { return RECT{Left, Top, Right, Bottom}; }
};
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
