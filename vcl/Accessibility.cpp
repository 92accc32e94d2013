#include "Accessibility.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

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

// After each event that shows or hides components, says in one line what newly appeared:
// the picture on top, if the pictures changed and one is left, then each label shown.
// Hiding alone says nothing, and so does an event after which the same ones show.
class Announcer : public QObject {
public:
    Announcer(TForm *form, QAccessibleInterface *frame) : form_(form) {
        bar_ = new Unseen(&barAnchor_, QAccessible::StatusBar, frame);
        notice_ = new Unseen(&noticeAnchor_, QAccessible::Notification, bar_);
        bar_->content = notice_;
        // Qt's cache owns both from here and deletes them with their anchors.
        QAccessible::registerAccessibleInterface(bar_);
        QAccessible::registerAccessibleInterface(notice_);
        QWidget *client = form->ClientArea();
        client->installEventFilter(this);
        for (QObject *child : client->children())
            Watch(child);
    }

    QAccessibleInterface *StatusBar() const { return bar_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (form_ && watched == form_->ClientArea())
                Watch(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // With no screen reader listening, only notes what shows.
            if (!QAccessible::isActive())
                shown_[static_cast<QWidget *>(watched)] = event->type() == QEvent::ShowToParent;
            // Once the event that changed them is over, so one press says one line.
            else if (!pending_) {
                pending_ = true;
                QMetaObject::invokeMethod(this, &Announcer::Announce, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Watch(QObject *child) {
        if (auto *component = qobject_cast<QWidget *>(child)) {
            component->installEventFilter(this);
            shown_[component] = !component->isHidden();
        }
    }

    void Announce() {
        pending_ = false;
        if (!form_)
            return;
        bool picturesChanged = false;
        const QWidget *top = nullptr; // the last shown picture lies over the others
        QStringList appeared;
        for (QObject *child : form_->ClientArea()->children()) {
            auto *component = qobject_cast<QWidget *>(child);
            if (!component)
                continue;
            const bool shown = !component->isHidden();
            const bool changed = shown_.value(component) != shown;
            shown_[component] = shown;
            if (changed)
                ReportVisible(QAccessible::queryAccessibleInterface(component),
                              component->isVisible());
            // Pictures and labels are told apart by their class, as the window knows them.
            if (qobject_cast<TImage *>(component)) {
                picturesChanged = picturesChanged || changed;
                if (shown)
                    top = component;
            } else if (auto *label = qobject_cast<TStaticText *>(component);
                       label && changed && shown) {
                appeared << label->text();
            }
        }
        if (picturesChanged && top)
            appeared.prepend(top->accessibleName());
        if (!appeared.isEmpty())
            Say(appeared.join(QStringLiteral(", ")));
    }

    // From Qt 6.8 on, the accessibility bus has announcements of its own, which screen
    // readers speak at once. Before, a notice that shows, in a status bar, is read out at
    // once. The new name goes first, so that no screen reader keeps the old one, and the
    // notice is hidden again right after, so that none takes it for showing.
    void Say(const QString &line) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(form_, line);
        QAccessible::updateAccessibility(&event);
#else
        notice_->name = line;
        for (QAccessible::Event type :
             {QAccessible::NameChanged, QAccessible::ObjectShow, QAccessible::ObjectHide}) {
            QAccessibleEvent event(notice_, type);
            QAccessible::updateAccessibility(&event);
        }
#endif
    }

    QPointer<TForm> form_;
    QObject barAnchor_, noticeAnchor_;
    Unseen *bar_, *notice_;
    QHash<const QWidget *, bool> shown_; // as the last announcement found them
    bool pending_ = false;
};

// The window is a frame (as a scroll area Qt would make it a filler), with the status bar
// as its last child.
class FormAccessibility : public QAccessibleWidget {
public:
    explicit FormAccessibility(TForm *form)
        : QAccessibleWidget(form, QAccessible::Window), announcer_(form, this) {}

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface *child(int index) const override {
        return index == QAccessibleWidget::childCount() ? announcer_.StatusBar()
                                                        : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child == announcer_.StatusBar() ? QAccessibleWidget::childCount()
                                               : QAccessibleWidget::indexOfChild(child);
    }

private:
    Announcer announcer_;
};

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    // Screen readers meet a picture control as a graphic named after what it shows.
    if (className == QLatin1String("TImage") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String("TForm"))
        if (auto *form = qobject_cast<TForm *>(object))
            return new FormAccessibility(form);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Factory);
}
