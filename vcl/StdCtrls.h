// Push buttons and static text.
#pragma once

#include "Design.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

// A push button. Enter presses it, once per key press and again while held, but only
// with no Shift, Ctrl or Alt held; Space presses it as usual.
class TButton : public QPushButton {
    Q_OBJECT

public:
    TButton(const TComponentDesign &design, QWidget *parent);
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A borderless, opaque label that sizes itself to its text and never takes the focus.
class TStaticText : public QLabel {
    Q_OBJECT

public:
    TStaticText(const TComponentDesign &design, QWidget *parent);
};
