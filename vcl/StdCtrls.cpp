#include "StdCtrls.h"

#include "Forms.h"
#include "Native.h"

TButton::TButton(const TComponentDesign &design, TForm &owner)
    : TWinControl(design, owner), caption_(design.caption) {
    native_ = owner.Native().CreateButton(*this);
}

void TButton::Click() {
    if (OnClick)
        OnClick();
}

TStaticText::TStaticText(const TComponentDesign &design, TForm &owner)
    : TWinControl(design, owner), caption_(design.caption) {
    native_ = owner.Native().CreateLabel(*this);
}
