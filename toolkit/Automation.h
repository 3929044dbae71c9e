#pragma once
// What UI Automation clients (Narrator reads through nothing else) see of a window whose windowless
// controls include a live one (the stack display): a fragment root whose children are the window's
// listed controls (AccessibleControls), each described by the same TControl::Accessible* answers a
// screen reader reads through oleacc, and the items of a control as its children. Elements hold only
// the window, the child's number and the item's, and look the control up at every call.
//
// uiautomationcore is bound at run time and only after a client asked for the window's provider:
// without such a client nothing of this runs, and the program never loads the library.
#include "Controls.h"

struct IRawElementProviderSimple;

// The root element of control's window, a new reference that the caller releases; null when the
// window lists no live control.
IRawElementProviderSimple *AutomationRoot(TWinControl *control);

// The answer to WM_GETOBJECT with UiaRootObjectId for control's window; 0 (let the system answer)
// when the window lists no live control or UI Automation is not there.
LRESULT AutomationRootObject(TWinControl *control, WPARAM wParam, LPARAM lParam);

// Tells UI Automation that control's window is going (WM_DESTROY): the clients drop its elements.
void ReleaseAutomation(TWinControl *control);

// Announces text, what a live control now shows, to UI Automation clients: as a notification where
// Windows has UiaRaiseNotificationEvent (Windows 10 1709 and later), otherwise as the control's
// live-region-changed event. Only one of the two, so that Narrator reads the result once. Nothing
// happens before a client has asked for the window's provider or while none listens.
void AnnounceAutomation(const TControl *control, const String &text);

// Tells UI Automation clients that control (a listed windowless control) has a new name: nothing else
// raises it for an element of ours. Nothing happens before a client has asked or while none listens.
void NotifyAutomationNameChange(const TControl *control);
