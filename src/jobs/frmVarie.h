#pragma once
// "Elenco ...": the picker over one of two small lists of COMMESSE, chosen by its `Tag`: the
// job list codes tbVarie ("Elenco ...", with a code, a description and ten technical values)
// or the serial numbers tbMatricole ("Matricole, ..."). The list is searched by code or by
// description; "Conferma" (or F2) hides the window on the chosen row, which its opener takes;
// "Uscita" and Esc leave without a choice.

#include <QDialog>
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

class frmVarie : public QDialog
{
    Q_OBJECT
public:
    explicit frmVarie(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    ui::DataGrid *GridMov;
    ui::DataControl *DatMov;
    ui::MaskEdBox *MaskEdBox20; // search by code
    ui::MaskEdBox *MaskEdBox1;  // search by description

    QString Tag;     // "Elenco ..." or "Matricole, ..."
    QString StrAdo0; // the list's field list

    bool serials() const { return Tag == QLatin1String("Matricole, ..."); }
    // The list searched by a box (1 code, 2 description); the typed text is a bound value.
    void VerSql(int kind);
    // "Conferma": without a current row message 5, else the window hides with the choice.
    void Conferma();
    // "Elimina": a list code used by a job of the working year is refused with message 47;
    // otherwise the row goes after message 3.
    void VerifCancVarie();
    // The technical values' captions of tbVarieCnf as the grid's column titles.
    void ElabCampi();
    bool confirmed() const { return confirmed_; }
    ui::Tool &tool(const QString &name);

    // Test hook: in place of the modal loop, the openers hand the window to the runner.
    static void setModalRunner(std::function<void(frmVarie &)> runner);
    void runModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTool(ui::Tool *tool);
    bool confirmed_ = false;
};

// The job window's lists button: the list codes; the chosen row's CODDES and DESCRIZIONE go
// into the job's header.
void ApriElencoComm(frmVarie &window, frmComm &jobs);
// The serial-number button of the miscellaneous data window (mode 2): the chosen row's
// MATRICOLA, MANUALE, SCHEMA1 and SCHEMA2 go into the job's header.
void RifMatricole(frmVarie &window, frmCommVR &caller, const QString &caption, int mode);
