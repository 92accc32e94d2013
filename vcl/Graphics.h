// A picture that a TImage draws: natural size, top-left at the control's top-left.
#pragma once

#include "Types.h"

#include <optional>
#include <string>

namespace vcl {
class NativeForm;
}

class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Size in image pixels; empty while unknown (a stream whose header cannot be read).
    virtual TSize Size() const = 0;
    // The bitmap to draw, made on the first call. Null when the picture cannot be drawn:
    // then `error` is set on the first such call only, so that it is reported once.
    virtual const TBitmap *Bitmap(std::optional<std::string> &error) = 0;
    // The form's scale on `window` is now `scale`: a picture that the system keeps drawn at
    // several scales takes the drawing for it (vcl::PictureSetFor).
    virtual void Follow(vcl::NativeForm &window, double scale) {
        static_cast<void>(window);
        static_cast<void>(scale);
    }
    // Whether its stream is still on its way: it paints nothing meanwhile.
    virtual bool Waiting() const { return false; }
};
