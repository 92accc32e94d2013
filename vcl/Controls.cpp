/*
 * Tells the window when a control's visibility really changes; native controls report their own
 * bounds.
 */
#include "Controls.h"

#include "Native.h"

TComponent::TComponent(const TComponentDesign &design, TContainer &owner)
    : name_(design.name), design_(design), owner_(owner) {}

TComponent::~TComponent() = default;

void TControl::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    // Set first, because the owner reads Visible() during the call.
    visible_ = visible;
    Owner().VisibilityChanged(*this);
}

TWinControl::~TWinControl() = default;

TRect TWinControl::BoundsRect() const {
    return native_->Bounds();
}
