#pragma once
// For the Windows tests: what a screen reader reads of a window's client object or of one of its
// children, through oleacc as a screen reader asks (bound at run time: the programs do not link it).
#include "SystemLibrary.h"

#include <oleacc.h>

#include <string>

struct TAccessibleView {
    bool Found = false;
    long Role = 0, State = 0;
    std::string Name, Value;
};

inline std::string AccessibleText(BSTR text) {
    std::string out;
    if (text) {
        for (const wchar_t *p = text; *p; ++p)
            out += static_cast<char>(*p < 0x80 ? *p : '?');
        using TSysFreeString = void(WINAPI *)(BSTR);
        if (const auto release = SystemFunction<TSysFreeString>("oleaut32.dll", "SysFreeString"))
            release(text);
    }
    return out;
}

// The client object of wnd (child 0) or its child number `child`.
inline TAccessibleView ReadAccessible(HWND wnd, long child = CHILDID_SELF) {
    static const IID accessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    using TFromWindow = HRESULT(WINAPI *)(HWND, DWORD, REFIID, void **);
    TAccessibleView view;
    const auto fromWindow = SystemFunction<TFromWindow>("oleacc.dll", "AccessibleObjectFromWindow");
    IAccessible *acc = nullptr;
    if (!fromWindow || FAILED(fromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), accessible,
                                         reinterpret_cast<void **>(&acc))) ||
        !acc)
        return view;
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    VARIANT role, state;
    role.vt = state.vt = VT_EMPTY;
    BSTR name = nullptr, value = nullptr;
    view.Found = SUCCEEDED(acc->get_accRole(id, &role));
    acc->get_accState(id, &state);
    acc->get_accName(id, &name);
    acc->get_accValue(id, &value);
    view.Role = role.vt == VT_I4 ? role.lVal : 0;
    view.State = state.vt == VT_I4 ? state.lVal : 0;
    view.Name = AccessibleText(name);
    view.Value = AccessibleText(value);
    acc->Release();
    return view;
}
