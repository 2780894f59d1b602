#pragma once
// "Calcolo valori medi lavorazioni": the processing quantities of a production quote estimated
// from past jobs that made the same product. "Estrae Comm." lists the jobs of a range of years,
// one row per job, with the quantity each work centre of the quote spent on it and the job's
// average and miscellaneous costs; the user removes the rows that do not fit; "Conferma" (F2)
// writes the column averages into the quote's processing lines of the same work centres and
// the cost averages into the quote's header, and asks for the totals to be recomputed.

#include "jobs/engine/ProcessingAverages.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class frmComm;
namespace ui
{
class CommandBar;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlComm1 : public QDialog
{
    Q_OBJECT
public:
    // The work-centre columns come from the quote's lines.
    explicit frmSqlComm1(frmComm &quote);
    ~frmSqlComm1() override;

    ui::CommandBar *ActiveBar21;
    QTableWidget *Flex1;
    QComboBox *Combo3; // "Stato"
    QComboBox *Combo5; // "C/NC"
    QComboBox *Combo1; // from year
    QComboBox *Combo2; // to year
    QLineEdit *Text2;  // the customer's code
    QPushButton *Command2;
    ui::MaskEdBox *MaskEdBox1; // the product code's beginning

    bool RicarScon = false;
    QList<AverageCentre> centres;
    QList<AverageJobRow> rows; // the jobs listed, as the grid shows them

    ui::Tool &tool(const QString &name);
    // "Estrae Comm.": the jobs of the years chosen; a "from" year later than the "to" year is
    // refused with message 269.
    void CalcMedieLav();
    // "Cancella" (or a double-click): the current job row goes after message 3.
    void Cancella();
    // "Doc. Alleg.": the attached documents of the current row's job.
    void DocAlleg();
    // "Conferma" (F2): message 145 without rows; after message 683 the averages go into the
    // quote; the window hides when all was written.
    void ConfMedieLav();
    bool confirmed() const { return confirmed_; }

    // Test hook: in place of the modal loop, the window is handed to the runner.
    static void setModalRunner(std::function<void(frmSqlComm1 &)> runner);
    void runModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTool(ui::Tool *tool);
    void showRows();
    frmComm &quote_;
    bool confirmed_ = false;
};

// The quote window's "Calcola Medie": message 672 without a product, 673 when the quote has no
// processing lines; otherwise the averages window for the quote's product, its extraction
// tools shown when `enabled`.
void CalcolaMedie(frmComm &quote, bool enabled);
