// A fresh main window, as the program creates it, with the trainer's state at zero.
#pragma once

#include "StandInPicture.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QColor &c, std::ostream *os) {
    *os << c.name().toStdString();
}

struct Window : ::testing::Test {
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        ProgramState = {};
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { form.reset(); }

    template <class T = QWidget> T *Component(const char *name) const {
        T *found = form->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TImage *Picture(int k) const {
        return Component<TImage>(("Image" + std::to_string(k)).c_str());
    }
    void ShowWindow() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Paints what changed now, as the event loop would shortly.
    void Paint() const { form->ClientArea()->repaint(); }
    // What the client area shows, one pixel per device pixel.
    QImage Screen() const { return form->ClientArea()->grab().toImage(); }
};
