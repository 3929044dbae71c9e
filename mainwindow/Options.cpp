#include "Options.h"

namespace {

TPanel *NewPanel(TWinControl *parent, const char *name, int left, int top, int width, int height, int tabOrder) {
    auto *panel = new TPanel(GetParentForm(parent));
    panel->Name = name;
    panel->BevelInner = TBevelCut::bvRaised;
    panel->BevelOuter = TBevelCut::bvLowered;
    panel->SetBounds(left, top, width, height);
    panel->TabOrder = tabOrder;
    panel->SetParent(parent);
    return panel;
}

template <class T> T *NewControl(TWinControl *parent, const char *name, int left, int top, int width, int height) {
    auto *control = new T(GetParentForm(parent));
    control->Name = name;
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

TCheckBox *NewCheckBox(TWinControl *parent, const char *name, const char *caption, int left, int top, int width) {
    auto *box = NewControl<TCheckBox>(parent, name, left, top, width, 17);
    box->SetCaption(caption);
    return box;
}

TButton *NewButton(TWinControl *parent, const char *name, const char *caption, int left, int top, int width) {
    auto *button = NewControl<TButton>(parent, name, left, top, width, 25);
    button->SetCaption(caption);
    return button;
}

TRadioGroup *NewRadioGroup(TWinControl *parent, const char *name, const char *caption,
                           const std::vector<String> &items, int left, int top, int width, int height) {
    auto *group = NewControl<TRadioGroup>(parent, name, left, top, width, height);
    group->SetCaption(caption);
    group->SetItems(items);
    return group;
}

} // namespace

TfOptions::TfOptions(TComponent *owner) : TForm(owner) {
    Name = "fOptions";
    if (auto *form = dynamic_cast<TForm *>(owner))
        OwnerWindow = form->Handle();
    Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    SetCaption("Options");
    SetClientSize(393, 297);
    CenterOnScreen();

    Image = NewControl<TImage>(this, "Image", 0, 0, 393, 297);
    Image->Stretch = true;
    Image->Picture()->LoadFromResourceName(GetModuleHandleA(nullptr), "OPTIONS_BACKGROUND");

    // Tab order on the form: Launch, Colors, pBackground, DOPanel, OK, Cancel, Panel1, Panel2.
    OK = NewButton(this, "OK", "OK", 288, 8, 97);
    OK->Default = true;
    OK->ModalResult = mrOk;
    OK->TabOrder = 4;
    Cancel = NewButton(this, "Cancel", "Cancel", 288, 40, 97);
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Cancel->TabOrder = 5;

    Panel1 = NewPanel(this, "Panel1", 8, 8, 217, 85, 6);
    Obase = NewRadioGroup(Panel1, "Obase", "Base", {"Octal", "Decimal", "Hexidecimal"}, 8, 4, 97, 73);
    Oangles = NewRadioGroup(Panel1, "Oangles", "Angles", {"Degrees", "Radians", "Gradients"}, 112, 4, 97, 73);

    Colors = NewPanel(this, "Colors", 8, 100, 185, 89, 1);
    Font = NewButton(Colors, "Font", "&Font", 8, 8, 81);
    Font->OnClick = [this](TObject *sender) { FontClick(sender); };
    Color = NewButton(Colors, "Color", "&Color", 96, 8, 81);
    Color->OnClick = [this](TObject *sender) { ColorClick(sender); };
    StackWindow = NewControl<TStackWindow>(Colors, "StackWindow", 8, 40, 169, 41);

    pBackground = NewPanel(this, "pBackground", 8, 196, 97, 33, 2);
    Background = NewCheckBox(pBackground, "Background", "Background", 8, 8, 81);

    Panel2 = NewPanel(this, "Panel2", 120, 196, 113, 93, 7);
    Onotation = NewRadioGroup(Panel2, "Onotation", "Notation", {"Standard", "Scientific", "Engineering", "Custom"},
                              8, 4, 97, 81);
    Onotation->OnClick = [this](TObject *sender) { OnotationClick(sender); };

    Launch = NewPanel(this, "Launch", 240, 72, 145, 81, 0);
    OStartUp = NewCheckBox(Launch, "OStartUp", "Launch at Start Up", 8, 8, 113);
    OHidden = NewCheckBox(Launch, "OHidden", "Launch Hidden", 8, 32, 113);
    OTrayIcon = NewCheckBox(Launch, "OTrayIcon", "System Tray Icon", 8, 56, 113);
    OTrayIcon->OnClick = [this](TObject *sender) { OTrayIconClick(sender); };

    DOPanel = NewPanel(this, "DOPanel", 240, 160, 145, 129, 3);
    Ofixed = NewCheckBox(DOPanel, "Ofixed", "Fixed", 8, 8, 65);
    Odecs = NewControl<TEdit>(DOPanel, "Odecs", 80, 8, 57, 21);
    Odecs->AccessibleLabel = "Decimal places";
    Ocommas = NewCheckBox(DOPanel, "Ocommas", "Commas", 8, 32, 81);
    Otrail = NewCheckBox(DOPanel, "Otrail", "Trailing Zeroes", 8, 56, 97);
    Oallexp = NewCheckBox(DOPanel, "Oallexp", "Always Show Exponent", 8, 80, 129);
    Label1 = NewControl<TLabel>(DOPanel, "Label1", 9, 104, 64, 13);
    Label1->SetCaption("Nearest Base");
    ObsZ = NewControl<TEdit>(DOPanel, "ObsZ", 80, 104, 57, 21);
    ObsZ->AccessibleLabel = Label1->Caption;
    // Inside the display options the edits follow their check boxes: Fixed, decimals, Commas,
    // Trailing Zeroes, Always Show Exponent, nearest base.
    TWinControl *const inOrder[] = {Ofixed, Odecs, Ocommas, Otrail, Oallexp, ObsZ};
    for (int i = 0; i < 6; ++i)
        inOrder[i]->TabOrder = i;

    FontDialog = new TFontDialog(this);
    FontDialog->Options = fdEffects | fdLimitSize;
    FontDialog->MaxFontSize = 14;
    ColorDialog = new TColorDialog(this);

    SetActiveControl(OK);
}

void TfOptions::OnotationClick(TObject *) {
    struct TPreset {
        bool Trail, AllExp;
        const char *NearestBase;
    };
    static const TPreset kPresets[] = {{false, false, "1"}, {true, true, "1"}, {true, true, "3"}};
    const int item = Onotation->ItemIndex();
    if (item >= 0 && item < 3) {
        Otrail->SetChecked(kPresets[item].Trail);
        Oallexp->SetChecked(kPresets[item].AllExp);
        ObsZ->SetText(kPresets[item].NearestBase);
    }
    if (item >= 0 && item <= 3) {
        const bool custom = item == 3;
        Otrail->SetEnabled(custom);
        Oallexp->SetEnabled(custom);
        ObsZ->SetEnabled(custom);
    }
}

void TfOptions::OTrayIconClick(TObject *) {
    if (!OTrayIcon->Checked())
        OHidden->SetChecked(false);
    OHidden->SetEnabled(OTrayIcon->Checked());
}

void TfOptions::FontClick(TObject *) {
    FontDialog->Font = StackWindow->Font;
    if (FontDialog->Execute()) {
        StackWindow->Font = FontDialog->Font;
        StackWindow->Redraw();
    }
}

void TfOptions::ColorClick(TObject *) {
    ColorDialog->Color = StackWindow->Color;
    if (ColorDialog->Execute()) {
        StackWindow->Color = ColorDialog->Color;
        StackWindow->Redraw();
    }
}
