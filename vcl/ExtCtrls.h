// Picture controls and timers.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <functional>
#include <memory>
#include <string>

namespace vcl {
class NativeTimer;
}

// A windowless picture control: the window paints its picture at natural size from the
// control's top-left corner, clipped to its area, and nothing where there is no picture,
// so that whatever lies beneath shows there.
class TImage : public TControl {
public:
    TImage(const TComponentDesign &design, TContainer &owner);
    ~TImage() override;

    TControlKind Kind() const override { return TControlKind::Picture; }
    void SetPicture(std::unique_ptr<TGraphic> picture);
    TGraphic *Picture() const override { return picture_.get(); }

    TRect BoundsRect() const override;
    std::string AccessibleName() const override { return accessibleName_; }
    void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

private:
    std::unique_ptr<TGraphic> picture_;
    std::string accessibleName_;
};

// A timer that fires OnTimer every Interval milliseconds; enabled from creation, also
// while the window is minimised or covered.
class TTimer : public TComponent {
public:
    TTimer(const TComponentDesign &design, TContainer &owner);
    ~TTimer() override;

    int Interval() const { return interval_; }
    bool Enabled() const;
    std::function<void()> OnTimer;

private:
    int interval_;
    std::unique_ptr<vcl::NativeTimer> native_;
};
