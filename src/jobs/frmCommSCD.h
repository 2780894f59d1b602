#pragma once
// The payment schedule of a job ("Scadenzario Pagamenti"), shown modally by the jobs window's
// "Scadenzario" (frmComm::VisScadenzario): the instalments of the current job in
// tbComSosp<yy> (DatSosp, GridSosp), the job's header being the jobs window's own recordset
// (DatMov). On an editable job "Nuovo" adds an instalment from the job, "Cancella" deletes the
// current one, "Calcola" brings the job's totals up to date and recomputes the whole schedule
// from the job's payment term (jobs/engine/JobSchedule), and the grid's amounts, dates and
// texts can be typed; the button of the kind column turns the kind letter V → A → N → R → V.
// "Stampa" is disabled.

#include <QDialog>
#include <functional>

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

// The grid's columns.
namespace commSCDColumn
{
enum : int {
    kind = 0,
    number = 1,
    suffix = 2,
    date = 3,
    type = 4,
    due = 5,
    mark = 6,
    amount = 7,
    instalment = 8,
    currencyName = 9,
    currencyAmount = 10,
    advance = 11,
    allowance = 12,
    balance = 13,
    note = 14
};
}

class frmCommSCD : public QDialog
{
    Q_OBJECT
public:
    explicit frmCommSCD(QWidget *parent = nullptr);

    // Tools by number: 0 "Stampa", 1 "Uscita", 2 "Nuovo", 3 "Cancella", 4 "Calcola".
    ui::CommandBar *ActiveBar31;
    ui::DataControl *DatMov;  // the jobs window's header recordset
    ui::DataControl *DatSosp; // the job's instalments
    ui::DataGrid *GridSosp;   // Tag: the two-digit year

    // The tools 2 to 4 and the grid's updates follow whether the job may be edited.
    void setEditable(bool editable);
    // What brings the job's totals up to date before "Calcola" splits them (the opener's
    // routine); false when they could not be, and the schedule is then left as it is.
    void setJobTotals(std::function<bool()> jobTotals) { jobTotals_ = std::move(jobTotals); }

    // "Calcola": the schedule from the job's payment term.
    void CalcScadComm();
    // "Nuovo": an instalment of the job, to be typed in the grid.
    void NuovaRataComm();
    // "Cancella": the current instalment.
    void CancellaRata();
    // The kind column's button.
    void GridSosp_ButtonClick(int column);
    // The checks of a typed cell, before and after it is written.
    void GridSosp_BeforeColUpdate(int column, bool &cancel);
    void GridSosp_AfterColUpdate(int column);

    // Shown modally until hidden; tests replace the modal loop by a runner that works the
    // window while it shows (an empty function puts the loop back).
    void showModal();
    static void setModalRunner(std::function<void(frmCommSCD &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ActiveBar31_ToolClick(ui::Tool *tool);
    bool hasCurrentInstalment() const;
    QString yy() const;

    std::function<bool()> jobTotals_;
};
