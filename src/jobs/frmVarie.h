#pragma once
// "Elenco ...": the picker over one of two small lists of COMMESSE, chosen by its `Tag`: the
// job list codes tbVarie ("Elenco ...", with a code, a description and ten technical values)
// or the serial numbers tbMatricole ("Matricole, ..."). The list is searched by code or by
// description; "Conferma" (or F2) hides the window on the chosen row, which its opener takes;
// "Uscita" and Esc leave without a choice. The detail tab edits one row under its record lock;
// "Nuovo" (F4) adds a row, "Note" opens the row's notes and "Stampa" (F8) prints the list
// ("CommElenc.rpt") or, on the detail, the window. The openers of the job window use it as a
// picker: the detail hidden and the edit tools off.

#include "lookup/ListDetailDialog.h"

#include <QString>
#include <functional>

class frmComm;
class frmCommVR;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmVarie : public ListDetailDialog
{
    Q_OBJECT
public:
    explicit frmVarie(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataGrid *GridMov;
    ui::DataControl *DatMov;
    ui::MaskEdBox *MaskEdBox20; // search by code
    ui::MaskEdBox *MaskEdBox1;  // search by description
    // The detail: the code, the description (the serial's note) and the ten technical values
    // (MaskEdBox4 … MaskEdBox13; the serial, manual and schemes in 4, 7, 9 and 12).
    ui::MaskEdBox *MaskEdBox2;
    ui::MaskEdBox *MaskEdBox3;
    ui::MaskEdBox *technical[10];

    QString StrAdo0; // the list's field list
    QString SqlFAD0; // the list's statement

    // The window's mode, "Elenco ..." (the list codes) or "Matricole, ..." (the serial numbers),
    // kept apart from `Tag`, which the unload clears.
    bool serials() const { return mode_ == QLatin1String("Matricole, ..."); }
    // The serial numbers' mode: the table, its key and its detail boxes.
    void setSerialsMode();
    // The list searched by a box (1 code, 2 description); the typed text is a bound value.
    void VerSql(int kind);
    // "Conferma": without a current row message 5, else the window hides with the choice.
    void Conferma();
    // "Elimina": a list code used by a job of the working year is refused with message 47;
    // otherwise the row goes after message 3.
    void VerifCancVarie();
    // The technical values' captions of tbVarieCnf as the grid's column titles.
    void ElabCampi();
    // "Nuovo" (F4): a row coded with the company's new-record code, opened on the detail.
    void NuovoRecord();
    // "Note": the row's notes, editable on the detail (the row is held), shown on the list.
    void Note();
    // "Stampa" (F8): on the detail the window's image after message 118; on the list the
    // report "CommElenc.rpt" titled with the window's caption.
    void Stampa();
    bool confirmed() const { return confirmed_; }
    ui::Tool &tool(const QString &name);

    // Test hook: in place of the modal loop, the openers hand the window to the runner.
    static void setModalRunner(std::function<void(frmVarie &)> runner);
    void runModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void detailEntered() override;
    void listShown() override;

private:
    void onTool(ui::Tool *tool);
    bool confirmed_ = false;
    QString mode_ = QStringLiteral("Elenco ...");
};

// The job window's lists button: the list codes; the chosen row's CODDES and DESCRIZIONE go
// into the job's header.
void ApriElencoComm(frmVarie &window, frmComm &jobs);
// The serial-number button of the miscellaneous data window (mode 2): the chosen row's
// MATRICOLA, MANUALE, SCHEMA1 and SCHEMA2 go into the job's header.
void RifMatricole(frmVarie &window, frmCommVR &caller, const QString &caption, int mode);
// The lists button of the job search (mode 1): the chosen trimmed CODDES goes into the caller's
// `target` box; mode 2 writes it into the CODDES column of the caller's current line.
void RifElenco(frmVarie &window, ui::MaskEdBox *target, ui::DataControl *lines, int mode);
