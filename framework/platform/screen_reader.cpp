#include "framework/platform/screen_reader.h"

#include <QtGlobal>

// Qt 6.5 and later follow the status by themselves.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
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

class StatusFollower : public QObject {
    Q_OBJECT

public:
    explicit StatusFollower(QSpiAccessibleBridge* bridge)
        : QObject(QCoreApplication::instance()), m_bridge(bridge)
    {
    }

public Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap&, const QStringList&)
    {
        if (interface != QLatin1String("org.a11y.Status"))
            return;
        // The whole status, as a change names only what changed.
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        ask << QStringLiteral("org.a11y.Status");
        const QDBusMessage status = QDBusConnection::sessionBus().call(ask);
        if (status.type() != QDBusMessage::ReplyMessage || status.arguments().isEmpty())
            return;
        const QVariantMap properties = qdbus_cast<QVariantMap>(status.arguments().constFirst());
        const bool wanted = properties.value(QStringLiteral("IsEnabled")).toBool()
                            || properties.value(QStringLiteral("ScreenReaderEnabled")).toBool();
        if (wanted == QAccessible::isActive())
            return;
        // Connected to the accessibility bus already (at start-up, when it
        // was there), the bridge only waits to be told; otherwise Qt's own
        // question, as when the bus appears, connects it.
        if (m_bridge->dBusConnection().isConnected())
            m_bridge->enabledChanged(wanted);
        else
            QMetaObject::invokeMethod(m_bridge->*WatchMember(), "serviceRegistered");
    }

private:
    QSpiAccessibleBridge* m_bridge;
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
    auto* follower = new StatusFollower(bridge);
    // Any sender: naming the service would cost a question to the bus now.
    following = session.connect(QString(), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), follower,
                                SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    if (!following)
        delete follower;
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
