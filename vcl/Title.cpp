// The application's title: the executable's file name, as the task bar and error boxes
// show it.
#include "Forms.h"

namespace {

// Bytes of the UTF-8 character that starts at `text[i]`.
std::size_t CharacterLength(std::string_view text, std::size_t i) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Lower case for ASCII and the Latin-1 letters (UTF-8 C3 80..C3 9E, but the sign ×).
void LowerCase(std::string &text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        auto &c = reinterpret_cast<unsigned char &>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        else if (c == 0xC3 && i + 1 < text.size()) {
            auto &next = reinterpret_cast<unsigned char &>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                next = static_cast<unsigned char>(next + 0x20);
            ++i;
        }
    }
}

} // namespace

std::string TApplication::TitleFor(std::string_view executablePath) {
    if (const auto slash = executablePath.find_last_of("/\\"); slash != std::string_view::npos)
        executablePath.remove_prefix(slash + 1);
    if (const auto dot = executablePath.rfind('.'); dot != std::string_view::npos)
        executablePath = executablePath.substr(0, dot);
    std::string title(executablePath);
    if (!title.empty())
        LowerCase(title, CharacterLength(title, 0));
    return title;
}
