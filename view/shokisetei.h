#pragma once

// The game setup dialog, run at every new game: the user picks a first and
// a second opponent and presses "ゲーム開始". Only the second choice counts
// (index 0 "なし": two players; 1 "人" or 2 "ＣＰＵ": three). The members hold
// list indexes, -1 for no selection; they are 0 until the first exchange
// and keep the values of the last refused start when the dialog is
// cancelled.

#include "framework/dialogs/dialog.h"
#include "framework/dialogs/list_box.h"

class QWidget;

class Cshokisetei : public fw::Dialog {
    FW_DECLARE_RUNTIME_CLASS(Cshokisetei)

public:
    explicit Cshokisetei(QWidget* pParent = nullptr);
    ~Cshokisetei() override;

    fw::ListBox m_listOpponent1;
    fw::ListBox m_listOpponent2;
    int m_nOpponent1 = 0;
    int m_nOpponent2 = 0;

protected:
    void DoDataExchange(fw::DataExchange& dx) override;
    // Also tells assistive technology what the dialog asks, which it does
    // not show in words: a screen reader says it as the dialog opens.
    bool OnInitDialog() override;
};
