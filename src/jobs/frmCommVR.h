#pragma once
// "Varie": the modal companion of the job window that shows and edits the secondary fields of
// the current job or quote (approvals, call type, serial number and manual, ISO codes,
// operator, planned delivery and processing dates, launch and document references, ticket
// reference, notes). Its boxes are bound to the job window's own header recordset, so its
// changes are the job window's. A new planned delivery date can be carried over to the job's
// open lines; the serial number can be copied into the serial-number list.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class frmComm;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCommVR : public QDialog
{
    Q_OBJECT
public:
    explicit frmCommVR(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31;
    QCheckBox *Check8, *Check7, *Check5; // approvals: commercial, management, production
    ui::DataCombo *DBCombo5;             // call type
    ui::MaskEdBox *MaskEdBox27, *MaskEdBox28, *MaskEdBox22, *MaskEdBox25, *MaskEdBox1, *MaskEdBox8, *MaskEdBox23,
        *MaskEdBox93, *MaskEdBox16, *MaskEdBox18, *MaskEdBox2, *MaskEdBox41, *MaskTickk, *MaskEdBox12;
    QLabel *Label93, *Label16; // "Inizio Lavori", "Fine Lavori"
    QPushButton *Command8, *Command1, *Command2;
    QLabel *Image1;
    ui::DataControl *DatMov;  // the job window's header
    ui::DataControl *DatMovv; // the job window's lines
    ui::DataControl *DatTC;   // the call types

    // The job window's table of lines, for the carry-over of the planned date.
    QString linesTable;
    QString linesConnectionString;

    // "Uscita": hides the window.
    void Uscita();
    // `Command1`: the job's serial number into the serial-number list.
    void CopiaMatricola();
    // The planned delivery date left changed: checked, and carried over to the open lines.
    bool ValidaConsegna();

    // Test hook: in place of the modal loop, ApriTipoCh shows the window and hands it to the
    // runner. Empty: the loop.
    static void setModalRunner(std::function<void(frmCommVR &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTool(ui::Tool *tool);
    void markChanged();
    QString consegna_; // the planned date as the window last knew it
    friend bool ApriTipoCh(frmCommVR &, frmComm &, const QString &, bool);
};

// Opens the window on the job window's current job (caller code "3000") or quote ("3001"),
// editable or not by `editable`, modally; a change that asks for the totals to be recomputed
// ticks the job window's "Ricalcolo Mov.to". False when the call types cannot be read (the
// window is not shown).
bool ApriTipoCh(frmCommVR &window, frmComm &jobs, const QString &caller, bool editable);
