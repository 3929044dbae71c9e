#pragma once
// What a screen reader sees of the controls we draw ourselves. A window's client object (the answer
// to WM_GETOBJECT with OBJID_CLIENT) lists its visible windowless controls that describe themselves
// (TControl::Accessible*), each as an object of one shared class; a control's items (the lines of a
// display) are that object's simple children. The objects hold only the window and the child's number
// and look the control up at every call, so a screen reader that keeps one after the window has gone
// gets an error, never a dangling control. Made on request only: without a screen reader nothing of
// this runs.
#include "Controls.h"

#include <oaidl.h>

#include <vector>

// The windowless controls of window that a screen reader is shown, in their order (child 1 first).
std::vector<TControl *> AccessibleControls(const TWinControl *window);

// The control of wnd whose window is still there (null when it is gone), its listed control of child
// number `child` (1 and up; null when there is none), and the child number of the topmost listed
// control under a client point (0 for none): what every accessible object looks up at each call.
TWinControl *AccessibleWindow(HWND wnd);
TControl *AccessibleControl(HWND wnd, long child);
long AccessibleControlAt(HWND wnd, POINT client);

// Asks control's window to run control's default action from its message loop (see
// RunAccessibleDefaultAction); false when the control has none or is not listed.
bool PostAccessibleDefaultAction(const TControl *control);

// text as a BSTR for a screen reader (null when oleaut32 is missing or memory runs out).
BSTR AccessibleString(const String &text);

// The answer to WM_GETOBJECT for the client object of control's window; 0 (let the system answer)
// when no windowless child describes itself or the object cannot be handed over.
LRESULT AccessibleClientObject(TWinControl *control, WPARAM wParam);

// Runs the default action that a screen reader asked for (posted by the object, see Accessible.cpp);
// false when msg is another message.
bool RunAccessibleDefaultAction(TWinControl *control, UINT msg, WPARAM wParam);

// The child number under which a screen reader knows control in its parent's client object (1 and
// up), or 0 when it is not listed.
long AccessibleChildId(const TControl *control);

// Raises a WinEvent (EVENT_OBJECT_NAMECHANGE, ...) for control: nothing raises them for windowless
// controls otherwise. Nothing happens while the control is not listed or has no window. A windowed
// control that describes itself (AccessibleRole) is its window's client object.
void NotifyAccessible(DWORD event, const TControl *control);

// The answer to WM_GETOBJECT for a standard control's client object: the system's own object for the
// control, named by label (the text of the windowless label we draw beside it) and, unless role is 0,
// of that role; 0 without a label. The object's children stay the system's (the child windows).
LRESULT LabelledClientObject(HWND wnd, WPARAM wParam, const String &label, long role = 0);
