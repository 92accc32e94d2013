// What screen readers are told; the page's side is Accessibility.js. The buttons are
// <button>s and the labels text, which browsers tell screen readers of by themselves. The
// pictures are one canvas, named after the picture on top (hidden from screen readers
// while none shows), and what the layer says goes into a polite live region, one element
// per line. A page cannot tell whether a screen reader runs: it is always told.
#include "Form.h"

#include "Page.h"

namespace vcl::web {

bool Form::ScreenReaderListening() const {
    return true;
}

void Form::VisibilityChanged(Part part, bool) {
    if (!part.control)
        NamePictures();
}

void Form::Announce(const std::string &line) {
    morvelin_announce(element_, line.c_str());
}

void Form::NamePictures() {
    std::string name;
    for (std::size_t i = host_.PictureCount(); i-- > 0;)
        if (PictureInfo picture = host_.Picture(i); picture.visible) {
            name = std::move(picture.accessibleName);
            break;
        }
    if (name != pictureName_ || name.empty()) {
        pictureName_ = name;
        morvelin_pictures_named(element_, name.c_str());
    }
}

} // namespace vcl::web
