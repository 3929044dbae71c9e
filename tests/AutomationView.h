#pragma once
// For the Windows tests: what a UI Automation client reads of a window's provider and of the elements
// under it, through uiautomationcore's node functions (the ones a client without the COM client
// object has), bound at run time. Used in process and from the probe in another process.
#include "SystemLibrary.h"

#include <oaidl.h>

#include <string>
#include <vector>

struct TAutomationView {
    int Depth = 0; // 0: the window's root; 1: its children; 2: theirs
    long ControlType = 0, LiveSetting = 0;
    std::string Name, AcceleratorKey;
};

namespace automation_view {

using HNode = void *;
struct TCondition {
    int Type; // 0: ConditionType_True
};
struct TCacheRequest {
    TCondition *ViewCondition;
    int Scope; // 1: TreeScope_Element
    int *Properties;
    int PropertyCount;
    int *Patterns;
    int PatternCount;
    int Mode; // 0: AutomationElementMode_None
};

template <typename F> F Core(const char *name) { return SystemFunction<F>("uiautomationcore.dll", name); }
template <typename F> F Ole(const char *name) { return SystemFunction<F>("oleaut32.dll", name); }

inline std::string Narrow(const VARIANT &v) {
    std::string out;
    if (v.vt == VT_BSTR && v.bstrVal)
        for (const wchar_t *p = v.bstrVal; *p; ++p)
            out += static_cast<char>(*p < 0x80 ? *p : '?');
    return out;
}

inline void Clear(VARIANT *v) {
    using TClear = HRESULT(WINAPI *)(VARIANT *);
    if (const auto clear = Ole<TClear>("VariantClear"))
        clear(v);
}

inline VARIANT Property(HNode node, int id) {
    using TGet = HRESULT(WINAPI *)(HNode, int, VARIANT *);
    VARIANT v;
    v.vt = VT_EMPTY;
    if (const auto get = Core<TGet>("UiaGetPropertyValue"))
        get(node, id, &v);
    return v;
}

inline long Number(HNode node, int id) {
    VARIANT v = Property(node, id);
    const long n = v.vt == VT_I4 ? v.lVal : 0;
    Clear(&v);
    return n;
}

inline std::string Text(HNode node, int id) {
    VARIANT v = Property(node, id);
    std::string text = Narrow(v);
    Clear(&v);
    return text;
}

// The node `direction` (0 parent, 1 next, 2 previous, 3 first child, 4 last child) from node; null
// when there is none. The caller releases it.
inline HNode Step(HNode node, int direction) {
    using TNavigate = HRESULT(WINAPI *)(HNode, int, TCondition *, TCacheRequest *, SAFEARRAY **, BSTR *);
    using TFromVariant = HRESULT(WINAPI *)(VARIANT *, HNode *);
    using TGetElement = HRESULT(WINAPI *)(SAFEARRAY *, LONG *, void *);
    using TDestroy = HRESULT(WINAPI *)(SAFEARRAY *);
    using TFree = void(WINAPI *)(BSTR);
    const auto navigate = Core<TNavigate>("UiaNavigate");
    const auto fromVariant = Core<TFromVariant>("UiaHUiaNodeFromVariant");
    const auto element = Ole<TGetElement>("SafeArrayGetElement");
    TCondition all{0};
    TCacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 0};
    SAFEARRAY *data = nullptr;
    BSTR structure = nullptr;
    if (!navigate || !fromVariant || !element || FAILED(navigate(node, direction, &all, &request, &data, &structure)))
        return nullptr;
    HNode found = nullptr;
    if (data) {
        LONG index[2] = {0, 0};
        VARIANT v;
        v.vt = VT_EMPTY;
        if (SUCCEEDED(element(data, index, &v)))
            fromVariant(&v, &found); // the array's reference passes to the caller
        if (const auto destroy = Ole<TDestroy>("SafeArrayDestroy"))
            destroy(data);
    }
    if (const auto free = Ole<TFree>("SysFreeString"))
        free(structure);
    return found;
}

inline void Release(HNode node) {
    using TRelease = BOOL(WINAPI *)(HNode);
    if (const auto release = Core<TRelease>("UiaNodeRelease"); release && node)
        release(node);
}

inline TAutomationView Describe(HNode node, int depth) {
    TAutomationView view;
    view.Depth = depth;
    view.ControlType = Number(node, 30003);
    view.Name = Text(node, 30005);
    view.AcceleratorKey = Text(node, 30006);
    view.LiveSetting = Number(node, 30135);
    return view;
}

} // namespace automation_view

// The window's root and, depth first, the elements under it (two levels); empty when no node could be
// had for the window.
inline std::vector<TAutomationView> ReadAutomation(HWND wnd) {
    using namespace automation_view;
    using TFromHandle = HRESULT(WINAPI *)(HWND, HNode *);
    std::vector<TAutomationView> tree;
    const auto fromHandle = Core<TFromHandle>("UiaNodeFromHandle");
    HNode root = nullptr;
    if (!fromHandle || FAILED(fromHandle(wnd, &root)) || !root)
        return tree;
    tree.push_back(Describe(root, 0));
    for (HNode child = Step(root, 3); child;) {
        tree.push_back(Describe(child, 1));
        for (HNode item = Step(child, 3); item;) {
            tree.push_back(Describe(item, 2));
            HNode next = Step(item, 1);
            Release(item);
            item = next;
        }
        HNode next = Step(child, 1);
        Release(child);
        child = next;
    }
    Release(root);
    return tree;
}
