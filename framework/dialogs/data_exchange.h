#pragma once

// Dialog data exchange: moving values between a dialog's members and its
// controls, in one direction per run (load into the controls, or save from
// them and validate). A failed validation tells the user, puts the focus on
// the control exchanged last and marks the exchange failed; the exchange
// functions do nothing once it has failed, and the caller stops there.

class QWidget;

namespace fw {

class Dialog;
class ListBox;

class DataExchange {
public:
    DataExchange(Dialog* dialog, bool saveAndValidate)
        : m_pDialog(dialog), m_bSaveAndValidate(saveAndValidate) {}

    Dialog* GetDialog() const { return m_pDialog; }
    bool IsSaving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }

    // The control the next validation reports on.
    void PrepareControl(QWidget* control) { m_pLastControl = control; }
    // Focuses the last control and marks the exchange failed.
    void Fail();

private:
    Dialog* m_pDialog;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
    QWidget* m_pLastControl = nullptr;
};

// Attaches `list` to control `id` the first time; later calls change nothing.
void DDX_Control(DataExchange& dx, int id, ListBox& list);
// Load: selects entry `index` of list `id` (nothing when it has no such
// entry). Save: `index` becomes the selected entry's index, or -1.
void DDX_LBIndex(DataExchange& dx, int id, int& index);
// Save only: outside [min, max], shows the range message (AFX_IDP_PARSE_INT_RANGE with
// %1 and %2 replaced) and fails the exchange. False once the exchange failed.
bool DDV_MinMaxInt(DataExchange& dx, int value, int min, int max);

} // namespace fw
