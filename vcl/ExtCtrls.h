// Picture controls and timers.
#pragma once

#include "Design.h"
#include "Graphics.h"

#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A windowless picture control: draws its picture at natural size from its top-left
// corner, clipped to its own area, and paints nothing where there is no picture, so
// that whatever lies beneath shows there.
class TImage : public QWidget {
    Q_OBJECT

public:
    TImage(const TComponentDesign &design, QWidget *parent);
    ~TImage() override;

    void SetPicture(std::unique_ptr<TGraphic> picture);
    TGraphic *Picture() const { return picture_.get(); }
    // What of the control's area other components cover and paint whole, in the parent's
    // coordinates: the control then neither paints nor repaints there.
    void SetCover(const QRegion &cover);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateMask();
    std::optional<QString> DrawPicture(const QRegion &region);
    void UpdateOpaquePainting();
    void ReportLater(const QString &message);

    std::unique_ptr<TGraphic> picture_;
    QRegion cover_;
};

// A timer that fires OnTimer every Interval milliseconds while enabled; enabled from
// creation.
class TTimer : public QObject {
    Q_OBJECT

public:
    TTimer(const TComponentDesign &design, QObject *parent);
    int Interval() const { return timer_.interval(); }
    bool Enabled() const { return timer_.isActive(); }
    std::function<void()> OnTimer;

private:
    QTimer timer_;
};
