#pragma once

// A list box: single selection, unsorted, entries kept in the order they are
// added, nothing selected at first. A double click only selects.

#include <QString>

class QListWidget;

namespace fw {

class ListBox {
public:
    ListBox() = default;

    bool IsAttached() const { return m_pList != nullptr; }
    void Attach(QListWidget* list);
    void Detach() { m_pList = nullptr; }
    QListWidget* Widget() const { return m_pList; }

    // Appends an entry; its index, or -1 when not attached.
    int AddString(const QString& text);
    int GetCount() const;
    // The selected entry's index, or -1 when nothing is selected.
    int GetCurSel() const;
    // Selects entry `index`; an index with no entry selects nothing.
    void SetCurSel(int index);
    QString GetText(int index) const;

private:
    QListWidget* m_pList = nullptr;
};

} // namespace fw
