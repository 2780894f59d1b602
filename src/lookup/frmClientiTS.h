#pragma once
// The customers' loyalty cards ("Tessere Cliente", tbTess of CLIENTI): per card its number,
// issue date and validity, the promotion attached to it and the customer's points
// (previous, total, used; the available points are previous + total - used and are not
// stored). A list tab and a card tab; the card is edited under its record lock.
//
// Opened only through SettaTessere by a host that passes a customer's record (the cards of
// that customer), a document header (mode 1: pick a card valid on the working date for the
// document) or nothing (every card). While open the window is registered as "Duecentotre".

#include "lookup/ListDetailDialog.h"

#include <QVariant>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmClientiTS : public ListDetailDialog
{
    Q_OBJECT
public:
    explicit frmClientiTS(QWidget *parent = nullptr);

    static const QString pickTag; // "Seleziona Tessera Cliente"

    QString StrAdo0;    // the list's field list
    bool OnOff = false; // true when the window is read-only

    ui::CommandBar *ActiveBar31; // "Nuovo", "Cancella", "Scarica", "Stampa", "Uscita"
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    ui::MaskEdBox *MaskEdBox9;  // search by card number
    ui::MaskEdBox *MaskEdBox13; // search by name
    ui::MaskEdBox *MaskEdBox1;  // NUMTESS
    ui::MaskEdBox *Text1;       // SQZ
    ui::MaskEdBox *Text2;       // CODPROM
    ui::MaskEdBox *MaskEdBox2;  // DATA
    ui::MaskEdBox *MaskEdBox3;  // DATADAL
    ui::MaskEdBox *MaskEdBox4;  // DATAAL
    ui::MaskEdBox *MaskEdBox6;  // DESCRIZION
    QRadioButton *Option1;      // "Promozione a Punti"
    QRadioButton *Option2;      // "Sconti su Merce"
    QRadioButton *Option3;      // "Altro ..."
    ui::MaskEdBox *MaskEdBox7;  // PUNTITOT
    ui::MaskEdBox *MaskEdBox8;  // PUNTICON
    ui::MaskEdBox *MaskEdBox10; // CONTRIB
    ui::MaskEdBox *MaskEdBox11; // ASSNPUNTI
    ui::MaskEdBox *MaskEdBox12; // ASSNPUNTIOGN
    QGroupBox *Frame1;          // " Situazione Punti Cliente "
    ui::MaskEdBox *MaskEdBox14; // TOTPUNTIPR
    ui::MaskEdBox *MaskEdBox66; // TOTPUNTI
    ui::MaskEdBox *MaskEdBox5;  // TOTPUNTIUT
    QLineEdit *Text3;           // available points
    QLabel *Label6;             // "Punti Totali"
    QPushButton *Command1;      // "Legend"

    // The customer whose cards are listed (from the host's record): new cards are his.
    void setCustomer(const QVariant &code, const QString &name);

    // "Nuovo", F2 and the grid's double-click in picking mode.
    void NuovaTessera();
    // "Cancella": a card used by a receipt of the working year stays (message 47).
    void CancTessera();
    // "Scarica": a range of cards by their numbers (SQZ).
    void Scarica();
    // "Stampa": the print choice on the list tab, the window's image on the card tab.
    void Stampa();
    // The list search on a search box.
    void ElabMask913(ui::MaskEdBox *box);
    // The promotion type chosen (0, 1 or 2) into the card, as an unsaved edit.
    void OptionClick(int type);
    // The used points typed: above previous + total they are refused (message 223).
    void MaskEdBox5_Change();

    void ActiveBar31_ToolClick(ui::Tool *tool);

protected:
    void detailEntered() override;
    void listShown() override;
    void gridDoubleClicked() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAvailablePoints();
    bool cardValidOnWorkingDate() const;

    QVariant customerCode_;
    QString customerName_;
};

// Opens the cards in `window` and returns when it is closed. Mode 1 picks a card for the
// document header `record` (fields CODICE_CF and NUMTESS): the chosen card's number goes
// into the header, and, when the header has no customer, the card's customer too. Other
// modes list the cards of the customer `record` (field CODICE), or every card without a
// record. `editable` false makes the window read-only.
void SettaTessere(frmClientiTS &window, int mode, const db::RecordsetPtr &record, bool editable);
