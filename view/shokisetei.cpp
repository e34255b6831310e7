/*
 * Offers the choices for a new game in two lists and carries their selected indexes to and from
 * the members, with a single exchange routine serving both directions.
 */
#include "view/shokisetei.h"

#include "framework/core/spoken_text.h"
#include "framework/dialogs/data_exchange.h"
#include "res/resource.h"

using fw::Dialog;
FW_IMPLEMENT_DYNAMIC(Cshokisetei, Dialog)

Cshokisetei::Cshokisetei(QWidget* pParent) : fw::Dialog(IDD_SHOKISETEI, pParent)
{
}

Cshokisetei::~Cshokisetei() = default;

void Cshokisetei::DoDataExchange(fw::DataExchange& dx)
{
    fw::Dialog::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_OPPONENT1, m_listOpponent1);
    fw::DDX_Control(dx, IDC_OPPONENT2, m_listOpponent2);
    // Both selections are read before either is checked, so a refused start
    // leaves both members holding what this press found.
    fw::DDX_LBIndex(dx, IDC_OPPONENT1, m_nOpponent1);
    fw::DDX_LBIndex(dx, IDC_OPPONENT2, m_nOpponent2);
    // An unselected list gives -1, below the minimum of 0, so the start is refused until both
    // lists have a selection.
    fw::DDV_MinMaxInt(dx, m_nOpponent1, 0, 3);
    fw::DDV_MinMaxInt(dx, m_nOpponent2, 0, 3);

    if (!dx.IsSaving()) {
        m_listOpponent1.AddString(QStringLiteral("人"));
        m_listOpponent1.AddString(QStringLiteral("ＣＰＵ"));
        // The order fixes the indexes the caller receives: with this entry first, "人" is 1 here
        // but 0 in the first list.
        m_listOpponent2.AddString(QStringLiteral("なし"));
        m_listOpponent2.AddString(QStringLiteral("人"));
        m_listOpponent2.AddString(QStringLiteral("ＣＰＵ"));
    }
}

bool Cshokisetei::OnInitDialog()
{
    const bool focusFirst = fw::Dialog::OnInitDialog();
    SetSpokenPrompt(fw::Spoken(QStringLiteral("相手 １と相手 ２を選んでゲーム開始 Escで2人対戦を始めます")));
    return focusFirst;
}
