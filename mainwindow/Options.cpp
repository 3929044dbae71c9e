#include "Options.h"

#include "../components/Artwork.h"

#include <algorithm>

namespace {

TPanel *NewPanel(TWinControl *parent, const char *name, int tabOrder) {
    auto *panel = new TPanel(GetParentForm(parent));
    panel->Name = name;
    panel->BevelInner = TBevelCut::bvRaised;
    panel->BevelOuter = TBevelCut::bvLowered;
    panel->TabOrder = tabOrder;
    panel->SetParent(parent);
    return panel;
}

template <class T> T *NewControl(TWinControl *parent, const char *name) {
    auto *control = new T(GetParentForm(parent));
    control->Name = name;
    control->SetParent(parent);
    return control;
}

TCheckBox *NewCheckBox(TWinControl *parent, const char *name, const char *caption) {
    auto *box = NewControl<TCheckBox>(parent, name);
    box->SetCaption(caption);
    return box;
}

TButton *NewButton(TWinControl *parent, const char *name, const char *caption) {
    auto *button = NewControl<TButton>(parent, name);
    button->SetCaption(caption);
    return button;
}

TRadioGroup *NewRadioGroup(TWinControl *parent, const char *name, const char *caption,
                           const std::vector<String> &items) {
    auto *group = NewControl<TRadioGroup>(parent, name);
    group->SetCaption(caption);
    group->SetItems(items);
    return group;
}

int TextWidth(const TFont &font, const String &text) {
    TGdiHandle<HFONT> handle(CreateFontHandle(font));
    TWindowDc dc(nullptr);
    TSelection selected(dc.get(), handle.get());
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

TfOptions::TfOptions(TComponent *owner) : TForm(owner) {
    Name = "fOptions";
    if (auto *form = dynamic_cast<TForm *>(owner))
        OwnerWindow = form->Handle();
    Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    SetCaption("Options");

    Image = NewControl<TImage>(this, "Image");
    Image->Stretch = true;

    // Tab order on the form: Launch, Colors, pBackground, DOPanel, OK, Cancel, Panel1, Panel2.
    OK = NewButton(this, "OK", "OK");
    OK->Default = true;
    OK->ModalResult = mrOk;
    OK->TabOrder = 4;
    Cancel = NewButton(this, "Cancel", "Cancel");
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Cancel->TabOrder = 5;

    Panel1 = NewPanel(this, "Panel1", 6);
    Obase = NewRadioGroup(Panel1, "Obase", "Base", {"Octal", "Decimal", "Hexidecimal"});
    Oangles = NewRadioGroup(Panel1, "Oangles", "Angles", {"Degrees", "Radians", "Gradients"});

    Colors = NewPanel(this, "Colors", 1);
    Font = NewButton(Colors, "Font", "&Font");
    Font->OnClick = [this](TObject *sender) { FontClick(sender); };
    Color = NewButton(Colors, "Color", "&Color");
    Color->OnClick = [this](TObject *sender) { ColorClick(sender); };
    StackWindow = NewControl<TStackWindow>(Colors, "StackWindow");

    pBackground = NewPanel(this, "pBackground", 2);
    Background = NewCheckBox(pBackground, "Background", "Background");

    Panel2 = NewPanel(this, "Panel2", 7);
    Onotation = NewRadioGroup(Panel2, "Onotation", "Notation", {"Standard", "Scientific", "Engineering", "Custom"});
    Onotation->OnClick = [this](TObject *sender) { OnotationClick(sender); };

    Launch = NewPanel(this, "Launch", 0);
    OStartUp = NewCheckBox(Launch, "OStartUp", "Launch at Start Up");
    OHidden = NewCheckBox(Launch, "OHidden", "Launch Hidden");
    OTrayIcon = NewCheckBox(Launch, "OTrayIcon", "System Tray Icon");
    OTrayIcon->OnClick = [this](TObject *sender) { OTrayIconClick(sender); };

    DOPanel = NewPanel(this, "DOPanel", 3);
    Ofixed = NewCheckBox(DOPanel, "Ofixed", "Fixed");
    Odecs = NewControl<TEdit>(DOPanel, "Odecs");
    Odecs->AccessibleLabel = "Decimal places";
    Ocommas = NewCheckBox(DOPanel, "Ocommas", "Commas");
    Otrail = NewCheckBox(DOPanel, "Otrail", "Trailing Zeroes");
    Oallexp = NewCheckBox(DOPanel, "Oallexp", "Always Show Exponent");
    Label1 = NewControl<TLabel>(DOPanel, "Label1");
    Label1->SetCaption("Nearest Base");
    ObsZ = NewControl<TEdit>(DOPanel, "ObsZ");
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

    LayOut();
    CenterOnScreen();
    SetActiveControl(OK);
}

// Every place, size, font and picture of the dialog from its design at 96 DPI, at the window's scale.
// The fonts come first: a radio group places its items under its caption's row.
void TfOptions::LayOut() {
    SetDesignClientSize(393, 297);
    auto scaleFont = [this](TFont &font) {
        font.Name = ControlFaceForDpi(Dpi());
        font.Height = Scaled(11);
    };
    for (TComponent *component : Components()) {
        if (auto *control = dynamic_cast<TStdControl *>(component)) {
            scaleFont(control->Font);
            control->FontChanged();
        } else if (auto *group = dynamic_cast<TRadioGroup *>(component)) {
            scaleFont(group->Font);
            group->FontChanged();
        }
    }
    scaleFont(Label1->Font);

    Place(Image, 0, 0, 393, 297);
    LoadBackground();
    Place(OK, 288, 8, 97, 25);
    Place(Cancel, 288, 40, 97, 25);

    Place(Panel1, 8, 8, 217, 85);
    Place(Obase, 8, 4, 97, 73);
    Place(Oangles, 112, 4, 97, 73);

    Place(Colors, 8, 100, 185, 89);
    Place(Font, 8, 8, 81, 25);
    Place(Color, 96, 8, 81, 25);
    Place(StackWindow, 8, 40, 169, 41); // draws its own font at the scale

    Place(pBackground, 8, 196, 97, 33);
    Place(Background, 8, 8, 81, 17);

    Place(Panel2, 120, 196, 113, 93);
    Place(Onotation, 8, 4, 97, 81);

    Place(Launch, 240, 72, 145, 81);
    Place(OStartUp, 8, 8, 113, 17);
    Place(OHidden, 8, 32, 113, 17);
    Place(OTrayIcon, 8, 56, 113, 17);

    Place(DOPanel, 240, 160, 145, 129);
    Place(Ofixed, 8, 8, 65, 17);
    Place(Odecs, 80, 8, 57, 21);
    Place(Ocommas, 8, 32, 81, 17);
    Place(Otrail, 8, 56, 97, 17);
    Place(Oallexp, 8, 80, 129, 17);
    Place(Label1, 9, 104, 64, 13);
    Place(ObsZ, 80, 104, 57, 21);
    FitTexts();
}

// The letters of a font do not grow exactly in step with the scale: at another scale than the design's,
// a check box or label whose text has become wider than the control grows into the room the design
// leaves free at its right (up to x roomRight inside its parent, at 96 DPI).
void TfOptions::FitTexts() {
    if (Dpi() == 96)
        return;
    const int box = SystemMetricForDpi(SM_CXMENUCHECK, Dpi()) + Scaled(4); // a check box's box and gap
    const struct {
        TControl *Control;
        String Text;
        int Before, RoomRight;
    } texts[] = {
        {Background, Background->Caption(), box, 95}, {OStartUp, OStartUp->Caption(), box, 143},
        {OHidden, OHidden->Caption(), box, 143},       {OTrayIcon, OTrayIcon->Caption(), box, 143},
        {Ofixed, Ofixed->Caption(), box, 77},          {Ocommas, Ocommas->Caption(), box, 143},
        {Otrail, Otrail->Caption(), box, 143},         {Oallexp, Oallexp->Caption(), box, 143},
        {Label1, Label1->Caption, 0, 79},
    };
    for (const auto &t : texts) {
        const int needed = t.Before + TextWidth(t.Control->Font, t.Text);
        if (needed > t.Control->Width())
            t.Control->SetWidth(std::min(needed, Scaled(t.RoomRight) - t.Control->Left()));
    }
}

// The background made for the scale: the packed picture at 100 %, drawn at the scale otherwise; either
// is stretched over the whole dialog.
void TfOptions::LoadBackground() {
    if (Dpi() == 96)
        Image->Picture()->LoadFromResourceName(GetModuleHandleA(nullptr), "OPTIONS_BACKGROUND");
    else
        DrawOptionsBackground(*Image->Picture(), static_cast<int>(Dpi()));
    Image->PictureChanged();
}

// At a new scale the dialog is laid out anew; one not shown yet (made on a monitor of another scale
// than the system's) is centred again at its new size.
void TfOptions::ScaleChanged() {
    LayOut();
    if (HandleAllocated() && !IsWindowVisible(wnd_))
        CenterOnScreen();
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
