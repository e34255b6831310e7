#include "framework/platform/screen_reader.h"

#include <QtGlobal>

// Qt 6.5 and later follow the status by themselves.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Qt's bridge to AT-SPI, from its private headers (Debian:
// qt6-base-private-dev): what the program reaches into is there.
#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

#include <cstring>


namespace fw {

namespace {

// The bridge keeps its watch on the accessibility bus, the object that asks
// the bus's status, to itself. The C++ rules let an explicit instantiation
// name a private member, and this one hands the member out.
using BridgeWatch = DBusConnection* QSpiAccessibleBridge::*;
BridgeWatch WatchMember();
template <BridgeWatch member>
struct Reach {
    friend BridgeWatch WatchMember() { return member; }
};
template struct Reach<&QSpiAccessibleBridge::dbusConnection>;

// Qt's bridge, or null.
QSpiAccessibleBridge* Bridge()
{
    // The private layout is that of the Qt the program was built with.
    if (std::strncmp(qVersion(), QT_VERSION_STR, 4) != 0)
        return nullptr;
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* platform = integration != nullptr ? integration->accessibility() : nullptr;
    auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platform);
    QObject* watch = bridge != nullptr ? bridge->*WatchMember() : nullptr;
    if (watch == nullptr || std::strcmp(watch->metaObject()->className(), "DBusConnection") != 0)
        return nullptr;
    return bridge;
}

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");

// Follows the status as the bus's owner announces it. Nothing here waits
// for an answer on the user-interface thread: a bus that does not answer
// (its launcher stopped) must not freeze the windows. And only the owner
// of "org.a11y.Bus" is heard: any other client of the session bus can
// send a signal with the same path and interface.
class StatusFollower : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    StatusFollower(QSpiAccessibleBridge* bridge, const QDBusConnection& session)
        : QObject(QCoreApplication::instance()), m_bridge(bridge), m_session(session)
    {
        auto* owners = new QDBusServiceWatcher(kBusService, m_session,
                                               QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) { Listen(owner); });
        // Any sender here, or the connection would ask the bus for the
        // owner now; who sent a change is looked at when it comes.
        m_session.connect(QString(), kBusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                          SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
        // Who owns the service now, asked without waiting.
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"))
            << kBusService;
        auto* answer = new QDBusPendingCallWatcher(m_session.asyncCall(ask), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QString> reply = *call;
            if (!reply.isError() && m_owner.isEmpty())
                Listen(reply.value());
            call->deleteLater();
        });
    }

public Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
    {
        if (interface != kStatus || m_owner.isEmpty() || !calledFromDBus() || message().service() != m_owner)
            return;
        for (const QString& name : {QStringLiteral("IsEnabled"), QStringLiteral("ScreenReaderEnabled")}) {
            if (changed.contains(name))
                m_status[name] = changed.value(name).toBool();
            else if (invalidated.contains(name))
                m_status.remove(name);
        }
        if (m_status.size() == 2) {
            Apply();
            return;
        }
        // A change names only what changed: the rest is asked, without
        // waiting, and only the owner's answer counts.
        const QString owner = m_owner;
        QDBusMessage ask = QDBusMessage::createMethodCall(owner, kBusPath, kProperties, QStringLiteral("GetAll"));
        ask << kStatus;
        auto* answer = new QDBusPendingCallWatcher(m_session.asyncCall(ask), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QVariantMap> reply = *call;
            call->deleteLater();
            if (reply.isError() || owner != m_owner)
                return;
            const QVariantMap properties = reply.value();
            for (const QString& name : {QStringLiteral("IsEnabled"), QStringLiteral("ScreenReaderEnabled")})
                if (!m_status.contains(name))
                    m_status[name] = properties.value(name).toBool();
            Apply();
        });
    }

private:
    // From now on only `owner`, a unique name, is heard; nobody when it is
    // empty. The bus names the sender of a signal by its unique name.
    void Listen(const QString& owner)
    {
        if (owner == m_owner)
            return;
        m_owner = owner.startsWith(u':') ? owner : QString();
        m_status.clear();
    }

    void Apply()
    {
        const bool wanted = m_status.value(QStringLiteral("IsEnabled")) || m_status.value(QStringLiteral("ScreenReaderEnabled"));
        if (wanted == QAccessible::isActive())
            return;
        // Connected to the accessibility bus already (at start-up, when it
        // was there), the bridge only waits to be told; otherwise Qt's own
        // question, as when the bus appears, connects it.
        if (m_bridge->dBusConnection().isConnected()) {
            m_bridge->enabledChanged(wanted);
            return;
        }
        if (!wanted)
            return;
        // Not connected yet: the bus's address, asked without waiting, and
        // Qt's own connection to it, as Qt makes it when the bus appears.
        const QString owner = m_owner;
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(owner, kBusPath, kBusService, QStringLiteral("GetAddress"));
        auto* answer = new QDBusPendingCallWatcher(m_session.asyncCall(ask), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QString> reply = *call;
            call->deleteLater();
            if (reply.isError() || reply.value().isEmpty() || owner != m_owner
                || m_bridge->dBusConnection().isConnected())
                return;
            // connectA11yBus is a private slot of Qt's connection object,
            // with no declaration in any header: reached by name, so that a
            // Qt without it is told here and nothing else breaks.
            const bool reached = QMetaObject::invokeMethod(m_bridge->*WatchMember(), "connectA11yBus",
                                                           Qt::DirectConnection, Q_ARG(QString, reply.value()));
            if (!reached) {
                qWarning("Qt's accessibility bridge could not be connected: a screen reader started now "
                         "will not find this program until it is started again");
                return;
            }
            if (m_bridge->dBusConnection().isConnected() && !QAccessible::isActive())
                m_bridge->enabledChanged(true);
        });
    }

    QSpiAccessibleBridge* m_bridge;
    QDBusConnection m_session;
    QString m_owner;
    QHash<QString, bool> m_status;
};

} // namespace

void FollowScreenReaders()
{
    static bool following = false;
    if (following || QCoreApplication::instance() == nullptr)
        return;
    QDBusConnection session = QDBusConnection::sessionBus();
    QSpiAccessibleBridge* bridge = session.isConnected() ? Bridge() : nullptr;
    if (bridge == nullptr)
        return;
    new StatusFollower(bridge, session);
    following = true;
}

} // namespace fw

#include "screen_reader.moc"

#else

namespace fw {

void FollowScreenReaders()
{
}

} // namespace fw

#endif
