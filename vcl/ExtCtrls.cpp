#include "ExtCtrls.h"

#include "Forms.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPainter>

namespace {

// Screen readers meet a picture control as a graphic named after what it shows.
QAccessibleInterface *PictureAccessibility(const QString &className, QObject *object) {
    if (className == QLatin1String("TImage") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

TImage::TImage(const TComponentDesign &design, QWidget *parent) : QWidget(parent) {
    static const bool accessible = (QAccessible::installFactory(PictureAccessibility), true);
    (void)accessible;
    resize(design.width, design.height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TImage::~TImage() = default;

void TImage::SetPicture(std::unique_ptr<TGraphic> picture) {
    picture_ = std::move(picture);
    update();
}

void TImage::paintEvent(QPaintEvent *) {
    if (!picture_)
        return;
    QPainter painter(this);
    if (auto error = picture_->Draw(painter, devicePixelRatioF())) {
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
