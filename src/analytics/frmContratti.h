#pragma once
// Analytic contracts ("Contratti", registry key "Seimilasette"): recurring plans of analytic
// costs and revenues, a header in `tbXCont` (date, description, periodicity, "+ Fine mese",
// the mark "Run") with its rows in `tbXContt` (account, centre, first date of competence,
// amount, note). Opened by the main window's "Contratti ..." (ApriContratti).
//
// The list tab lists the contracts; its button column "Run" marks a contract for the next
// "Evasione", which turns every marked contract into budget rows (ContractBudget.h) and
// clears its mark. The detail tab holds the contract under its record lock: the header's
// boxes and options, and the rows grid, whose accounts and centres come from the pickers of
// the lower toolbar. Deleting a contract deletes its rows and its header together, under the
// header's lock.

#include "core/windows/MasterDataWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmContratti : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmContratti(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar22; // "Crea", "Cancella", "Evasione", "Stampa", "Uscita"
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    // the detail
    ui::MaskEdBox *Text1;      // "Numero" (NUMERO), read-only
    ui::MaskEdBox *MaskEdBox1; // "Data" (DATA)
    ui::MaskEdBox *MaskEdBox2; // "Descrizione" (CONTRATTO)
    QGroupBox *Frame1;         // " Periodicità "
    QRadioButton *Option1;     // "Annuale" (1)
    QRadioButton *Option2;     // "Semestrale" (2)
    QRadioButton *Option3;     // "Trimestrale" (3)
    QRadioButton *Option4;     // "Bimestrale" (6)
    QRadioButton *Option5;     // "Mensile" (12)
    QCheckBox *Check1;         // "+ Fine mese" (FINEMESE)
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;
    QLabel *Label2;              // the kind of the current row, after "Tipo Voce:"
    ui::CommandBar *ActiveBar21; // "PdC Analitico", "Centri C/R", "Cancella"

    // The commands, public so that they can be driven as the user drives them.
    void CreaContratto();
    void CancContratto();
    void EseccBud();
    // The periodicity option of a stored code was clicked.
    void Option12345(short periodo);
    // The button column of the list: column 0 ("Run") flips the contract's mark.
    void GridMov_ButtonClick(int column);
    void CancRigaContratto();

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    void setListTools(bool enabled);
    void showRowKind();
    QRadioButton *optionOf(int periodo) const;
};
