#pragma once
// Popup menus: items with captions, ticks, radio groups, shortcuts and a default item.
#include "Controls.h"

// A shortcut: the virtual-key code with modifier bits.
using TShortCut = unsigned;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);
String ShortCutToText(TShortCut shortcut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *owner);

    String Caption; // "-" makes a separator
    bool Checked() const { return checked_; }
    // A radio item that becomes checked unchecks the radio items of its group beside it.
    void SetChecked(bool checked);
    bool RadioItem = false;
    int GroupIndex = 0;
    bool Default = false;
    bool Enabled = true;
    bool Visible = true;
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;

    void Add(TMenuItem *item);
    const std::vector<TMenuItem *> &Items() const { return items_; }
    TMenuItem *Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }
    virtual void Click();

private:
    bool checked_ = false;
    TMenuItem *parent_ = nullptr;
    std::vector<TMenuItem *> items_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent *owner);

    TMenuItem *Items() { return root_; }
    bool AutoPopup = true;
    // The window that receives the menu's messages; by default the owner form's.
    HWND OwnerWindow = nullptr;

    // Shows the menu centred on the screen point and runs the chosen item.
    void Popup(int x, int y);
    bool IsShortCut(WORD key, TShiftState shift);
    // The native menu as Popup shows it (item ids are 1 + the index among the items).
    TMenuHandle BuildMenu() const;

private:
    HWND Window() const;
    TMenuItem *root_;
};
