#pragma once
// The back-order of a job or quote line ("Back-Order"): the supplier order that covers the
// line (its RIFOF, an order of MOVIMENT's tbMovOF) with its supplier's name and address,
// beside the line's own purchasing references (supplier, delivery date, variants, notes,
// position, print flag, production sheet, produced quantity), which it edits in the host's
// own rows. Registered as "Tremilaventi" while open, so that the supplier search (caller
// code "3020") writes the chosen supplier into the line.

#include "documents/rowwindows/RowWindowSupport.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmDetRigBO : public RowWindow
{
    Q_OBJECT
public:
    explicit frmDetRigBO(QWidget *parent = nullptr);
    ~frmDetRigBO() override;

    ui::CommandBar *ActiveBar1; // "Stampa", "Uscita"
    ui::DataControl *DatMovv;   // the host's rows
    ui::DataControl *DatMov;    // the supplier order (tbMovOF)
    QLabel *Label1;             // "Codice ..."
    QLabel *Label2;             // "Descrizione ..."
    QLabel *LabelDescrRow;      // "Riga di descrizione ..."
    QPushButton *CmdFornitore;
    QGroupBox *Frame1;     // " Back-Order "
    QComboBox *Combo1;     // CNC
    QCheckBox *CheckEvaso; // RUNDOC
    QPlainTextEdit *TextFornitore;

    // The line's boxes by column (RIFOF, CODICE_CF, DATACONS, VAR, VAR1, NOTE, NOTE1,
    // POSIZIONE, TIPP, RIFSP, QTAARTLAV) and the order's (DATA, DATACONS, NUMERO, NUMEROBIS,
    // prefixed "OF.").
    ui::MaskEdBox *box(const QString &field) const { return boxes_.value(field); }

    // The order part for the current line: its supplier when the line names an order.
    void DisMask();
    void leave() override;

    static void setModalRunner(std::function<void(frmDetRigBO &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CmdFornitore_Click();
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Opens the back-order for the host's current line (nothing without one): caller code "3000"
// jobs or "3001" quotes; the line fields and the supplier button follow the editable flag.
void ApriMovOF(frmDetRigBO &window, const QString &callerCode, ui::DataControl *rows, ui::DataControl *header,
               bool editable);
