// The base classes of the window's components, and the window as they see it.
#pragma once

#include "Design.h"

#include <memory>
#include <string>

class TControl;
class TGraphic;
namespace vcl {
class NativeControl;
class NativeForm;
} // namespace vcl

// The window that holds components, as they see it: its native window, its scale, and
// what they tell it.
class TContainer {
public:
    virtual vcl::NativeForm &Native() const = 0;
    // Device pixels per design pixel.
    virtual double Scale() const = 0;
    // One of its controls was shown or hidden, or a picture control got its picture.
    virtual void VisibilityChanged(TControl &control) = 0;
    virtual void PictureChanged(TControl &picture) = 0;

protected:
    ~TContainer() = default;
};

// A component of a window, made from its design row; the window owns it.
class TComponent {
public:
    TComponent(const TComponentDesign &design, TContainer &owner);
    virtual ~TComponent();
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    const std::string &Name() const { return name_; }
    const TComponentDesign &Design() const { return design_; }
    TContainer &Owner() const { return owner_; }
    // The component as a control, if it is one.
    virtual TControl *AsControl() { return nullptr; }

private:
    std::string name_;
    TComponentDesign design_;
    TContainer &owner_;
};

// What a control is, as the window handles it: a windowless picture it paints, or a
// native control of the window system.
enum class TControlKind { Picture, Button, Label };

// A component that shows on the window and can be shown and hidden. Created visible.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    TControl *AsControl() override { return this; }
    virtual TControlKind Kind() const = 0;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Where it lies, in device pixels and client coordinates.
    virtual TRect BoundsRect() const = 0;
    // What a screen reader calls it.
    virtual std::string AccessibleName() const = 0;
    // A picture control's picture; null for the others, and while it has none.
    virtual TGraphic *Picture() const { return nullptr; }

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
