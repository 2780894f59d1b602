#pragma once
// The card of one bill of materials of the family's programs ("Scheda prodotto"): the bill's
// product, its material, its fixed cost and sale price beside the material and processing costs
// and the hours worked out for it. This program opens no such card itself: the window holds
// what `SettaFormDist` sets up, bound to the caller's bill.

#include "core/DataAccess.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmDist : public QDialog
{
    Q_OBJECT
public:
    explicit frmDist(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31; // "Stampa", "Uscita"
    ui::DataControl *DatDist;    // the bill
    ui::DataControl *DatMat;     // the materials
    QGroupBox *Frame1;           // the costs
    ui::MaskEdBox *MaskEdBox2;   // sale price (PREZZ_VEN1)
    ui::MaskEdBox *MaskEdBox7;   // material cost (COST_MAT), worked out
    ui::MaskEdBox *MaskEdBox8;   // processing cost (COST_LAV), worked out
    ui::MaskEdBox *MaskEdBox11;  // hours (TOTORE), worked out
    ui::MaskEdBox *MaskEdBox13;  // fixed cost (COSTFISS)
    ui::MaskEdBox *MaskCodice, *MaskDescrizion;
    QComboBox *ComboMat; // the product's material (CODICE_MAT)

    void leave();
    static void setModalRunner(std::function<void(frmDist &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// SettaFormDist: the card of the bill standing current in the caller's `bill` data control.
// With the caller's tab control on its list (tab 0) the bill is held under the caller's form
// lock (`connection`, `lockText`, `lockFlag`, `position` as the caller keeps them) while the
// card is open, and written and let go afterwards. Mode 0 shows the caller's bill recordset,
// mode 1 the bill read afresh. Controls are enabled as `enabled` says (the worked-out costs
// never). No current bill: message 4.
void SettaFormDist(frmDist &window, ConnectionPtr &connection, QString &lockText, short &lockFlag,
                   const QVariant &position, int mode, QTabWidget *tabs, ui::DataControl *bill, bool enabled);
