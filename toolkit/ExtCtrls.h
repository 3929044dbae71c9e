#pragma once
// Timer, bevel, picture, label, panel and radio group.
#include "Controls.h"

#include <vector>

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned interval);
    TNotifyEvent OnTimer;

private:
    class TTimerWindow;
    void Update();
    void Tick();
    TTimerWindow *window_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
};

enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TBevelStyle Style = TBevelStyle::bsLowered;
    bool HitTestVisible() const override { return false; }
    void Paint() override;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent *owner);
    ~TImage() override;
    TBitmap *Picture() { return picture_; }
    // With AutoSize the control takes the picture's size; with Stretch the picture fills the control.
    bool AutoSize = false;
    bool Stretch = false;
    // A picture that only decorates (a background) gives way to the plain colour in high contrast.
    bool Decorative = false;
    // Set, it draws the control's pixels in place of the picture, a part at a time: only the part a
    // paint needs (the control's own coordinates), so that no picture of the whole need be kept.
    TDrawPartEvent OnDrawPart;
    void PictureChanged();
    void Paint() override;

private:
    TBitmap *picture_;
};

class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    String Caption;
    bool Transparent = false;
    void SetCaption(const String &caption);
    void Paint() override;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A container that paints its colour inside up to two one-pixel frames: the outer one at its edge,
// the inner one just inside it (a lowered frame is dark at the top and left, light at the bottom
// and right; a raised one the other way round).
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent *owner);
    TBevelCut BevelInner = TBevelCut::bvNone;
    TBevelCut BevelOuter = TBevelCut::bvRaised;

protected:
    void CreateParams(TCreateParams &params) override;
    void PaintWindow(HDC dc, const RECT &update) override;
};

class TGroupButton;

// A captioned group of radio buttons, one for each of Items, laid out in Columns (filled top to
// bottom, then left to right); its margins are designed at 96 DPI and scaled with its form. Tab
// reaches the selected item (the first while none is); the arrow keys choose the next or previous
// item, going round. OnClick fires when the user chooses another item (a click, an arrow key, its
// letter), not when the program sets ItemIndex.
class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent *owner);
    String Caption() const { return caption_; }
    void SetCaption(const String &caption);
    const std::vector<String> &Items() const { return items_; }
    void SetItems(const std::vector<String> &items);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // The selected item, -1 for none (also for any index out of range).
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    void SetBounds(int left, int top, int width, int height) override;
    // Gives the items the font that Font now describes (after a change of Font, such as its height at
    // another display scale) and places them again under the caption's new row.
    void FontChanged();

protected:
    void CreateParams(TCreateParams &params) override;
    void PaintWindow(HDC dc, const RECT &update) override;
    // A screen reader finds a grouping named by the caption, the buttons inside it.
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TGroupButton;
    // The user's choice: selects the item, gives it the focus, and fires OnClick if it changed.
    void ChooseItem(int index);
    void UpdateButtons();
    void ArrangeButtons();
    int CaptionHeight() const;
    String caption_;
    std::vector<String> items_;
    std::vector<TGroupButton *> buttons_; // owned as components
    int columns_ = 1;
    int itemIndex_ = -1;
};
