#include "ExtCtrls.h"

#include "Forms.h"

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

void TImage::SetCover(const QRegion &cover) {
    cover_ = cover;
    UpdateMask();
}

// Masked to what it can show, a control that is shown or hidden repaints only that: not
// its empty part, and not the components that lie over the card. Image pixels are never
// smaller than logical ones (the screen's scale is at least 1), so the picture's size in
// pixels covers it.
void TImage::UpdateMask() {
    if (!picture_) {
        clearMask();
        return;
    }
    // A picture of unknown size (its stream is broken) keeps the whole area, so that it
    // still gets painted and reports why it cannot be shown.
    const QSize size = picture_->Size();
    const QRegion picture = size.isValid() ? QRect(QPoint(0, 0), size) & rect() : rect();
    const QRegion shown = picture - cover_.translated(-pos());
    // An empty mask would mean no mask at all; a wholly covered picture keeps its own.
    setMask(shown.isEmpty() ? picture : shown);
}

void TImage::paintEvent(QPaintEvent *event) {
    if (!picture_)
        return;
    const std::optional<QString> error = DrawPicture(event->region());
    UpdateOpaquePainting();
    if (error)
        ReportLater(*error);
}

// One rectangle at a time: where a label above cuts the region into several, a clip of
// that shape sends the picture down the raster engine's slow, threaded path.
std::optional<QString> TImage::DrawPicture(const QRegion &region) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    std::optional<QString> error;
    for (const QRect &rect : region) {
        painter.setClipRect(rect);
        if (auto message = picture_->Draw(painter, ratio))
            error = message;
    }
    return error;
}

// Once the picture covers all of the mask, nothing beneath needs painting first.
void TImage::UpdateOpaquePainting() {
    const bool opaque = picture_->Opaque() && devicePixelRatioF() == 1.0;
    if (testAttribute(Qt::WA_OpaquePaintEvent) == opaque)
        return;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // After a change of screen scale the picture no longer covers its mask: paint again,
    // with what lies beneath, so no stale pixels stay beside it.
    if (!opaque)
        update();
}

// A message box must not open inside a paint: the report waits for the paint to end.
void TImage::ReportLater(const QString &message) {
    QMetaObject::invokeMethod(
        this,
        [message] {
            if (Application)
                Application->ShowException(message);
        },
        Qt::QueuedConnection);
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
