/*
 * Drives a timer, paints simple graphic controls and a panel, and runs a radio group. The timer
 * passes WM_TIMER from a message window to its event, while the graphic controls draw from their
 * fields at each paint. In the radio group itemIndex_ holds the choice: clicks, accelerators and
 * arrow keys go through ChooseItem, the program through SetItemIndex, and both end in
 * UpdateButtons, which copies the choice into check marks and tab stops. ArrangeButtons places the
 * items again after a change of items, columns, bounds or font.
 */
#include "ExtCtrls.h"

#include "Accessible.h"

#include <algorithm>

// A message-only window that receives the timer's ticks through the common window procedure.
class TTimer::TTimerWindow : public TWinControl {
public:
    TTimerWindow(TTimer *timer) : TWinControl(nullptr), timer_(timer) { visible_ = false; }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_TIMER) {
            timer_->Tick();
            return 0;
        }
        return TWinControl::WndProc(msg, wParam, lParam);
    }

protected:
    void CreateParams(TCreateParams &params) override {
        params.ClassName = "TTimerWindow";
        params.Style = 0;
        params.WndParent = HWND_MESSAGE;
    }

private:
    TTimer *timer_;
};

// Nothing is armed here: whether the timer runs is known only once Enabled and Interval are set.
TTimer::TTimer(TComponent *owner) : TComponent(owner), window_(new TTimerWindow(this)) {}

