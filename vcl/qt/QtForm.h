// The Qt backend's window: a scroll area whose client area paints the form's pictures
// and holds its buttons and labels as widgets above them.
#pragma once

#include "Native.h"

#include <QPushButton>
#include <QScrollArea>

class TForm;

namespace vcl::qt {

class FormWindow;

// The client area: paints the pictures and the background, the rest is its widgets.
class ClientArea : public QWidget {
public:
    explicit ClientArea(TForm &form);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TForm &form_;
};

class FormWindow : public QScrollArea, public NativeForm {
    Q_OBJECT

public:
    FormWindow(TForm &form, const TFormDesign &design);
    ~FormWindow() override;

    TForm &Form() const { return form_; }
    QWidget *Client() const { return client_; }
    // Device and logical pixels of the client area.
    QRegion Logical(const TRegion &device) const;
    TRegion Device(const QRegion &logical) const;

    double Scale() const override;
    std::unique_ptr<NativeControl> CreateButton(TButton &button) override;
    std::unique_ptr<NativeControl> CreateLabel(TStaticText &label) override;
    void Invalidate(const TRegion &region) override;
    void SetExtent(TSize extent) override;
    void SetTabOrder(const std::vector<TWinControl *> &order) override;
    void VisibilityChanged(TControl &control) override;
    bool ScreenReaderListening() const override;
    void Announce(const std::string &line) override;
    void Show() override { show(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyBackground();
    void UpdateClientSize();

    TForm &form_;
    ClientArea *client_;
    QSize extent_; // logical
};

// A push button that Enter presses with no Shift, Ctrl or Alt, and that paints its whole
// area, so that no card shows through its corners.
class Button : public QPushButton {
    Q_OBJECT

public:
    Button(TButton &button, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The widget of a button or label.
QWidget *Widget(const TWinControl &control);
// The window of a form.
FormWindow *Window(const TForm &form);

} // namespace vcl::qt
