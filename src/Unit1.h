// The main window: its design, its components and the five handlers that run the trainer.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Trainer.h"

#include <array>
#include <variant>

// The trainer's state belongs to the program, not to the window: it lives from start to
// exit.
extern trainer::State ProgramState;

class TForm1 : public TForm, private trainer::Board {
public:
    TStaticText *StaticText1;
    TStaticText *StaticText2;
    TButton *Button1;
    TImage *Image1, *Image2, *Image3, *Image4, *Image5, *Image6, *Image7, *Image8;
    TImage *Image9, *Image10, *Image11, *Image12, *Image13, *Image14, *Image15, *Image16;
    TImage *Image17, *Image18, *Image19, *Image20, *Image21, *Image22, *Image23, *Image24;
    TImage *Image25, *Image26, *Image27, *Image28, *Image29, *Image30, *Image31, *Image32;
    TButton *Button2;
    TStaticText *StaticText3;
    TStaticText *StaticText4;
    TTimer *Timer1;
    TButton *Button3;

    TForm1();

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void Button3Click();

    // The design: the window, then every component in creation order, which is also
    // stacking order (later above earlier). Each row names the field that keeps it.
    using Field = std::variant<TImage * TForm1::*, TStaticText * TForm1::*, TButton * TForm1::*,
                               TTimer * TForm1::*>;
    struct ComponentRow {
        Field field;
        TComponentDesign design;
    };
    static const TFormDesign WindowDesign;
    static const std::array<ComponentRow, 40> Design;

private:
    void Show(trainer::Control control) override;
    void Hide(trainer::Control control) override;
    std::array<TControl *, trainer::ControlCount> board_{};
};

extern TForm1 *Form1;
