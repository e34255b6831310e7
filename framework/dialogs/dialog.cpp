#include "framework/dialogs/dialog.h"

#include "framework/core/own_accessible.h"
#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/core/spoken_text.h"
#include "framework/dialogs/data_exchange.h"
#include "framework/dialogs/dialog_units.h"
#include "framework/dialogs/list_box.h"
#include "framework/dialogs/modal_owner.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <optional>

namespace fw {

const RuntimeClass Dialog::classDialog = {"Dialog", nullptr, nullptr};

namespace {

// The window of a running dialog: hands Qt's accept and reject (Enter, Esc,
// close box) to the dialog object's handlers, which decide whether it closes.
class DialogWindow : public QDialog {
public:
    DialogWindow(Dialog& dialog, QWidget* owner);

    // What the dialog says as it opens: see Dialog::SetSpokenPrompt.
    QString m_prompt;

    void accept() override { m_dialog.OnOK(); }
    void reject() override { m_dialog.OnCancel(); }

    // The window itself before it is shown, so that its frame can be read.
    // Not winId(): that marks the window native, and the toolkit then turns
    // every child of its owner (the main window's bars and view) into a
    // native window of its own, after which each click on one of them makes
    // it set the input focus and wait to read it back.
    void CreateWindow() { create(); }

    // Places the window over its owner (over the screen without one):
    // centred, frame included, as far as it fits on the screen, or, given
    // `offset`, with its client area that far from the owner's. A window
    // manager's frame is known only once the window is mapped, so a centred
    // window is placed again when its frame arrives.
    void Place(std::optional<QPoint> offset = std::nullopt)
    {
        m_centred = !offset;
        m_frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
        QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
        if (offset) {
            const QPoint origin = owner != nullptr ? owner->geometry().topLeft() : area.topLeft();
            move(origin + *offset - QPoint(m_frame.left(), m_frame.top()));
            return;
        }
        const QSize outer = size().grownBy(m_frame);
        const QRect over = owner != nullptr ? owner->frameGeometry() : area;
        QPoint topLeft = over.topLeft() + QPoint((over.width() - outer.width()) / 2,
                                                 (over.height() - outer.height()) / 2);
        if (!area.isEmpty()) { // keep it on the screen
            topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
            topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
        }
        // The client's own position, from the margins just read: move()
        // would count from the frame as Qt last cached it.
        setGeometry(QRect(topLeft + QPoint(m_frame.left(), m_frame.top()), size()));
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QDialog::event(event);
        // The frame comes without an event of its own; a window manager
        // has framed the window by the time it makes it active.
        const QEvent::Type type = event->type();
        if (m_centred && (type == QEvent::Show || type == QEvent::Move || type == QEvent::WindowActivate)
            && windowHandle() != nullptr && windowHandle()->frameMargins() != m_frame)
            Place();
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter in a dialog without a default button still means OK.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == 0 && !HasDefaultButton()) {
            m_dialog.OnOK();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    bool HasDefaultButton() const
    {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible())
                return true;
        return false;
    }

    Dialog& m_dialog;
    bool m_centred = false;
    QMargins m_frame;
};

class DialogInterface;

// The words a dialog says to assistive technology as it opens, which it
// does not show: a text of the dialog's own, after its controls, that
// labels nothing. A screen reader says such a text with the dialog's name
// as the dialog opens, and only then. The dialog's description would be
// said so too, but Orca 48 says a description it has taken as a dialog's
// text once more after it, the same words twice.
class PromptInterface : public AccessibleLeaf {
public:
    explicit PromptInterface(DialogInterface* dialog) : m_dialog(dialog) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    DialogInterface* m_dialog;
};

// A dialog window as assistive technology sees it: Qt's own dialog, with
// its prompt, when it has one, as its last child.
class DialogInterface : public QAccessibleWidget {
public:
    explicit DialogInterface(DialogWindow* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    ~DialogInterface() override
    {
        if (m_prompt != 0)
            QAccessible::deleteAccessibleInterface(m_prompt);
    }

    QWidget* Window() const { return widget(); }
    QString Prompt() const { return static_cast<DialogWindow*>(widget())->m_prompt; }

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + (Prompt().isEmpty() ? 0 : 1);
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index != QAccessibleWidget::childCount() || Prompt().isEmpty())
            return QAccessibleWidget::child(index);
        if (m_prompt == 0)
            m_prompt = QAccessible::registerAccessibleInterface(
                new PromptInterface(const_cast<DialogInterface*>(this)));
        return QAccessible::accessibleInterface(m_prompt);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (m_prompt != 0 && QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) == m_prompt)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    mutable QAccessible::Id m_prompt = 0;
};

bool PromptInterface::isValid() const
{
    return m_dialog->isValid() && !m_dialog->Prompt().isEmpty();
}

QWindow* PromptInterface::window() const
{
    return m_dialog->window();
}

QAccessibleInterface* PromptInterface::parent() const
{
    return m_dialog;
}

QString PromptInterface::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && m_dialog->isValid() ? m_dialog->Prompt() : QString();
}

