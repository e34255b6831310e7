#include "framework/dialogs/list_box.h"

#include "framework/core/own_accessible.h"
#include "framework/core/constants.h"
#include "framework/core/spoken_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace fw {

namespace {

// Qt's single selection lets a click clear the choice: a press on the blank
// area below the entries, or Ctrl on the chosen entry. A list box never
// loses its choice to the mouse.
class ListControl : public QListWidget {
public:
    explicit ListControl(QWidget* parent);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override
    {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (!IsMouseEvent(event))
            return command;
        if (!index.isValid())
            return QItemSelectionModel::NoUpdate;
        if (command & QItemSelectionModel::Deselect)
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return command;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt puts the keyboard on the first entry when the list takes the
        // focus, and the first Down would move past it to the second.
        const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                           || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (arrow && (event->modifiers() & ~Qt::KeypadModifier) == 0 && count() > 0
            && selectedItems().isEmpty()) {
            const int row = std::max(currentRow(), 0);
            const bool moved = row != currentRow();
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            // The keyboard stays on its entry, so Qt tells assistive
            // technology of no new current entry: the chosen one is told
            // as the focus, as a move to it would be.
            if (!moved && QAccessible::isActive()) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(row);
                QAccessible::updateAccessibility(&focus);
            }
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        // Qt tells assistive technology of the list alone, once this has
        // returned; the entry chosen in it is what a listener entering the
        // list wants to hear, told after that.
        if (!selectedItems().isEmpty() && QAccessible::isActive())
            QTimer::singleShot(0, this, [this] {
                const QList<QListWidgetItem*> chosen = selectedItems();
                if (chosen.isEmpty() || !hasFocus())
                    return;
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(row(chosen.front()));
                QAccessible::updateAccessibility(&focus);
            });
    }

private:
    static bool IsMouseEvent(const QEvent* event)
    {
        if (event == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }
};

class ListInterface;

// One entry of a list control, by its row: no object of its own.
class EntryInterface : public AccessibleLeaf {
public:
    EntryInterface(ListInterface* list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QListWidgetItem* Item() const;

    ListInterface* m_list;
    int m_row;
};

// A list control as assistive technology sees it: a list named by its
// label, its entries as its children. Qt's own interface for an item view
// answers every question but the description with the view's name, its help
// text included, and a screen reader that reads help texts (Orca 48) says
// the label twice; here the list has no help text.
class ListInterface : public QAccessibleWidget {
public:
    explicit ListInterface(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    ~ListInterface() override
    {
        for (QAccessible::Id id : m_entries)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    QListWidget* List() const { return static_cast<QListWidget*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Help ? QString() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return List()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List()->count())
            return nullptr;
        if (m_entries.size() <= static_cast<std::size_t>(index))
            m_entries.resize(index + 1, 0);
        QAccessible::Id& id = m_entries[index];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new EntryInterface(const_cast<ListInterface*>(this), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        const auto found = std::find(m_entries.begin(), m_entries.end(), id);
        return found != m_entries.end() && id != 0 ? static_cast<int>(found - m_entries.begin()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QListWidgetItem* item = List()->itemAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
        return item != nullptr ? child(List()->row(item)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return List()->hasFocus() ? child(List()->currentRow()) : nullptr;
    }

private:
    // The entries' interfaces as Qt registered them, 0 for none made yet.
    mutable std::vector<QAccessible::Id> m_entries;
};

bool EntryInterface::isValid() const
{
    return m_list->isValid() && Item() != nullptr;
}

QWindow* EntryInterface::window() const
{
    return m_list->window();
}

QAccessibleInterface* EntryInterface::parent() const
{
    return m_list;
}

QListWidgetItem* EntryInterface::Item() const
{
    return m_list->isValid() ? m_list->List()->item(m_row) : nullptr;
}

QString EntryInterface::text(QAccessible::Text t) const
{
    QListWidgetItem* item = Item();
    if (item == nullptr || t != QAccessible::Name)
        return QString();
    const QString spoken = item->data(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? item->text() : spoken;
}

QRect EntryInterface::rect() const
{
    QListWidgetItem* item = Item();
    if (item == nullptr)
        return QRect();
    const QListWidget* list = m_list->List();
    const QRect shown = list->visualItemRect(item);
    return QRect(list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State EntryInterface::state() const
{
    QAccessible::State state;
    QListWidgetItem* item = Item();
    if (item == nullptr) {
        state.invalid = true;
        return state;
    }
    const QListWidget* list = m_list->List();
    state.selectable = true;
    state.focusable = true;
    state.selected = item->isSelected();
    state.focused = list->hasFocus() && list->currentItem() == item;
    state.invisible = !list->isVisible();
    return state;
}

ListControl::ListControl(QWidget* parent) : QListWidget(parent)
{
    // The item view's interface Qt would keep says the label again as its
    // help text.
    DropInterfaceMadeTooEarly<ListInterface>(this);
}

QAccessibleInterface* ListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QListWidget") && dynamic_cast<ListControl*>(object) != nullptr)
        return new ListInterface(static_cast<QListWidget*>(object));
    return nullptr;
}

} // namespace

QListWidget* CreateListControl(std::uint32_t style, QWidget* parent)
{
    static const bool installed = (QAccessible::installFactory(&ListFactory), true);
    (void)installed;
    auto* list = new ListControl(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled((style & LBS_SORT) != 0);
    list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER))
        list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return list;
}

void ListBox::Attach(QListWidget* list)
{
    m_pList = list;
    if (list == nullptr)
        return;
}

QListWidget* ListBox::Widget() const
{
    return m_pList.data();
}

int ListBox::AddString(const QString& text)
{
    if (m_pList.isNull())
        return -1;
    // A sorted list (LBS_SORT) puts the entry in its place.
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::AccessibleTextRole, Spoken(text));
    m_pList->addItem(item);
    return m_pList->row(item);
}

int ListBox::GetCount() const
{
    return m_pList.isNull() ? -1 : m_pList->count();
}

int ListBox::GetCurSel() const
{
    if (m_pList.isNull())
        return -1;
    // The selection, not Qt's current item: focus alone moves the current
    // item onto the first entry without choosing it.
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->row(selected.front());
}

void ListBox::SetCurSel(int index)
{
    if (m_pList.isNull())
        return;
    m_pList->clearSelection();
    if (index >= 0 && index < m_pList->count())
        m_pList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

} // namespace fw
