#pragma once
// Timer, bevel, picture and label.
#include "Controls.h"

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
    // With AutoSize the control takes the picture's size.
    bool AutoSize = false;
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
