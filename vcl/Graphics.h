// A picture that a TImage draws: natural size, top-left at the control's top-left.
#pragma once

#include "Types.h"

#include <chrono>
#include <optional>
#include <string>

namespace vcl {
class NativeForm;
}

class TGraphic {
public:
    // When a call that makes a bitmap in slices is to give way; none: make it in one go.
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    virtual ~TGraphic() = default;
    // Size in image pixels; empty while unknown (a stream whose header cannot be read).
    virtual TSize Size() const = 0;
    // The bitmap to draw, made on the first call. Null when the picture cannot be drawn:
    // then `error` is set on the first such call only, so that it is reported once. Given
    // `until`, a bitmap that takes longer to make is made in slices: each call makes a part
    // at least, stops once `until` has passed, and returns null while Making.
    virtual const TBitmap *Bitmap(std::optional<std::string> &error, Deadline until) = 0;
    // Whether its bitmap is part made: the next call of Bitmap goes on with it.
    virtual bool Making() const { return false; }
    // The form's scale on `window` is now `scale`: a picture that the system keeps drawn at
    // several scales takes the drawing for it (vcl::PictureSetFor).
    virtual void Follow(vcl::NativeForm &window, double scale) {
        static_cast<void>(window);
        static_cast<void>(scale);
    }
    // Whether its stream is still on its way: it paints nothing meanwhile.
    virtual bool Waiting() const { return false; }
};
