#pragma once

// What the framework's and the program's own accessibility interfaces share.

#include <QAccessible>
#include <QAccessibleInterface>

namespace fw {

// What assistive technology is told of a thing that is no object of its own
// and has nothing inside it: an entry of a list, a cell of a table, a text
// that only a screen reader is given. Its owner's interface makes it and
// says where it lies; it has no children, and nothing can rename it.
class AccessibleLeaf : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
};

// For the constructor of a widget whose interface is `Ours`, made by a
// factory: while assistive technology listens, Qt asks for a widget's
// interface as it builds it, before it is of the class the factory answers
// for, and keeps what it got then (Qt's own). That one goes, and the next
// question gets ours.
template <class Ours>
void DropInterfaceMadeTooEarly(QObject* object)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made != nullptr && dynamic_cast<Ours*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace fw
