#pragma once
// A folder list and a drive selector: the folders of a path shown as an indented tree, and the
// machine's drives, linked so that choosing a drive moves the list to it.
#include "Controls.h"
#include "SysErrors.h"

#include <vector>

class TDriveComboBox;

// The folders of one path as an indented tree: the root and every folder on the way down open, the
// current folder last of them and selected, and the current folder's subfolders (sorted, hidden and
// system folders left out) closed below it. A click selects an item; a double-click enters its folder,
// which becomes the current one and fires OnChange. The list is a standard list box drawn by this
// control, inside a window of its own.
class TDirectoryListBox : public TWinControl {
public:
    explicit TDirectoryListBox(TComponent *owner);
    ~TDirectoryListBox() override;

    // The current folder, a full path: "C:\" for a root, "C:\Tools" for any other folder.
    String Directory() const { return directory_; }
    // Moves the list to the folder (a relative path is taken from the current folder) and fires
    // OnChange, also when it is the same folder. A folder that cannot be read (no such folder, a
    // drive that is not ready, a path too long) leaves the list as it was and returns false; the
    // thread's last error then says why.
    bool SetDirectory(const String &path);

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    // Gives the list the font that Font now describes (after a change of Font, such as its height at
    // another display scale). The folder pictures and the indent follow the form's scale by themselves.
    void FontChanged();
    // What the list shows: the items' names ("C:\" for the root), their depth and the folder each
    // stands for.
    int Count() const { return static_cast<int>(items_.size()); }
    String ItemText(int index) const { return items_.at(static_cast<std::size_t>(index)).Name; }
    int ItemLevel(int index) const { return items_.at(static_cast<std::size_t>(index)).Level; }
    String ItemPath(int index) const;
    // The selected item; the current folder's unless the user has selected another.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Enters the selected item's folder, as a double-click does.
    void OpenCurrent();

    TNotifyEvent OnChange;
    // What a screen reader calls the list (the control draws no label of its own).
    String AccessibleLabel;

    bool IsFocusable() const override { return true; }
    void SetBounds(int left, int top, int width, int height) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void CreateParams(TCreateParams &params) override;
    void CreateHandle() override;
    void DestroyHandle() override;

private:
    friend class TDriveComboBox;
    enum class TFolderLook { Open, Current, Closed };
    struct TItem {
        String Name;
        int Level;
        TFolderLook Look;
    };
    void FillList();
    void DrawItem(const DRAWITEMSTRUCT &item);
    int CurrentIndex() const;

    String directory_;
    std::vector<TItem> items_;
    int itemHeight_ = 16;
    int selected_ = -1; // kept while there is no window
    HWND list_ = nullptr;
    TGdiHandle<HFONT> font_;
    TDriveComboBox *driveCombo_ = nullptr; // shows the list's drive
};

// The machine's drives, as "c: [label]" (the label where the drive has one and is ready). Choosing one
// moves the linked folder list to that drive's root; a drive that cannot be read is reported and the
// selector goes back to the list's drive.
class TDriveComboBox : public TStdControl {
public:
    explicit TDriveComboBox(TComponent *owner);
    ~TDriveComboBox() override;

    // The selected drive's letter, in lower case ('\0' for none).
    char Drive() const { return drive_; }
    // Selects the drive (either case) if the machine has it, without moving the list.
    void SetDrive(char letter);
    const std::vector<String> &Items() const { return texts_; }

    TDirectoryListBox *DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox *list);

    TNotifyEvent OnChange;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CreateParams(TCreateParams &params) override;
    void CreateHandle() override;
    void Notification(WORD code) override;

private:
    void ReadDrives();
    void Choose(char letter);

    std::vector<char> letters_;
    std::vector<String> texts_;
    char drive_ = '\0';
    TDirectoryListBox *dirList_ = nullptr;
};
