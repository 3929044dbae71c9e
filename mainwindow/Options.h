#pragma once
// The options dialog: base, angles, notation and display options, the display's colour and font
// (tried out on a preview), the background picture and the start-up options. It keeps nothing
// between uses: the main window fills it, shows it and applies what it holds (TfCVMain::OptionsClick).
#include "../engine/StackWindow.h"
#include "../toolkit/Dialogs.h"
#include "../toolkit/ExtCtrls.h"
#include "../toolkit/StdCtrls.h"

class TfOptions : public TForm {
public:
    explicit TfOptions(TComponent *owner);

    // Controls, in declaration order.
    TImage *Image = nullptr;
    TButton *OK = nullptr;
    TButton *Cancel = nullptr;
    TPanel *Panel1 = nullptr;
    TRadioGroup *Obase = nullptr;
    TRadioGroup *Oangles = nullptr;
    TPanel *Colors = nullptr;
    TButton *Font = nullptr;
    TButton *Color = nullptr;
    TStackWindow *StackWindow = nullptr; // the preview, with an engine and a stack of its own
    TPanel *pBackground = nullptr;
    TCheckBox *Background = nullptr;
    TPanel *Panel2 = nullptr;
    TRadioGroup *Onotation = nullptr;
    TPanel *Launch = nullptr;
    TCheckBox *OStartUp = nullptr;
    TCheckBox *OHidden = nullptr;
    TCheckBox *OTrayIcon = nullptr;
    TPanel *DOPanel = nullptr;
    TCheckBox *Ofixed = nullptr;
    TEdit *Odecs = nullptr;
    TCheckBox *Ocommas = nullptr;
    TCheckBox *Otrail = nullptr;
    TCheckBox *Oallexp = nullptr;
    TLabel *Label1 = nullptr;
    TEdit *ObsZ = nullptr;
    TFontDialog *FontDialog = nullptr;
    TColorDialog *ColorDialog = nullptr;

    // Standard, Scientific and Engineering set trailing zeroes, always-exponent and the nearest
    // base and lock them; Custom unlocks them as they are.
    void OnotationClick(TObject *sender);
    // Without the tray icon the window cannot start hidden: Launch Hidden is cleared and locked.
    void OTrayIconClick(TObject *sender);
    // The font and colour dialogs change the preview only.
    void FontClick(TObject *sender);
    void ColorClick(TObject *sender);

protected:
    const char *FormClassName() const override { return "TfOptions"; }
    void ScaleChanged() override;

private:
    void LayOut();
    void FitTexts();
    void LoadBackground();
};
