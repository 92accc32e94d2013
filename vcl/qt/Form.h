// The Qt 6 Widgets backend (Linux: X11 and Wayland).
//
// Implements the whole contract: the window, a scroll area whose client area paints the
// form's pictures and holds its buttons and labels as widgets above them (Form); drawing
// into the window's backing store, or through Qt where it cannot (Canvas); a precise
// QTimer (Timer); connecting to X or Wayland, with one line naming why no window opens,
// the event loop, posted tasks, the icon and the error box (Application); what screen
// readers meet over AT-SPI, the pictures as graphics and each line said (Accessibility).
// Leaves out: nothing. Its error box runs a nested event loop and returns once closed;
// Run returns once the window is closed; the scale is Qt's device pixel ratio.
#pragma once

#include "Native.h"

#include <QPushButton>
#include <QScrollArea>

namespace vcl::qt {

class FormWindow;

// The client area: paints the pictures and the background, the rest is its widgets.
class ClientArea : public QWidget {
public:
    explicit ClientArea(FormWindow &window);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FormWindow &window_;
};

class FormWindow : public QScrollArea, public NativeForm {
    Q_OBJECT

public:
    FormWindow(FormHost &host, const FormDescription &form);
    ~FormWindow() override;

    FormHost &Host() const { return host_; }
    QWidget *Client() const { return client_; }
    // Device pixels per logical pixel, as the layer works it out.
    double Scale() const { return ScaleFor(Screen()); }
    // Device and logical pixels of the client area.
    QRegion Logical(const TRegion &device) const;
    TRegion Device(const QRegion &logical) const;

    ScreenMetrics Screen() const override;
    std::unique_ptr<NativeControl> CreateButton(const ButtonDescription &button) override;
    std::unique_ptr<NativeControl> CreateLabel(const LabelDescription &label) override;
    void Invalidate(const TRegion &region) override;
    void SetExtent(TSize extent) override;
    void SetTabOrder(std::span<NativeControl *const> order) override;
    // In Accessibility.cpp.
    bool ScreenReaderListening() const override;
    void VisibilityChanged(Part part, bool visible) override;
    void Announce(const std::string &line) override;
    void Show() override { show(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyBackground();
    void UpdateClientSize();

    FormHost &host_;
    ClientArea *client_;
    QSize extent_; // logical
};

// A push button that Enter presses as EnterPresses says, and that paints its whole area,
// so that no card shows through its corners.
class Button : public QPushButton {
    Q_OBJECT

public:
    Button(const ButtonDescription &button, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The window made for a form, and the widget of a button or label.
FormWindow *Window(NativeForm &form);
QWidget *Widget(const NativeControl &control);

} // namespace vcl::qt
