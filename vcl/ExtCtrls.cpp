#include "ExtCtrls.h"

#include "Forms.h"
#include "StdCtrls.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

TImage::TImage(const TComponentDesign &design, QWidget *parent) : QWidget(parent) {
    resize(design.width, design.height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TImage::~TImage() = default;

void TImage::SetPicture(std::unique_ptr<TGraphic> picture) {
    picture_ = std::move(picture);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    UpdateMask();
    update();
}

// Masked to what it can show, a control that is shown or hidden repaints only that: not
// its empty part, and not the buttons and labels that lie over the card. Image pixels are
// never smaller than logical ones (the screen's scale is at least 1), so the
// picture's size in pixels covers it.
void TImage::UpdateMask() {
    if (!picture_) {
        clearMask();
        return;
    }
    // A picture of unknown size (its stream is broken) keeps the whole area, so that it
    // still gets painted and reports why it cannot be shown.
    const QSize size = picture_->Size();
    QRegion shown = size.isValid() ? QRect(QPoint(0, 0), size) & rect() : rect();
    const QRect bounds = shown.boundingRect();
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(siblings[i]);
        if (above && !above->isHidden() && !qobject_cast<TImage *>(above) &&
            (above->autoFillBackground() || qobject_cast<TButton *>(above)))
            if (const QRect cover = above->geometry().translated(-pos()); cover.intersects(bounds))
                shown -= cover;
    }
    if (shown.isEmpty()) // an empty mask would mean no mask at all
        shown = QRect(-1, -1, 1, 1);
    if (shown != mask())
        setMask(shown);
}

void TImage::paintEvent(QPaintEvent *event) {
    if (!picture_)
        return;
    QPainter painter(this);
    // One rectangle at a time: where a label above cuts the region into several, a clip
    // of that shape sends the picture down the raster engine's slow, threaded path.
    const qreal ratio = devicePixelRatioF();
    std::optional<QString> error;
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        if (auto message = picture_->Draw(painter, ratio))
            error = message;
    }
    // Once the picture covers all of the mask, nothing beneath needs painting first.
    const bool opaque = picture_->Opaque() && ratio == 1.0;
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        // After a change of screen scale the picture no longer covers its mask: paint
        // again, with what lies beneath, so no stale pixels stay beside it.
        if (!opaque)
            update();
    }
    if (error) {
        // Reported once the paint is over: a message box must not open inside a paint.
        QMetaObject::invokeMethod(
            this,
            [message = *error] {
                if (Application)
                    Application->ShowException(message);
            },
            Qt::QueuedConnection);
    }
}

TTimer::TTimer(const TComponentDesign &design, QObject *parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(design.interval > 0 ? design.interval : 1000);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
    timer_.start();
}
