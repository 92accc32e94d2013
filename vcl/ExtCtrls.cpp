/*
 * Pictures tell the window when replaced; timers forward native ticks to OnTimer.
 */
#include "ExtCtrls.h"

#include "Native.h"

TImage::TImage(const TComponentDesign &design, TContainer &owner) : TControl(design, owner) {}

TImage::~TImage() = default;

void TImage::SetPicture(std::unique_ptr<TGraphic> picture) {
    picture_ = std::move(picture);
    Owner().PictureChanged(*this);
}

TRect TImage::BoundsRect() const {
    return vcl::Scaled(Design().Bounds(), Owner().Scale());
}

// A design interval of 0 or less becomes 1000 ms; interval_ is declared before native_, so it is
// set when CreateTimer reads it.
TTimer::TTimer(const TComponentDesign &design, TContainer &owner)
    : TComponent(design, owner), interval_(design.interval > 0 ? design.interval : 1000),
      native_(vcl::CreateTimer(interval_, [this] {
          if (OnTimer)
              OnTimer();
      })) {}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const {
    return native_->Active();
}
