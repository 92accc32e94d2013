#include "WindowFixture.h"

#include "MainIcon.h"
#include "Stack.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <set>

namespace {

const QColor Red(200, 0, 0), Blue(0, 0, 200);

// The window with its timer running as the program's does, and the time since it was made.
struct RealTimer : Window {
    QElapsedTimer sinceCreation;
    void SetUp() override {
        sinceCreation.start();
        Create();
    }
};

} // namespace

// Every component stands where the design puts it, with its caption and font, is of its
// kind, is visible at start unless it is a card or a code line, and lies above every
// component created before it.
TEST_F(Window, EveryComponentIsAsDesigned) {
    const QList<QObject *> stackingOrder = ClientArea()->children();
    int rank = 0;
    for (std::size_t i = 0; i < TForm1::Design.size(); ++i) {
        const TForm1::ComponentRow &row = TForm1::Design[i];
        const TComponentDesign &d = row.design;
        SCOPED_TRACE(d.name);
        ASSERT_LT(i, form->Components().size());
        TComponent *component = form->Components()[i].get();
        EXPECT_EQ(component->Name(), d.name) << "creation order";
        std::visit(
            [&](auto field) {
                EXPECT_EQ(static_cast<TComponent *>(form.get()->*field), component);
            },
            row.field);
        if (auto *timer = dynamic_cast<TTimer *>(component)) {
            EXPECT_EQ(timer->Interval(), 1000);
            EXPECT_TRUE(timer->Enabled());
            continue;
        }
        auto *control = dynamic_cast<TControl *>(component);
        ASSERT_NE(control, nullptr);
        const bool hiddenAtStart = std::holds_alternative<TImage * TForm1::*>(row.field) ||
                                   control == form->StaticText1 || control == form->StaticText2;
        EXPECT_EQ(control->Visible(), !hiddenAtStart);
        if (auto *image = dynamic_cast<TImage *>(control)) {
            // Windowless: the client area paints it, beneath every widget.
            const TRect area{d.left, d.top, d.left + d.width, d.top + d.height};
            EXPECT_EQ(image->BoundsRect(), area);
            EXPECT_EQ(form->Pictures()[static_cast<std::size_t>(rank)], image) << "stacking";
            ++rank;
            continue;
        }
        QWidget *w = W(dynamic_cast<TWinControl *>(control));
        EXPECT_EQ(w->objectName(), d.name);
        EXPECT_EQ(w->parentWidget(), ClientArea());
        EXPECT_EQ(w->pos(), QPoint(d.left, d.top));
        EXPECT_EQ(stackingOrder.indexOf(w), rank++ - 32) << "stacking";
        EXPECT_EQ(QFontInfo(w->font()).pixelSize(), 11);
        EXPECT_EQ(w->isVisibleTo(ClientArea()), !hiddenAtStart);

        if (auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(d.caption));
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
            EXPECT_TRUE(label->autoFillBackground()) << "opaque";
            // Sized to its text, once it shows; at this font about the design's size.
            if (hiddenAtStart)
                control->Show();
            EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(label->text()) + 4);
            EXPECT_NEAR(label->width(), d.width, d.width / 8);
            EXPECT_NEAR(label->height(), d.height, 2);
            const QColor ink = label->palette().color(QPalette::WindowText);
            EXPECT_EQ(ink, d.fontColor.IsDefault()
                               ? Win()->palette().color(QPalette::WindowText)
                               : QColor(d.fontColor.red, d.fontColor.green, d.fontColor.blue));
        } else {
            EXPECT_EQ(w->size(), QSize(d.width, d.height));
        }
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(d.caption));
        }
    }
    auto text = [](TStaticText *label) { return qobject_cast<QLabel *>(W(label))->text(); };
    EXPECT_EQ(W(form->StaticText3)->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    EXPECT_EQ(text(form->StaticText1), "PI COE TRE CAR");
    EXPECT_EQ(text(form->StaticText2), "10 8 ROI N9 VAL pAS 7 DAME");
    EXPECT_EQ(text(form->StaticText4), "12 07 2002");
}

