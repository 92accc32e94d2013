#include "Accessibility.h"

#include "Form.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <memory>
#include <vector>

namespace vcl::qt {

namespace {

// A part of the window that only screen readers meet, and always as not showing: the
// window's status bar, and the notice inside it that carries the line to be spoken.
class Unseen : public QAccessibleObject {
public:
    Unseen(QObject *anchor, QAccessible::Role role, QAccessibleInterface *parent)
        : QAccessibleObject(anchor), role_(role), parent_(parent) {}

    QString name;
    Unseen *content = nullptr;

    QAccessibleInterface *parent() const override { return parent_; }
    QAccessibleInterface *child(int index) const override { return index == 0 ? content : nullptr; }
    int childCount() const override { return content ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child == content ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? name : QString();
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

private:
    QAccessible::Role role_;
    QAccessibleInterface *parent_;
};

// A picture control: windowless, so it has no widget; a graphic named after its card, at
// its place in the window, showing while the control is visible. It asks the form each
// time, so that it outlives the control harmlessly while the window is taken down.
class Picture : public QAccessibleObject {
public:
    Picture(QObject *anchor, std::size_t index, FormWindow &window, QAccessibleInterface *parent)
        : QAccessibleObject(anchor), index_(index), window_(window), parent_(parent) {}

    QAccessibleInterface *parent() const override { return parent_; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !Exists())
            return QString();
        return QString::fromStdString(window_.Host().Picture(index_).accessibleName);
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !Exists() || !window_.Host().Picture(index_).visible;
        return state;
    }
    QRect rect() const override {
        if (!Exists())
            return {};
        const TRect area = window_.Host().Picture(index_).area;
        return QRect(window_.Client()->mapToGlobal(QPoint(area.left, area.top)),
                     QSize(area.Width(), area.Height()));
    }

private:
    bool Exists() const { return index_ < window_.Host().PictureCount(); }

    std::size_t index_;
    FormWindow &window_;
    QAccessibleInterface *parent_;
};

// Before Qt 6.8 a line reaches screen readers through a notice that shows, in a status bar
// that never does; from 6.8 on through the accessibility bus's own announcements.
constexpr bool SpeaksThroughANotice = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// The window is a frame (as a scroll area Qt would make it a filler). Its children: its
// widgets, then its pictures, lowest first, then the status bar where there is one.
class FormAccessibility : public QAccessibleWidget {
public:
    explicit FormAccessibility(FormWindow *window)
        : QAccessibleWidget(window, QAccessible::Window), window_(*window) {
        if constexpr (SpeaksThroughANotice) {
            bar_ = new Unseen(Anchor("StatusBar"), QAccessible::StatusBar, this);
            notice_ = new Unseen(Anchor("Notice"), QAccessible::Notification, bar_);
            bar_->content = notice_;
            QAccessible::registerAccessibleInterface(bar_);
            QAccessible::registerAccessibleInterface(notice_);
        }
    }

    int childCount() const override { return Widgets() + Pictures() + (bar_ ? 1 : 0); }
    QAccessibleInterface *child(int index) const override {
        if (index < Widgets())
            return QAccessibleWidget::child(index);
        index -= Widgets();
        if (index < Pictures())
            return pictures_[static_cast<std::size_t>(index)];
        return index == Pictures() ? bar_ : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        for (int i = 0; i < Pictures(); ++i)
            if (child == pictures_[static_cast<std::size_t>(i)])
                return Widgets() + i;
        if (child == bar_)
            return Widgets() + Pictures();
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *PictureAt(std::size_t index) const {
        return static_cast<int>(index) < Pictures() ? pictures_[index] : nullptr;
    }
    Unseen *Notice() const { return notice_; }

private:
    int Widgets() const { return QAccessibleWidget::childCount(); }
    // Met as they are created: Qt may ask for the window's interface while the window is
    // still being made, before it has a picture. Qt's cache owns each interface from here
    // and deletes it with its anchor.
    int Pictures() const {
        const FormHost &host = window_.Host();
        while (pictures_.size() < host.PictureCount()) {
            const std::size_t index = pictures_.size();
            const std::string_view name = host.Picture(index).name;
            pictures_.push_back(
                new Picture(Anchor(QString::fromUtf8(name.data(), qsizetype(name.size()))), index,
                            window_, const_cast<FormAccessibility *>(this)));
            QAccessible::registerAccessibleInterface(pictures_.back());
        }
        return static_cast<int>(pictures_.size());
    }
    QObject *Anchor(const QString &name) const {
        anchors_.push_back(std::make_unique<QObject>());
        anchors_.back()->setObjectName(name);
        return anchors_.back().get();
    }

    FormWindow &window_;
    mutable std::vector<std::unique_ptr<QObject>> anchors_;
    mutable std::vector<Picture *> pictures_;
    Unseen *bar_ = nullptr, *notice_ = nullptr;
};

FormAccessibility *FrameOf(FormWindow &window) {
    return dynamic_cast<FormAccessibility *>(QAccessible::queryAccessibleInterface(&window));
}

// Qt's AT-SPI bridge reports a component that is shown or hidden as "showing" or not, but
// never changes its "visible" state, so a screen reader that met a picture while it was
// hidden goes on taking it for hidden. Sent on the bridge's own connection, so that the
// state belongs to the same object; where there is no such connection, nothing is sent.
void ReportVisible(QAccessibleInterface *component, bool visible) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!component || !bus.isConnected())
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(component));
    QDBusMessage signal =
        QDBusMessage::createSignal(path, "org.a11y.atspi.Event.Object", "StateChanged");
    signal << QStringLiteral("visible") << int(visible) << 0 << QVariant::fromValue(QDBusVariant(0))
           << QVariantMap();
    bus.send(signal);
}

QAccessibleInterface *Factory(const QString &, QObject *object) {
    if (auto *window = qobject_cast<FormWindow *>(object))
        return new FormAccessibility(window);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Factory);
}

bool FormWindow::ScreenReaderListening() const {
    return QAccessible::isActive();
}

void FormWindow::VisibilityChanged(Part part, bool visible) {
    FormAccessibility *frame = FrameOf(*this);
    if (!frame)
        return;
    QAccessibleInterface *component = nullptr;
    if (!part.control) {
        // A widget's show and hide reach screen readers by themselves; a picture's do not.
        component = frame->PictureAt(part.picture);
        if (component) {
            QAccessibleEvent event(component,
                                   visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
    } else {
        component = QAccessible::queryAccessibleInterface(Widget(*part.control));
    }
    ReportVisible(component, visible);
}

// From Qt 6.8 on, the accessibility bus has announcements of its own, which screen
// readers speak at once. Before, a notice that shows, in a status bar, is read out at
// once. The new name goes first, so that no screen reader keeps the old one, and the
// notice is hidden again right after, so that none takes it for showing.
void FormWindow::Announce(const std::string &text) {
    const QString line = QString::fromStdString(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, line);
    QAccessible::updateAccessibility(&event);
#else
    FormAccessibility *frame = FrameOf(*this);
    if (!frame)
        return;
    Unseen *notice = frame->Notice();
    notice->name = line;
    for (QAccessible::Event type :
         {QAccessible::NameChanged, QAccessible::ObjectShow, QAccessible::ObjectHide}) {
        QAccessibleEvent event(notice, type);
        QAccessible::updateAccessibility(&event);
    }
#endif
}

} // namespace vcl::qt
