#pragma once
// "Scheda Prodotto": the product a job or quote describes. Most fields are the job window's
// own header fields (product code and description, notes, required quantity, schemes, costs,
// date, and for jobs the raw-material code, the CNC program file and its two parameters); the
// pieces per hour and the unit price live in the job's row of tbListaNote<yy>, created at the
// first opening. The sheet marks what it changed by " +++" in its caption, which asks the job
// window to recompute its totals.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class frmComm;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCommSP : public QDialog
{
    Q_OBJECT
public:
    explicit frmCommSP(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar31;
    ui::MaskEdBox *MaskEdBox24, *MaskEdBox26, *MaskEdBox1, *MaskEdBox2, *MaskEdBox22, *MaskEdBox25, *MaskEdBox29,
        *MaskEdBox30, *MaskEdBox92, *MaskEdBox14, *MaskEdBox66, *MaskEdBox3, *MaskEdBox4, *MaskEdBox5;
    QLineEdit *Text2; // the CNC program file
    QLineEdit *Text1; // the job window's year
    QLabel *Label5;   // pieces × unit price
    QPushButton *Command1, *Command10, *Command2, *Command3;
    ui::DataControl *DatMov, *DatMovv, *DatLista;
    QString callerCode;

    // Label5 := the notes row's pieces × its unit price ("#,###.#0").
    void ElabVeriff();
    // `Command2`: a CNC file under the technical folders; a cancelled dialog changes nothing.
    void SelCNC();
    bool changed() const;
    // The required quantity left at 0 becomes 1.
    void QtaProdMinima();
    // " +++" in the caption: the sheet changed the job.
    void markChanged();

    static void setModalRunner(std::function<void(frmCommSP &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void leave();
    void numberLeft(ui::MaskEdBox *box);
    friend void ApriListaNote(frmCommSP &, frmComm &, const QString &, const QString &, bool);
};

// Opens the sheet on the job window's current job ("3000") or quote ("3001") of the year text
// `year`, editable or not; afterwards a change ticks the job window's "Ricalcolo Mov.to".
void ApriListaNote(frmCommSP &sheet, frmComm &jobs, const QString &caller, const QString &year, bool editable);
