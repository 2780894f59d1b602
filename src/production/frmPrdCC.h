#pragma once
// Work centres ("Centri di Lavoro", registry key "Quattroccin", caller code 405): the centres
// of `tbCC` with their ten processing types and unit costs, the accounts that classify their
// work (general counter-account, analytic account, cost/revenue centre), a print flag, notes
// and a picture; per centre the customers' discounts or mark-ups in `tbCCSc`. Opened by the
// main window's "Centri di Lavoro" (ApriPrdCC).
//
// The card ("Scheda") locks the centre while it is shown; "Crea" writes a new centre at once
// and opens it. A centre that a phase of a processing schema (`tbFass`) names cannot be
// deleted; a deleted centre takes its customer rows with it, in the same transaction.
// Leaving a centre in the list warns when it lacks its first type, its first cost or its
// unit (message 467, 468 or 469), without stopping the move.

#include "core/windows/MasterDataWindow.h"

#include <QVariant>

class QComboBox;
class QLabel;
class QScrollBar;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

// The warning of a centre left in the list: the last failing check (first type blank 467,
// first cost 0 468, unit blank 469), 0 when none fails.
int workCentreWarning(const QVariant &firstType, const QVariant &firstCost, const QVariant &unit);
// The schema (tbFass CODICE) of a phase that uses the centre, null when none does.
QVariant phaseUsingWorkCentre(const QString &connectionString, const QVariant &centre);
// Deletes the centre and its customer rows in one transaction on the connection: both or
// neither. Throws on a failure, leaving both.
void deleteWorkCentre(const QString &connectionString, const QVariant &centre);

class frmPrdCC : public MasterDataWindow
{
    Q_OBJECT
public:
    explicit frmPrdCC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Crea", "Cancella", "Immagine", "Note", "Stampa", "Uscita"
    ui::MaskEdBox *MaskEdBox25;   // search by code
    ui::MaskEdBox *MaskEdBox26;   // search by description
    ui::DataControl *DatCC;
    ui::DataGrid *GridCC;
    // the card
    ui::MaskEdBox *Text1;      // "Cod." (CODICE), read-only
    ui::MaskEdBox *MaskEdBox1; // "Descrizione Centro" (DESCRIZION)
    QComboBox *Combo1;         // "U.M." (UNITA_MIS1), vocabulary 160
    QLabel *Label5;            // above the types: message 798 or 799
    // the five rows of processing type and unit cost shown, and the scroll bar of the two
    // groups of five
    ui::MaskEdBox *MaskEdBox5;
    ui::MaskEdBox *MaskEdBox6;
    ui::MaskEdBox *MaskEdBox7;
    ui::MaskEdBox *MaskEdBox8;
    ui::MaskEdBox *MaskEdBox9;
    ui::MaskEdBox *MaskEdBox10;
    ui::MaskEdBox *MaskEdBox11;
    ui::MaskEdBox *MaskEdBox12;
    ui::MaskEdBox *MaskEdBox13;
    ui::MaskEdBox *MaskEdBox14;
    QScrollBar *VScroll2;
    ui::MaskEdBox *MaskEdBox15; // "Contropartita Contabile e Analitica" (PCPART)
    ui::MaskEdBox *MaskEdBox16; // the analytic account (ANALIT)
    ui::MaskEdBox *MaskEdBox17; // "Centro C/R" (CODCENTROC)
    ui::MaskEdBox *MaskEdBox18; // "Flag Stampa" (TIPP)
    // " Sconto-Ricarico Cliente per Centro "
    ui::CommandBar *ActiveBar31;
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;

    void CreaCC();
    void CancCC();
    // Binds the five type and cost boxes to TIPOLAV<first> … and COSTOL<first> ….
    void ElabVScroll2(int first);
    void VScroll2_Change(int value);

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    bool detailCanBeLeft() override;
    void listShown() override;
    void beforeUnloadSave() override;

private:
    void takeUnit();
    void setListTools(bool enabled);
    void checkLeftCentre();
    void customerTool(ui::Tool *tool);
    void PCPART_Validate();
    void ANALIT_Validate();
    bool busy_ = false;
    // the centre shown last in the list, for the warning when the list leaves it
    QVariant shownKey_;
    QVariant shownType_, shownCost_, shownUnit_;
};
