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
// The same in UTF-16, however long it is: the uninstall must see the real folder, never a cut one.
std::wstring ProgramPathW();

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

// Windows starts the entry's command with the user's filtered token, which may not delete the
// machine's keys or the files under "C:\Program Files". True when this process runs so: its token
// tells its elevation (Windows Vista and later), says it is not elevated, and user account control
// is on (with it off, no prompt could raise the rights).
bool NeedsElevation();
// Started with "-u": when NeedsElevation, starts the program again with the same argument through
// the shell's "runas" verb (the elevation prompt) and returns true, so that this process ends and the
// elevated copy asks and uninstalls. A declined prompt ends quietly; any other failure to start is
// reported with the system's reason. False when this process may uninstall itself.
bool UninstallElevated(const std::wstring &program);

// The batch file that deletes the program once it has ended, then its folder if that is empty, then
// itself, giving up on the program after about a minute. The command processor reads a batch file in
// the console's code page, not the program's: the first line sets that code page ("chcp"), the OEM
// one where it holds every character of the paths, else the ANSI one, and the paths are written in
// it. Empty when a path in the folder would not fit 259 characters (a cut path could name another
// file) or has a character that neither code page holds.
std::string DeleteSelfBatch(const std::wstring &program, UINT oemCodePage, UINT ansiCodePage);

// The command line that runs the batch file: without the user's AutoRun commands (/D) and without
// delayed expansion (/V:OFF, which would eat a "!" in a path), whatever the registry asks.
String BatchCommandLine(const String &shell);

// Shows an uninstall message under the program's title, with no owner window, and returns the
// button chosen; replaceable so that tests can see and answer the messages.
extern std::function<int(const char *text, UINT type)> UninstallMessage;

// Started with "-u". program is the executable's full path; running is a running instance's window.
// A folder in which a file's path would not fit 259 characters is refused before anything is asked
// or removed. Otherwise asks first; a confirmed uninstall that leaves something behind says what
// before the batch file starts, so that the executable and its folder go whatever the user does with
// the message.
void Uninstall(const std::wstring &program, HWND running);