TTimer::~TTimer() {
    // A system timer can exist only once the window has a handle, so without one there is nothing
    // to stop.
    if (window_->HandleAllocated())
        KillTimer(window_->Handle(), 1);
    delete window_;
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(unsigned interval) {
    interval_ = interval;
    Update();
}

// Re-arms the timer with the current interval, so that a change starts a full period.
void TTimer::Update() {
    if (window_->HandleAllocated())
        KillTimer(window_->Handle(), 1);
    // An interval of 0 leaves the timer stopped while Enabled stays as it was; a later nonzero
    // interval starts it again. The id 1 must match the one given to KillTimer.
    if (enabled_ && interval_ > 0)
        SetTimer(window_->Handle(), 1, interval_, nullptr);
}

void TTimer::Tick() {
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick can still arrive after
    // the timer is disabled; enabled_ is tested again to drop it.
    if (enabled_ && OnTimer)
        OnTimer(this);
}

void TBevel::Paint() {
    const bool lowered = Style == TBevelStyle::bsLowered;
    DrawFrame(Canvas(), Width(), Height(), lowered ? clBtnShadow : clBtnHighlight,
              lowered ? clBtnHighlight : clBtnShadow);
}

TImage::TImage(TComponent *owner) : TGraphicControl(owner), picture_(new TBitmap) {}

TImage::~TImage() { delete picture_; }

void TImage::PictureChanged() {
    // An empty picture leaves the control's size alone instead of shrinking it to nothing. The
    // repaint follows in either case, as the pixels may differ even where the size does not.
    if (AutoSize && !picture_->Empty())
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::Paint() {
    // Tested first, so that high contrast replaces the OnDrawPart drawing as well as the stored
    // picture.
    if (Decorative && HighContrast()) {
        Canvas()->Brush.Color = clBtnFace;
        Canvas()->Brush.Style = TBrushStyle::bsSolid;
        Canvas()->FillRect(ClientRect());
        return;
    }
    if (OnDrawPart) {
        RECT part;
        const HDC dc = Canvas()->Handle();
        // The clip box limits the drawing to what this paint needs. When it is empty or cannot be
        // read nothing is drawn, and the stored picture is not used instead.
        if (GetClipBox(dc, &part) != ERROR && !IsRectEmpty(&part))
            OnDrawPart(this, dc, part);
        return;
    }
    if (Stretch)
        Canvas()->StretchDraw(ClientRect(), *picture_);
    else
        Canvas()->Draw(0, 0, *picture_);
}

void TLabel::SetCaption(const String &caption) {
    Caption = caption;
    Invalidate();
}

void TLabel::Paint() {
    TCanvas *c = Canvas();
    if (!Transparent) {
        c->Brush.Color = Color;
        c->Brush.Style = TBrushStyle::bsSolid;
        c->FillRect(ClientRect());
    }
    // With a clear brush the text leaves the pixels behind its letters as they are, whether just
    // filled or belonging to what lies under a transparent label.
    c->Brush.Style = TBrushStyle::bsClear;
    c->Font = Font;
    c->TextAt(0, 0, Caption);
}

// ---- TPanel ----

TPanel::TPanel(TComponent *owner) : TWinControl(owner) {}

void TPanel::CreateParams(TCreateParams &params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TPanel";
    // Keeps the panel's own fill from painting over its child windows.
    params.Style |= WS_CLIPCHILDREN;
}

void TPanel::PaintWindow(HDC dc, const RECT &) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    TRect r = ClientRect();
    // Each frame drawn shrinks r by one pixel a side, and bvNone leaves it as it is. A 100 by 50
    // panel with one frame is filled from (1, 1) to (99, 49); with no outer frame, the inner one
    // lands on the edge itself.
    for (TBevelCut cut : {BevelOuter, BevelInner}) {
        if (cut == TBevelCut::bvNone)
            continue;
        const bool raised = cut == TBevelCut::bvRaised;
        DrawFrame(&canvas, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    canvas.Brush.Color = Color;
    canvas.FillRect(r);
}

// ---- TRadioGroup ----

// One item of a radio group: a radio button whose check mark the group sets (BS_RADIOBUTTON), so
// that ItemIndex is the one truth. It takes the arrow keys itself to move the choice in the group.
class TGroupButton : public TStdControl {
public:
    TGroupButton(TRadioGroup *group, int index) : TStdControl(group), group_(group), index_(index) {}

    String Caption() const { return ControlText(); }
    void SetCaption(const String &caption) { SetControlText(caption); }
    void SetCheck(bool checked) {
        // Before the window exists the mark has nowhere to go; CreateHandle sets it from
        // itemIndex_ later.
        if (wnd_)
            SendMessageA(wnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    bool DialogChar(WORD key) override {
        if (!CanFocus() || !IsAccel(key, Caption()))
            return false;
        group_->ChooseItem(index_);
        return true;
    }

    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_GETDLGCODE:
            // Without this flag the dialog keyboard handling would keep the arrow keys for itself
            // and WM_KEYDOWN would not see them.
            return DefaultHandler(msg, wParam, lParam) | DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN) {
                const int n = static_cast<int>(group_->buttons_.size());
                // Going back is a step of n - 1, which keeps the sum from turning negative before
                // the remainder: with 3 items, index 0 goes to (0 + 2) % 3 = 2, the last.
                const int step = wParam == VK_RIGHT || wParam == VK_DOWN ? 1 : n - 1;
                group_->ChooseItem((index_ + step) % n);
                return 0;
            }
            break;
        }
        return TStdControl::WndProc(msg, wParam, lParam);
    }

protected:
    void CreateParams(TCreateParams &params) override {
        TStdControl::CreateParams(params);
        params.ClassName = "BUTTON";
        params.Style |= BS_RADIOBUTTON;
    }
    // The item looks as its group does.
    void CreateHandle() override {
        Color = group_->Color;
        Font = group_->Font;
        TStdControl::CreateHandle();
        SetCheck(group_->itemIndex_ == index_);
    }
    void Notification(WORD code) override {
        if (code == BN_CLICKED)
            group_->ChooseItem(index_);
    }

private:
    TRadioGroup *group_;
    int index_;
};

TRadioGroup::TRadioGroup(TComponent *owner) : TWinControl(owner) {}

void TRadioGroup::CreateParams(TCreateParams &params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TRadioGroup";
    params.Style |= WS_CLIPCHILDREN;
}

void TRadioGroup::SetCaption(const String &caption) {
    caption_ = caption;
    Invalidate();
}

LRESULT TRadioGroup::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The object id is a negative 32-bit number, so lParam is cut to 32 bits before the
    // comparison, whichever way its upper half was filled. A zero result falls through to the
    // default handling.
    if (msg == WM_GETOBJECT && static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT)
        if (const LRESULT object = LabelledClientObject(wnd_, wParam, caption_, 20 /* ROLE_SYSTEM_GROUPING */))
            return object;
    return TWinControl::WndProc(msg, wParam, lParam);
}

void TRadioGroup::SetItems(const std::vector<String> &items) {
    for (TGroupButton *b : buttons_)
        delete b;
    buttons_.clear();
    items_ = items;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto *b = new TGroupButton(this, static_cast<int>(i));
        b->SetCaption(items_[i]);
        buttons_.push_back(b);
    }
    // A choice still in range stays by position, whatever the new text there: index 1 survives a
    // change from 5 items to 3, index 4 becomes -1.
    if (itemIndex_ >= static_cast<int>(items_.size()))
        itemIndex_ = -1;
    UpdateButtons();
    ArrangeButtons();
    for (TGroupButton *b : buttons_)
        b->SetParent(this);
}

