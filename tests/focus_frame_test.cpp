// The focus is marked for keyboard users from the start.
#include "Unit1.h"
#include "qt/Form.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// "suivant" wears its focus frame as soon as the window is active, as it does once Tab
// brought the focus back to it.
TEST(FocusFrame, ShowsFromTheStart) {
    ProgramState = {};
    TForm1 form;
    QWidget *window = vcl::qt::Window(form.Native()),
            *suivant = vcl::qt::Widget(form.Button1->Native());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), suivant);
    const QImage start = suivant->grab().toImage();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    const QImage unfocused = suivant->grab().toImage();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), suivant);
    EXPECT_EQ(start, suivant->grab().toImage());
    EXPECT_NE(start, unfocused);
}
