#pragma once
// The variants of a document's or job's rows ("Dettaglio riga ... (Varianti)"): the host's
// own rows in a grid with the row code and the nine variant values VX1 … VX9, captioned for
// the current row with the names of the variants of its article (the article's own list in
// ARTICOLI, or the general list in VARIE when the article's VARVAR says so). A typed value
// that is no number puts the old value back; a typed value ends the caption with "+++".

#include "documents/rowwindows/RowWindowSupport.h"

class QLabel;
class QLineEdit;
namespace ui
{
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmDetRigVxx : public QDialog
{
    Q_OBJECT
public:
    explicit frmDetRigVxx(QWidget *parent = nullptr);

    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;
    ui::DataControl *DatArt;
    ui::DataControl *DatVarAna;
    ui::DataControl *DatVarArt;
    ui::MaskEdBox *MaskVar;  // VAR
    ui::MaskEdBox *MaskVar1; // VAR1
    QLineEdit *vrf;

    // The variant columns captioned for the current row.
    void DisMask();
    bool changed() const;
    void leave();

    static void setModalRunner(std::function<void(frmDetRigVxx &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool rowWriteTried_ = false; // a typed cell's update has tried to write the row
};

// Prepares the variants window on the host's rows and shows it; true when a value was typed.
// A fulfilled document (its header's RUNDOC) opens read-only, except for the caller codes
// "15", "60", "400", "402", "2000" to "2003".
bool SettaDetRigVxx(frmDetRigVxx &window, QWidget *host, const QString &callerCode, ui::DataControl *header,
                    ui::DataControl *rows, bool &editable);
