#pragma once

// Dialogs built from a dialog template (framework/resource_format.h) held as
// data. Dialog units become pixels from the dialog font's average character
// width (a horizontal unit is a quarter of it) and height (a vertical unit
// an eighth); the template's font is mapped onto an installed font with
// Japanese glyphs. Tab order is template order; the default push button
// takes Enter; Esc, the close box and the window menu's Close cancel.

#include "framework/command_target.h"
#include "framework/runtime_class.h"

#include <QString>

class QDialog;
class QWidget;

namespace fw {

class DataExchange;

class Dialog : public CommandTarget {
    FW_DECLARE_RUNTIME_CLASS(Dialog)

public:
    // `parent` nullptr: the application's main window, when there is one,
    // owns the dialog.
    explicit Dialog(unsigned templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds and runs the dialog modally, with the owner disabled meanwhile.
    // IDOK, IDCANCEL, or -1 when the dialog cannot be created.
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

    // The control with `id`, or nullptr; valid while the dialog is open.
    QWidget* GetDlgItem(int id) const;
    // The dialog window while it is open.
    QDialog* Window() const { return m_pWindow; }
    unsigned TemplateId() const { return m_nIDTemplate; }

private:
    unsigned m_nIDTemplate;
    QWidget* m_pParent;
    QDialog* m_pWindow = nullptr;
};

} // namespace fw
