#include "Memory.h"

TfMemory::TfMemory(TComponent *owner) : TForm(owner) {
    Name = "fMemory";
    if (auto *form = dynamic_cast<TForm *>(owner))
        OwnerWindow = form->Handle();
    Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    SetCaption("Memory Slots");
    SetClientSize(185, 234);
    CenterOnScreen();
    KeyPreview = true;
    OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };

    TBitmap picture;
    picture.LoadFromResourceName(GetModuleHandleA(nullptr), "MEMORY_SLOT");
    for (int i = 0; i < SlotCount; ++i) {
        auto *slot = new TMemorySlot(this);
        slot->Name = "MemorySlot";
        slot->Name += static_cast<char>('1' + i);
        slot->SetBounds(0, 26 * i, 185, 25);
        slot->TabStop = true;
        slot->TabOrder = i;
        slot->SetGlyph(&picture);
        slot->SetSlotID(static_cast<short>(i + 1));
        slot->OnDblClick = [this](TObject *sender) { MDblClick(sender); };
        slot->SetParent(this);
        MemorySlot[i] = slot;
    }
    SetActiveControl(MemorySlot[0]);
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
