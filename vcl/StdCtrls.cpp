#include "StdCtrls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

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

void TButton::paintEvent(QPaintEvent *) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    const Look key = {static_cast<int>(option.state),
                      static_cast<int>(option.features),
                      option.text,
                      size(),
                      palette().cacheKey(),
                      font(),
                      ratio,
                      style()};
    if (!(key == lookKey_)) {
        look_ = QPixmap(size() * ratio);
        look_.setDevicePixelRatio(ratio);
        look_.fill(Qt::transparent);
        QPainter painter(&look_);
        // As a painter on the button itself starts out.
        painter.setPen(QPen(palette().brush(foregroundRole()), 1));
        painter.setBackground(palette().brush(backgroundRole()));
        painter.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        lookKey_ = key;
    }
    // The background is filled here, so that a card beneath cannot show through the
    // corners, and not by Qt (autoFillBackground): Qt would count the button opaque and cut
    // it out of every region it repaints around it, at each step. The cards' masks keep the
    // buttons out of a card's repaint anyway.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.drawPixmap(0, 0, look_);
}

void TButton::changeEvent(QEvent *event) {
    // A new style, palette or font may draw differently in the same state.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::FontChange)
        lookKey_ = {};
    QPushButton::changeEvent(event);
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
