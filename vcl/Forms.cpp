#include "Forms.h"

#include "Accessibility.h"
#include "ExtCtrls.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

TApplication *Application = nullptr;

namespace {

// Qt keeps a reference to argc and the argv array for the application's lifetime.
int qtArgc = 1;
char *qtArgv[2] = {nullptr, nullptr};
QString programName; // for the start-up message handler
// What Qt said while it tried the window systems.
bool xUnreachable, waylandUnreachable;
QStringList missingPlugins;

QString ExecutablePath(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = argv0 ? argv0 : "";
    return QString::fromStdString(exe.string());
}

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

} // namespace

QString TApplication::TitleFor(const QString &executablePath) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

TApplication::TApplication(int, char **argv)
    : title_(TitleFor(ExecutablePath(argv ? argv[0] : nullptr))) {
    qtArgv[0] = argv && argv[0] ? argv[0] : const_cast<char *>("morvelin");
    Application = this;
}

TApplication::~TApplication() {
    mainForm_.reset();
    app_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    if (app_)
        return;
    programName = title_;
    const QtMessageHandler previousHandler = qInstallMessageHandler(StartUpMessageHandler);
    app_ = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(previousHandler);
    InstallAccessibility();
    QCoreApplication::setApplicationName(title_);
    QGuiApplication::setDesktopFileName(title_);
}

void TApplication::SetIcon(const char *const *xpm) {
    QApplication::setWindowIcon(QIcon(QPixmap(xpm)));
}

int TApplication::Run() {
    if (mainForm_)
        mainForm_->show();
    return app_->exec();
}

void TApplication::ShowException(const QString &message) {
    const QString text = message.endsWith('.') ? message : message + '.';
    if (OnException) {
        OnException(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, mainForm_.get());
    box.exec();
}

TForm::TForm(const TFormDesign &design) : client_(new QWidget) {
    setWindowTitle(QString::fromUtf8(design.caption));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);

    // The preferred face, else the first of its stand-ins that is installed. Only installed
    // ones are asked for: for a missing first face Qt has fontconfig work out that face's
    // whole fallback list before it tries the next one.
    QStringList faces = {QString::fromLatin1(design.fontName), "Microsoft Sans Serif",
                         "Liberation Sans", "Arimo", "DejaVu Sans"};
    const QStringList installed = QFontDatabase::families();
    QStringList present;
    for (const QString &face : faces)
        if (installed.contains(face, Qt::CaseInsensitive))
            present << face;
    QFont font;
    font.setFamilies(present.isEmpty() ? faces : present);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(design.fontHeight);
    setFont(font);

    ApplyBackground();
    client_->setAutoFillBackground(true);
    client_->setObjectName("ClientArea");
    setWidget(client_);
    viewport()->installEventFilter(this);

    move(design.left, design.top);
    resize(design.clientWidth, design.clientHeight);
}

void TForm::Place(QWidget *component, const TComponentDesign &design) {
    component->setObjectName(QString::fromLatin1(design.name));
    component->move(design.left, design.top);
    component->installEventFilter(this);
    if (design.tabOrder >= 0 && component->focusPolicy() != Qt::NoFocus)
        tabOrder_.emplace_back(design.tabOrder, component);
}

void TForm::DoCreate() {
    if (OnCreate)
        OnCreate();
    std::sort(tabOrder_.begin(), tabOrder_.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        setTabOrder(tabOrder_[i - 1].second, tabOrder_[i].second);
    if (!tabOrder_.empty())
        tabOrder_.front().second->setFocus();
    UpdateCover();
    UpdateScrollRange();
}

// Watches the viewport's size and the components' visibility. QScrollArea filters its
// scroll bars' events here too: those are left to it.
bool TForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::Resize)
            UpdateScrollRange();
    } else if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
               watched->parent() == client_) {
        if (!qobject_cast<TImage *>(watched))
            UpdateCover();
        UpdateScrollRange();
    }
    return QScrollArea::eventFilter(watched, event);
}

// The client area is drawn in the palette's button colour, and follows it when the
// desktop's colours change.
void TForm::ApplyBackground() {
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    client_->setPalette(background);
}

void TForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange)
        ApplyBackground();
    // The focused button wears its focus frame from the first activation on, as it does once
    // Tab moved the focus (showing the window clears the attribute).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setAttribute(Qt::WA_KeyboardFocusChange);
    QScrollArea::changeEvent(event);
}

// Every visible component other than a picture paints the whole of its area (labels are
// filled by Qt, buttons fill themselves): a picture beneath one need not paint there.
// Later components lie above earlier ones.
void TForm::UpdateCover() {
    QRegion cover;
    const QObjectList &components = client_->children();
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        if (auto *picture = qobject_cast<TImage *>(*it))
            picture->SetCover(cover);
        else if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isHidden())
            cover += w->geometry();
    }
}

// The client area is as large as the viewport, or as the visible components reach if
// that is more; the scroll bars then cover the difference.
void TForm::UpdateScrollRange() {
    QRect extent;
    for (QObject *child : client_->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isHidden())
            extent |= w->geometry();
    const QSize size =
        QSize(extent.right() + 1, extent.bottom() + 1).expandedTo(viewport()->size());
    if (client_->size() != size)
        client_->resize(size);
}
