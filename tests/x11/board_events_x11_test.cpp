// What the board tells assistive technology as a game goes on: a placed
// block (its cell's name), whose turn it is and the end of a game (the
// board's description), and what a key or click did (the focus going to a
// cell named by it). Qt sends
// accessibility events only while assistive technology is on, and only a
// platform with an accessibility bridge can turn it on, so these tests run
// on a real X server with a private session bus, and switch it on there as
// a screen reader does: through the accessibility bus's status.

#include "tests/support/modal.h"
#include "tests/view/game_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace boardtest;

// One event about the board or one of its cells, as the interface it names
// read when it came.
struct Told {
    QAccessible::Event type;
    QString name;        // the cell's name; empty for the board
    QString description; // the board's description; empty for a cell

    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& told)
{
    return out << "{" << int(told.type) << ", " << told.name.toStdString() << ", "
               << told.description.toStdString() << "}";
}

std::vector<Told>* g_told = nullptr;

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (g_told == nullptr || iface == nullptr)
        return;
    // Qt's own state changes of the board's widget (its focus going to a
    // box, say) are not what the game tells.
    const QAccessible::Event type = event->type();
    if (type != QAccessible::NameChanged && type != QAccessible::DescriptionChanged
        && type != QAccessible::Focus)
        return;
    if (iface->role() == QAccessible::Cell)
        g_told->push_back({event->type(), iface->text(QAccessible::Name), QString()});
    else if (iface->role() == QAccessible::Table)
        g_told->push_back({event->type(), QString(), iface->text(QAccessible::Description)});
}

Told Cell(QAccessible::Event type, const char* name)
{
    return {type, QString::fromUtf8(name), QString()};
}

Told BoardSays(const char* description)
{
    return {QAccessible::DescriptionChanged, QString(), QString::fromUtf8(description)};
}

class BoardEventsX11 : public GameFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "ctest runs these tests under tests/harness/xserver.py --bus";
        // What a screen reader sets when it starts. A plain call: an
        // interface object would introspect the service, whose description
        // Qt keeps for the rest of the process.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
             << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage set = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(set.type(), QDBusMessage::ErrorMessage) << set.errorMessage().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "Qt's accessibility did not come on";
        GameFixture::SetUp();
        g_told = &told;
        m_previous = QAccessible::installUpdateHandler(&Record);
    }

    void TearDown() override
    {
        QAccessible::installUpdateHandler(m_previous);
        g_told = nullptr;
        GameFixture::TearDown();
    }

    void StartGame(int second)
    {
        GameFixture::StartGame(second);
        told.clear();
    }

    std::vector<Told> told;

private:
    QAccessible::UpdateHandler m_previous = nullptr;
};

TEST_F(BoardEventsX11, ThePlacedBlockTheCursorAndTheTurnAreTold)
{
    StartGame(0); // two players, yellow first
    Press(Qt::Key_Right);
    // The focus goes to what there is to say: the cell the cursor marks.
    EXPECT_EQ(told, std::vector<Told>{Cell(QAccessible::Focus, "13列 25行 ")});

    // The turn goes with the placement's words, and only there: the board
    // has the focus, and a description change would hand a screen reader
    // the board in place of words, or say the turn a second time.
    told.clear();
    Press(Qt::Key_Space);
    EXPECT_EQ(told, (std::vector<Told>{Cell(QAccessible::NameChanged, "13列 25行 黄色 "),
                                       Cell(QAccessible::Focus, "13列 25行に黄色 シアンの番 ")}));

    // A click is the same placement, told the same way; the cursor goes
    // without a word of its own.
    told.clear();
    ClickCell(3, 24);
    EXPECT_EQ(told, (std::vector<Told>{Cell(QAccessible::NameChanged, "4列 25行 シアン "),
                                       Cell(QAccessible::Focus, "4列 25行にシアン 黄色の番 ")}));

    // A refused placement tells nothing.
    told.clear();
    ClickCell(5, 10);
    EXPECT_TRUE(told.empty());
}

TEST_F(BoardEventsX11, TheEndOfAGameIsToldBeforeItsBoxAndTheClearedCellsAfter)
{
    StartGame(0);
    KeysUpToAWin();
    told.clear();
    std::vector<Told> beforeBox;
    QString boxSays;
    test::OnNextModal([&](QWidget* box) {
        beforeBox = told;
        told.clear();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            boxSays = label->accessibleName();
        AnswerSetup(0, {}, box);
        test::ClickButton(box, QStringLiteral("OK"));
    });
    Press(Qt::Key_Space);
    // The box says it all, where the block went and who won: a screen
    // reader drops words told just before a window opens.
    EXPECT_EQ(beforeBox, (std::vector<Told>{Cell(QAccessible::NameChanged, "1列 22行 黄色 ")}));
    EXPECT_EQ(boxSays, QStringLiteral("終了 1列 22行に黄色 黄色の勝ち "));
    // All seven blocks go, each told once; then the new game's turn, once,
    // as it stands after the whole end of the game (not the command's
    // opening turn on the way).
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), BoardSays("2人対戦 シアンの番 "));
    int emptied = 0, turns = 0;
    for (const Told& t : told) {
        emptied += t.type == QAccessible::NameChanged && t.name.endsWith(QStringLiteral("空き "));
        turns += t.type == QAccessible::DescriptionChanged;
    }
    EXPECT_EQ(emptied, 7);
    EXPECT_EQ(turns, 1);
}

