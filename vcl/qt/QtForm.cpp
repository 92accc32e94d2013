#include "QtForm.h"

#include "Accessibility.h"
#include "Composition.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAccessible>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vcl::qt {

namespace {

// Draws in device pixels, whatever the screen's scale. Where the window's backing store is
// a 32-bit image at a whole-number scale, as on X11, on Wayland and offscreen, pictures and
// background go into it directly, row by row, with no painter: the pictures are opaque and
// already in its pixel format, and Qt would set up a clip of its own for each of the
// rectangles that the buttons cut a card into. Elsewhere (a fractional scale, a grab, a
// recording) Qt draws them.
class Painter : public Canvas {
public:
    // `device` and `offset`: where the widget's painting goes, as QWidget::redirected()
    // tells during a paint event.
    Painter(QWidget *widget, QColor background, QPaintDevice *device, QPoint offset)
        : background_(background), pixel_(background.rgb()) {
        const qreal ratio = widget->devicePixelRatioF();
        if (ratio == std::floor(ratio) && OpenBackingImage(device, offset * ratio))
            return;
        painter_.emplace(widget);
        if (ratio != 1.0)
            painter_->scale(1 / ratio, 1 / ratio);
    }

    void FillBackground(const TRegion &region) override {
        for (const TRect &r : region.Rects()) {
            if (painter_) {
                painter_->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), background_);
                continue;
            }
            const TRect on = r & bounds_;
            if (on.Empty())
                continue;
            // One row filled, then copied down: a copy runs at the memory's speed, a
            // fill of one pixel at a time several times slower.
            QRgb *const first = Row(on.top) + on.left;
            std::fill_n(first, on.Width(), pixel_);
            for (int y = on.top + 1; y < on.bottom; ++y)
                std::copy_n(first, on.Width(), Row(y) + on.left);
        }
    }

    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override {
        if (!painter_) {
            const TRect picture = TRect::At(origin, {bitmap.width, bitmap.height});
            for (const TRect &r : clip.Rects()) {
                const TRect on = r & picture & bounds_;
                if (on.Empty())
                    continue;
                for (int y = on.top; y < on.bottom; ++y)
                    std::copy_n(bitmap.pixels.data() +
                                    static_cast<std::size_t>(y - origin.y) * bitmap.width +
                                    (on.left - origin.x),
                                on.Width(), Row(y) + on.left);
            }
            return;
        }
        // Wrapped, not copied, and drawn whole under a clip of one rectangle at a time,
        // which Qt's raster engine copies plainly; a source rectangle or a clip of several
        // rectangles would take its slower path.
        const QImage image(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                           bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
        for (const TRect &r : clip.Rects()) {
            painter_->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
            painter_->drawImage(QPoint(origin.x, origin.y), image);
        }
        painter_->setClipping(false);
    }

private:
    // Takes the image the widget paints into, if it takes 0xFFRRGGBB pixels as they are;
    // `offset` is where the image's top-left lies from the widget's, in device pixels.
    bool OpenBackingImage(QPaintDevice *device, QPoint offset) {
        if (!device || device->devType() != QInternal::Image)
            return false;
        auto *image = static_cast<QImage *>(device);
        const QImage::Format format = image->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
            format != QImage::Format_ARGB32_Premultiplied)
            return false;
        offset_ = {-offset.x(), -offset.y()};
        bounds_ = {offset.x(), offset.y(), image->width() + offset.x(),
                   image->height() + offset.y()};
        bits_ = image->bits();
        stride_ = image->bytesPerLine();
        return true;
    }
    // Row y of this widget in the backing image.
    QRgb *Row(int y) const {
        return reinterpret_cast<QRgb *>(bits_ + (y + offset_.y) * stride_) + offset_.x;
    }

    std::optional<QPainter> painter_; // only where Qt draws
    QColor background_;
    QRgb pixel_;
    uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    TPoint offset_; // this widget's top-left in the backing image
    TRect bounds_;  // the backing image, in this widget's device pixels
};

QColor ToQColor(TColor c) {
    return QColor(c.red, c.green, c.blue);
}

