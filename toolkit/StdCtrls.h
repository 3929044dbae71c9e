#pragma once
// Push buttons, check boxes and one-line edits: thin owners of the real Win32 controls.
#include "Forms.h"

// A push button. Enter presses the focused push button, or the default button while the focus is
// on a control that is no push button (that button then has the default look); Escape presses the
// cancel button. Default and Cancel are set before the form shows.
class TButton : public TStdControl {
public:
    explicit TButton(TComponent *owner);
    String Caption() const { return ControlText(); }
    void SetCaption(const String &caption) { SetControlText(caption); }
    bool Default = false;
    bool Cancel = false;
    // A click sets the form's ModalResult to this (unless it is mrNone) before OnClick, so the
    // button closes the modal form it lies on.
    int ModalResult = mrNone;

    void Click() override;
    bool DialogKey(WORD key, TShiftState shift) override;
    bool DialogChar(WORD key) override;
    void ActiveChanged(TWinControl *active) override;

protected:
    void CreateParams(TCreateParams &params) override;
    void Notification(WORD code) override;

private:
    // Whether Enter presses this button now.
    bool IsActive() const;
};

// A check box. OnClick fires when the user changes it (a click, Space, its letter), not when the
// program sets Checked.
class TCheckBox : public TStdControl {
public:
    explicit TCheckBox(TComponent *owner);
    String Caption() const { return ControlText(); }
    void SetCaption(const String &caption) { SetControlText(caption); }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool DialogChar(WORD key) override;

protected:
    void CreateParams(TCreateParams &params) override;
    void CreateHandle() override;
    void Notification(WORD code) override;

private:
    bool checked_ = false;
};

// A one-line edit. It takes the characters and the arrow keys, so a dialog's letters do not
// reach other controls while it has the focus.
class TEdit : public TStdControl {
public:
    explicit TEdit(TComponent *owner);
    String Text() const { return ControlText(); }
    void SetText(const String &text) { SetControlText(text); }
    // The most characters the user can type; 0 for the control's own limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);

protected:
    void CreateParams(TCreateParams &params) override;
    void CreateHandle() override;

private:
    int maxLength_ = 0;
};
