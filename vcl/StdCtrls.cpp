/*
 * Creates the native button or label through the owner's window, passing its place both as
 * designed and scaled.
 */
#include "StdCtrls.h"

#include "Native.h"

TButton::TButton(const TComponentDesign &design, TContainer &owner)
    : TWinControl(design, owner), caption_(design.caption) {
    const TRect area = design.Bounds();
    // The callback holds `this`, so the button must not move or die while it can still be called.
    native_ =
        owner.Native().CreateButton({design.name, caption_, area, vcl::Scaled(area, owner.Scale()),
                                     design.tabOrder >= 0, [this] { Click(); }});
}

void TButton::Click() {
    // Calling an empty std::function would throw.
    if (OnClick)
        OnClick();
}

TStaticText::TStaticText(const TComponentDesign &design, TContainer &owner)
    : TWinControl(design, owner), caption_(design.caption) {
    const TRect at = vcl::Scaled(design.Bounds(), owner.Scale());
    native_ = owner.Native().CreateLabel(
        {design.name, caption_, {design.left, design.top}, at.TopLeft(), LabelMargin, FontColor()});
}
