/*
 * Creates the system's BUTTON and EDIT windows with the styles each control needs, and turns their
 * notifications and a dialog's keys into Click calls. The check mark and the length limit are held
 * in the object, so they can be set before the window exists; CreateHandle then sends them to it.
 */
#include "StdCtrls.h"

// ---- TButton ----

TButton::TButton(TComponent *owner) : TStdControl(owner) { TabStop = true; }

void TButton::CreateParams(TCreateParams &params) {
    TStdControl::CreateParams(params);
    params.ClassName = "BUTTON";
    params.Style |= IsActive() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::Notification(WORD code) {
    if (code == BN_CLICKED)
        Click();
}

void TButton::Click() {
    if (ModalResult != mrNone)
        if (TForm *form = GetParentForm(this))
            form->ModalResult = ModalResult;
    // Comes after the form has its result, so a handler that writes the form's ModalResult has the
    // last word.
    TStdControl::Click();
}

bool TButton::IsActive() const {
    TForm *form = GetParentForm(const_cast<TButton *>(this));
    TWinControl *active = form ? form->ActiveControl() : nullptr;
    // With no active control the cast gives null, so the default button counts as active; while
    // another push button has the focus it does not.
    return active == this || (Default && !dynamic_cast<TButton *>(active));
}

void TButton::ActiveChanged(TWinControl *) {
    if (!wnd_)
        return;
    const DWORD wanted = IsActive() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // BM_SETSTYLE with TRUE redraws the button, so it is sent only when the type changes.
    if ((GetWindowLongA(wnd_, GWL_STYLE) & BS_TYPEMASK) != wanted)
        SendMessageA(wnd_, BM_SETSTYLE, wanted, TRUE);
}

bool TButton::DialogKey(WORD key, TShiftState shift) {
    // Shift alone does not stop the key: Shift+Enter still presses the button.
    if ((shift & (ssCtrl | ssAlt)) || !CanFocus())
        return false;
    if ((key == VK_RETURN && IsActive()) || (key == VK_ESCAPE && Cancel)) {
        Click();
        return true;
    }
    return false;
}

bool TButton::DialogChar(WORD key) {
    if (!CanFocus() || !IsAccel(key, Caption()))
        return false;
    Click();
    return true;
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent *owner) : TStdControl(owner) { TabStop = true; }

void TCheckBox::CreateParams(TCreateParams &params) {
    TStdControl::CreateParams(params);
    params.ClassName = "BUTTON";
    params.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::CreateHandle() {
    TStdControl::CreateHandle();
    if (wnd_)
        SendMessageA(wnd_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    if (wnd_)
        SendMessageA(wnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The control has already turned its check mark.
void TCheckBox::Notification(WORD code) {
    if (code != BN_CLICKED)
        return;
    checked_ = SendMessageA(wnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Click();
}

bool TCheckBox::DialogChar(WORD key) {
    if (!CanFocus() || !IsAccel(key, Caption()))
        return false;
    SetFocus();
    SetChecked(!checked_);
    // BM_SETCHECK sends no BN_CLICKED, so the click is raised here, once checked_ has its new
    // value.
    Click();
    return true;
}

// ---- TEdit ----

TEdit::TEdit(TComponent *owner) : TStdControl(owner) {
    TabStop = true;
    Color = clWindow;
}

void TEdit::CreateParams(TCreateParams &params) {
    TStdControl::CreateParams(params);
    params.ClassName = "EDIT";
    params.Style |= ES_LEFT | ES_AUTOHSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::CreateHandle() {
    TStdControl::CreateHandle();
    // A new edit already has its own limit, so 0 needs no message.
    if (wnd_ && maxLength_ > 0)
        SendMessageA(wnd_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TEdit::SetMaxLength(int length) {
    // A negative length becomes 0, which EM_LIMITTEXT takes as the control's own largest limit.
    maxLength_ = length > 0 ? length : 0;
    if (wnd_)
        SendMessageA(wnd_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}
