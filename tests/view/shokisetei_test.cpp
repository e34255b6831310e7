// The game setup dialog, driven as a person would: clicks on list entries,
// Enter, Esc and the close box, with the range message answered in its own
// modal loop. The template is the program's dialog 130, copied here so the
// tests do not depend on the program's resource tables.

#include "view/shokisetei.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "res/resource.h"
#include "tests/support/modal.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace fw;
using rc::ControlKind;

constexpr std::uint32_t kListStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

constexpr rc::DialogItem kSetupItems[] = {
    {ControlKind::DefPushButton, IDOK, "ゲーム開始", 98, 52, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    {ControlKind::ListBox, IDC_OPPONENT1, "", 5, 17, 42, 48, kListStyle, 0, 0},
    {ControlKind::ListBox, IDC_OPPONENT2, "", 50, 17, 42, 48, kListStyle, 0, 0},
    {ControlKind::LeftText, IDC_STATIC, "相手：１", 15, 9, 30, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 0},
    {ControlKind::LeftText, IDC_STATIC, "相手：２", 57, 9, 30, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 0},
};

constexpr rc::DialogTemplate kSetupDialog[] = {{
    IDD_SHOKISETEI, 0, 0, 154, 73,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0,
    "Dialog", "MS Shell Dlg", 8, 400, false, 1, kSetupItems,
}};

const rc::Module kModule{{}, {}, {}, {}, {}, kSetupDialog, nullptr};
const rc::Module kEmptyModule{};

const QString kRangeMessage = QStringLiteral("Please enter an integer between 0 and 3.");

class ShokiseteiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = ResourceModule();
        SetResourceModule(&kModule);
    }
    void TearDown() override { SetResourceModule(m_previous); }

    static QListWidget* List(Cshokisetei& dialog, int id)
    {
        return qobject_cast<QListWidget*>(dialog.GetDlgItem(id));
    }

    // Arranges for the range message to be answered with its OK button and
    // recorded; the dialog stays open behind it.
    static void ExpectRangeMessage(QWidget* dialog, test::MessageBoxInfo& seen, bool& overDialog)
    {
        test::OnNextModal(
            [&seen, &overDialog, dialog](QWidget* box) {
                seen = test::ReadMessageBox(box);
                overDialog = box->parentWidget() == dialog;
                test::ClickButton(box, QStringLiteral("OK"));
            },
            5000, dialog);
    }

private:
    const rc::Module* m_previous = nullptr;
};

