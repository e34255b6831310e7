/*
 * Builds a row of labels in a QStatusBar and keeps those for Caps, Num and Scroll Lock in step
 * with the keyboard. Create has to succeed before SetIndicators, which turns identifiers into the
 * entries of m_panes that the accessors and ShowLockKeys work from. OnIdleUpdate starts the key
 * watch once the window is exposed, and the watch's callback runs ShowLockKeys to write the states
 * into the labels.
 */
#include "framework/bars/status_bar.h"

#include "framework/bars/bar_host.h"
#include "framework/core/resources.h"
#include "framework/platform/lock_keys.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QWindow>

namespace fw {

namespace {

// Space between a pane's border and its text, on each side.
constexpr int kPanePadding = 2;

std::optional<LockKey> LockKeyOf(unsigned id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return LockKey::Caps;
    case ID_INDICATOR_NUM: return LockKey::Num;
    case ID_INDICATOR_SCRL: return LockKey::Scroll;
    default: return std::nullopt;
    }
}

} // namespace

StatusBar::StatusBar() : m_lockKeys([this] { ShowLockKeys(); }) {}
StatusBar::~StatusBar() = default;

bool StatusBar::Create(BarHost* parent, std::uint32_t style, unsigned id)
{
    if (parent == nullptr)
        return false;
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar%1").arg(id));
    bar->setSizeGripEnabled(false);
    m_panes.clear();
    Attach(parent, bar, id, style);
    parent->setStatusBar(bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

QStatusBar* StatusBar::GetStatusBarCtrl() const
{
    return static_cast<QStatusBar*>(Widget());
}

bool StatusBar::SetIndicators(const unsigned* ids, int count)
{
    QStatusBar* bar = GetStatusBarCtrl();
    if (bar == nullptr || count < 0 || (ids == nullptr && count > 0))
        return false;
    // The old labels go before the new ones are made. A label already destroyed by Qt reads as
    // null through its QPointer, and deleting null does nothing.
    for (const Pane& pane : m_panes)
        delete pane.label.data();
    m_panes.clear();

    QList<Pane> panes;
    for (int i = 0; i < count; ++i) {
        Pane pane{ids[i], {}, nullptr};
        if (pane.id != ID_SEPARATOR) {
            std::optional<QString> text = LoadString(pane.id);
            if (!text) {
                // m_panes is already empty here, so dropping the labels made so far leaves the bar
                // with no panes at all.
                for (const Pane& made : panes)
                    delete made.label.data();
                return false;
            }
            pane.text = *text;
        }
        pane.label = new QLabel(bar);
        pane.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane.label->setContentsMargins(kPanePadding, 0, kPanePadding, 0);
        pane.label->setTextFormat(Qt::PlainText);
        // Only a separator at index 0 stretches. One further along has empty text and gets a fixed
        // width of just padding and frame.
        if (i == 0 && pane.id == ID_SEPARATOR) {
            // Long prompts are cut rather than widening the window.
            pane.label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            pane.label->setText(LoadStringOrEmpty(AFX_IDS_IDLEMESSAGE));
            bar->addWidget(pane.label, 1);
        } else {
            const int textWidth = QFontMetrics(bar->font()).horizontalAdvance(pane.text);
            // With text 30 pixels wide and a frame of 1, the label is 30 + 4 + 2 = 36 pixels.
            pane.label->setFixedWidth(textWidth + 2 * kPanePadding + 2 * pane.label->frameWidth());
            // The lock-key panes stay blank until the keys have been read;
            // the others never show their text.
            bar->addPermanentWidget(pane.label);
        }
        panes.append(pane);
    }
    m_panes = panes;
    // Has to follow the assignment, since it reads m_panes; if the watch is already running, the
    // new panes show its known states at once.
    ShowLockKeys();
    return true;
}

unsigned StatusBar::GetItemID(int index) const
{
    return index >= 0 && index < m_panes.size() ? m_panes[index].id : 0;
}

QLabel* StatusBar::GetPane(int index) const
{
    return index >= 0 && index < m_panes.size() ? m_panes[index].label.data() : nullptr;
}

QString StatusBar::GetPaneText(int index) const
{
    QLabel* label = GetPane(index);
    return label != nullptr ? label->text() : QString();
}

void StatusBar::SetPaneText(int index, const QString& text)
{
    QLabel* label = GetPane(index);
    if (label != nullptr && label->text() != text)
        label->setText(text);
}

int StatusBar::MessagePane() const
{
    // Tests for emptiness first, so m_panes[0] is read only when it exists.
    return !m_panes.isEmpty() && m_panes[0].id == ID_SEPARATOR ? 0 : -1;
}

void StatusBar::OnIdleUpdate(BarHost&)
{
    if (m_lockKeys.Started() || Widget() == nullptr || !Widget()->isVisible())
        return;
    // The first read is a round trip to the X server: not before the first
    // paint, which it would hold up over a slow link. A window is exposed
    // once that paint is done.
    const QWindow* window = Widget()->window()->windowHandle();
    if (window == nullptr || !window->isExposed())
        return;
    for (const Pane& pane : m_panes) {
        // One lock-key pane is enough to start the watch; a bar without any never starts it.
        if (LockKeyOf(pane.id)) {
            m_lockKeys.Start();
            return;
        }
    }
}

void StatusBar::ShowLockKeys()
{
    // The panes go with the bar's window.
    if (Widget() == nullptr)
        return;
    const LockKeyStates& keys = m_lockKeys.States();
    for (int i = 0; i < m_panes.size(); ++i) {
        // A state not read yet has no value and counts as off, so its pane is blank.
        if (std::optional<LockKey> key = LockKeyOf(m_panes[i].id))
            SetPaneText(i, keys[*key].value_or(false) ? m_panes[i].text : QString());
    }
}

} // namespace fw
