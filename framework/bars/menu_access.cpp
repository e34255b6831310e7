/*
 * Gives screen readers menu items named by their spoken text, without mnemonic marks.
 * InstallMenuAccess registers Factory with Qt, which then calls it when an accessible interface is
 * wanted for an object. For an action shown by a menu or menu bar, Factory makes a
 * MenuItemInterface that reads name, state and place from the live action and its owner at each
 * query. SpokenMenuText does the text clean-up and can be called on its own.
 */
#include "framework/bars/menu_access.h"

#include "framework/core/spoken_text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace fw {

namespace {

// The menu or menu bar that shows `action`; null for an action shown by
// none (an accelerator's).
QWidget* MenuOf(QAction* action)
{
    // The action may also sit in a tool bar or a plain widget; those are passed over, and the
    // first menu or menu bar found is the owner.
    for (QObject* shown : action->associatedObjects())
        if (qobject_cast<QMenu*>(shown) != nullptr || qobject_cast<QMenuBar*>(shown) != nullptr)
            return static_cast<QWidget*>(shown);
    return nullptr;
}

// One item of a menu or of the menu bar, as Qt's own item is, but named by
// its spoken text. Qt's menus ask for their items' interfaces by the
// action (the factory below) and make their own only when none is given.
class MenuItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemInterface(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

    // Both are QPointers, as Qt may keep this interface after the action or its menu is deleted;
    // the queries below check them for null.
    bool isValid() const override { return m_owner != nullptr && m_action != nullptr; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        return m_owner != nullptr ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner); }
    QAccessibleInterface* child(int index) const override
    {
        // A submenu is the item's single child, at index 0; an item without one has no children.
        QMenu* menu = m_action != nullptr ? m_action->menu() : nullptr;
        return index == 0 && menu != nullptr ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int childCount() const override { return m_action != nullptr && m_action->menu() != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && m_action != nullptr && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (m_action == nullptr)
            return QString();
        switch (t) {
        case QAccessible::Name:
            return Spoken(SpokenMenuText(m_action->text()));
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (m_owner == nullptr || m_action == nullptr)
            return QRect();
        QRect place;
        if (auto* menu = qobject_cast<QMenu*>(m_owner))
            place = menu->actionGeometry(m_action);
        else if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
            place = bar->actionGeometry(m_action);
        // actionGeometry is relative to the owner, while accessibility wants screen coordinates:
        // an item at (0, 22) in a menu whose corner is at (100, 50) is reported at (100, 72). The
        // size is unchanged.
        return QRect(m_owner->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        if (m_action != nullptr && m_action->isSeparator())
            return QAccessible::Separator;
        return QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (m_owner == nullptr || m_action == nullptr)
            return s;
        // Factory passes only owners found by MenuOf, so an owner that is not a QMenu is a
        // QMenuBar and the static cast holds.
        const bool current = (qobject_cast<QMenu*>(m_owner) != nullptr
                                  ? static_cast<QMenu*>(m_owner.data())->activeAction()
                                  : static_cast<QMenuBar*>(m_owner.data())->activeAction())
                             == m_action;
        s.invisible = !m_action->isVisible() || !m_owner->isVisible();
        s.disabled = !m_action->isEnabled();
        s.focusable = !m_action->isSeparator();
        s.focused = current;
        s.hotTracked = current;
        s.hasPopup = m_action->menu() != nullptr;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt reaches the action methods below through this cast; without it the item would offer
        // no actions.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Each usable item offers one action: show the submenu if it has one, else press.
        // Separators and disabled items offer none.
        if (m_action == nullptr || !m_action->isEnabled() || m_action->isSeparator())
            return {};
        return {m_action->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (m_action == nullptr || !m_action->isEnabled())
            return;
        if (name == pressAction()) {
            m_action->trigger();
        } else if (name == showMenuAction()) {
            // Making the item current goes through the owner, as the menu or bar keeps track of
            // its active action.
            if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
                bar->setActiveAction(m_action);
            else if (auto* menu = qobject_cast<QMenu*>(m_owner))
                menu->setActiveAction(m_action);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Qt tries the factory with the object's class name and then its base classes' names, so
    // subclasses of QAction arrive here too. Null leaves the object to other factories.
    if (className != QLatin1String("QAction") || object == nullptr)
        return nullptr;
    auto* action = static_cast<QAction*>(object);
    QWidget* owner = MenuOf(action);
    // Qt's accessibility cache takes ownership of the new interface, so nothing here deletes it.
    return owner != nullptr ? new MenuItemInterface(owner, action) : nullptr;
}

} // namespace

void InstallMenuAccess()
{
    // The static initializer runs once, so repeated calls do not install the factory again. The
    // comma expression supplies a value because installFactory returns none.
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

QString SpokenMenuText(const QString& text)
{
    // A mnemonic in brackets, half or full width, is no part of the words and goes with the space
    // before it: "Open (&O)..." becomes "Open...". Excluding a second & keeps a literal "(&&)".
    // This must run before the loop below, which would strip the & and leave "(O)".
    static const QRegularExpression bracketed(QStringLiteral("\\s*[(（]&[^&][)）]"));
    QString spoken = text;
    spoken.remove(bracketed);
    QString out;
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        // A doubled & stands for one literal &, and a single one, even at the end, is dropped:
        // "Save && E&xit" becomes "Save & Exit". The extra step past the second & of a pair keeps
        // it from being read as a new mark.
        if (spoken.at(i) == u'&') {
            if (i + 1 < spoken.size() && spoken.at(i + 1) == u'&')
                out += u'&';
            else
                continue;
            ++i;
            continue;
        }
        out += spoken.at(i);
    }
    return out.trimmed();
}

} // namespace fw