TEST_F(BoardEventsX11, WhatComesAsTheNextGamesDialogClosesIsServedAfterTheHandlerThatEndedTheGame)
{
    // Qt's accessibility bridge hands every key back through the event
    // queue; what came in behind it is delivered in the same turn of the
    // dialog's loop, before the dialog's exec() has returned into the
    // handler of the winning key. Here: Esc for the next game's dialog, a
    // click in column 6 and the new-game command, queued together.
    StartGame(0);
    KeysUpToAWin(); // yellow wins with the next Space
    const QPoint at(20 * 5 + 10, 20 * 24 + 10);
    test::OnNextModal([&](QWidget* box) {
        test::OnNextModal(
            [&](QWidget* dialog) {
                QWidget* focus = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(view.get(), new QMouseEvent(QEvent::MouseButtonPress, at, view->mapToGlobal(at),
                                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QMetaObject::invokeMethod(
                    view.get(), [this] { view->OnCmdMsg(fw::ID_FILE_NEW, true); }, Qt::QueuedConnection);
                AnswerSetup(kCancel, {}, dialog); // the command's own dialog
            },
            5000, box);
        test::ClickButton(box, QStringLiteral("OK"));
    });
    told.clear();
    Press(Qt::Key_Space);
    // The won game's handler ran to its end (the next game at 4: cyan's
    // turn), then the click (cyan's block), then the command: a new game
    // at 3, on an empty board, yellow to begin.
    bool cyanPlaced = false;
    for (const Told& t : told)
        cyanPlaced = cyanPlaced || (t.type == QAccessible::NameChanged && t.name == QStringLiteral("6列 25行 シアン "));
    EXPECT_TRUE(cyanPlaced);
    EXPECT_EQ(view->m_board[5][24], CELL_EMPTY);
    EXPECT_EQ(g_nTurn, 3);
    EXPECT_EQ(view->CurrentPlayer(), 1);
}

} // namespace

// The setup dialog made while a screen reader listens: Qt asks for its
// lists' interfaces as it builds them, before they are the program's own
// controls, and keeps what it got; each list must still be read once by
// its label, without the help text Qt's item view would answer with.
TEST_F(BoardEventsX11, TheSetupDialogsListsAreReadByTheirLabelsOnceWhileAScreenReaderListens)
{
    QString name, help;
    int children = -1;
    AnswerSetup(kCancel, [&](QWidget* dialog) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List(dialog, IDC_OPPONENT2));
        ASSERT_NE(list, nullptr);
        name = list->text(QAccessible::Name);
        help = list->text(QAccessible::Help);
        children = list->childCount();
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    EXPECT_EQ(name, QStringLiteral("相手 ２ "));
    EXPECT_TRUE(help.isEmpty()) << help.toStdString();
    EXPECT_EQ(children, 3);
}

// What the dialog asks, which it shows only by its lists, is a text of the
// dialog's own that labels nothing, which a screen reader says once as the
// dialog opens; not its description as well, which Orca 48 would say twice.
TEST_F(BoardEventsX11, TheSetupDialogSaysWhatItAsks)
{
    QString description, title;
    std::vector<std::pair<QAccessible::Role, QString>> texts;
    AnswerSetup(kCancel, [&](QWidget* dialog) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
        description = window->text(QAccessible::Description);
        title = dialog->windowTitle();
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child->role() == QAccessible::StaticText && !child->state().invisible) {
                texts.emplace_back(child->role(), child->text(QAccessible::Name));
                EXPECT_EQ(window->indexOfChild(child), i);
                EXPECT_EQ(child->parent(), window);
            }
        }
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    // The lists' labels, as shown, and the words it asks with.
    const std::vector<std::pair<QAccessible::Role, QString>> expected = {
        {QAccessible::StaticText, QStringLiteral("相手：１")},
        {QAccessible::StaticText, QStringLiteral("相手：２")},
        {QAccessible::StaticText, QStringLiteral("相手 １と相手 ２を選んでゲーム開始 Escで2人対戦を始めます ")},
    };
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(description.isEmpty()) << description.toStdString();
    EXPECT_EQ(title, QStringLiteral("Dialog"));
}

// Keys the board takes that move nothing still say something: Tab, which
// finds no other control, where the game stands; Up and Down with no
// cursor shown, how to choose a column.
TEST_F(BoardEventsX11, TabAndTheReviewKeysWithNoCursorAreAnswered)
{
    StartGame(0); // two players, yellow first
    struct Step {
        Qt::Key key;
        const char* said;
    };
    const Step steps[] = {
        {Qt::Key_Tab, "2人対戦 黄色の番 "},
        {Qt::Key_Up, "左右キーで列を選んでください "},
        {Qt::Key_Down, "左右キーで列を選んでください "},
        {Qt::Key_Right, "13列 25行 "},
        {Qt::Key_Tab, "2人対戦 黄色の番 13列 25行 "},
    };
    for (const Step& step : steps) {
        told.clear();
        Press(step.key);
        EXPECT_EQ(told, std::vector<Told>{Cell(QAccessible::Focus, step.said)}) << step.said;
    }
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->CursorCell(), QPoint(12, 24));
}