TEST_F(Window, WindowIsAsDesigned) {
    EXPECT_EQ(Win()->windowTitle(), "Morvelin 32 cartes");
    EXPECT_EQ(Win()->size(), QSize(334, 396));
    EXPECT_EQ(Win()->pos(), QPoint(204, 128));
    EXPECT_EQ(Win()->objectName(), QString());
    EXPECT_TRUE(Win()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(Win()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Win()->windowState(), Qt::WindowNoState);
    const QPalette p = ClientArea()->palette();
    EXPECT_EQ(p.color(QPalette::Window), p.color(QPalette::Button));
    ShowWindow();
    EXPECT_FALSE(Win()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(Win()->verticalScrollBar()->isVisible());
    EXPECT_EQ(Win()->viewport()->size(), QSize(334, 396));
}

// FormCreate has run before the window is first shown: no card, no code line.
TEST_F(Window, FirstFrameShowsNoCardAndNoCodeLine) {
    for (int k = 1; k <= 32; ++k)
        Image(k)->SetPicture(std::make_unique<StandInPicture>(TSize{200, 280}, Red));
    EXPECT_EQ(Flags(), Flags({}));
    ShowWindow();
    const QImage screen = Screen();
    EXPECT_EQ(screen.pixelColor(100, 150), ClientArea()->palette().color(QPalette::Window));
    EXPECT_EQ(ProgramState.StackPosition, 0);
}

// Mouse clicks on the three buttons reach their handlers.
TEST_F(Window, ClicksDriveTheTrainer) {
    ShowWindow();
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(ProgramState.StackPosition, 2);
    EXPECT_EQ(Flags(), Flags({2}));
    QTest::mouseClick(W(form->Button2), Qt::LeftButton);
    EXPECT_EQ(Flags(), Flags({2}, true));
    for (int i = 0; i < 5; ++i)
        form->Timer1Timer();
    QTest::mouseClick(W(form->Button3), Qt::LeftButton);
    EXPECT_EQ(ProgramState.LastAction, 1);
    EXPECT_EQ(Flags(), Flags({5}));
}

// The one test on real time: Timer1 runs Timer1Timer every 1000 ms from the window's
// creation, so three ticks have come about three seconds on; nothing changes on screen.
TEST_F(RealTimer, TicksEverySecondFromTheWindowsCreation) {
    EXPECT_EQ(form->Timer1->Interval(), 1000);
    EXPECT_EQ(ProgramState.TickPosition, 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return ProgramState.TickPosition >= 3; }, 6000))
        << "ticks in 6 s: " << ProgramState.TickPosition;
    const qint64 ms = sinceCreation.elapsed();
    EXPECT_EQ(ProgramState.TickPosition, 3);
    EXPECT_GE(ms, 2500);
    EXPECT_LE(ms, 3500);
    EXPECT_EQ(Flags(), Flags({}));
}

TEST_F(Window, FocusStartsOnSuivantAndTabCyclesTheButtons) {
    ShowWindow();
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button1));
    for (TButton *next : {form->Button2, form->Button3, form->Button1, form->Button2}) {
        QTest::keyClick(Win()->windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), W(next));
    }
    QTest::keyClick(Win()->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button1));
}

// Enter presses the focused button only with no Shift, Ctrl or Alt; Space as usual.
struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};
void PrintTo(const KeyCase &c, std::ostream *os) {
    *os << c.name;
}
struct KeyOnSuivant : Window, ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnSuivant, StepsOnlyWithoutShiftCtrlOrAlt) {
    const KeyCase &c = GetParam();
    ShowWindow();
    ASSERT_EQ(QApplication::focusWidget(), W(form->Button1));
    QTest::keyClick(Win()->windowHandle(), c.key, c.modifiers);
    EXPECT_EQ(ProgramState.StackPosition, c.presses ? 1 : 0);
    EXPECT_EQ(Flags(), c.presses ? Flags({1}) : Flags({}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOnSuivant,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, true},
                      KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, false},
                      KeyCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false},
                      KeyCase{"AltReturn", Qt::Key_Return, Qt::AltModifier, false},
                      KeyCase{"CtrlKeypadEnter", Qt::Key_Enter,
                              Qt::ControlModifier | Qt::KeypadModifier, false}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// With the focus on "Code", Enter toggles the code lines.
TEST_F(Window, EnterOnCodeShowsTheCodeLines) {
    ShowWindow();
    QTest::keyClick(Win()->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), W(form->Button2));
    QTest::keyClick(Win()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(ProgramState.CodePresses, 1);
    EXPECT_EQ(Flags(), Flags({}, true));
}

