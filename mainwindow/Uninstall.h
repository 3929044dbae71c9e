#pragma once
// The program's own uninstall: the entry that Windows lists under installed programs, brought up to
// date at every start, and the "-u" path that removes keys, shortcuts and files and leaves the
// executable and its folder to a batch file that runs once the program has ended.
#include "../toolkit/Types.h"

extern const char *const UninstallKey; // under HKEY_LOCAL_MACHINE
extern const char *const BatchFileName; // "\DelUS.bat", in the root of the current drive
extern const char *const ShortcutName;  // "Velmora Calculator.lnk", on the desktop and in Startup

// The running executable's full path; empty if it does not fit MAX_PATH.
String ProgramPath();

// What follows the program name on a command line and the blanks after it. The name ends at its
// closing quote when it starts with one, else at its first blank or tab.
String ArgumentText(const char *commandLine);
// The uninstall switch is the argument text "-u" exactly.
bool IsUninstallSwitch(const char *commandLine);

// The entry's command: the program's path in quotes, so that a path with blanks still gives the
// argument text "-u", then " -u".
String UninstallCommand(const String &program);

// True when the machine's "Location" value is not the program's path.
bool NeedsRegistering(const String &program);
// Writes "DisplayName", "UninstallString" and then "Location" when NeedsRegistering; failures to
// write (a user without rights on HKEY_LOCAL_MACHINE) are ignored.
void RegisterUninstall(const String &program);

// The batch file that deletes the program once it has ended, then its folder if that is empty, then
// itself. It gives up on the program after about a minute. Empty when a path does not fit 259
// characters: a cut path could name another file.
String DeleteSelfBatch(const String &program);

// Writes the batch file and starts it hidden at idle priority; false (and nothing started) when it
// could not be written or started.
bool DeleteSelf();

// Shows an uninstall message under the program's title, with no owner window, and returns the
// button chosen; replaceable so that tests can see and answer the messages.
extern std::function<int(const char *text, UINT type)> UninstallMessage;

// Started with "-u". folder is the program's folder with its trailing backslash; running is a running
// instance's window. Asks first; a confirmed uninstall that leaves something behind says what.
void Uninstall(const String &folder, HWND running);
