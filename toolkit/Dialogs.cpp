/*
 * Shows the system's modal message, font and colour boxes and converts between the toolkit's own
 * types and what those boxes take and give back. The two pickers work alike: the current value
 * goes into a Win32 structure, the dialog function is looked up in comdlg32.dll at run time, and
 * the value is written back only after that function reports success. A cancelled dialog, or a
 * function that is not found, thus returns false and leaves Font or Color as it was.
 */
#include "Dialogs.h"

#include "Forms.h"
#include "SystemLibrary.h"

#include <algorithm>
#include <commdlg.h>
#include <cstdlib>

namespace {

HWND DialogOwner() {
    // GetActiveWindow sees only the calling thread's windows and is null while none of them is
    // active; the application's window then owns the dialog, if there is an Application.
    HWND owner = GetActiveWindow();
    if (!owner && Application)
        owner = Application->Handle();
    return owner;
}

// The screen's pixels per inch: the system's scale, for a program aware of the display scale.
int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

int MessageDlg(const String &text, TMsgDlgType type, unsigned buttons, int /*helpContext*/) {
    const char *caption = "Information";
    UINT flags = 0;
    switch (type) {
    case TMsgDlgType::mtWarning:
        caption = "Warning";
        flags = MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        caption = "Error";
        flags = MB_ICONERROR;
        break;
    case TMsgDlgType::mtInformation:
        flags = MB_ICONINFORMATION;
        break;
    case TMsgDlgType::mtConfirmation:
        caption = "Confirm";
        flags = MB_ICONQUESTION;
        break;
    }
    // Yes and No count only as a pair: mbYes alone ends in a plain OK box, and mbYes with mbCancel
    // in OK and Cancel.
    if ((buttons & mbYes) && (buttons & mbNo))
        flags |= (buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if (buttons & mbCancel)
        flags |= MB_OKCANCEL;
    else
        flags |= MB_OK;
    HWND owner = GetActiveWindow();
    if (!owner && Application)
        owner = Application->Handle();
    return MessageBoxA(owner, text.c_str(), caption, flags);
}

void ShowMessage(const String &text) {
    HWND owner = GetActiveWindow();
    MessageBoxA(owner, text.c_str(), Application ? Application->Title().c_str() : "", MB_OK);
}

// Font's height is at 96 DPI, as the program designs its fonts (they are scaled where they are drawn);
// the dialog reads a height, and gives one, at the screen's scale.
bool TFontDialog::Execute() {
    const int screen = ScreenPixelsPerInch();
    LOGFONTA lf = ToLogFont(Font);
    lf.lfHeight = MulDiv(lf.lfHeight, screen, 96);

    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = DialogOwner();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (Options & fdEffects)
        cf.Flags |= CF_EFFECTS;
    if (Options & fdLimitSize) {
        cf.Flags |= CF_LIMITSIZE;
        cf.nSizeMin = MinFontSize;
        cf.nSizeMax = MaxFontSize;
    }
    cf.rgbColors = ColorToRGB(Font.Color);
    const auto chooseFont = SystemFunction<decltype(&ChooseFontA)>("comdlg32.dll", "ChooseFontA");
    if (!chooseFont || !chooseFont(&cf))
        return false;

    Font.Name = lf.lfFaceName;
    // The sign is dropped, so Font.Height comes back positive. At 144 DPI a height of 16 went in
    // as 24, and 24 gives 16 again.
    Font.Height = MulDiv(std::abs(lf.lfHeight), 96, screen);
    // A semi-bold choice (600) lies under FW_BOLD (700) and so comes back as not bold.
    Font.Bold = lf.lfWeight >= FW_BOLD;
    Font.Italic = lf.lfItalic != 0;
    Font.Underline = lf.lfUnderline != 0;
    Font.StrikeOut = lf.lfStrikeOut != 0;
    if (Options & fdEffects)
        Font.Color = static_cast<TColor>(cf.rgbColors);
    return true;
}

TColorDialog::TColorDialog(TComponent *owner) : TComponent(owner) {
    std::fill(std::begin(customColors_), std::end(customColors_), RGB(255, 255, 255));
}

bool TColorDialog::Execute() {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = DialogOwner();
    cc.rgbResult = ColorToRGB(Color);
    cc.lpCustColors = customColors_;
    cc.Flags = CC_RGBINIT;
    const auto chooseColor = SystemFunction<decltype(&ChooseColorA)>("comdlg32.dll", "ChooseColorA");
    if (!chooseColor || !chooseColor(&cc))
        return false;
    Color = static_cast<TColor>(cc.rgbResult);
    return true;
}
