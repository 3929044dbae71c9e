#pragma once
// The UI Automation provider interfaces and identifiers that the program and its tests use: the
// system's header for the element interfaces, the rest (which the headers here leave out) declared
// and defined here so that the programs do not carry the system's whole tables.
#include <ole2.h>
#include <uiautomationcore.h>

// The Invoke control pattern.
struct IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

namespace automation {

const IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kSimple = {0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
const IID kFragment = {0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
const IID kFragmentRoot = {0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
const IID kInvoke = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

constexpr LONG kRootObjectId = -25;            // UiaRootObjectId
constexpr HRESULT kNotAvailable = 0x80040201L; // UIA_E_ELEMENTNOTAVAILABLE
constexpr int kInvokePattern = 10000;
constexpr int kLiveRegionChanged = 20024;

enum : PROPERTYID {
    kControlType = 30003,
    kName = 30005,
    kAcceleratorKey = 30006,
    kHasKeyboardFocus = 30008,
    kIsKeyboardFocusable = 30009,
    kIsEnabled = 30010,
    kAutomationId = 30011,
    kIsInvokePatternAvailable = 30031,
    kLiveSetting = 30135,
};
enum : long { kButton = 50000, kProgressBar = 50012, kText = 50020, kCustom = 50025 };
constexpr long kPolite = 1;               // LiveSetting
constexpr int kActionCompleted = 2;       // NotificationKind
constexpr int kMostRecent = 3;            // NotificationProcessing

} // namespace automation
