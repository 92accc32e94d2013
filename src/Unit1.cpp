#include "Unit1.h"

#include "CardPictures.h"
#include "Jpeg.h"
#include "Stack.h"

trainer::State ProgramState;
TForm1 *Form1 = nullptr;

const TFormDesign TForm1::WindowDesign = {"Form1", "Morvelin 32 cartes", 204, 128, 334,
                                          396,     "MS Sans Serif",      11};

// The code lines' string views wrap string literals, so .data() is NUL-terminated.
// clang-format off
const std::array<TForm1::ComponentRow, 40> TForm1::Design = {{
    {&TForm1::Image1, {"Image1", 16, 56, 241, 321}},
    {&TForm1::Image2, {"Image2", 16, 56, 217, 313}},
    {&TForm1::Image3, {"Image3", 16, 48, 241, 321}},
    {&TForm1::Image4, {"Image4", 16, 48, 241, 329}},
    {&TForm1::Image5, {"Image5", 16, 48, 241, 321}},
    {&TForm1::Image6, {"Image6", 16, 48, 249, 305}},
    {&TForm1::Image7, {"Image7", 16, 48, 257, 297}},
    {&TForm1::Image8, {"Image8", 16, 48, 225, 297}},
    {&TForm1::Image9, {"Image9", 16, 48, 233, 305}},
    {&TForm1::Image10, {"Image10", 16, 48, 241, 329}},
    {&TForm1::Image11, {"Image11", 16, 48, 249, 297}},
    {&TForm1::Image12, {"Image12", 16, 48, 233, 321}},
    {&TForm1::Image13, {"Image13", 16, 48, 249, 305}},
    {&TForm1::Image14, {"Image14", 16, 48, 249, 289}},
    {&TForm1::Image15, {"Image15", 16, 48, 241, 329}},
    {&TForm1::Image16, {"Image16", 16, 48, 233, 305}},
    {&TForm1::Image17, {"Image17", 16, 48, 241, 305}},
    {&TForm1::Image18, {"Image18", 16, 48, 241, 305}},
    {&TForm1::Image19, {"Image19", 16, 48, 249, 321}},
    {&TForm1::Image20, {"Image20", 16, 48, 249, 313}},
    {&TForm1::Image21, {"Image21", 16, 48, 233, 321}},
    {&TForm1::Image22, {"Image22", 16, 48, 233, 305}},
    {&TForm1::Image23, {"Image23", 16, 48, 241, 329}},
    {&TForm1::Image24, {"Image24", 16, 48, 249, 329}},
    {&TForm1::Image25, {"Image25", 16, 48, 241, 321}},
    {&TForm1::Image26, {"Image26", 16, 48, 241, 321}},
    {&TForm1::Image27, {"Image27", 16, 48, 249, 305}},
    {&TForm1::Image28, {"Image28", 16, 48, 241, 321}},
    {&TForm1::Image29, {"Image29", 16, 48, 241, 321}},
    {&TForm1::Image30, {"Image30", 16, 48, 233, 313}},
    {&TForm1::Image31, {"Image31", 16, 48, 241, 321}},
    {&TForm1::Image32, {"Image32", 16, 48, 233, 305}},
    {&TForm1::StaticText1, {"StaticText1", 8, 8, 89, 17, stack::SuitLine.data(), 0}},
    {&TForm1::StaticText2, {"StaticText2", 8, 32, 153, 17, stack::ValueLine.data(), 1}},
    {&TForm1::Button1, {"Button1", 240, 48, 73, 57, "suivant", 2}},
    {&TForm1::Button2, {"Button2", 240, 112, 65, 25, "Code", 3}},
    {&TForm1::StaticText3, {"StaticText3", 0, 360, 167, 17, "Conçu par l'équipe de Morvelin", 4,
                            clNavy}},
    {&TForm1::StaticText4, {"StaticText4", 264, 376, 58, 17, "12 07 2002", 5}},
    {&TForm1::Button3, {"Button3", 240, 144, 65, 25, "Alea", 6}},
    {&TForm1::Timer1, {"Timer1", 0, 0, 0, 0, "", -1, {}, 1000}},
}};
// clang-format on

TForm1::TForm1() : TForm(WindowDesign) {
    for (const ComponentRow &row : Design)
        std::visit([this, &row]<class T>(T *TForm1::*field) { this->*field = Add<T>(row.design); },
                   row.field);

    // The trainer addresses its controls by name.
    for (int i = 0; i < trainer::ControlCount; ++i)
        board_[static_cast<std::size_t>(i)] =
            static_cast<TControl *>(FindComponent(trainer::ControlName({i})));

    // Picture k shows the card at stack position k, decoded when first painted, and is
    // named after it for screen readers.
    for (int k = 1; k <= 32; ++k) {
        auto *image = static_cast<TImage *>(board_[static_cast<std::size_t>(k - 1)]);
        const auto at = static_cast<std::size_t>(k - 1);
        image->SetPicture(
            std::make_unique<TJPEGImage>(cards::Pictures[at], std::string(cards::Names[at])));
        image->SetAccessibleName(stack::FrenchName(stack::CardAt(k)));
    }

    OnCreate = [this] { FormCreate(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    DoCreate();
}

// Hides every card and both code lines before the window is first shown.
void TForm1::FormCreate() {
    trainer::FormCreate(*this);
}

// "suivant": hides the code lines, then reveals the card after the current one.
void TForm1::Button1Click() {
    trainer::Button1Click(ProgramState, *this);
}

// "Code": shows the code lines, or hides them on the second press.
void TForm1::Button2Click() {
    trainer::Button2Click(ProgramState, *this);
}

// Every second: moves the hidden counter on.
void TForm1::Timer1Timer() {
    trainer::Timer1Timer(ProgramState);
}

// "Alea": reveals the card at the hidden counter's position.
void TForm1::Button3Click() {
    trainer::Button3Click(ProgramState, *this);
}

void TForm1::Show(trainer::Control control) {
    board_[static_cast<std::size_t>(control.index)]->Show();
}
void TForm1::Hide(trainer::Control control) {
    board_[static_cast<std::size_t>(control.index)]->Hide();
}
