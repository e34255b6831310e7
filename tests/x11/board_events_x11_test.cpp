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
            << "ctest runs these tests under tests/e2e/xserver.py --bus";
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

    told.clear();
    Press(Qt::Key_Space);
    EXPECT_EQ(told, (std::vector<Told>{Cell(QAccessible::NameChanged, "13列 25行 黄色 "),
                                       BoardSays("2人対戦 シアンの番 "),
                                       Cell(QAccessible::Focus, "13列 25行に黄色 シアンの番 ")}));

    // A click is the same placement, told the same way; the cursor goes
    // without a word of its own.
    told.clear();
    ClickCell(3, 24);
    EXPECT_EQ(told, (std::vector<Told>{Cell(QAccessible::NameChanged, "4列 25行 シアン "),
                                       BoardSays("2人対戦 黄色の番 "),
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
    test::OnNextModal([&](QWidget* box) {
        beforeBox = told;
        told.clear();
        AnswerSetup(0, {}, box);
        test::ClickButton(box, QStringLiteral("OK"));
    });
    Press(Qt::Key_Space);
    EXPECT_EQ(beforeBox, (std::vector<Told>{Cell(QAccessible::NameChanged, "1列 22行 黄色 "),
                                            BoardSays("黄色の勝ち "),
                                            Cell(QAccessible::Focus, "1列 22行に黄色 黄色の勝ち ")}));
    // All seven blocks go, each told once; then the new game's turn.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), BoardSays("2人対戦 シアンの番 "));
    int emptied = 0;
    for (const Told& t : told)
        emptied += t.type == QAccessible::NameChanged && t.name.endsWith(QStringLiteral("空き "));
    EXPECT_EQ(emptied, 7);
}

} // namespace