QRect PromptInterface::rect() const
{
    // Nowhere on the screen: a point at the dialog's client area's corner.
    const QWidget* dialog = m_dialog->isValid() ? m_dialog->Window() : nullptr;
    return dialog != nullptr ? QRect(dialog->mapToGlobal(QPoint(0, 0)), QSize()) : QRect();
}

QAccessible::State PromptInterface::state() const
{
    QAccessible::State state;
    state.invalid = !isValid();
    state.invisible = !m_dialog->isValid() || !m_dialog->Window()->isVisible();
    return state;
}

QAccessibleInterface* DialogFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QDialog") && dynamic_cast<DialogWindow*>(object) != nullptr)
        return new DialogInterface(static_cast<DialogWindow*>(object));
    return nullptr;
}

DialogWindow::DialogWindow(Dialog& dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog)
{
    static const bool installed = (QAccessible::installFactory(&DialogFactory), true);
    (void)installed;
    DropInterfaceMadeTooEarly<DialogInterface>(this);
}

Qt::WindowFlags WindowFlagsFor(std::uint32_t style)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

QString Utf8(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// A label's text as a name to be spoken: a colon inside it ("相手：１")
// is the screen's punctuation, which a voice would read out, and a space
// serves.
QString SpokenLabel(const QString& text)
{
    QString spoken = text;
    spoken.replace(QChar(0xFF1A), QLatin1Char(' ')).replace(QLatin1Char(':'), QLatin1Char(' '));
    return Spoken(spoken.simplified());
}

QWidget* MakeControl(const rc::DialogItem& item, QWidget* parent)
{
    const bool tabStop = (item.style & WS_TABSTOP) != 0;
    QWidget* control = nullptr;
    switch (item.kind) {
    case rc::ControlKind::DefPushButton:
    case rc::ControlKind::PushButton: {
        auto* button = new QPushButton(Utf8(item.text), parent);
        button->setDefault(item.kind == rc::ControlKind::DefPushButton);
        button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        control = button;
        break;
    }
    case rc::ControlKind::ListBox:
        control = CreateListControl(item.style, parent);
        break;
    case rc::ControlKind::LeftText: {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setText(Utf8(item.text));
        control = label;
        break;
    }
    case rc::ControlKind::Icon: {
        auto* label = new QLabel(parent);
        // A picture control takes the size of its icon, not of its template.
        const QIcon icon = LoadIcon(item.iconId);
        if (!icon.isNull())
            label->setPixmap(icon.pixmap(32, 32));
        control = label;
        break;
    }
    }
    return control;
}

} // namespace

Dialog::Dialog(unsigned templateId, QWidget* parent) : m_nIDTemplate(templateId), m_pParent(parent)
{
}

Dialog::~Dialog()
{
    delete m_pWindow.data();
}

QWidget* Dialog::Owner() const
{
    if (m_pParent != nullptr)
        return m_pParent->window();
    // A dialog opened over an open modal window belongs to that window.
    return DefaultModalOwner();
}

