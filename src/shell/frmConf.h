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
#include "core/WorkWindow.h"
#include "platform/db/Recordset.h"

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
namespace Ui
{
class frmConfForm;
}
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmConf : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmConf(QWidget *parent = nullptr);
    ~frmConf() override;

    ui::CommandBar *ActiveBarPrc; // "Other", "ToDoList", "Stampa", "Info Tecniche", "Uscita"
    QTabWidget *SSTab1;           // "Generale", " Agenzia, Tickets"
    ui::DataControl *DatAZ;       // the companies (DITTE.mdf)
    ui::DataControl *DatConf;     // the settings row (CONTAB.mdf, tbTConf)
    ui::DataControl *DatAnni;     // the company's years (ANNI.mdf)
    ui::DataCombo *DBCombo3;      // the company
    ui::MaskEdBox *MaskEdBox104;  // "DATA": the working date
    ui::MaskEdBox *Text2;         // "ESERCIZIO": ANNO of DatAnni
    QScrollBar *VScroll1;         // the year, first to last ANNO
    ui::MaskEdBox *MaskEdBox2;    // "Num. Decimali" (NUMDECD)
    ui::MaskEdBox *MaskEdBox4;    // "Num. Decimali Q.tà" (NUMDECQ)
    ui::MaskEdBox *MaskEdBox3;    // "Ricerca per ..." (FINDA)
    ui::MaskEdBox *MaskEdBox8;    // "Posiziona Cursore" (PRDFCOD)
    ui::MaskEdBox *MaskEdBox16;   // "Num. Integrativo"
    ui::MaskEdBox *MaskEdBox18;   // "Tecnologia 4.0"
    ui::MaskEdBox *MaskEdBox180;  // "Utilità (BOMs, ...)"
    ui::MaskEdBox *MaskEdBox36;   // "(E-Mail) Allarmi di produzione"
    ui::MaskEdBox *MaskEdBox17;   // "Costo Fisso (NC)"
    ui::MaskEdBox *MaskEdBox1;    // "Sistemazioni" (RITARDO at design time)
    QLabel *Label10;
    QLabel *Label1;
    QCheckBox *Check1;     // CALCOF → CalcOF
    QCheckBox *Check2;     // PREVCONS → PrevCons
    QCheckBox *Check9;     // MESSAGGI → Messaggi
    QCheckBox *Check7;     // → FrzRic
    QCheckBox *Check6;     // RICTAB → RicTab
    QCheckBox *Check5;     // unbound
    QCheckBox *Check4;     // "Logo" (BACKLOGO)
    QPushButton *Command4; // the background colour (BACKCOLOR)
    QPushButton *Command5; // the logo file (PATHLOGO)

    // Tab " Agenzia, Tickets".
    QComboBox *Combo1; // "Stato" (vocabulary 438)
    QComboBox *Combo2; // "Priorità" (25)
    QComboBox *Combo3; // "Previsto per ..." (440)
    ui::MaskEdBox *MaskEdBox20;
    QPushButton *Command3;
    ui::DataControl *DatTck;
    ui::DataControl *DatMail;
    ui::DataGrid *GridMail;
    ui::CommandBar *ActiveBar21; // "Nuovo", "Modifica", "Elimina"
    QLineEdit *Text1;
    QRadioButton *Option1;
    QRadioButton *Option2;
    ui::MaskEdBox *MaskEdBox12;
    ui::MaskEdBox *MaskEdBox13;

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

    Ui::frmConfForm *form_;
    bool settingScroll_ = false;
    // A switch of company or year is running: activations in between change nothing.
    bool busy_ = false;
    QMdiSubWindow *watchedFrame_ = nullptr;
};