void TRadioGroup::SetColumns(int columns) {
    // At least 1, since ArrangeButtons divides by it.
    columns_ = std::max(columns, 1);
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
    UpdateButtons();
}

// The index must name an existing item: SetItemIndex would accept a bad one, but the buttons_
// lookup would not. The comparison comes before the assignment, and Click last, so that a handler
// reads the new ItemIndex.
void TRadioGroup::ChooseItem(int index) {
    const bool changed = index != itemIndex_;
    SetItemIndex(index);
    buttons_[index]->SetFocus();
    if (changed)
        Click();
}

// Only the selected item is a tab stop: Tab enters the group on it.
void TRadioGroup::UpdateButtons() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const int index = static_cast<int>(i);
        buttons_[i]->TabStop = index == itemIndex_ || (itemIndex_ < 0 && index == 0);
        buttons_[i]->SetCheck(index == itemIndex_);
    }
}

void TRadioGroup::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    ArrangeButtons();
}

void TRadioGroup::FontChanged() {
    for (TGroupButton *b : buttons_) {
        b->Font = Font;
        b->FontChanged();
    }
    ArrangeButtons();
    Invalidate();
}

int TRadioGroup::CaptionHeight() const {
    // Locals are destroyed in reverse order, so the selection ends before the device context and
    // the font it uses are released.
    TGdiHandle<HFONT> font(CreateFontHandle(Font));
    TWindowDc dc(nullptr);
    TSelection selected(dc.get(), font.get());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    return metrics.tmHeight;
}

// The items share the room below the caption row evenly, rows centred in it, 8 pixels (at 96 DPI) in
// from the left edge and a few from the right and the bottom.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty())
        return;
    const int count = static_cast<int>(buttons_.size());
    // Rounded up: 5 items in 2 columns make (5 + 2 - 1) / 2 = 3 rows, the second column holding
    // two.
    const int rows = (count + columns_ - 1) / columns_;
    const int top = CaptionHeight() + Scaled(1);
    // The lower bound of one pixel a row keeps rowHeight at 1 or more in a group too low for its
    // items.
    const int room = std::max(Height() - top - Scaled(4), rows);
    const int rowHeight = room / rows;
    // The division's remainder is split above and below: a room of 101 for 3 rows gives 33 each,
    // and the 2 left over move the first row down by 1.
    const int firstTop = top + (room - rowHeight * rows) / 2;
    const int columnWidth = std::max((Width() - Scaled(10)) / columns_, 1);
    // Quotient and remainder by rows give column and row: with 3 rows, item 4 stands in column 1,
    // row 1.
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<std::size_t>(i)]->SetBounds(Scaled(8) + i / rows * columnWidth,
                                                         firstTop + i % rows * rowHeight, columnWidth, rowHeight);
}

// The etched frame starts at the middle of the caption's row; the caption breaks it at the left.
void TRadioGroup::PaintWindow(HDC dc, const RECT &) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush.Color = Color;
    canvas.FillRect(ClientRect());
    const int captionHeight = CaptionHeight();
    RECT frame{0, captionHeight / 2, Width(), Height()};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (caption_.empty())
        return;
    canvas.Font = Font;
    const SIZE size = canvas.TextExtent(caption_);
    // Erases the frame behind the caption with a small margin on both sides, so it must follow
    // DrawEdge and precede the text. At 96 DPI a caption 50 pixels wide clears 6 to 60 and is
    // written from 8.
    canvas.FillRect(Rect(Scaled(6), 0, Scaled(8) + size.cx + Scaled(2), captionHeight));
    canvas.TextAt(Scaled(8), 0, caption_);
}