// A picture is drawn from its area's top-left and clipped to the area; the buttons and
// the credit label stay above it, opaque.
TEST_F(Window, PicturePaintsOnlyInsideItsAreaAndUnderTheButtonsAndLabels) {
    // Larger than Image3's 241 x 321 area at (16, 48).
    form->Image3->SetPicture(std::make_unique<StandInPicture>(TSize{300, 400}, Red));
    form->Image3->Show();
    ShowWindow();
    const QImage screen = Screen();
    const QColor background = ClientArea()->palette().color(QPalette::Window);
    struct Probe {
        const char *where;
        QPoint at;
        bool red;
    };
    const Probe probes[] = {
        {"area's top-left", {16, 48}, true},
        {"area's bottom-right", {16 + 240, 48 + 320}, true},
        {"inside, left of the buttons", {230, 300}, true},
        {"left of the area", {15, 100}, false},
        {"above the area", {100, 47}, false},
        {"right of the area", {16 + 241, 250}, false},
        {"below the area", {200, 48 + 321}, false},
        {"under suivant", {250, 60}, false},
        {"under Code", {250, 120}, false},
        {"under Alea", {250, 150}, false},
        {"under the credit label", {20, 365}, false},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(screen.pixelColor(p.at) == Red, p.red);
    }
    EXPECT_EQ(screen.pixelColor(16 + 241, 250), background);
    EXPECT_EQ(screen.pixelColor(200, 48 + 321), background);
    EXPECT_EQ(screen.pixelColor(16 + 240, 48 + 300), Red); // the area's last column
}

// Among pictures the higher position lies on top; a hidden one, or one with no picture,
// shows what lies beneath.
TEST_F(Window, HigherPictureLiesOnTopAndHiddenOnesShowWhatIsBeneath) {
    form->Image3->SetPicture(std::make_unique<StandInPicture>(TSize{200, 280}, Red));
    form->Image10->SetPicture(std::make_unique<StandInPicture>(TSize{100, 100}, Blue));
    ShowWindow();
    const QColor background = ClientArea()->palette().color(QPalette::Window);
    auto at = [this](int x, int y) { return Screen().pixelColor(x, y); };

    form->Image10->Show();
    form->Image3->Show(); // shown later, still beneath
    form->Image20->SetPicture(nullptr);
    form->Image20->Show(); // visible with no picture: paints nothing
    EXPECT_EQ(at(50, 80), Blue);
    EXPECT_EQ(at(150, 200), Red) << "the lower picture shows beside the smaller upper one";
    form->Image10->Hide();
    EXPECT_EQ(at(50, 80), Red);
    form->Image3->Hide();
    EXPECT_EQ(at(50, 80), background);
}

TEST_F(Window, AScrolledWindowShowsItsCardsInPlace) {
    ShowWindow();
    ExpectScrolledStepsInPlace();
}

