// The Qt backend's application: connecting to X or Wayland, the event loop, posted tasks,
// the icon, error boxes.
#include "Accessibility.h"
#include "Form.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vcl {

namespace {

// Qt keeps a reference to argc and the argv array for the application's lifetime.
int qtArgc = 1;
char *qtArgv[2] = {nullptr, nullptr};
QString programName; // for the start-up message handler
// What Qt said while it tried the window systems.
bool xUnreachable, waylandUnreachable;
QStringList missingPlugins;

QString Variable(const char *name) {
    const char *value = std::getenv(name);
    return QString::fromLocal8Bit(value ? value : "");
}

// The real cause, from what Qt reported on the way: a window system without its platform
// plugin, no display named, or a display named that does not answer.
QString StartUpFailure(const QString &fatal) {
    const QString x = Variable("DISPLAY"), wayland = Variable("WAYLAND_DISPLAY");
    QStringList causes;
    for (const QString &plugin : std::as_const(missingPlugins)) {
        if (plugin.startsWith(QLatin1String("wayland")))
            causes << QStringLiteral(
                "no Qt platform plugin for Wayland is installed (qt6-wayland)");
        else if (plugin == QLatin1String("xcb"))
            causes << QStringLiteral("no Qt platform plugin for X is installed (qt6-qpa-plugins)");
        else
            causes << QStringLiteral("no Qt platform plugin \"%1\" is installed").arg(plugin);
    }
    if (waylandUnreachable)
        causes << (wayland.isEmpty() ? QStringLiteral("no Wayland display is set "
                                                      "(WAYLAND_DISPLAY is empty)")
                                     : QStringLiteral("the Wayland display \"%1\" cannot be "
                                                      "reached")
                                           .arg(wayland));
    if (xUnreachable) {
        if (!x.isEmpty())
            causes << QStringLiteral("the X display \"%1\" cannot be reached").arg(x);
        else if (wayland.isEmpty() && !waylandUnreachable)
            causes << QStringLiteral("no X or Wayland display is set "
                                     "(DISPLAY and WAYLAND_DISPLAY are empty)");
        else
            causes << QStringLiteral("no X display is set (DISPLAY is empty)");
    }
    if (causes.isEmpty()) // the platform plugin itself failed, for instance
        return fatal.section('\n', 0, 0);
    return causes.join(QLatin1String("; "));
}

// While Qt connects to the window system its warnings are dropped, and a failure
// becomes one plain line instead of Qt's abort.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtFatalMsg) {
        static const QRegularExpression missing(
            QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
        if (message.contains(QLatin1String("could not connect to display")))
            xUnreachable = true;
        else if (message.contains(QLatin1String("Failed to create wl_display")))
            waylandUnreachable = true;
        else if (const QRegularExpressionMatch match = missing.match(message); match.hasMatch())
            missingPlugins << match.captured(1);
        return;
    }
    std::fprintf(stderr, "%s: cannot open a window: %s\n", qPrintable(programName),
                 qPrintable(StartUpFailure(message)));
    std::_Exit(1);
}

class QtApplication : public NativeApplication {
public:
    explicit QtApplication(const char *argv0) { qtArgv[0] = const_cast<char *>(argv0); }

    void Initialize(const std::string &title) override {
        if (app_)
            return;
        programName = QString::fromStdString(title);
        // Factories are asked in the order they were installed, and from Qt 6.8 on the
        // application installs its widgets' own as it starts: the window's comes first.
        qt::InstallAccessibility();
        const QtMessageHandler previousHandler = qInstallMessageHandler(StartUpMessageHandler);
        app_ = std::make_unique<QApplication>(qtArgc, qtArgv);
        qInstallMessageHandler(previousHandler);
        QCoreApplication::setApplicationName(programName);
        QGuiApplication::setDesktopFileName(programName);
    }

    // Straight 0xAARRGGBB words are the pixels of Qt's ARGB32 images as they are.
    void SetIcon(const std::function<TBitmap()> &pixels) override {
        const TBitmap icon = pixels();
        if (icon.Empty())
            return;
        const QImage image(reinterpret_cast<const uchar *>(icon.pixels.data()), icon.width,
                           icon.height, icon.width * 4, QImage::Format_ARGB32);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
    }

    std::optional<int> Run(NativeForm *mainForm) override {
        if (mainForm)
            mainForm->Show();
        return app_->exec();
    }

    void ShowError(const std::string &title, const std::string &text, NativeForm *owner) override {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                        QString::fromStdString(text), QMessageBox::Ok,
                        owner ? qt::Window(*owner) : nullptr);
        box.exec();
    }

private:
    std::unique_ptr<QApplication> app_;
};

} // namespace

std::string ExecutablePath(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : exe.string();
}

std::unique_ptr<NativeApplication> CreateApplication(const char *argv0) {
    return std::make_unique<QtApplication>(argv0);
}

void Post(std::function<void()> task) {
    QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
}

} // namespace vcl
