/*
 * Ties Win32 handles and DC state to C++ scopes, so cleanup also runs on early returns.
 * TOwnedHandle keeps the handle and leaves the closing call to a traits type, with null meaning
 * empty. The DC classes instead undo a GetDC, SaveDC or SelectObject; the last two need the DC to
 * outlive them.
 */
#pragma once
// RAII owners of Win32 handles: copying deleted, moving allowed.
#include <windows.h>

#include <utility>

template <typename H, typename Traits> class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(H h) : h_(h) {}
    ~TOwnedHandle() { reset(); }
    TOwnedHandle(const TOwnedHandle &) = delete;
    TOwnedHandle &operator=(const TOwnedHandle &) = delete;
    TOwnedHandle(TOwnedHandle &&other) noexcept : h_(std::exchange(other.h_, H{})) {}
    TOwnedHandle &operator=(TOwnedHandle &&other) noexcept {
        if (this != &other)
            reset(std::exchange(other.h_, H{}));
        return *this;
    }
    // The old handle is closed before h is stored, so h must not be the one already held.
    void reset(H h = H{}) {
        if (h_)
            Traits::Close(h_);
        h_ = h;
    }
    // The caller must close the result; the destructor then finds null and does nothing.
    H release() { return std::exchange(h_, H{}); }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != H{}; }

private:
    H h_{};
};

struct TGdiObjectTraits {
    // DeleteObject fails on a pen, brush, font or bitmap still selected into a DC, so deselect it
    // first.
    static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct TMemoryDcTraits {
    static void Close(HDC h) { DeleteDC(h); }
};
struct TRegKeyTraits {
    static void Close(HKEY h) { RegCloseKey(h); }
};
struct TMenuTraits {
    static void Close(HMENU h) { DestroyMenu(h); }
};
struct TFontResourceTraits {
    static void Close(HANDLE h) { RemoveFontMemResourceEx(h); }
};

template <typename T> using TGdiHandle = TOwnedHandle<T, TGdiObjectTraits>;
using TMemoryDc = TOwnedHandle<HDC, TMemoryDcTraits>;
using TRegKey = TOwnedHandle<HKEY, TRegKeyTraits>;
using TMenuHandle = TOwnedHandle<HMENU, TMenuTraits>;
using TFontResource = TOwnedHandle<HANDLE, TFontResourceTraits>;

// A window's DC from GetDC, released on scope exit.
class TWindowDc {
public:
    explicit TWindowDc(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~TWindowDc() {
        if (dc_)
            ReleaseDC(wnd_, dc_);
    }
    TWindowDc(const TWindowDc &) = delete;
    TWindowDc &operator=(const TWindowDc &) = delete;
    HDC get() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// A DC's state saved for one scope and put back on exit.
class TSavedDc {
public:
    explicit TSavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    // Restoring by number also drops later saves: with saved_ 3, an unmatched inner save numbered
    // 4 goes too.
    ~TSavedDc() { RestoreDC(dc_, saved_); }
    TSavedDc(const TSavedDc &) = delete;
    TSavedDc &operator=(const TSavedDc &) = delete;

private:
    HDC dc_;
    int saved_;
};

// An object selected into a DC for one scope; the previous object goes back on exit.
class TSelection {
public:
    // Declare this after the object's owner: destructors run in reverse, so deselection comes
    // before deletion.
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~TSelection() { SelectObject(dc_, old_); }
    TSelection(const TSelection &) = delete;
    TSelection &operator=(const TSelection &) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
