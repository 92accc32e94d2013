#include "StdCtrls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

TButton::TButton(const TComponentDesign &design, QWidget *parent)
    : QPushButton(QString::fromUtf8(design.caption), parent) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    resize(design.width, design.height);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// The background is filled here, so that a card beneath cannot show through the corners,
// and not by Qt (autoFillBackground): Qt would count the button opaque and cut it out of
// every region it repaints around it, at each step.
void TButton::paintEvent(QPaintEvent *event) {
    QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
    QPushButton::paintEvent(event);
}

TStaticText::TStaticText(const TComponentDesign &design, QWidget *parent)
    : QLabel(QString::fromUtf8(design.caption), parent) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true); // a card beneath must not show through the text
    if (design.fontColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, design.fontColor);
        setPalette(p);
    }
    // Sized to the text with a two-pixel margin around it, as the design's labels are.
    setContentsMargins(2, 2, 2, 2);
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text()) + 4, metrics.height() + 4);
}
