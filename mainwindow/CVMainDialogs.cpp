// The memory slots and the options: the two dialogs the main window fills, shows and reads back.
#include "../components/QorMisc.h"
#include "../memory/Memory.h"
#include "../toolkit/SysUtils.h"
#include "CVMain.h"
#include "Options.h"
#include "Uninstall.h"

#include <memory>
#include <objbase.h>

namespace {

constexpr short kStartupFolder = 7; // the shell's Startup folder

// Takes the main window out of the topmost band while a dialog of its shows, and puts it back
// afterwards, whatever ends the dialog.
class TOnTopPause {
public:
    TOnTopPause(TfCVMain &form) : form_(form) { Place(HWND_NOTOPMOST); }
    ~TOnTopPause() { Place(HWND_TOPMOST); }
    TOnTopPause(const TOnTopPause &) = delete;
    TOnTopPause &operator=(const TOnTopPause &) = delete;

private:
    void Place(HWND band) {
        if (form_.OnTop->Checked())
            SetWindowPos(form_.Handle(), band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    TfCVMain &form_;
};

} // namespace

// ---- Memory ----

void TfCVMain::StoreMemory() { RunMemoryDialog(true); }

void TfCVMain::RecallMemory() { RunMemoryDialog(false); }

void TfCVMain::RunMemoryDialog(bool store) {
    {
        auto dialog = std::make_unique<TfMemory>(this);
        TOnTopPause pause(*this);
        for (int n = 0; n < TfMemory::SlotCount; ++n) {
            dialog->MemorySlot[n]->ValueText = StackWindow->FormatNumber(MValue[n]);
            dialog->MemorySlot[n]->QuickKey = MKey[n];
        }
        dialog->SetCaption(store ? "Memory Slots [STORE]" : "Memory Slots [RECALL]");
        ReleaseKeyButton(store ? VK_LEFT : VK_RIGHT);
        dialog->ShowModal();
        if (const int slot = dialog->SelectedSlot; slot >= 1 && slot <= TfMemory::SlotCount) {
            if (store)
                MValue[slot - 1] = StackWindow->Stack->Peek(0);
            else
                StackWindow->PushOver(MValue[slot - 1]);
        }
        // Quick keys given in the dialog count even when it was closed without a choice.
        for (int n = 0; n < TfMemory::SlotCount; ++n)
            MKey[n] = static_cast<signed char>(dialog->MemorySlot[n]->QuickKey);
    }
    if (store)
        StackWindow->Redraw();
}

// ---- Options ----

void TfCVMain::OptionsClick(TObject *) {
    std::exception_ptr failure;
    {
        auto options = std::make_unique<TfOptions>(this);
        TOnTopPause pause(*this);
        FillOptions(*options);
        options->OnotationClick(nullptr);
        ReleaseKeyButton(VK_ADD);
        if (options->ShowModal() == mrOk) {
            try {
                ApplyOptions(*options);
            } catch (...) {
                failure = std::current_exception(); // reported once the dialog is gone
            }
        }
    }
    StackWindow->Redraw();
    if (failure)
        std::rethrow_exception(failure);
}

void TfCVMain::FillOptions(TfOptions &o) {
    TStackWindow &engine = *StackWindow;
    o.Obase->SetItemIndex(engine.Base == 8 ? 0 : engine.Base == 10 ? 1 : 2);
    o.Ofixed->SetChecked(engine.FixedOn);
    o.Odecs->SetText(std::to_string(engine.Decs));
    o.Ocommas->SetChecked(engine.CommasOn);
    o.Otrail->SetChecked(engine.TrailOn);
    o.Oallexp->SetChecked(engine.AllExpOn);
    o.ObsZ->SetText(std::to_string(engine.bsZ));
    o.Oangles->SetItemIndex(engine.Angles);
    o.Onotation->SetItemIndex(engine.Notation);
    o.OStartUp->SetChecked(StartUp);
    o.OHidden->SetChecked(Hidden);
    o.OTrayIcon->SetChecked(TrayIcon);
    if (!o.OTrayIcon->Checked())
        o.OHidden->SetEnabled(false);
    o.StackWindow->Color = engine.Color;
    o.StackWindow->Font = engine.Font;
    o.Background->SetChecked(Image->Visible());
}

// In this order, up to the first text that is no integer; what comes before it stays applied.
void TfCVMain::ApplyOptions(TfOptions &o) {
    TStackWindow &engine = *StackWindow;
    const int base = o.Obase->ItemIndex() == 0 ? 8 : o.Obase->ItemIndex() == 1 ? 10 : 16;
    if (base != engine.Base) {
        engine.Base = base;
        engine.ResetInput();
    }
    engine.FixedOn = o.Ofixed->Checked();
    engine.Decs = StrToInt(o.Odecs->Text());
    engine.CommasOn = o.Ocommas->Checked();
    engine.TrailOn = o.Otrail->Checked();
    engine.AllExpOn = o.Oallexp->Checked();
    engine.bsZ = StrToInt(o.ObsZ->Text());
    engine.SetAngles(o.Oangles->ItemIndex());
    engine.Notation = o.Onotation->ItemIndex();
    engine.Color = o.StackWindow->Color;
    engine.Font = o.StackWindow->Font;
    Image->SetVisible(o.Background->Checked());

    if (o.OStartUp->Checked() != StartUp) {
        StartUp = o.OStartUp->Checked();
        const HRESULT com = CoInitialize(nullptr);
        if (StartUp)
            CreateShortcut(ProgramPath().c_str(), ShortcutName, kStartupFolder);
        else
            DeleteSpecialFile(Handle(), ShortcutName, kStartupFolder);
        if (SUCCEEDED(com))
            CoUninitialize();
    }
    Hidden = o.OHidden->Checked();
    if (o.OTrayIcon->Checked() != TrayIcon) {
        TrayIcon = o.OTrayIcon->Checked();
        Shell_NotifyIconA(TrayIcon ? NIM_ADD : NIM_DELETE, &TrayData);
    }
}
