// Push buttons and static text.
#pragma once

#include "Design.h"

#include <QLabel>
#include <QPixmap>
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
    void changeEvent(QEvent *event) override;

private:
    // The button as drawn in one state. Laying out the caption is most of the cost of a
    // paint, and every card changing beneath repaints the button.
    struct Look {
        int state = -1, features = 0;
        QString text;
        QSize size;
        qint64 palette = 0;
        QFont font;
        qreal ratio = 0;
        const QStyle *style = nullptr;
        bool operator==(const Look &) const = default;
    };
    Look lookKey_;
    QPixmap look_;
};

// A borderless, opaque label that sizes itself to its text and never takes the focus.
class TStaticText : public QLabel {
    Q_OBJECT

public:
    TStaticText(const TComponentDesign &design, QWidget *parent);
};
