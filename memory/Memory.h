#pragma once
// The memory slots dialog: the nine slots, one under the other. The digits 1 to 9 focus a slot,
// Enter or a double-click chooses it, Escape or Ctrl closes without a choice; letters and Space
// reach the focused slot as its quick key.
#include "../toolkit/Forms.h"
#include "MemSlot.h"

class TfMemory : public TForm {
public:
    explicit TfMemory(TComponent *owner);

    static constexpr int SlotCount = 9;
    TMemorySlot *MemorySlot[SlotCount] = {}; // MemorySlot1 to MemorySlot9
    // The slot the user chose (1 to 9), 0 for none.
    int SelectedSlot = 0;

    void MDblClick(TObject *sender);
    void FormKeyDown(TObject *sender, WORD &key, TShiftState shift);

protected:
    const char *FormClassName() const override { return "TfMemory"; }
    void ScaleChanged() override;

private:
    void LayOut();
};
