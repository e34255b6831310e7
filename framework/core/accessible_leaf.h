#pragma once

// What assistive technology is told of a thing that is no object of its own
// and has nothing inside it: an entry of a list, a cell of a table, a text
// that only a screen reader is given. Its owner's interface makes it and
// says where it lies; it has no children, and nothing can rename it.

#include <QAccessibleInterface>

namespace fw {

class AccessibleLeaf : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
};

} // namespace fw
