#pragma once

// A board view with a document and the program's resources, shown on its
// own, and the hands that play it as people do: clicks and keys through the
// window system, the new-game command, and the setup dialog answered while the
// handler that opened it waits.

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/dialogs/dialog.h"
#include "framework/docview/document.h"
#include "game/turn.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include "tests/support/modal.h"
#include "tests/support/screen.h"
#include "tests/view/board_picture.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace boardtest {

constexpr QSize kClient(520, 520);
constexpr int kCancel = -1; // AnswerSetup: Esc instead of a choice

class GameFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousModule = fw::ResourceModule();
        fw::SetResourceModule(&ProgramResources());
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, QColor(90, 60, 30));
        view->setPalette(palette);
        view->SetDocument(&document);
        view->resize(kClient);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        background = view->WindowColour();
        g_nTurn = 3;
    }

    void TearDown() override { fw::SetResourceModule(m_previousModule); }

    // The board's window active and the board focused, as the program's
    // frame leaves it, so that keys go to it.
    void FocusBoard()
    {
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        test::PressKey(view.get(), key, modifiers);
    }

    void ClickAt(int x, int y) { test::Click(view.get(), QPoint(x, y)); }
    void ClickCell(int col, int row) { ClickAt(20 * col + 10, 20 * row + 10); }

    static QListWidget* List(QWidget* dialog, int id)
    {
        for (QListWidget* list : dialog->findChildren<QListWidget*>())
            if (list->property(fw::kControlIdProperty).toInt() == id)
                return list;
        ADD_FAILURE() << "no list " << id;
        return nullptr;
    }

    // Answers the next setup dialog: "人" in the first list and entry
    // `second` of the second list, then the start button; or Esc for
    // kCancel. `onOpen` runs first, with the dialog just open.
    void AnswerSetup(int second, std::function<void(QWidget*)> onOpen = {},
                     const QWidget* notThis = nullptr)
    {
        test::OnNextModal(
            [=](QWidget* dialog) {
                if (onOpen)
                    onOpen(dialog);
                if (second == kCancel) {
                    test::PressKey(dialog, Qt::Key_Escape);
                    return;
                }
                test::ClickListEntry(List(dialog, IDC_OPPONENT1), 0);
                test::ClickListEntry(List(dialog, IDC_OPPONENT2), second);
                test::ClickButton(dialog, QStringLiteral("ゲーム開始"));
            },
            5000, notThis);
    }

    // The new-game command as the frame routes it to the view.
    void NewGame(int second)
    {
        AnswerSetup(second);
        ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    }

    // A new game; the board, shown here without the program's frame that
    // gives it back the keyboard after a modal window, takes it again.
    void StartGame(int second)
    {
        NewGame(second);
        FocusBoard();
    }

    // In a two-player game begun by the command, by keys: yellow stacks
    // three blocks in column 0, cyan three in column 1, and the cursor
    // stands on column 0, where the next Space completes yellow's four.
    void KeysUpToAWin()
    {
        Press(Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Left})
                Press(key);
    }

    // The codes of the bottom-row blocks of columns 0 .. n-1.
    std::vector<int> BottomRow(int n) const
    {
        std::vector<int> codes;
        for (int col = 0; col < n; ++col)
            codes.push_back(view->m_board[col][24]);
        return codes;
    }

    QImage Shown() { return test::OnScreen(view.get()); }
    QImage Board() const { return boardtest::Board(*view, kClient, background); }
    QImage Empty() const { return EmptyBoard(kClient, background); }

    fw::Document document;
    std::unique_ptr<CCorvastinView> view = std::make_unique<CCorvastinView>();
    QRgb background = 0;

private:
    const fw::rc::Module* m_previousModule = nullptr;
};

} // namespace boardtest
