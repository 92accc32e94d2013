// The recording backend's screen reader: it listens unless a test says not, and keeps
// each part told of and each line said.
#include "Form.h"

namespace vcl::recording {

bool Form::ScreenReaderListening() const {
    return listening;
}

void Form::VisibilityChanged(Part part, bool visible) {
    const std::string name =
        part.control ? Of(*part.control).Name() : std::string(host_.Picture(part.picture).name);
    told.push_back(name + (visible ? " shown" : " hidden"));
}

void Form::Announce(const std::string &line) {
    said.push_back(line);
}

} // namespace vcl::recording
