#pragma once
// "Costi Vari": the miscellaneous costs of a job (tbCostiVari<yy> of COMMESSE), one row per
// cost with its description, unit, quantity, unit amount and total (unit amount × quantity).
// A list tab and a detail tab whose row is edited under its record lock. Opened from the
// product sheet of a job; when it closes, the sum of the totals goes into the job header's
// COSTIVARI (after a question when the header already holds costs), from which the job's
// totals take it. A fulfilled job, or one the sheet shows read-only, opens the list alone
// and writes nothing.

#include "lookup/ListDetailDialog.h"

#include <QVariant>

class frmCommSP;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmVarieCosti : public ListDetailDialog
{
    Q_OBJECT
public:
    explicit frmVarieCosti(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Crea", "Cancella", "Stampa", "Uscita"
    ui::DataControl *DatCV;
    ui::DataGrid *GridCV;
    ui::MaskEdBox *MaskEdBox3; // DESCRIZION
    ui::MaskEdBox *MaskEdBox4; // UNITA_MIS1
    ui::MaskEdBox *MaskEdBox1; // QUANTITA
    ui::MaskEdBox *MaskEdBox2; // PREZZ_ACQU, "Totale Unitario"
    ui::MaskEdBox *Text1;      // PREZZ_VEND, "Totale"

    QString yy; // the job window's year, two digits
    QVariant jobNumber;

    // The detail tab is hidden: the costs are shown, not edited.
    bool readOnly() const;
    ui::Tool &tool(const QString &name);

    // "Crea": a new row of the job, described by the company's new-record text, opened on
    // the detail with its description selected.
    void Crea();
    // "Cancella": without a current row message 5; otherwise the row goes after message 3.
    void Cancella();
    // "Stampa": the report "CommCostiVari.rpt" of the job's rows.
    void Stampa();
    // The quantity or the unit amount left: the number is normalised and the row's total
    // becomes unit amount × quantity.
    void amountLeft(ui::MaskEdBox *box);

    void ActiveBar21_ToolClick(ui::Tool *tool);

protected:
    void detailEntered() override;
    void listShown() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend void ApriCostiVari(frmVarieCosti &window, frmCommSP &sheet);
};

// The product sheet's `Command10`: the costs of the sheet's job; on closing the sum goes into
// the header's COSTIVARI (asking message 684 when it is already above 0) and the sheet is
// marked changed.
void ApriCostiVari(frmVarieCosti &window, frmCommSP &sheet);
