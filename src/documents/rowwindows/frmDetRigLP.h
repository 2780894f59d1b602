#pragma once
// A row of a picking list ("Dettaglio riga (Lista Prelievo)"): a material line of a job's bill
// with its drawing, position, pieces, dimensions and specific weight, the warehouse article it
// is drawn from, its supplier and prices. The window owns no data: its DatMovv shows the host's
// own rows recordset and DatMov its header, so an edit lands in the host's current row. The
// host is the picking-list window (registered as "Tremiladue", caller code "3002"); it binds
// the window and shows it modally.
//
// The quantity follows the dimensions: A × B × C, times the specific weight over the volume
// unit of the host's "UM" tool, times the pieces; the total is the unit price times the
// quantity.

#include "documents/rowwindows/RowWindowSupport.h"

#include <QHash>

class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmDetRigLP : public RowWindow
{
    Q_OBJECT
public:
    explicit frmDetRigLP(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Stampa", "Uscita"
    ui::DataControl *DatMovv;     // the host's rows
    ui::DataControl *DatMov;      // the host's header
    QPushButton *CmdDisegno;      // "Selezione Tavola-Disegno ..."
    QPushButton *CmdArticolo;     // "Selezione Codice Articolo di Magazzino ..."
    QPushButton *CmdCancella;     // clears the article reference
    QPushButton *CmdTipologia;    // the list type look-up
    QPushButton *CmdFornitore;    // "Elenco Fornitori dell'Articolo ..."
    // The article picker's hand-back (code, description, number, minimum stock), hidden.
    QLineEdit *Text1, *Text2, *Text3, *Text4;

    // The row's box of a column (CODICE1, POSIZIONE, PEZZI, CODICE, NOTE, DESCRIZION, NOTE1,
    // DISEGNATORE, AX, BX, CX, PESOSP, QUANTITA, UNITA_MIS1, POSIZIONE1, QUANTITA1, CODICE_TLP,
    // CODICE_CF, PREZZ_ACQU, PREZZ_VEND).
    ui::MaskEdBox *box(const QString &field) const { return boxes_.value(field); }

    // Mode 0: the quantity from the dimensions, then the total; mode 1: the total alone.
    void CalcTotQta(int mode);
    // The article button: a warehouse article into the row, with its preferred supplier and
    // the first four work centres of its work cycle; the host's grid handler follows.
    void ElabCodd();
    // The drawing button: a file as the row's drawing (code, drive, path), or none.
    void Command7_Click();
    // The clear-article button: the row's article, supplier, prices and centres cleared.
    void clearArticle();
    // The supplier button: the article's suppliers; choosing the row's own again clears it.
    void supplierList();
    void leave() override;
    // Opened from a read-only list: every box read-only, no button, nothing written.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }

    static void setModalRunner(std::function<void(frmDetRigLP &)> runner);
    void showModal();

private:
    // The row is already ordered, processed or has booked time: question 688. False on No.
    bool mayChangeArticle();
    // The divisor of the volume by the host's unit of the dimensions.
    double volumeDivisor() const;
    QHash<QString, ui::MaskEdBox *> boxes_;
    bool readOnly_ = false;
};
