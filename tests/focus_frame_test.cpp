// The focus is marked for keyboard users from the start.
#include "Unit1.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// "suivant" wears its focus frame as soon as the window is active, as it does once Tab
// brought the focus back to it.
TEST(FocusFrame, ShowsFromTheStart) {
    ProgramState = {};
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.Button1);
    const QImage start = form.Button1->grab().toImage();
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    const QImage unfocused = form.Button1->grab().toImage();
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.Button1);
    EXPECT_EQ(start, form.Button1->grab().toImage());
    EXPECT_NE(start, unfocused);
}
