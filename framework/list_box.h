#pragma once

// A list box: a handle on a list control of an open dialog. The control is
// single-selection, keeps its entries in the order they are added unless its
// template asks for sorting, has nothing selected at first, and takes a
// double click as a mere selection. The handle lets go by
// itself when its control is destroyed (the dialog closed), so a member list
// box of a dialog object is unattached again after each modal run.

#include <QPointer>
#include <QString>

class QListWidget;

namespace fw {

class ListBox {
public:
    ListBox() = default;

    bool IsAttached() const { return !m_pList.isNull(); }
    void Attach(QListWidget* list);
    void Detach();
    QListWidget* Widget() const;

    // Appends an entry; its index, or -1 when not attached.
    int AddString(const QString& text);
    // -1 when not attached.
    int GetCount() const;
    // The selected entry's index, or -1 when nothing is selected.
    int GetCurSel() const;
    // Selects entry `index`; an index with no entry selects nothing.
    void SetCurSel(int index);
    // Empty for an index with no entry.
    QString GetText(int index) const;

private:
    QPointer<QListWidget> m_pList;
};

} // namespace fw
