// The base classes of the window's components.
#pragma once

#include "Design.h"

#include <memory>
#include <string>

class TForm;
namespace vcl {
class NativeControl;
}

// A component of a window, made from its design row; the window owns it.
class TComponent {
public:
    TComponent(const TComponentDesign &design, TForm &owner);
    virtual ~TComponent();
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    const std::string &Name() const { return name_; }
    const TComponentDesign &Design() const { return design_; }
    TForm &Owner() const { return owner_; }

private:
    std::string name_;
    TComponentDesign design_;
    TForm &owner_;
};

// A component that shows on the window and can be shown and hidden. Created visible.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Where it lies, in device pixels and client coordinates.
    virtual TRect BoundsRect() const = 0;
    // What a screen reader calls it.
    virtual std::string AccessibleName() const = 0;

private:
    bool visible_ = true;
};

// A control that is a native control of the window system: a button or a label.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;

    TRect BoundsRect() const override;
    vcl::NativeControl &Native() const { return *native_; }

protected:
    std::unique_ptr<vcl::NativeControl> native_;
};
