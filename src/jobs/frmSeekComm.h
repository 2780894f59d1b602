#pragma once
// The open jobs of a year, "Elenco Commesse (con Rif. Prodotto ...)": a modal picker for a
// window that refers to a job. Its caller code `vrf` tells the two kinds of caller apart:
//   - a caller that wants a whole job with a quantity: confirming hides the window and the
//     caller reads the chosen job (DatCom), the quantity (MaskEdBox1) and the option chosen;
//   - a work-centre caller ("2021"): the list below shows the open processing lines of the
//     chosen job at the centre (GridComm.Tag), and confirming copies the current line into
//     the caller's lines (DatMovv, whose Tag holds the caller's document number), staying
//     open for further lines.
// RifCommesse opens it for a document that refers to a job.

#include "lookup/KeyPreviewDialog.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <functional>

class QGroupBox;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekComm : public KeyPreviewDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit frmSeekComm(QWidget *parent = nullptr);
    ~frmSeekComm() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // Set by the opener: the caller code, the column lists of the jobs and lines statements.
    QString vrf;
    QString StrAdo0;
    QString StrAdo1;

    // Band "Principale": "Anno" (year list), "ALL", "Conferma", "Uscita".
    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatCom; // the open jobs
    ui::DataGrid *GridCom;
    ui::DataControl *DatComm;  // the current job's lines at the work centre (caller "2021")
    ui::DataGrid *GridComm;    // its Tag: the work centre
    ui::DataControl *DatMovv;  // hidden: the caller's lines; its Tag the caller's document number
    QGroupBox *Frame1;         // " Lavorazioni e Quantità "
    QRadioButton *Option1;     // "Da Commessa"
    QRadioButton *Option2;     // "Da Distinta"
    ui::MaskEdBox *MaskEdBox1; // the quantity
    ui::MaskEdBox *MaskEdBox2; // search by description
    ui::MaskEdBox *MaskEdBox3; // search by job number

    // The two-digit year of the list (the band's Tag).
    QString year() const;
    void setYear(const QString &yy);

    // The list searched by the box's text at the beginning of `column`.
    void VerSql(ui::MaskEdBox *box, const QString &column);
    void Conferma();
    void ActiveBar21_ToolClick(ui::Tool *tool);
    void ActiveBar21_ComboSelChange(ui::Tool *tool);
    void DatCom_MoveComplete(int reason);

    // How the modal show runs (tests drive the window instead); the default shows it modally.
    static void setModalRunner(std::function<void(frmSeekComm &)> runner);
    void showModal();

protected:
    void confirmByKey() override { Conferma(); }
    void leaveByKey() override;

private:
    void searchBoxChanged(ui::MaskEdBox *box, const QString &column);
    void searchBoxLeft(ui::MaskEdBox *box, const QString &column);
    void openJobs(const QString &statement, const QVariantList &params = {});

    QString tag_;
    QString year_; // the two-digit year of the list in use
    QString appliedYear_;
};

// The job picker of a document that refers to a job: the open jobs of the year chosen in the
// picker's list; confirmed, the job's number and year go to the caller window's TextRifCom
// and TextRifComAnn, or with caller code "2003" to the caller recordset's RIFCOMM and
// RIFCOMMANN.
void RifCommesse(frmSeekComm &picker, const QString &callerCode, QWidget *callerWindow, db::Recordset *callerRecordset);
