#include "Menus.h"

#include <algorithm>

TShortCut ShortCut(WORD key, TShiftState shift) {
    TShortCut s = key;
    if (shift & ssShift)
        s |= scShift;
    if (shift & ssCtrl)
        s |= scCtrl;
    if (shift & ssAlt)
        s |= scAlt;
    return s;
}

String ShortCutToText(TShortCut shortcut) {
    if (!shortcut)
        return "";
    String text;
    if (shortcut & scShift)
        text += "Shift+";
    if (shortcut & scCtrl)
        text += "Ctrl+";
    if (shortcut & scAlt)
        text += "Alt+";
    WORD key = shortcut & 0xFF;
    switch (key) {
    case VK_INSERT:
        return text + "Ins";
    case VK_DELETE:
        return text + "Del";
    default:
        if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
            return text + static_cast<char>(key);
        if (key >= VK_F1 && key <= VK_F12)
            return text + "F" + std::to_string(key - VK_F1 + 1);
        return text + "#" + std::to_string(key);
    }
}

TMenuItem::TMenuItem(TComponent *owner) : TComponent(owner) {}

void TMenuItem::Add(TMenuItem *item) {
    items_.push_back(item);
    item->parent_ = this;
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (checked && RadioItem && parent_)
        for (TMenuItem *sibling : parent_->items_)
            if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex)
                sibling->checked_ = false;
}

void TMenuItem::Click() {
    if (Enabled && OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent *owner) : TComponent(owner), root_(new TMenuItem(this)) {}

HWND TPopupMenu::Window() const {
    if (OwnerWindow)
        return OwnerWindow;
    if (auto *w = dynamic_cast<TWinControl *>(Owner()))
        return w->Handle();
    return nullptr;
}

TMenuHandle TPopupMenu::BuildMenu() const {
    TMenuHandle menu(CreatePopupMenu());
    const auto &items = root_->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TMenuItem *item = items[i];
        if (!item->Visible)
            continue;
        if (item->IsLine()) {
            AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        String text = item->Caption;
        if (item->ShortCut) {
            text.push_back('\t');
            text.append(ShortCutToText(item->ShortCut));
        }
        UINT flags = MF_STRING | (item->Checked() ? MF_CHECKED : 0) | (item->Enabled ? 0 : MF_GRAYED);
        AppendMenuA(menu.get(), flags, i + 1, text.c_str());
        if (item->RadioItem) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_RADIOCHECK;
            SetMenuItemInfoA(menu.get(), static_cast<UINT>(i + 1), FALSE, &info);
        }
        if (item->Default)
            SetMenuDefaultItem(menu.get(), static_cast<UINT>(i + 1), FALSE);
    }
    return menu;
}

void TPopupMenu::Popup(int x, int y) {
    TMenuHandle menu = BuildMenu();
    UINT chosen = TrackPopupMenu(menu.get(), TPM_CENTERALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                 Window(), nullptr);
    menu.reset();
    const auto &items = root_->Items();
    if (chosen >= 1 && chosen <= items.size())
        items[chosen - 1]->Click();
}

bool TPopupMenu::IsShortCut(WORD key, TShiftState shift) {
    TShortCut wanted = ::ShortCut(key, shift);
    for (TMenuItem *item : root_->Items())
        if (item->ShortCut && item->ShortCut == wanted && item->Enabled && item->Visible) {
            item->Click();
            return true;
        }
    return false;
}
