#pragma once
// The processing of a picking-list row ("Dettaglio riga ... Lavorazione (Lista Prelievo)"): the
// row passes through up to four work centres; for the chosen centre the user adds or takes
// away a time, whose cost at the centre's rate is worked out, and the additions of each centre
// wait in the window (its frame red) until "Conferma" adds them to the row's consumed time and
// cost per centre and, on request, to the job's processing line of that centre. The window's
// DatMovv shows the host's rows recordset; the host sets the year box's caption to the job's
// year and shows it modally.

#include "documents/rowwindows/RowWindowSupport.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QPushButton;
namespace db
{
class Connection;
}
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmDetRigLvLst : public QDialog
{
    Q_OBJECT
public:
    explicit frmDetRigLvLst(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc; // "Modifica Campi" (a toggle), "Conferma", "Uscita"
    ui::DataControl *DatMovv;     // the host's rows, with their record counter
    ui::DataControl *DatCC;       // the chosen centre (tbCC)
    // Per centre (index 0 for the first): its frame, option, code, initial time and cost, the
    // time and cost added while the window is open, its description and its look-up button.
    std::array<QGroupBox *, 4> Frame;
    std::array<QRadioButton *, 4> Option;
    std::array<ui::MaskEdBox *, 4> Code, Time, Cost, AddedTime, AddedCost;
    std::array<QLabel *, 4> Description;
    std::array<QPushButton *, 4> CmdCentro;
    QRadioButton *OptPiu, *OptMeno;
    ui::MaskEdBox *MaskValore; // the value to book
    QPushButton *CmdBook;
    QCheckBox *CheckAnno;                      // the job's year (its caption); ticked once something was booked
    QCheckBox *CheckAggiorna;                  // "Aggiorna anche lavorazioni presenti nel corpo commessa"
    ui::MaskEdBox *MaskRifComm, *MaskRicarico; // RIFCOMM, SCON_RICAR

    ui::Tool &tool(const QString &name);

    // The current row: the centres it has, the first chosen, nothing added.
    void DisMask();
    // Centre `n` (1 to 4) chosen: its frame alone enabled, its description and rate read.
    void chooseCentre(int n);
    // The description and the rate of the chosen centre.
    void ElabCentri();
    // The look-up of centre `n`.
    void ElabCentt(int n);
    // The value booked on the chosen centre, "+" or "-".
    void book();
    // "Conferma" (F2): the additions written into the row and, on request, into the job.
    void confirm();
    // The additions of centre `n` into the row and, with `job` (open on COMMESSE), into the
    // job's processing line of that centre.
    void ElabLav(int n, db::Connection *job);
    // A centre has bookings waiting (its frame red).
    bool booked(int n) const { return booked_[n - 1]; }

    // Opened from a read-only list: nothing can be booked, edited or confirmed.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }

    static void setModalRunner(std::function<void(frmDetRigLvLst &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The window's activation translates it again (the texts of group 2).
    void showEvent(QShowEvent *event) override;

private:
    int chosenCentre() const;
    // "Modifica Campi": the row's boxes (all but the value) editable and the rows held still,
    // or the reverse.
    void setFieldsEditable(bool editable);
    void markBooked(int n, bool on);
    std::array<bool, 4> booked_{};
    bool readOnly_ = false;
};