TEST_F(ShokiseteiTest, OpensWithBothListsFilledNothingSelectedAndFocusOnStart)
{
    Cshokisetei dialog;
    EXPECT_EQ(dialog.m_nOpponent1, 0);
    EXPECT_EQ(dialog.m_nOpponent2, 0);
    EXPECT_STREQ(dialog.GetRuntimeClass()->className, "Cshokisetei");
    EXPECT_TRUE(dialog.GetRuntimeClass()->IsDerivedFrom(&Dialog::classDialog));
    EXPECT_EQ(dialog.GetRuntimeClass()->create, nullptr);

    bool checked = false;
    test::OnNextModal([&](QWidget* window) {
        checked = true;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Dialog"));
        auto* start = qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->text(), QStringLiteral("ゲーム開始"));
        EXPECT_TRUE(start->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), start);

        QStringList labels;
        for (QLabel* label : window->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_EQ(labels, (QStringList{QStringLiteral("相手：１"), QStringLiteral("相手：２")}));

        const QStringList first{QStringLiteral("人"), QStringLiteral("ＣＰＵ")};
        const QStringList second{QStringLiteral("なし"), QStringLiteral("人"), QStringLiteral("ＣＰＵ")};
        // A screen reader names each list by the label above it, its colon
        // a space, as it would otherwise read the colon out.
        const std::pair<int, QString> names[] = {{IDC_OPPONENT1, QStringLiteral("相手 １ ")},
                                                 {IDC_OPPONENT2, QStringLiteral("相手 ２ ")}};
        for (const auto& [id, name] : names)
            EXPECT_EQ(List(dialog, id)->accessibleName(), name);
        for (auto [id, entries] : {std::pair{IDC_OPPONENT1, first}, std::pair{IDC_OPPONENT2, second}}) {
            QListWidget* list = List(dialog, id);
            ASSERT_NE(list, nullptr);
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            EXPECT_EQ(texts, entries);
            EXPECT_TRUE(list->selectedItems().isEmpty());
        }
        EXPECT_TRUE(dialog.m_listOpponent1.IsAttached());
        EXPECT_EQ(dialog.m_listOpponent1.Widget(), List(dialog, IDC_OPPONENT1));
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    // Cancelling without a start leaves the constructor's values: two players.
    EXPECT_EQ(dialog.m_nOpponent1, 0);
    EXPECT_EQ(dialog.m_nOpponent2, 0);
    // The handles let go with the window.
    EXPECT_FALSE(dialog.m_listOpponent1.IsAttached());
    EXPECT_FALSE(dialog.m_listOpponent2.IsAttached());
}

// One press of the start button after choosing entries (-1: none): either
// the dialog closes with both indexes, or the range message comes, the
// focus lands on the second list, and the members keep what the press read.
struct StartCase {
    const char* name;
    int first;
    int second;
    bool byClick; // the start button clicked, else Enter
    bool refused;
};

const StartCase kStartCases[] = {
    {"Enter at once", -1, -1, false, true},
    {"start button at once", -1, -1, true, true},
    {"second list only", -1, 2, false, true},
    {"first list only", 1, -1, true, true},
    {"人 and なし", 0, 0, false, false},
    {"ＣＰＵ and 人", 1, 1, true, false},
    {"人 and ＣＰＵ", 0, 2, false, false},
};

TEST_F(ShokiseteiTest, StartIsAcceptedOnlyWithAnEntryChosenInBothLists)
{
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        Cshokisetei dialog;
        test::MessageBoxInfo seen;
        bool overDialog = false;
        int focusAfter = 0; // the control id of the focus widget
        bool stillOpen = false;

        test::OnNextModal([&](QWidget* window) {
            if (c.first >= 0)
                test::ClickListEntry(List(dialog, IDC_OPPONENT1), c.first);
            if (c.second >= 0)
                test::ClickListEntry(List(dialog, IDC_OPPONENT2), c.second);
            if (c.refused)
                ExpectRangeMessage(window, seen, overDialog);
            if (c.byClick)
                test::ClickButton(window, QStringLiteral("ゲーム開始"));
            else
                test::PressKey(window, Qt::Key_Return);
            if (!c.refused)
                return;
            stillOpen = window->isVisible();
            QCoreApplication::processEvents();
            if (QWidget* focus = QApplication::focusWidget())
                focusAfter = focus->property(kControlIdProperty).toInt();
            test::PressKey(window, Qt::Key_Escape);
        });
        const int result = dialog.DoModal();

        if (c.refused) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(seen.isMessageBox);
            EXPECT_EQ(seen.text, kRangeMessage);
            EXPECT_EQ(seen.icon, QMessageBox::Warning);
            EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
            EXPECT_TRUE(overDialog);
            EXPECT_TRUE(stillOpen);
            // The second list was exchanged last, whichever list was empty.
            EXPECT_EQ(focusAfter, IDC_OPPONENT2);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_FALSE(seen.isMessageBox);
        }
        EXPECT_EQ(dialog.m_nOpponent1, c.first);
        EXPECT_EQ(dialog.m_nOpponent2, c.second);
    }
}

// Once an entry of a list is chosen, the mouse never leaves the list with
// none: whatever a case does to both lists after choosing "ＣＰＵ" in the
// first and "人" in the second, Enter closes the dialog with a choice in each.
struct KeepCase {
    const char* name;
    std::function<void(QListWidget*)> act; // on each list in turn
    int first;                             // the choices Enter reads
    int second;
};

// A point of the list's blank area, below its last entry.
QPoint BelowTheEntries(QListWidget* list)
{
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    const QPoint below(last.center().x(), last.bottom() + 8);
    EXPECT_TRUE(list->viewport()->rect().contains(below)) << "the list has no blank area";
    EXPECT_EQ(list->itemAt(below), nullptr);
    return below;
}

