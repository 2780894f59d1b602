#pragma once
// "Dettaglio riga": one document row (an order row or a production row) with the bill of
// materials of its article. The user edits the variants of the bill's components, fills them
// from the stock lots or clears them, opens the stock situation of the article's components
// and prints the bill (materials or processing list).

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmScadOrd1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmScadOrd1(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31;
    ui::DataControl *DatSO;    // the document row
    ui::DataControl *DatDist;  // the article's bill
    ui::DataControl *DatDistt; // the bill's components (GridDistt)
    ui::DataControl *DatSL;    // the work states
    ui::DataGrid *GridDistt;
    ui::MaskEdBox *MaskEdBox1; // the delivery date (DATACONS)
    ui::MaskEdBox *MaskEdBox2; // the row's date
    ui::MaskEdBox *MaskEdBox7; // the row's quantity
    ui::DataCombo *DBCombo2;   // the work state (STATOLAV)
    QLabel *Label14;           // "Stato Lav.": shown for production rows
    QLineEdit *Text1, *Text2, *Text4, *Text5;
    QLineEdit *RifDep; // the warehouse reference (hidden)
    QLabel *LabelPrice, *LabelDelivered, *LabelTotal;

    // The row's boxes by field (NUMERO, NUMERO_DOC, NOMIN_CF, CODICE_CF, CODICE, DESCRIZION,
    // UNITA_MIS1, VAR, VAR1, CODDS, CODDSSP, CODDSVR).
    ui::MaskEdBox *box(const QString &field) const { return boxes_.value(field); }

    // The row changed: its boxes by the row mode, then the bill and its components.
    void DatSO_MoveComplete();
    // "Stampa": the print choice of the bill.
    void printChoice();

    static void setModalRunner(std::function<void(frmScadOrd1 &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toolClick(const QString &name);
    void beforeColUpdate(int column, const QVariant &oldValue, bool &cancel);
    QVariant billNumber() const;
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Opens the window on the order row `orderRow`: `lines` the caller's lines data control (null
// on a job line, where the row's date, quantities and work state stay read-only and the
// order references show), the warehouse reference, and whether the components' variants may
// be edited.
void DetDistComm(frmScadOrd1 &window, const db::RecordsetPtr &orderRow, ui::DataControl *lines,
                 const QString &warehouse, bool editable);
