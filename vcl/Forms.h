// The application object and the window base class.
#pragma once

#include "Design.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QApplication;

class TApplication {
public:
    // Keeps only the program's name from the command line: the program takes no
    // options, and Qt's own (-platform, -style, -stylesheet, ...) must not reach Qt.
    TApplication(int argc, char **argv);
    ~TApplication();

    // Connects to the window system. Where none can be reached, says so in one line on
    // stderr and ends the process with status 1.
    void Initialize();
    // Creates the main window; the application owns it.
    template <class T> void CreateForm(T *&form) {
        auto created = std::make_unique<T>();
        form = created.get();
        mainForm_ = std::move(created);
    }
    // Shows the main window and runs the event loop until it is closed.
    int Run();

    // The executable's file name without folder and extension, each letter after the
    // first in lower case.
    const QString &Title() const { return title_; }
    static QString TitleFor(const QString &executablePath);
    void SetIcon(const char *const *xpm);

    // Reports an error that reached the event loop: a message box titled with Title()
    // showing the message with a closing full stop, unless OnException takes it.
    void ShowException(const QString &message);
    std::function<void(const QString &)> OnException;

private:
    QString title_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QWidget> mainForm_;
};

extern TApplication *Application;

// A window whose components sit at fixed positions on a client area that scrolls when
// the window is smaller than the extent of its visible components.
class TForm : public QScrollArea {
    Q_OBJECT

public:
    explicit TForm(const TFormDesign &design);

    // The parent of every component.
    QWidget *ClientArea() const { return client_; }
    std::function<void()> OnCreate;

protected:
    // Creates a component from its design on this window, which owns it.
    template <class T> T *Add(const TComponentDesign &design) {
        if constexpr (std::is_base_of_v<QWidget, T>) {
            auto *component = new T(design, client_);
            Place(component, design);
            return component;
        } else {
            auto *component = new T(design, this);
            component->setObjectName(QString::fromLatin1(design.name));
            return component;
        }
    }
    // Runs OnCreate once every component exists, and gives the focus to the first
    // component of the tab order.
    void DoCreate();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Place(QWidget *component, const TComponentDesign &design);
    void ApplyBackground();
    void UpdateScrollRange();
    void UpdateCover();
    QWidget *client_;
    std::vector<std::pair<int, QWidget *>> tabOrder_;
};
