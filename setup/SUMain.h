#pragma once
// The installer's window: the user picks or types a target folder and presses "Go!"; Setup copies the
// program and its three companion files there from its own folder while the vial fills, puts a shortcut
// to the program on the desktop, starts the installed program and closes.
#include "../components/Vial.h"
#include "../toolkit/ExtCtrls.h"
#include "../toolkit/FileCtrl.h"
#include "../toolkit/StdCtrls.h"

#include <functional>
#include <vector>

extern const char *const SetupTitle; // "Velmora Calulator Install", the application's title

// The longest full path a source or target file may have.
constexpr std::size_t MaxInstallPath = 255;

// One installed file and the gauge's level after it has been copied.
struct TInstallStep {
    const char *Name;
    double Level;
};
// "Sound.wav", "Corvane.hlp", "readme.txt", "Corvane.exe", in the order they are copied.
extern const TInstallStep InstallSteps[4];

// A file that could not be copied, with the system's reason.
struct TCopyFailure {
    String Name;
    DWORD Error;
};

class TfrmSetup : public TForm {
public:
    explicit TfrmSetup(TComponent *owner);

    // Controls, in declaration order.
    TImage *Image1 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TBevel *Bevel1 = nullptr;
    TDirectoryListBox *Directory = nullptr;
    TDriveComboBox *Drive = nullptr;
    TEdit *ToDir = nullptr;
    TButton *Go = nullptr;
    TButton *Cancel = nullptr;
    TPanel *Panel1 = nullptr;
    TVial *Vial = nullptr;

    void DirectoryChange(TObject *sender);
    void GoClick(TObject *sender);
    void CancelClick(TObject *sender);

    // Setup's own folder, where the files to install lie: its executable's path cut at the last
    // backslash.
    String SourceFolder;
    // Starts the installed program; by default through the shell's "open" verb with the hidden show
    // command, which the program's own start-up overrules.
    std::function<void(const String &program)> StartProgram;
    // The files that the last installation could not copy.
    const std::vector<TCopyFailure> &Failures() const { return failures_; }

protected:
    const char *FormClassName() const override { return "TfrmSetup"; }
    void ScaleChanged() override;

private:
    void CreateControls();
    // Places every control, sets every font and loads the emblem from the 96-DPI design at Dpi.
    void LayOut();
    // Why the folder cannot take the files (a full path over the limit), or an empty text.
    String PathProblem(const String &target) const;
    void ReportFailures(const String &target, bool installed);

    std::vector<TCopyFailure> failures_;
};

extern TfrmSetup *frmSetup;