// Shrinking the window below the visible components brings scroll bars that reach them
// all; growing it removes them and only shows more background. Nothing moves.
TEST_F(Window, ScrollBarsAppearWhenTheWindowIsTooSmall) {
    ShowWindow();
    Win()->resize(200, 150);
    QApplication::processEvents();
    ASSERT_TRUE(Win()->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(Win()->verticalScrollBar()->isVisible());
    Win()->horizontalScrollBar()->setValue(Win()->horizontalScrollBar()->maximum());
    Win()->verticalScrollBar()->setValue(Win()->verticalScrollBar()->maximum());
    const QRect shown(ClientArea()->mapFrom(Win()->viewport(), QPoint(0, 0)),
                      Win()->viewport()->size());
    EXPECT_TRUE(shown.contains(W(form->StaticText4)->geometry())) << "the last corner is reachable";

    for (QSize size : {QSize(334, 396), QSize(600, 500)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        Win()->resize(size);
        QApplication::processEvents();
        EXPECT_FALSE(Win()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(Win()->verticalScrollBar()->isVisible());
        EXPECT_EQ(ClientArea()->size(), size);
        EXPECT_EQ(ClientArea()->pos(), QPoint(0, 0));
    }
    for (const auto &row : TForm1::Design) {
        if (auto *control = dynamic_cast<TWinControl *>(form->FindComponent(row.design.name))) {
            EXPECT_EQ(W(control)->pos(), QPoint(row.design.left, row.design.top))
                << row.design.name;
        }
    }
}

// The rule itself is checked, on both systems, in layer_test.
TEST(ApplicationTitle, IsTheExecutablesName) {
    EXPECT_EQ(Application->Title(), "window_test");
}

// A screen reader hears the buttons' captions, each card's French name as a graphic, and
// the code lines' text.
TEST_F(Window, ComponentsAreNamedForScreenReaders) {
    struct Case {
        const char *component;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {"Button1", QAccessible::Button, "suivant"},
        {"Button2", QAccessible::Button, "Code"},
        {"Button3", QAccessible::Button, "Alea"},
        {"Image1", QAccessible::Graphic, "dix de pique"},
        {"Image6", QAccessible::Graphic, "as de cœur"},
        {"Image8", QAccessible::Graphic, "dame de carreau"},
        {"Image19", QAccessible::Graphic, "roi de pique"},
        {"Image21", QAccessible::Graphic, "valet de trèfle"},
        {"Image32", QAccessible::Graphic, "dame de pique"},
        {"StaticText1", QAccessible::StaticText, "PI COE TRE CAR"},
        {"StaticText2", QAccessible::StaticText, "10 8 ROI N9 VAL pAS 7 DAME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        QAccessibleInterface *a = Accessible(c.component);
        if (!a) {
            ADD_FAILURE() << "no accessible interface";
            continue;
        }
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
    }
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(Image(k)->AccessibleName(), stack::FrenchName(stack::CardAt(k)));
}

// Each picture is met by a screen reader as a graphic named by its card in French, in
// stack order.
TEST_F(Window, EveryPictureIsNamedByItsCardInStackOrder) {
    const char *const names[32] = {
        "dix de pique",     "huit de cœur",    "roi de trèfle",   "neuf de carreau",
        "valet de pique",   "as de cœur",      "sept de trèfle",  "dame de carreau",
        "dix de carreau",   "huit de pique",   "roi de cœur",     "neuf de trèfle",
        "valet de carreau", "as de pique",     "sept de cœur",    "dame de trèfle",
        "dix de trèfle",    "huit de carreau", "roi de pique",    "neuf de cœur",
        "valet de trèfle",  "as de carreau",   "sept de pique",   "dame de cœur",
        "dix de cœur",      "huit de trèfle",  "roi de carreau",  "neuf de pique",
        "valet de cœur",    "as de trèfle",    "sept de carreau", "dame de pique",
    };
    for (int k = 1; k <= 32; ++k) {
        const std::string image = "Image" + std::to_string(k);
        QAccessibleInterface *a = Accessible(image.c_str());
        if (!a) {
            ADD_FAILURE() << image << ": no accessible interface";
            continue;
        }
        EXPECT_EQ(a->role(), QAccessible::Graphic) << image;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), names[k - 1]) << image;
    }
}

// The main icon is 32 x 32 in at most 16 colours (and transparency).
TEST(MainIcon, IsThirtyTwoPixelsSquareInSixteenColours) {
    const QImage icon = QPixmap(MainIcon).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    std::set<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 0)
                ++transparent;
            else
                colours.insert(p);
        }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GT(colours.size(), 2u) << "a drawing, not a blank";
    EXPECT_GT(transparent, 0);
}

// Buttons keep their drawn look between paints; it must still follow focus and pressing.
TEST_F(Window, ButtonsRedrawWhenTheirStateChanges) {
    ShowWindow();
    const QImage before = W(form->Button2)->grab().toImage();
    QTest::keyClick(Win()->windowHandle(), Qt::Key_Tab); // the focus moves to "Code" by key
    const QImage focused = W(form->Button2)->grab().toImage();
    EXPECT_NE(focused, before);
    QTest::keyClick(Win()->windowHandle(), Qt::Key_Tab);
    const QImage unfocused = W(form->Button2)->grab().toImage();
    EXPECT_NE(unfocused, focused);
    qobject_cast<QPushButton *>(W(form->Button2))->setDown(true);
    EXPECT_NE(W(form->Button2)->grab().toImage(), unfocused);
    qobject_cast<QPushButton *>(W(form->Button2))->setDown(false);
    EXPECT_EQ(W(form->Button2)->grab().toImage(), unfocused);
}

// When the desktop's colours change, the background and the buttons follow.
TEST_F(Window, FollowsTheDesktopsColours) {
    ShowWindow();
    const QImage button = W(form->Button1)->grab().toImage();
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(200, 220, 240));
    QApplication::setPalette(changed);
    QApplication::processEvents(); // Qt posts the change to each widget
    EXPECT_EQ(ClientArea()->palette().color(QPalette::Window), QColor(200, 220, 240));
    EXPECT_EQ(Screen().pixelColor(100, 200), QColor(200, 220, 240));
    EXPECT_NE(W(form->Button1)->grab().toImage(), button);
    QApplication::setPalette(original);
    QApplication::processEvents();
    EXPECT_EQ(W(form->Button1)->grab().toImage(), button);
    EXPECT_EQ(Screen().pixelColor(100, 200), original.color(QPalette::Button));
}