TRect ToDevice(const QRect &logical, double scale) {
    return vcl::Scaled({logical.left(), logical.top(), logical.right() + 1, logical.bottom() + 1},
                       scale);
}

class ControlWidget : public NativeControl {
public:
    ControlWidget(QWidget *widget, FormWindow &window) : widget_(widget), window_(window) {}
    ~ControlWidget() override { delete widget_; }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    TRect Bounds() const override { return ToDevice(widget_->geometry(), window_.Scale()); }
    QWidget *Widget() const { return widget_; }

protected:
    QWidget *widget_;
    FormWindow &window_;
};

// Sized to its text with a two-pixel margin around it, as the design's labels are, once
// it shows or is asked where it lies: measuring a text loads a glyph for each of its
// characters, which for a label hidden as the window starts can wait.
class Label : public ControlWidget {
public:
    using ControlWidget::ControlWidget;
    void SetVisible(bool visible) override {
        if (visible)
            Fit();
        ControlWidget::SetVisible(visible);
    }
    TRect Bounds() const override {
        Fit();
        return ControlWidget::Bounds();
    }

private:
    void Fit() const {
        if (fitted_)
            return;
        fitted_ = true;
        auto *label = static_cast<QLabel *>(widget_);
        const QFontMetrics metrics = label->fontMetrics();
        label->resize(metrics.horizontalAdvance(label->text()) + 4, metrics.height() + 4);
    }
    mutable bool fitted_ = false;
};

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start();
    }
    bool Active() const override { return timer_.isActive(); }
    const QTimer &Get() const { return timer_; }

private:
    QTimer timer_;
};

} // namespace

ClientArea::ClientArea(TForm &form) : form_(form) {
    // Every pixel is painted here, pictures or background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("ClientArea");
}

void ClientArea::paintEvent(QPaintEvent *event) {
    auto *window = Window(form_);
    QPoint offset;
    QPaintDevice *device = redirected(&offset);
    Painter painter(this, palette().color(QPalette::Window), device, offset);
    form_.PaintPictures(painter, window->Device(event->region()));
}

FormWindow::FormWindow(TForm &form, const TFormDesign &design)
    : form_(form), client_(new ClientArea(form)) {
    setWindowTitle(QString::fromUtf8(design.caption));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);

    // The preferred face, else the first of its stand-ins that is installed, and that one
    // alone: for a missing face Qt has fontconfig work out its whole fallback list, and for
    // a font of several faces it works out the fallbacks of the first as the font is
    // loaded, at start-up, for characters that every face here has.
    const QStringList faces = {QString::fromLatin1(design.fontName), "Microsoft Sans Serif",
                               "Liberation Sans", "Arimo", "DejaVu Sans"};
    const QStringList installed = QFontDatabase::families();
    const auto present =
        std::find_if(faces.begin(), faces.end(), [&installed](const QString &face) {
            return installed.contains(face, Qt::CaseInsensitive);
        });
    QFont font;
    if (present != faces.end())
        font.setFamily(*present);
    else
        font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(design.fontHeight);
    setFont(font);

    ApplyBackground();
    setWidget(client_);
    viewport()->installEventFilter(this);

    move(design.left, design.top);
    resize(design.clientWidth, design.clientHeight);
}

FormWindow::~FormWindow() = default;

double FormWindow::Scale() const {
    return devicePixelRatioF();
}

QRegion FormWindow::Logical(const TRegion &device) const {
    const double scale = Scale();
    QRegion logical;
    if (scale == 1.0) {
        // Both keep their rectangles in bands: handed over as they are.
        QVarLengthArray<QRect, 16> rects;
        for (const TRect &r : device.Rects())
            rects.append(QRect(r.left, r.top, r.Width(), r.Height()));
        logical.setRects(rects.constData(), static_cast<int>(rects.size()));
        return logical;
    }
    for (const TRect &r : device.Rects()) {
        // Outward, so that every device pixel of the region is repainted.
        const int left = static_cast<int>(std::floor(r.left / scale));
        const int top = static_cast<int>(std::floor(r.top / scale));
        const int right = static_cast<int>(std::ceil(r.right / scale));
        const int bottom = static_cast<int>(std::ceil(r.bottom / scale));
        logical += QRect(left, top, right - left, bottom - top);
    }
    return logical;
}

