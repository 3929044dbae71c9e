#include "ExtCtrls.h"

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
    if (enabled_ && interval_ > 0)
        SetTimer(window_->Handle(), 1, interval_, nullptr);
}

void TTimer::Tick() {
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
    if (AutoSize && !picture_->Empty())
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::Paint() { Canvas()->Draw(0, 0, *picture_); }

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
    c->Brush.Style = TBrushStyle::bsClear;
    c->Font = Font;
    c->TextAt(0, 0, Caption);
}
