#include "Memory.h"

#include "../components/Artwork.h"

TfMemory::TfMemory(TComponent *owner) : TForm(owner) {
    Name = "fMemory";
    if (auto *form = dynamic_cast<TForm *>(owner))
        OwnerWindow = form->Handle();
    Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    SetCaption("Memory Slots");
    KeyPreview = true;
    OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };

    for (int i = 0; i < SlotCount; ++i) {
        auto *slot = new TMemorySlot(this);
        slot->Name = "MemorySlot";
        slot->Name += static_cast<char>('1' + i);
        slot->TabStop = true;
        slot->TabOrder = i;
        slot->SetSlotID(static_cast<short>(i + 1));
        slot->OnDblClick = [this](TObject *sender) { MDblClick(sender); };
        slot->SetParent(this);
        MemorySlot[i] = slot;
    }
    LayOut();
    CenterOnScreen();
    SetActiveControl(MemorySlot[0]);
}

// The slots one under the other, a pixel apart at 96 DPI, with the picture made for the window's
// scale: the packed one at 100 %, drawn at the scale otherwise. The slots draw their letters at it.
void TfMemory::LayOut() {
    SetDesignClientSize(185, 26 * SlotCount);
    TBitmap picture;
    if (Dpi() == 96)
        picture.LoadFromResourceName(GetModuleHandleA(nullptr), "MEMORY_SLOT");
    else
        DrawMemorySlot(picture, static_cast<int>(Dpi()));
    for (int i = 0; i < SlotCount; ++i) {
        Place(MemorySlot[i], 0, 26 * i, 185, 25);
        MemorySlot[i]->SetGlyph(&picture);
    }
}

// At a new scale the dialog is laid out anew; one not shown yet (made on a monitor of another scale
// than the system's) is centred again at its new size.
void TfMemory::ScaleChanged() {
    LayOut();
    if (HandleAllocated() && !IsWindowVisible(wnd_))
        CenterOnScreen();
}

void TfMemory::MDblClick(TObject *sender) {
    if (auto *slot = dynamic_cast<TMemorySlot *>(sender))
        SelectedSlot = slot->SlotID();
    Close();
}

void TfMemory::FormKeyDown(TObject *, WORD &key, TShiftState) {
    if (key == VK_ESCAPE || key == VK_CONTROL) {
        Close();
    } else if ((key >= '1' && key <= '9') || (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)) {
        const int slot = key >= VK_NUMPAD1 ? key - VK_NUMPAD1 : key - '1';
        MemorySlot[slot]->SetFocus();
    } else if (key == VK_RETURN) {
        for (TMemorySlot *slot : MemorySlot)
            if (slot->Focused()) {
                MDblClick(slot);
                break;
            }
    }
}
