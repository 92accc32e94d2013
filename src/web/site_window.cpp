// Writes the site's index.html: its template, with the window as the program first shows it
// put in as the page's own markup, so that the page shows the window before the module has
// arrived. The browser backend adopts each element by its id (vcl/web/Form.js) and places
// it where it already is. The window is made here as the program makes it, from the one
// design (TForm1::Design), on the recording backend: its controls in creation order, the
// buttons in tab order among their places, the first of them focused (autofocus: the
// browser focuses it as it first lays the page out, with no layout of its own), those that
// its OnCreate hides hidden. Places are in design pixels, and placed as they are at a
// device pixel ratio of 1 (where a design pixel is a CSS pixel), so that the page lays them
// out as it parses them; at other ratios the page's script scales them by the layer's rule.
// The canvas carries the picture sets, the ratios each serves, and the pictures' names.
// Run under node while the site is built: site_window TEMPLATE STYLE OUTPUT
#include "CardPictures.h"
#include "Native.h"
#include "Unit1.h"
#include "recording/Form.h"
#include "web/Look.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

std::string Read(const char *path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text)
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

const TComponentDesign &DesignOf(std::string_view name) {
    for (const TForm1::ComponentRow &row : TForm1::Design)
        if (name == row.design.name)
            return row.design;
    throw std::runtime_error("no design row " + std::string(name));
}

bool Replace(std::string &text, std::string_view mark, const std::string &with) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos)
        return false;
    text.replace(at, mark.size(), with);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    std::string page = Read(argv[1]);
    const std::string style = Read(argv[2]);

    TForm1 form;
    const vcl::recording::Form &window = vcl::recording::Of(form.Native());
    const TFormDesign &design = TForm1::WindowDesign;

    // Creation order, the buttons of the tab order taking that order among their places.
    std::vector<const vcl::recording::Control *> controls = window.Controls();
    std::size_t next = 0;
    for (const vcl::recording::Control *&control : controls)
        if (std::find(window.tabOrder.begin(), window.tabOrder.end(), control) !=
            window.tabOrder.end())
            control = window.tabOrder[next++];

    // The sets of pictures, each with the largest ratio it serves by the layer's rule, and
    // the pictures' names in stack order: the page fetches its set's before the program runs.
    std::string sets, names;
    for (std::size_t i = 0; i < cards::Sets.size(); ++i) {
        std::ostringstream set;
        set << (i ? " " : "") << cards::Sets[i];
        if (i + 1 < cards::Sets.size())
            set << ':' << vcl::PictureSetBound(cards::Sets, i);
        sets += set.str();
    }
    for (std::string_view name : cards::Names)
        names += (names.empty() ? "" : " ") + std::string(name);

    const auto px = [](int v) { return std::to_string(v) + "px"; };
    const std::string size =
        "width: " + px(design.clientWidth) + "; height: " + px(design.clientHeight);
    std::ostringstream out;
    out << "<div class=\"vcl-holder\" style=\"" << size << "\"><div id=\"" << Escaped(design.name)
        << "\" class=\"vcl-form\" aria-busy=\"true\" data-client=\"" << design.clientWidth << ' '
        << design.clientHeight << "\" data-font=\"" << design.fontHeight
        << "\" style=\"font-family: " << Escaped(vcl::web::FontFamily(design.fontName)) << "; "
        << size << "; font-size: " << px(design.fontHeight)
        << "\">\n<canvas id=\"Pictures\" role=\"img\" data-sets=\"" << sets << "\" data-pictures=\""
        << names << '"'

        << " aria-hidden=\"true\" width=\"" << design.clientWidth << "\" height=\""
        << design.clientHeight << "\" style=\"" << size << "\"></canvas>\n";
    for (const vcl::recording::Control *control : controls) {
        const TComponentDesign &d = DesignOf(control->Name());
        const std::string hidden = control->Visible() ? "" : " hidden";
        if (control->Button()) {
            const bool first = !window.tabOrder.empty() && window.tabOrder.front() == control;
            out << "<button type=\"button\" id=\"" << Escaped(d.name) << "\" class=\"vcl-button"
                << (first ? " vcl-focus" : "") << "\" data-area=\"" << d.left << ' ' << d.top << ' '
                << d.left + d.width << ' ' << d.top + d.height << "\" style=\"left: " << px(d.left)
                << "; top: " << px(d.top) << "; width: " << px(d.width)
                << "; height: " << px(d.height) << "; padding: 0px\""
                << (control->TabStop() ? "" : " tabindex=\"-1\"") << (first ? " autofocus" : "")
                << hidden << '>' << Escaped(d.caption) << "</button>\n";
        } else {
            const std::string color = vcl::web::Css(d.fontColor);
            out << "<div id=\"" << Escaped(d.name) << "\" class=\"vcl-label\" data-at=\"" << d.left
                << ' ' << d.top << ' ' << LabelMargin << "\" style=\"left: " << px(d.left)
                << "; top: " << px(d.top) << "; padding: " << px(LabelMargin)
                << (color.empty() ? "" : "; color: " + color) << '"' << hidden << '>'
                << Escaped(d.caption) << "</div>\n";
        }
    }
    out << "</div></div>\n"
        << "<div id=\"Announcer\" class=\"vcl-announcer\" role=\"status\" aria-live=\"polite\">"
           "</div>";

    if (!Replace(page, "@TITLE@", Escaped(design.caption)) || !Replace(page, "@STYLE@", style) ||
        !Replace(page, "@WINDOW@", out.str()))
        return 3;
    std::ofstream(argv[3], std::ios::binary) << page;
    return 0;
}
