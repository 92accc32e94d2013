// A fresh main window, as the program creates it, with the trainer's state at zero and
// its one-second timer idle: window tests give the ticks themselves.
#pragma once

#include "StandInPicture.h"
#include "TrainerModel.h"
#include "Unit1.h"

#include "Jpeg.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

inline void PrintTo(const QColor &c, std::ostream *os) {
    *os << c.name().toStdString();
}

struct Window : ::testing::Test {
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        Create();
        form->Timer1->OnTimer = nullptr; // a real tick would move the counter mid-test
    }
    void TearDown() override { form.reset(); }

    template <class T = QWidget> T *Component(const char *name) const {
        T *found = form->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TImage *Image(int k) const { return Component<TImage>(("Image" + std::to_string(k)).c_str()); }
    // The card picture that the program gave Image k.
    TJPEGImage *CardPicture(int k) const { return dynamic_cast<TJPEGImage *>(Image(k)->Picture()); }
    // The window's board: which of Image1..Image32, StaticText1, StaticText2 are visible.
    std::string Flags() const {
        return ::Flags([this](trainer::Control c) {
            return controls_[static_cast<std::size_t>(c.index)]->isVisibleTo(form->ClientArea());
        });
    }
    // The expected board, as outside the fixture.
    static std::string Flags(const std::set<int> &pictures, bool codeLines = false) {
        return ::Flags(pictures, codeLines);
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

protected:
    // The window as the program makes it, its timer running.
    void Create() {
        ProgramState = {};
        form = std::make_unique<TForm1>();
        for (int i = 0; i < trainer::ControlCount; ++i) {
            controls_[static_cast<std::size_t>(i)] = Component(trainer::ControlName({i}));
            ASSERT_NE(controls_[static_cast<std::size_t>(i)], nullptr);
        }
    }

private:
    std::array<QWidget *, trainer::ControlCount> controls_{};
};
