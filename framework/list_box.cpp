#include "framework/list_box.h"

#include <QListWidget>

namespace fw {

void ListBox::Attach(QListWidget* list)
{
    m_pList = list;
    if (list == nullptr)
        return;
}

void ListBox::Detach()
{
    m_pList = nullptr;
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

QString ListBox::GetText(int index) const
{
    if (m_pList.isNull() || index < 0 || index >= m_pList->count())
        return {};
    return m_pList->item(index)->text();
}

} // namespace fw
