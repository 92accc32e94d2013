// A fresh main window, as the program creates it, with the trainer's state at zero and
// its one-second timer idle: window tests give the ticks themselves.
#pragma once

#include "StandInPicture.h"
#include "TrainerModel.h"
#include "Unit1.h"

#include "Jpeg.h"
#include "QtForm.h"

#include <QAccessible>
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

    template <class T = TControl> T *Component(const char *name) const {
        T *found = dynamic_cast<T *>(form->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TImage *Image(int k) const { return Component<TImage>(("Image" + std::to_string(k)).c_str()); }
    // The card picture that the program gave Image k.
    TJPEGImage *CardPicture(int k) const { return dynamic_cast<TJPEGImage *>(Image(k)->Picture()); }
    // A copy of a decoded bitmap, to compare with what the screen shows.
    static QImage ToImage(const TBitmap &bitmap) {
        return QImage(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                      bitmap.height, bitmap.width * 4, QImage::Format_RGB32)
            .copy();
    }
    // Image k's card as decoded for the screen; null until it was.
    QImage Decoded(int k) const { return ToImage(CardPicture(k)->DecodedBitmap()); }
    // The window, its client area, and the widget of a button or label.
    vcl::qt::FormWindow *Win() const { return vcl::qt::Window(*form); }
    QWidget *ClientArea() const { return Win()->Client(); }
    static QWidget *W(const TWinControl *control) { return vcl::qt::Widget(*control); }
    // What a screen reader meets of a component: a widget's interface, or for a picture
    // the window's child of that name.
    QAccessibleInterface *Accessible(const char *name) const {
        if (auto *control = dynamic_cast<TWinControl *>(form->FindComponent(name)))
            return QAccessible::queryAccessibleInterface(W(control));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(Win());
        for (int i = 0; frame && i < frame->childCount(); ++i)
            if (QAccessibleInterface *child = frame->child(i);
                child && child->object() && child->object()->objectName() == name)
                return child;
        return nullptr;
    }
    // The window's board: which of Image1..Image32, StaticText1, StaticText2 are visible.
    std::string Flags() const {
        return ::Flags([this](trainer::Control c) {
            return controls_[static_cast<std::size_t>(c.index)]->Visible();
        });
    }
    // The expected board, as outside the fixture.
    static std::string Flags(const std::set<int> &pictures, bool codeLines = false) {
        return ::Flags(pictures, codeLines);
    }
    void ShowWindow() {
        Win()->show();
        Win()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Win()));
    }
    // Paints what changed now, as the event loop would shortly.
    void Paint() const { ClientArea()->repaint(); }
    // What the client area shows, one pixel per device pixel.
    QImage Screen() const { return ClientArea()->grab().toImage(); }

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
    std::array<TControl *, trainer::ControlCount> controls_{};
};
