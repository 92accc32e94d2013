// What the window tells a screen reader. Run in a session with assistive technologies on
// (in_a11y_session.sh): Qt's accessibility is never active on the offscreen platform.
#include "Stack.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString Lines = "PI COE TRE CAR, 10 8 ROI N9 VAL pAS 7 DAME";

QString Card(int k) {
    return QString::fromStdString(stack::FrenchName(stack::CardAt(k)));
}

// The lines the window gave to be spoken: each announcement, or before Qt 6.8 each notice
// it showed.
std::vector<QString> said;
void Record(QAccessibleEvent *event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        said.push_back(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
        return;
    }
#endif
    QAccessibleInterface *a = event->accessibleInterface();
    if (a && a->role() == QAccessible::Notification && event->type() == QAccessible::ObjectShow)
        said.push_back(a->text(QAccessible::Name));
}

// A fresh window, as the other window tests have it, with a screen reader listening.
struct Listened : Window {
    QAccessibleInterface *frame = nullptr;

    void SetUp() override {
        // Qt joins the accessibility bus once its event loop runs.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }));
        QAccessible::installUpdateHandler(Record);
        Window::SetUp();
        frame = QAccessible::queryAccessibleInterface(Win());
        // What creating the window hid is over before the first press, as in the program.
        QCoreApplication::processEvents();
        said.clear();
    }
    void TearDown() override {
        Window::TearDown();
        QAccessible::installUpdateHandler(nullptr);
    }
    // s "suivant", c "Code", a "Alea", t a timer tick; each one's events are over before
    // the next.
    void Run(const std::string &events) {
        for (char e : events) {
            switch (e) {
            case 's':
                form->Button1Click();
                break;
            case 'c':
                form->Button2Click();
                break;
            case 'a':
                form->Button3Click();
                break;
            case 't':
                form->Timer1Timer();
                break;
            }
            QCoreApplication::processEvents();
        }
    }
};

struct Case {
    const char *name;
    std::string events;
    std::vector<QString> said;
};
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

std::vector<QString> Cards(int from, int to) {
    std::vector<QString> cards;
    for (int k = from; k <= to; ++k)
        cards.push_back(Card(k));
    return cards;
}

std::vector<QString> operator+(std::vector<QString> a, const std::vector<QString> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Spoken : Listened, ::testing::WithParamInterface<Case> {};

} // namespace

// Each press says in one line what it made appear: the card now on top, or the code lines;
// a press that leaves the same cards showing, or that only hides, says nothing.
TEST_P(Spoken, AfterEachPress) {
    Run(GetParam().events);
    EXPECT_EQ(said, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Spoken,
    ::testing::Values(
        Case{"Step", "s", {Card(1)}}, Case{"TwoSteps", "ss", {Card(1), Card(2)}},
        // The 33rd step changes nothing on screen; the 34th shows the first card again.
        Case{"ThirtyFourSteps", std::string(34, 's'), Cards(1, 32) + Cards(1, 1)},
        Case{"Code", "c", {Lines}}, Case{"CodeTwiceHides", "cc", {Lines}},
        Case{"StepHidesTheLines", "cs", {Lines, Card(1)}},
        // The second "Code" hides lines the step already hid.
        Case{"CodeAfterAStep", "csc", {Lines, Card(1)}},
        Case{"CodeBesideACard", "sc", {Card(1), Lines}}, Case{"Alea", "ttttta", {Card(5)}},
        Case{"StepAfterAlea", "tttttas", {Card(5), Card(6)}},
        Case{"AleaOnTheCardOnTop", "sta", {Card(1)}},
        // Before the first tick "Alea" picks no card: the card area is emptied.
        Case{"AleaEmptyingTheArea", "sa", {Card(1)}},
        // The second pick lies beneath the first, which stays on top.
        Case{"AleaBeneathTheTop",
             std::string(20, 't') + "a" + std::string(22, 't') + "a",
             {Card(20), Card(20)}}),
    [](const auto &info) { return std::string(info.param.name); });

// The window is a frame whose children are its widgets and its 32 pictures, lowest first.
// Before Qt 6.8 a status bar comes last, and it and the notice in it are never shown,
// neither on screen nor to a screen reader, also while the notice speaks.
TEST_F(Listened, WindowIsAFrameOfItsWidgetsAndPictures) {
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Morvelin 32 cartes");
    const int children = frame->childCount();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const int own = children - 1;
    QAccessibleInterface *bar = frame->child(own);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(bar->parent(), frame);
    EXPECT_EQ(frame->indexOfChild(bar), own);
    ASSERT_EQ(bar->childCount(), 1);
    QAccessibleInterface *notice = bar->child(0);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->parent(), bar);
    EXPECT_EQ(bar->indexOfChild(notice), 0);
#else
    const int own = children;
#endif
    int pictures = 0;
    for (int i = 0; i < own; ++i) {
        QAccessibleInterface *child = frame->child(i);
        ASSERT_NE(child, nullptr) << i;
        if (child->role() != QAccessible::Graphic) {
            EXPECT_TRUE(child->object()->isWidgetType()) << i;
            continue;
        }
        ++pictures;
        EXPECT_EQ(child->object()->objectName(), "Image" + QString::number(pictures)) << i;
        EXPECT_EQ(child->parent(), frame);
        EXPECT_EQ(frame->indexOfChild(child), i);
    }
    EXPECT_EQ(pictures, 32);

    Win()->show();
    Run("s");
    EXPECT_EQ(said, std::vector<QString>{Card(1)});
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0) // later ones announce without the notice
    EXPECT_EQ(notice->text(QAccessible::Name), Card(1));
    EXPECT_TRUE(bar->state().invisible);
    EXPECT_TRUE(notice->state().invisible);
#endif
}