TRegion FormWindow::Device(const QRegion &logical) const {
    const double scale = Scale();
    std::vector<TRect> rects;
    rects.reserve(static_cast<std::size_t>(logical.rectCount()));
    for (const QRect &r : logical)
        rects.push_back(ToDevice(r, scale));
    return TRegion::FromBands(std::move(rects));
}

std::unique_ptr<NativeControl> FormWindow::CreateButton(TButton &button) {
    auto *widget = new Button(button, client_);
    widget->installEventFilter(this);
    return std::make_unique<ControlWidget>(widget, *this);
}

std::unique_ptr<NativeControl> FormWindow::CreateLabel(TStaticText &label) {
    auto *widget = new QLabel(QString::fromUtf8(label.Caption()), client_);
    widget->setObjectName(QString::fromStdString(label.Name()));
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setTextFormat(Qt::PlainText);
    widget->setAutoFillBackground(true); // a card beneath must not show through the text
    if (!label.FontColor().IsDefault()) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, ToQColor(label.FontColor()));
        widget->setPalette(p);
    }
    widget->setContentsMargins(2, 2, 2, 2);
    widget->move(label.Design().left, label.Design().top);
    return std::make_unique<Label>(widget, *this);
}

void FormWindow::Invalidate(const TRegion &region) {
    if (!region.Empty())
        client_->update(Logical(region));
}

void FormWindow::SetExtent(TSize extent) {
    const double scale = Scale();
    extent_ = QSize(static_cast<int>(std::ceil(extent.width / scale)),
                    static_cast<int>(std::ceil(extent.height / scale)));
    UpdateClientSize();
}

// The client area is as large as the viewport, or as the visible components reach if
// that is more; the scroll bars then cover the difference.
void FormWindow::UpdateClientSize() {
    const QSize size = extent_.expandedTo(viewport()->size());
    if (client_->size() != size)
        client_->resize(size);
}

void FormWindow::SetTabOrder(const std::vector<TWinControl *> &order) {
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(Widget(*order[i - 1]), Widget(*order[i]));
    if (!order.empty())
        Widget(*order.front())->setFocus();
}

void FormWindow::VisibilityChanged(TControl &control) {
    ReportVisibility(*this, control);
}

bool FormWindow::ScreenReaderListening() const {
    return QAccessible::isActive();
}

void FormWindow::Announce(const std::string &line) {
    Say(*this, QString::fromStdString(line));
}

bool FormWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == viewport() && event->type() == QEvent::Resize)
        UpdateClientSize();
    return QScrollArea::eventFilter(watched, event);
}

// The client area is drawn in the palette's button colour, and follows it when the
// desktop's colours change.
void FormWindow::ApplyBackground() {
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    client_->setPalette(background);
}

void FormWindow::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange) {
        ApplyBackground();
        client_->update();
    }
    // The focused button wears its focus frame from the first activation on, as it does once
    // Tab moved the focus (showing the window clears the attribute).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setAttribute(Qt::WA_KeyboardFocusChange);
    QScrollArea::changeEvent(event);
}

Button::Button(TButton &button, QWidget *parent)
    : QPushButton(QString::fromUtf8(button.Caption()), parent) {
    setObjectName(QString::fromStdString(button.Name()));
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(button.Design().left, button.Design().top, button.Design().width,
                button.Design().height);
    connect(this, &QPushButton::clicked, this, [&button] { button.Click(); });
}

void Button::keyPressEvent(QKeyEvent *event) {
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
void Button::paintEvent(QPaintEvent *event) {
    QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
    QPushButton::paintEvent(event);
}

QWidget *Widget(const TWinControl &control) {
    return static_cast<const ControlWidget &>(control.Native()).Widget();
}

FormWindow *Window(const TForm &form) {
    return static_cast<FormWindow *>(&form.Native());
}

} // namespace vcl::qt

namespace vcl {

std::unique_ptr<NativeForm> CreateForm(TForm &form, const TFormDesign &design) {
    return std::make_unique<qt::FormWindow>(form, design);
}

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<qt::Timer>(interval, std::move(tick));
}

} // namespace vcl
