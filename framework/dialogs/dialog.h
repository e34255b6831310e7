#pragma once

// Dialogs built from a dialog template (framework/core/resource_format.h)
// held as data and run modally. Dialog units become pixels by the template's
// font (framework/dialogs/dialog_units.h). Controls are made in template
// order, which is also the tab order; the default push button takes Enter;
// Esc, the close box and the window menu's Close cancel. Button clicks go to
// OnOK (id 1), OnCancel (id 2), or as commands to the dialog's command table.
//
// The dialog window and its controls exist only during DoModal: a dialog
// object can be run again, and its control handles (ListBox members) let go
// when the window closes.

#include "framework/core/command_target.h"
#include "framework/core/runtime_class.h"

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace fw {

class DataExchange;
namespace rc {
struct DialogItem;
struct DialogTemplate;
}

class Dialog : public CommandTarget {
    FW_DECLARE_RUNTIME_CLASS(Dialog)

public:
    // `parent` nullptr: the application's main window, when there is one,
    // owns the dialog.
    explicit Dialog(unsigned templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds and runs the dialog modally; the owner takes no input
    // meanwhile. IDOK, IDCANCEL (also when the owner went away), the value
    // given to EndDialog, or -1 when the dialog cannot be created.
    int DoModal();
    void EndDialog(int result);

    // Runs the exchange: save (from the controls, validating) or load (into
    // them). False when a validation failed.
    bool UpdateData(bool saveAndValidate = true);

    virtual void DoDataExchange(DataExchange& dx);
    // Runs the exchange in the load direction; true lets the dialog manager
    // focus the first control with a tab stop.
    virtual bool OnInitDialog();
    // Default button or Enter: save and validate, close with IDOK on success.
    virtual void OnOK();
    // Esc, close box, window menu's Close: close with IDCANCEL.
    virtual void OnCancel();

    // The first control with `id`, or nullptr; valid while the dialog is open.
    QWidget* GetDlgItem(int id) const;
    // The dialog window while it is open.
    QDialog* Window() const;
    // Words assistive technology is to say as the dialog opens, with its
    // title, which the dialog does not show: what it asks, say. Given
    // before it shows (in OnInitDialog); nothing on the screen changes.
    void SetSpokenPrompt(const QString& words);

    // Called by the dialog window for a push button's click.
    void OnButton(int id);

private:
    QWidget* Owner() const;
    void Build(const rc::DialogTemplate& dialog);
    void LabelLists(const std::vector<std::pair<const rc::DialogItem*, QWidget*>>& made);
    void FocusFirstTabStop();

    unsigned m_nIDTemplate;
    QPointer<QWidget> m_pParent;
    QPointer<QDialog> m_pWindow;
    std::vector<std::pair<int, QPointer<QWidget>>> m_controls;
    int m_nResult = 0;
    bool m_bEnded = false;
};

// The control id a dialog's control carries as the dynamic property of this
// name (an int), so that code outside the dialog can find it.
inline constexpr char kControlIdProperty[] = "fwControlId";

} // namespace fw
