// The Qt backend's window, its buttons and its labels.
#include "Form.h"

#include "Canvas.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace vcl::qt {

namespace {

QColor ToQColor(TColor c) {
    return QColor(c.red, c.green, c.blue);
}

TRect ToDevice(const QRect &logical, double scale) {
    return Scaled({logical.left(), logical.top(), logical.right() + 1, logical.bottom() + 1},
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

// Sized to its text with its margin around it, once it shows or is asked where it lies:
// measuring a text loads a glyph for each of its characters, which for a label hidden as
// the window starts can wait.
class Label : public ControlWidget {
public:
    Label(QLabel *label, FormWindow &window, int margin)
        : ControlWidget(label, window), margin_(margin) {}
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
        label->resize(metrics.horizontalAdvance(label->text()) + 2 * margin_,
                      metrics.height() + 2 * margin_);
    }
    int margin_;
    mutable bool fitted_ = false;
};

} // namespace

ClientArea::ClientArea(FormWindow &window) : window_(window) {
    // Every pixel is painted here, pictures or background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("ClientArea");
}

void ClientArea::paintEvent(QPaintEvent *event) {
    QPoint offset;
    QPaintDevice *device = redirected(&offset);
    Painter painter(this, palette().color(QPalette::Window), device, offset);
    window_.Host().Paint(painter, window_.Device(event->region()));
}

FormWindow::FormWindow(FormHost &host, const FormDescription &form)
    : host_(host), client_(new ClientArea(*this)) {
    setWindowTitle(QString::fromUtf8(form.caption.data(), qsizetype(form.caption.size())));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);

    // The preferred face, else the first of its stand-ins that is installed, and that one
    // alone: for a missing face Qt has fontconfig work out its whole fallback list, and for
    // a font of several faces it works out the fallbacks of the first as the font is
    // loaded, at start-up, for characters that every face here has.
    const QStringList faces = {
        QString::fromLatin1(form.fontName.data(), qsizetype(form.fontName.size())),
        "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"};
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
    font.setPixelSize(form.fontHeight);
    setFont(font);

    ApplyBackground();
    setWidget(client_);
    viewport()->installEventFilter(this);

    move(form.position.x, form.position.y);
    resize(form.client.width, form.client.height);
}

FormWindow::~FormWindow() = default;

// Qt scales what it draws by the device pixel ratio, text included.
ScreenMetrics FormWindow::Screen() const {
    return {96 * devicePixelRatioF(), 0};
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

std::unique_ptr<NativeControl> FormWindow::CreateButton(const ButtonDescription &button) {
    auto *widget = new Button(button, client_);
    widget->installEventFilter(this);
    return std::make_unique<ControlWidget>(widget, *this);
}

std::unique_ptr<NativeControl> FormWindow::CreateLabel(const LabelDescription &label) {
    auto *widget = new QLabel(
        QString::fromUtf8(label.caption.data(), qsizetype(label.caption.size())), client_);
    widget->setObjectName(QString::fromUtf8(label.name.data(), qsizetype(label.name.size())));
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setTextFormat(Qt::PlainText);
    widget->setAutoFillBackground(true); // a card beneath must not show through the text
    if (!label.fontColor.IsDefault()) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, ToQColor(label.fontColor));
        widget->setPalette(p);
    }
    widget->setContentsMargins(label.margin, label.margin, label.margin, label.margin);
    widget->move(label.at.x, label.at.y);
    return std::make_unique<Label>(widget, *this, label.margin);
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

void FormWindow::SetTabOrder(std::span<NativeControl *const> order) {
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(Widget(*order[i - 1]), Widget(*order[i]));
    if (!order.empty())
        Widget(*order.front())->setFocus();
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

Button::Button(const ButtonDescription &button, QWidget *parent)
    : QPushButton(QString::fromUtf8(button.caption.data(), qsizetype(button.caption.size())),
                  parent) {
    setObjectName(QString::fromUtf8(button.name.data(), qsizetype(button.name.size())));
    setAutoDefault(false);
    setFocusPolicy(button.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    setGeometry(button.area.left, button.area.top, button.area.Width(), button.area.Height());
    connect(this, &QPushButton::clicked, this, [pressed = button.pressed] { pressed(); });
}

void Button::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const Qt::KeyboardModifiers held = event->modifiers();
        if (EnterPresses({held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                          held.testFlag(Qt::AltModifier), held.testFlag(Qt::MetaModifier)}))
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

FormWindow *Window(NativeForm &form) {
    return static_cast<FormWindow *>(&form);
}

QWidget *Widget(const NativeControl &control) {
    return static_cast<const ControlWidget &>(control).Widget();
}

} // namespace vcl::qt

namespace vcl {

std::unique_ptr<NativeForm> CreateForm(FormHost &host, const FormDescription &form) {
    return std::make_unique<qt::FormWindow>(host, form);
}

} // namespace vcl