void Dialog::Build(const rc::DialogTemplate& dialog)
{
    QDialog* window = m_pWindow;
    window->setWindowFlags(WindowFlagsFor(dialog.style));
    window->setWindowTitle(Utf8(dialog.caption));
    window->setWindowModality(Qt::ApplicationModal);
    const QFont font = DialogFont(dialog);
    window->setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);

    const QRect client = MapDialogRect(units, dialog.x, dialog.y, dialog.cx, dialog.cy);
    window->setFixedSize(client.size());

    QWidget* previous = nullptr;
    std::vector<std::pair<const rc::DialogItem*, QWidget*>> made;
    for (const rc::DialogItem& item : dialog.items) {
        QWidget* control = MakeControl(item, window);
        if (control == nullptr)
            continue; // a kind this framework does not know
        const QRect place = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
        if (item.kind == rc::ControlKind::Icon)
            control->setGeometry(QRect(place.topLeft(), QSize(32, 32)));
        else
            control->setGeometry(place);
        control->setProperty(kControlIdProperty, item.id);
        control->setEnabled(!(item.style & WS_DISABLED));
        control->setVisible((item.style & WS_VISIBLE) != 0);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QObject::connect(button, &QPushButton::clicked, window,
                             [this, id = item.id] { OnButton(id); });
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
        m_controls.emplace_back(item.id, control);
        made.emplace_back(&item, control);
    }

    LabelLists(made);

    // A hidden template at 0, 0 is centred over its owner (over the screen
    // without one); any other position counts from the owner's client area.
    auto* placed = static_cast<DialogWindow*>(window);
    placed->CreateWindow();
    if (dialog.x == 0 && dialog.y == 0 && !(dialog.style & WS_VISIBLE))
        placed->Place();
    else
        placed->Place(client.topLeft());
}

void Dialog::LabelLists(const std::vector<std::pair<const rc::DialogItem*, QWidget*>>& made)
{
    // A list box is labelled by the static text standing right above it,
    // overlapping it across: assistive technology names the list by it, as
    // a person reads the dialog (Qt names an item view by nothing else, not
    // even a label's buddy). Nothing on the screen changes.
    for (const auto& [label, control] : made) {
        auto* text = qobject_cast<QLabel*>(control);
        if (label->kind != rc::ControlKind::LeftText || text == nullptr)
            continue;
        QWidget* below = nullptr;
        int gap = 0;
        for (const auto& [list, other] : made) {
            const int top = list->y - (label->y + label->cy);
            const bool across = list->x < label->x + label->cx && label->x < list->x + list->cx;
            if (list->kind != rc::ControlKind::ListBox || !across || top < -label->cy / 2 || top > label->cy)
                continue;
            if (below == nullptr || top < gap) {
                below = other;
                gap = top;
            }
        }
        if (below != nullptr && below->accessibleName().isEmpty())
            below->setAccessibleName(SpokenLabel(text->text()));
    }
}

void Dialog::FocusFirstTabStop()
{
    for (const auto& [id, control] : m_controls) {
        if (control != nullptr && control->focusPolicy() == Qt::StrongFocus && control->isEnabled()
            && !control->isHidden()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int Dialog::DoModal()
{
    const rc::DialogTemplate* dialog = FindDialog(m_nIDTemplate);
    // No dialog without its template, without a widget application, or
    // while this one is already open.
    if (dialog == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr
        || m_pWindow != nullptr)
        return -1;

    QPointer<QWidget> owner = Owner();
    m_pWindow = new DialogWindow(*this, owner);
    m_controls.clear();
    m_nResult = IDCANCEL;
    m_bEnded = false;
    Build(*dialog);

    if (OnInitDialog())
        FocusFirstTabStop();
    // OnInitDialog may already have ended the dialog.
    int outcome = m_bEnded ? m_nResult : m_pWindow->exec();
    // The window is gone when its owner was destroyed meanwhile.
    if (m_pWindow == nullptr && !m_bEnded)
        outcome = IDCANCEL;

    delete m_pWindow.data();
    m_controls.clear();
    ReturnKeyboardTo(owner);
    return outcome;
}

void Dialog::EndDialog(int result)
{
    m_nResult = result;
    m_bEnded = true;
    if (m_pWindow != nullptr && m_pWindow->isVisible())
        m_pWindow->done(result);
}

bool Dialog::UpdateData(bool saveAndValidate)
{
    DataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Dialog::DoDataExchange(DataExchange&)
{
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnButton(int id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        OnCmdMsg(static_cast<unsigned>(id), true);
}

void Dialog::SetSpokenPrompt(const QString& words)
{
    if (m_pWindow != nullptr)
        static_cast<DialogWindow*>(m_pWindow.data())->m_prompt = words;
}

QDialog* Dialog::Window() const
{
    return m_pWindow.data();
}

QWidget* Dialog::GetDlgItem(int id) const
{
    for (const auto& [controlId, control] : m_controls)
        if (controlId == id && control != nullptr)
            return control;
    return nullptr;
}

} // namespace fw
