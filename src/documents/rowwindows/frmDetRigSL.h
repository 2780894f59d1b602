#pragma once
// The row state ("Dettaglio riga") of a document row of the family's windows: the number and
// date of the delivery note that carried the row, and the row's processing state. The window
// owns no data: its DatMovv shows the host's own rows recordset, so an edit lands in the
// host's current row; a pending edit is written on the way out. `SettaStatoLav` binds the
// boxes by the host's caller code and the editable flag, shows it modally and unloads it.

#include "documents/rowwindows/RowWindowSupport.h"

class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmDetRigSL : public RowWindow
{
    Q_OBJECT
public:
    explicit frmDetRigSL(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Stampa", "Uscita"
    ui::DataControl *DatMovv;     // the host's rows
    QLineEdit *vrf;               // caller code
    QLabel *Label6;               // "N° D.D.T."
    QLabel *Label7;               // "Data D.D.T."
    QLabel *Label8;               // "Stato Lav."
    ui::MaskEdBox *MaskEdBox6;    // the delivery note's number (DDT_NUMDOC)
    ui::MaskEdBox *MaskEdBox7;    // the delivery note's date (DDT_DATA)
    ui::MaskEdBox *MaskEdBox8;    // the processing state (STATOLAV)

    // Writes a pending edit of the row and hides the window.
    void leave() override;

    static void setModalRunner(std::function<void(frmDetRigSL &)> runner);
    void showModal();
};

// SettaStatoLav: the host's rows (`rows`, standing on the row: its Tag the record number) and
// grid (GridMovv). Callers "10", "33" and "38" bind the delivery note's number and date, "6" and
// "7" the processing state, each enabled as `editable` says; any other caller binds nothing.
// Without a current row message 5 and nothing opens. The host's grid gets the focus back.
void SettaStatoLav(frmDetRigSL &window, QWidget *host, const QString &callerCode, ui::DataControl *rows, bool editable);