const KeepCase kKeepCases[] = {
    {"a click below the entries",
     [](QListWidget* list) { test::Click(list->viewport(), BelowTheEntries(list)); }, 1, 1},
    {"Ctrl+click on the chosen entry",
     [](QListWidget* list) { test::ClickListEntry(list, 1, Qt::ControlModifier); }, 1, 1},
    {"Ctrl+click on another entry, which it chooses",
     [](QListWidget* list) { test::ClickListEntry(list, 0, Qt::ControlModifier); }, 0, 0},
    {"a press on another entry, let go below the entries",
     [](QListWidget* list) {
         QWindow* window = list->window()->windowHandle();
         auto at = [list](QPoint p) { return list->viewport()->mapTo(list->window(), p); };
         QTest::mousePress(window, Qt::LeftButton, {}, at(list->visualItemRect(list->item(0)).center()));
         QTest::mouseMove(window, at(BelowTheEntries(list)));
         QTest::mouseRelease(window, Qt::LeftButton, {}, at(BelowTheEntries(list)));
     },
     0, 0},
};

TEST_F(ShokiseteiTest, AChosenEntryStaysChosenWhateverTheMouseDoes)
{
    for (const KeepCase& c : kKeepCases) {
        SCOPED_TRACE(c.name);
        Cshokisetei dialog;
        test::OnNextModal([&](QWidget* window) {
            test::ClickListEntry(List(dialog, IDC_OPPONENT1), 1);
            test::ClickListEntry(List(dialog, IDC_OPPONENT2), 1);
            c.act(List(dialog, IDC_OPPONENT1));
            c.act(List(dialog, IDC_OPPONENT2));
            // A list without a choice would bring the range message, which
            // the helper reports and closes when it does not go.
            test::PressKey(window, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nOpponent1, c.first);
        EXPECT_EQ(dialog.m_nOpponent2, c.second);
    }
}

TEST_F(ShokiseteiTest, WithNothingChosenTheFirstArrowKeyChoosesTheFirstEntry)
{
    Cshokisetei dialog;
    std::vector<int> chosen;
    test::OnNextModal([&](QWidget* window) {
        // From the start button to the first list, then the second.
        for (int id : {IDC_OPPONENT1, IDC_OPPONENT2}) {
            test::PressKey(window, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), List(dialog, id));
            test::PressKey(window, Qt::Key_Down);
            chosen.push_back(id == IDC_OPPONENT1 ? dialog.m_listOpponent1.GetCurSel()
                                                 : dialog.m_listOpponent2.GetCurSel());
        }
        test::PressKey(window, Qt::Key_Down); // the second list's next entry
        test::PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(chosen, (std::vector<int>{0, 0}));
    EXPECT_EQ(dialog.m_nOpponent1, 0);
    EXPECT_EQ(dialog.m_nOpponent2, 1);
}

TEST_F(ShokiseteiTest, DoubleClickOnlySelects)
{
    Cshokisetei dialog;
    bool openAfterDoubleClicks = false;
    test::OnNextModal([&](QWidget* window) {
        test::DoubleClickListEntry(List(dialog, IDC_OPPONENT2), 1);
        test::DoubleClickListEntry(List(dialog, IDC_OPPONENT1), 1);
        openAfterDoubleClicks = window->isVisible();
        test::PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterDoubleClicks);
    EXPECT_EQ(dialog.m_nOpponent1, 1);
    EXPECT_EQ(dialog.m_nOpponent2, 1);
}

TEST_F(ShokiseteiTest, EscAndTheCloseBoxCancelWithoutReadingTheLists)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        Cshokisetei dialog;
        test::OnNextModal([&](QWidget* window) {
            test::ClickListEntry(List(dialog, IDC_OPPONENT1), 1);
            test::ClickListEntry(List(dialog, IDC_OPPONENT2), 2);
            if (closeBox)
                test::CloseWindow(window);
            else
                test::PressKey(window, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_nOpponent1, 0);
        EXPECT_EQ(dialog.m_nOpponent2, 0);
    }
}

TEST_F(ShokiseteiTest, CancelAfterARefusedStartKeepsWhatThatPressRead)
{
    // Refused for the empty second list, then the close box: the second
    // member stays -1, which leaves the player count as it was.
    Cshokisetei dialog;
    test::MessageBoxInfo seen;
    bool overDialog = false;
    test::OnNextModal([&](QWidget* window) {
        test::ClickListEntry(List(dialog, IDC_OPPONENT1), 1);
        ExpectRangeMessage(window, seen, overDialog);
        test::PressKey(window, Qt::Key_Return);
        test::CloseWindow(window);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen.text, kRangeMessage);
    EXPECT_EQ(dialog.m_nOpponent1, 1);
    EXPECT_EQ(dialog.m_nOpponent2, -1);
}

TEST_F(ShokiseteiTest, TheNextDialogShowsNoSelection)
{
    {
        Cshokisetei first;
        test::OnNextModal([&](QWidget* window) {
            test::ClickListEntry(List(first, IDC_OPPONENT1), 1);
            test::ClickListEntry(List(first, IDC_OPPONENT2), 2);
            test::PressKey(window, Qt::Key_Return);
        });
        ASSERT_EQ(first.DoModal(), IDOK);
    }
    Cshokisetei next;
    int selected1 = -2;
    int selected2 = -2;
    test::OnNextModal([&](QWidget* window) {
        selected1 = next.m_listOpponent1.GetCurSel();
        selected2 = next.m_listOpponent2.GetCurSel();
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(selected1, -1);
    EXPECT_EQ(selected2, -1);
    EXPECT_EQ(next.m_nOpponent2, 0);
}

TEST_F(ShokiseteiTest, WithoutItsTemplateTheDialogFailsAndTheMembersStayZero)
{
    SetResourceModule(&kEmptyModule);
    Cshokisetei dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_nOpponent1, 0);
    EXPECT_EQ(dialog.m_nOpponent2, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A stand-in for the main window that counts the input reaching it.
class Probe : public QWidget {
public:
    int presses = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST_F(ShokiseteiTest, RunsCentredOverItsOwnerWhichTakesNoInputMeanwhile)
{
    Probe owner;
    owner.setFocusPolicy(Qt::StrongFocus);
    owner.setGeometry(120, 80, 600, 560);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    Cshokisetei dialog(&owner);
    QRect placed;
    QWidget* parent = nullptr;
    test::OnNextModal([&](QWidget* window) {
        placed = window->frameGeometry();
        parent = window->parentWidget();
        test::Click(&owner, {20, 20});
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(parent, &owner);
    EXPECT_EQ(owner.presses, 0);
    EXPECT_EQ(owner.keys, 0);
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2)
        << "dialog at " << placed.x() << "," << placed.y();

    // The owner takes input again once the dialog has closed.
    test::Click(&owner, {20, 20});
    EXPECT_EQ(owner.presses, 1);
}

TEST_F(ShokiseteiTest, TabMovesThroughTheControlsInTemplateOrder)
{
    Cshokisetei dialog;
    std::vector<int> order;
    test::OnNextModal([&](QWidget* window) {
        for (int i = 0; i < 4; ++i) {
            QWidget* focus = QApplication::focusWidget();
            order.push_back(focus != nullptr ? focus->property(kControlIdProperty).toInt() : 0);
            test::PressKey(window, Qt::Key_Tab);
        }
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDC_OPPONENT1, IDC_OPPONENT2, IDOK}));
}

// A list is named by its label and has no help text (a screen reader that
// reads help texts would say the label twice); its entries are its
// children, named by their texts as spoken.
TEST_F(ShokiseteiTest, AssistiveTechnologyHearsEachListOnceByItsLabelWithItsEntries)
{
    Cshokisetei dialog;
    QString name, help, first, second;
    int children = -1;
    QAccessible::Role role = QAccessible::NoRole;
    test::OnNextModal([&](QWidget* window) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List(dialog, IDC_OPPONENT2));
        if (list != nullptr) {
            role = list->role();
            name = list->text(QAccessible::Name);
            help = list->text(QAccessible::Help);
            children = list->childCount();
            first = list->child(0) != nullptr ? list->child(0)->text(QAccessible::Name) : QString();
            second = list->child(1) != nullptr ? list->child(1)->text(QAccessible::Name) : QString();
            if (list->child(1) != nullptr && list->indexOfChild(list->child(1)) != 1)
                children = -2;
        }
        test::PressKey(window, Qt::Key_Escape);
    });
    dialog.DoModal();
    EXPECT_EQ(role, QAccessible::List);
    EXPECT_EQ(name, QStringLiteral("相手 ２ "));
    EXPECT_TRUE(help.isEmpty()) << help.toStdString();
    EXPECT_EQ(children, 3);
    EXPECT_EQ(first, QStringLiteral("なし "));
    EXPECT_EQ(second, QStringLiteral("人 "));
}

} // namespace
