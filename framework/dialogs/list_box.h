#pragma once

// A list box: a handle on a list control of an open dialog. The control is
// single-selection, keeps its entries in the order they are added unless its
// template asks for sorting, has nothing selected at first, and takes a
// double click as a mere selection. Once an entry is chosen, the mouse never
// leaves the list without one: a press that hits no entry changes nothing,
// and Ctrl+click chooses as a plain click does. With nothing chosen, the
// first arrow key chooses the entry the keyboard is on (the first, when the
// list has just taken the focus) rather than moving past it. The handle lets
// go by itself when its control is destroyed (the dialog closed), so a member
// list box of a dialog object is unattached again after each modal run.

#include <QPointer>
#include <QString>

#include <cstdint>

class QListWidget;
class QWidget;

namespace fw {

// A list control for a dialog, shaped by its template style: WS_VSCROLL and
// WS_HSCROLL give scroll bars as needed, WS_BORDER a frame, WS_TABSTOP a
// place in the tab order, LBS_SORT sorted entries.
QListWidget* CreateListControl(std::uint32_t style, QWidget* parent);

class ListBox {
public:
    ListBox() = default;

    bool IsAttached() const { return !m_pList.isNull(); }
    void Attach(QListWidget* list);
    QListWidget* Widget() const;

    // Appends an entry; its index, or -1 when not attached.
    int AddString(const QString& text);
    // -1 when not attached.
    int GetCount() const;
    // The selected entry's index, or -1 when nothing is selected.
    int GetCurSel() const;
    // Selects entry `index`; an index with no entry selects nothing.
    void SetCurSel(int index);

private:
    QPointer<QListWidget> m_pList;
};

} // namespace fw
