/*
 * Moves values between a dialog's list boxes and its variables, and checks ranges on saving. The
 * DataExchange passed through the calls carries the direction, the last control and the failure
 * flag. Once a check fails, later calls do nothing.
 */
#include "framework/dialogs/data_exchange.h"

#include "framework/core/constants.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/list_box.h"
#include "framework/dialogs/message_box.h"

#include <QListWidget>

namespace fw {

namespace {

QListWidget* ListControl(DataExchange& dx, int id)
{
    // Null when the control is missing or is not a list.
    return qobject_cast<QListWidget*>(dx.GetDialog()->GetDlgItem(id));
}

} // namespace

void DataExchange::Fail()
{
    m_bFailed = true;
    if (m_pLastControl != nullptr)
        m_pLastControl->setFocus(Qt::OtherFocusReason);
}

void DDX_Control(DataExchange& dx, int id, ListBox& list)
{
    if (dx.Failed() || list.IsAttached())
        return;
    if (QListWidget* control = ListControl(dx, id))
        list.Attach(control);
}

void DDX_LBIndex(DataExchange& dx, int id, int& index)
{
    if (dx.Failed())
        return;
    QListWidget* control = ListControl(dx, id);
    if (control == nullptr)
        return;
    // Recorded before the value moves, so that a range check called next focuses this list if it
    // fails.
    dx.PrepareControl(control);
    ListBox list;
    list.Attach(control);
    if (dx.IsSaving())
        index = list.GetCurSel();
    else
        list.SetCurSel(index);
}

bool DDV_MinMaxInt(DataExchange& dx, int value, int min, int max)
{
    if (dx.Failed())
        return false;
    // Loading passes unchecked; both bounds are allowed, so with 1 to 10, 10 passes and 11 fails.
    if (!dx.IsSaving() || (value >= min && value <= max))
        return true;
    MessageBox(AFX_IDP_PARSE_INT_RANGE, MB_ICONEXCLAMATION, QString::number(min), QString::number(max));
    dx.Fail();
    return false;
}

} // namespace fw
