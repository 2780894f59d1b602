#pragma once
// Company and year configuration ("Configurazione"): the switch to another company or year
// while the program runs, the working date, and this program's company settings in the one
// row of `tbTConf` (decimals, search and cursor defaults, confirmation messages, document
// options, the main window's colour and the logo). Opened by the main window's "Configura"
// and by a click on the status-bar panel "SB2" (ApriConf), one at a time; not registered.
//
// A company switch is all or nothing: the new company's folders, working date and options
// are worked out apart, and the globals change only once the settings row of the company in
// use was written and every database the window needs of the new company opened; on any
// failure the company in use stays in force and the user is told (CompanySwitch.h).
//
// The tab " Agenzia, Tickets" belongs to the family's agency program: this program always
// hides it, and its controls stay unbound.

#include "core/DataAccess.h"
#include "core/windows/WorkWindow.h"
#include "platform/db/Recordset.h"
#include "ui_frmConf.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class PrincTesor;
struct CompanyFolders;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

// The form's controls:
//   SSTab1: "Generale", " Agenzia, Tickets"
//   DatAZ: the companies (DITTE.mdf)
//   DatConf: the settings row (CONTAB.mdf, tbTConf)
//   DatAnni: the company's years (ANNI.mdf)
//   DBCombo3: the company
//   MaskEdBox104: "DATA": the working date
//   Text2: "ESERCIZIO": ANNO of DatAnni
//   VScroll1: the year, first to last ANNO
//   MaskEdBox2: "Num. Decimali" (NUMDECD)
//   MaskEdBox4: "Num. Decimali Q.tà" (NUMDECQ)
//   MaskEdBox3: "Ricerca per ..." (FINDA)
//   MaskEdBox8: "Posiziona Cursore" (PRDFCOD)
//   MaskEdBox16: "Num. Integrativo"
//   MaskEdBox18: "Tecnologia 4.0"
//   MaskEdBox180: "Utilità (BOMs, ...)"
//   MaskEdBox36: "(E-Mail) Allarmi di produzione"
//   MaskEdBox17: "Costo Fisso (NC)"
//   MaskEdBox1: "Sistemazioni" (RITARDO at design time)
//   Check1: CALCOF → CalcOF
//   Check2: PREVCONS → PrevCons
//   Check9: MESSAGGI → Messaggi
//   Check7: → FrzRic
//   Check6: RICTAB → RicTab
//   Check5: unbound
//   Check4: "Logo" (BACKLOGO)
//   Command4: the background colour (BACKCOLOR)
//   Command5: the logo file (PATHLOGO)
//   Combo1: "Stato" (vocabulary 438)
//   Combo2: "Priorità" (25)
//   Combo3: "Previsto per ..." (440)
class frmConf : public WorkWindow, public Ui::frmConfForm
{
    Q_OBJECT
public:
    explicit frmConf(QWidget *parent = nullptr);
    ~frmConf() override;

    ui::CommandBar *ActiveBarPrc; // "Other", "ToDoList", "Stampa", "Info Tecniche", "Uscita"

    // Tab " Agenzia, Tickets".
    ui::CommandBar *ActiveBar21; // "Nuovo", "Modifica", "Elimina"

    // The events, public so that they can be driven as the user drives them.
    void Form_Activate();
    void DBCombo3_Click();
    void VScroll1_Change();
    void MaskEdBox104_GotFocus();
    void MaskEdBox104_Validate(bool &cancel);
    void MaskEdBox2_Validate(bool &cancel);
    void MaskEdBox4_Validate(bool &cancel);
    void MaskEdBox3_Validate(bool &cancel);
    void MaskEdBox8_Validate(bool &cancel);
    void MaskEdBox18_Validate(bool &cancel);
    void MaskEdBox180_Validate(bool &cancel);
    void MaskEdBox17_Validate(bool &cancel);
    void Command4_Click();
    void Command5_Click();
    void InfoTecniche();
    // Writes the settings row's pending edits (the query-unload).
    void QueryUnload();
    // The stored background colour (BACKCOLOR, when not null and not 0) on Command4.
    void showBackColour();

    // The technical information InfoTecniche shows, lines joined by CR LF.
    static QString technicalInformation();

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;
    bool event(QEvent *event) override;

private:
    void Form_Load();
    void checkClicked(QCheckBox *box, bool checked);
    void validateRange(ui::MaskEdBox *box, bool &cancel);
    // The working date and what follows it: AnnoTab and the list of the company's years.
    void setWorkingDate(const QString &date);
    void showWorkingDateInStatusBar();
    void openToDoList();
    void openOther();
    // Moves the years to the record of `year`, or to the nearest one beyond it in the
    // direction of the move; the scroll bar shows the year reached.
    void moveToYear(int year, bool upwards);
    // Range and value of the scroll bar set by the program (no change event).
    void setYearRange();
    void setScrollValue(int value);
    int displayedYear() const;
    void rebind(ui::DataControl *control, const QString &connectionString, const QString &statement,
                const db::RecordsetPtr &recordset);
    // The switch into the folders `target`, from closing the company in use to loading the
    // new one's options: false (with the company in use whole again) when anything failed.
    bool switchTo(const CompanyFolders &target, const QString &name, QString &step, QString &problem,
                  int &connectionState, ConnectionPtr &optionsConnection, db::RecordsetPtr &options,
                  db::RecordsetPtr &options1);
    PrincTesor *mainWindow() const;

    bool settingScroll_ = false;
    // A switch of company or year is running: activations in between change nothing.
    bool busy_ = false;
    QMdiSubWindow *watchedFrame_ = nullptr;
};
