#pragma once
// Analytic causals ("Causali Analitiche") in `tbXCaus`: every analytic movement has one, and
// an accounting causal names the analytic causal its postings produce (`tbCaus.CAUSANA`).
// Opened by the main window's "Causali Analitiche" (ApriCausAna); not registered.
//
// A new causal is created as income ("E") with the name given to new records (`AutoCda`)
// and opened locked on the detail. The built-in causals 1 to 8, and a causal that an
// accounting causal names, cannot be deleted.

#include "core/windows/MasterDataWindow.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCausAna : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmCausAna(QWidget *parent = nullptr);

    // The causals delivered with every company, which stay.
    static constexpr int lastBuiltInCausal = 8;

    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
    // the detail
    ui::MaskEdBox *Text1;      // "Codice" (NUMERO), read-only
    ui::MaskEdBox *MaskEdBox2; // "Descrizione" (CAUSALE)
    QGroupBox *Frame1;         // " Tipo di Causale "
    QRadioButton *Option1;     // "Entrata"
    QRadioButton *Option2;     // "Uscita"
    ui::MaskEdBox *MaskEdBox3; // "Note" (NOTE)
    QCheckBox *Check13;        // "Disattiva" (DISATT)

    void CreaCausAna();
    void CancCausAna();
    // "E" income, "U" expense.
    void OptTipo(const QString &tipoCaus);

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    void listShown() override;

private:
    void setListTools(bool enabled);
};
