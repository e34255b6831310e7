#include "framework/bars/tool_bar.h"

#include "framework/bars/bar_host.h"
#include "framework/core/command_prompts.h"
#include "framework/core/idle_update.h"
#include "framework/core/resources.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

namespace fw {

namespace {

// Watches one button for what Qt's tips and tool tips do not do. The prompt
// itself is the button's status tip, which Qt sends on Enter and takes back
// on Leave.
class ButtonWatcher : public QObject {
public:
    ButtonWatcher(QToolButton* button, BarHost* frame, unsigned id, bool toolTips)
        : QObject(button), m_pButton(button), m_frame(frame), m_nID(id), m_bToolTips(toolTips)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            // Qt would make a tool tip up from the action's text when the
            // command has none. The string is read again each time.
            return !m_bToolTips || CommandToolTip(m_nID).isEmpty();
        case QEvent::StatusTip:
            // A floating bar is a window of its own, where Qt stops passing
            // the tip on towards the frame.
            if (m_frame != nullptr && m_pButton->window() != m_frame) {
                QCoreApplication::sendEvent(m_frame, event);
                return true;
            }
            break;
        case QEvent::Hide:
            // Docking the bar elsewhere hides and shows the button under the
            // pointer, and Qt sends it no Leave then, so no empty tip.
            if (!m_pButton->statusTip().isEmpty()) {
                QStatusTipEvent none{QString()};
                QCoreApplication::sendEvent(m_pButton, &none);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QToolButton* m_pButton;
    QPointer<BarHost> m_frame;
    unsigned m_nID;
    bool m_bToolTips;
};

} // namespace

ToolBar::ToolBar() = default;
ToolBar::~ToolBar() = default;

bool ToolBar::CreateEx(BarHost* parent, std::uint32_t /*ctrlStyle*/, std::uint32_t style,
                       QMargins borders, unsigned id)
{
    if (parent == nullptr)
        return false;
    // Qt's tool-bar buttons are flat (raised only under the pointer), which
    // is what TBSTYLE_FLAT asks for; there is no other kind to choose.
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->setContentsMargins(borders);
    bar->setMovable(false); // until docking is enabled
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::NoToolBarArea);
    // Qt's button for the buttons that do not fit is a check box to
    // assistive technology, and has no name of its own.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("その他のボタン"));
    Attach(parent, bar, id, style);
    parent->addToolBar(ToolBarAreaOf(style), bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

QToolBar* ToolBar::GetToolBarCtrl() const
{
    return static_cast<QToolBar*>(Widget());
}

bool ToolBar::LoadToolBar(unsigned id)
{
    QToolBar* bar = GetToolBarCtrl();
    if (bar == nullptr)
        return false;
    const rc::ToolBar* resource = FindToolBar(id);
    QImage bitmap = LoadBitmap(id);
    if (resource == nullptr || bitmap.isNull())
        return false;
    // Words: version 1, image width, height, item count, the commands.
    std::span<const std::uint16_t> words = resource->words;
    if (words.size() < 4 || words[0] != 1 || words[1] == 0 || words[2] == 0
        || words.size() < 4u + words[3])
        return false;
    const QSize image(words[1], words[2]);
    std::span<const std::uint16_t> commands = words.subspan(4, words[3]);
    int buttons = 0;
    for (std::uint16_t command : commands)
        buttons += command != 0 ? 1 : 0;
    if (bitmap.width() < buttons * image.width() || bitmap.height() < image.height())
        return false;

    bar->clear();
    bar->setIconSize(image);
    // A button is its image plus 7 pixels each way.
    const QSize buttonSize = image + QSize(7, 7);
    const QImage mapped = MapButtonColours(bitmap, bar->palette());
    const bool toolTips = (GetBarStyle() & CBRS_TOOLTIPS) != 0;
    const bool flyBy = (GetBarStyle() & CBRS_FLYBY) != 0;
    BarHost* frame = Frame();
    int imageIndex = 0;
    for (std::uint16_t command : commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        QPixmap picture = QPixmap::fromImage(
            mapped.copy(imageIndex++ * image.width(), 0, image.width(), image.height()));
        QAction* action = bar->addAction(QIcon(picture), CommandPrompt(command));
        SetActionCommand(action, command);
        if (toolTips)
            action->setToolTip(CommandToolTip(command));
        // The button's prompt in the frame's message pane while the pointer
        // rests on it; Qt gives the button its action's status tip.
        if (flyBy)
            action->setStatusTip(CommandPrompt(command));
        QObject::connect(action, &QAction::triggered, bar, [frame = QPointer<BarHost>(frame), command] {
            if (frame)
                frame->SendCommand(command);
        });
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setFixedSize(buttonSize);
            button->setAutoRaise(true);
            new ButtonWatcher(button, frame, command, toolTips);
        }
    }
    if (frame != nullptr)
        OnIdleUpdate(*frame);
    return true;
}

QList<QAction*> ToolBar::Items() const
{
    QToolBar* bar = GetToolBarCtrl();
    return bar != nullptr ? bar->actions() : QList<QAction*>();
}

int ToolBar::GetCount() const
{
    return static_cast<int>(Items().size());
}

unsigned ToolBar::GetItemID(int index) const
{
    const QList<QAction*> items = Items();
    if (index < 0 || index >= items.size())
        return 0;
    return ActionCommand(items[index]);
}

QToolButton* ToolBar::GetButton(int index) const
{
    const QList<QAction*> items = Items();
    if (index < 0 || index >= items.size() || items[index]->isSeparator())
        return nullptr;
    return qobject_cast<QToolButton*>(GetToolBarCtrl()->widgetForAction(items[index]));
}

void ToolBar::OnIdleUpdate(BarHost& frame)
{
    UpdateCommandActions(frame, Items());
}

QImage MapButtonColours(const QImage& bitmap, const QPalette& palette)
{
    QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb text = palette.color(QPalette::Active, QPalette::ButtonText).rgb();
    const QRgb shadow = palette.color(QPalette::Active, QPalette::Dark).rgb();
    const QRgb face = palette.color(QPalette::Active, QPalette::Button).rgb();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Light).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            switch (line[x] & 0xFFFFFF) {
            case 0x000000: line[x] = text; break;
            case 0x808080: line[x] = shadow; break;
            case 0xC0C0C0: line[x] = face; break;
            case 0xFFFFFF: line[x] = highlight; break;
            default: break;
            }
        }
    }
    return image;
}

} // namespace fw
