#include "framework/dialogs/list_box.h"

#include "framework/core/constants.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

namespace fw {

namespace {

// Qt's single selection lets a click clear the choice: a press on the blank
// area below the entries, or Ctrl on the chosen entry. A list box never
// loses its choice to the mouse.
class ListControl : public QListWidget {
public:
    using QListWidget::QListWidget;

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

} // namespace

QListWidget* CreateListControl(std::uint32_t style, QWidget* parent)
{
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
    // Spoken with a final space: a screen reader ends a text that ends in a
    // letter with a full stop, which a Japanese voice reads out.
    item->setData(Qt::AccessibleTextRole, text + QLatin1Char(' '));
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
