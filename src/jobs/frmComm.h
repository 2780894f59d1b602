#pragma once
// Jobs and production quotes ("Gestione Commesse", registry keys "Tremila" for jobs and
// "Tremilauno" for quotes): the job headers of one year in `tbCom<yy>` (`tbPrv<yy>`) with
// their lines in `tbComm<yy>` (`tbPrvv<yy>`), in the company database COMMESSE. Opened by
// ApriGestComm.
//
// The list tab "Elenco" lists the jobs of the year chosen in the toolbar's "Anno" (the 26
// newest, newest first, with the option Accesso), searched by number, description, ticket or
// customer (the list is read again) and by list code or suffix (the loaded list is
// positioned), and filtered by the toolbar's "Gruppo", "Stato" and "Visto". The card tab
// "Scheda" shows the current job and its lines, filtered by kind and sorted as its options
// say. `TBCom`, `TBComm` and `TBDocc` follow the year at once, so that every companion opened
// afterwards works on the tables of the chosen year.
//
// The card reads the job's header alone, without a lock ("Scheda (doppio-click)"); a
// double-click on a tab strip locks it for editing ("Scheda"): the header row is held by the
// window's own connection in a transaction until the card is left or the window closes,
// when the pending edit is written, committed and the list read again on the same job. A job
// held on another workstation is refused with its holder named and the card stays
// read-only. A fulfilled job ("Evaso") leaves only its check box editable; a job without a
// customer only the customer button. The traffic light beside the header tells whether the
// job's open lines are due within the company's look-ahead days or overdue.
//
// On an editable card the lines are typed in the grid: a value typed on its empty last row
// first creates a free line ("V") of the job; a changed quantity, price, mark-up or discount,
// factor, total or VAT-inclusive total recomputes the line's other cells by the job's pricing
// mode (jobs/engine/JobLineCells), and leaving the cell writes the line under its lock with
// its margin and marks the totals for recalculation ("Ricalcolo Mov.to"). A fulfilled line
// refuses edits. "Calcola" recomputes the job's totals and final offer on the card, and sums
// offers, costs and profit of the listed jobs from the main tools; "Totali" shows the job's
// totals window. "Nuova", "Duplica" and "Cancella" create, copy and delete jobs; the line
// tools insert, delete, mark and annotate lines. The tools of features not built yet answer
// that they are not available.
//
// Keys (whatever control has the focus): F2 the card (on the card: articles), Shift+F2 a
// processing line, F3 the customer page, F4 a new job, F5 delete, F8 prints, F9 the variants
// of the current line; F4, F5 and Esc on the card go back to the list; Esc on the list closes
// the window. Every function key ends there.

#include "core/DataAccess.h"
#include "core/windows/BoundData.h"
#include "core/windows/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QGridLayout;
class QPlainTextEdit;
class QTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmComm : public WorkWindow, public NameFilterIndicator
{
    Q_OBJECT
public:
    // Initialises the window (year list, groups, translation, pictures, captions file,
    // price rights) and loads it (warehouses, the lines grid's widths and fonts).
    explicit frmComm(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar22; // main tools, with the lists "Anno", "Anno Dest.", "Gruppo", "Stato", "Visto"
    ui::CommandBar *ActiveBar21; // header tools
    ui::CommandBar *ActiveBar23; // job tools
    ui::CommandBar *ActiveBarPP; // line tools
    QTabWidget *SSTab1;          // "Elenco", "Scheda"
    QTabWidget *SSTab2;          // on the card: "Generale", "Rif. Cliente"

    // The list tab: the search boxes and the list.
    ui::MaskEdBox *MaskEdBox19; // number
    ui::MaskEdBox *MaskEdBox20; // description
    ui::MaskEdBox *MaskTck;     // ticket
    ui::MaskEdBox *MaskEdBox11; // customer
    ui::MaskEdBox *MaskEdBox40; // list code (positions the list)
    ui::MaskEdBox *MaskEdBox3;  // suffix (positions the list)
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;

    // The card: the header fields and their labels, which the captions file may rename.
    QLabel *Label9;             // "Numero/Bis"
    QLabel *Label15;            // "Data"
    QLabel *Label16;            // "Rif. Ns. Offerta"
    QLabel *Label40;            // "STATO"
    QLabel *Label7;             // "Descrizione "
    QLabel *Label10;            // the list code
    QLabel *Label4;             // "Rif. Ordine"
    QLabel *Label1;             // "Rif. Ns. Ordine" (jobs only)
    ui::MaskEdBox *Text2;       // NUMERO_DOC, shown only
    ui::MaskEdBox *MaskEdBox41; // NUMEROBIS
    ui::MaskEdBox *MaskEdBox92; // DATA
    ui::MaskEdBox *MaskEdBox6;  // DESCRIZIONE
    ui::MaskEdBox *MaskEdBox10; // CODDES
    ui::MaskEdBox *MaskEdBox5;  // RIFNSOFF
    ui::MaskEdBox *MaskEdBox91; // RIFORD
    ui::MaskEdBox *MaskEdBox4;  // DATARO
    ui::MaskEdBox *MaskEdBox1;  // RIFNSORD (jobs only)
    ui::MaskEdBox *Text5;       // CODICE_CF
    QLabel *Label41;            // ZONA
    QLabel *Label33;            // NAZIONE
    QComboBox *Combo3;          // EVASO, the words of vocabulary 10
    QCheckBox *CheckEvs;        // RUNDOC, "Evaso"
    QPlainTextEdit *TextNom;    // the customer's legal seat
    QPlainTextEdit *TextNom1;   // the destination
    // The notes carried over by the fulfilment (ANNOTAZ), edited with the job.
    QTextEdit *RichTextBox1 = nullptr;
    QPushButton *Command1; // "Non Conformità"
    QPushButton *Command8; // "Elenco ..."
    QPushButton *Command3; // the customer
    QPushButton *Command6; // the customer's legal seat
    QLabel *Stoplight;     // the traffic light of the job's lines
    // The lines: filter (Option3 all, Option2 processing, Option1 articles) and order
    // (Option4 natural, Option5 by delivery date, Option6 by position).
    QRadioButton *Option1;
    QRadioButton *Option2;
    QRadioButton *Option3;
    QRadioButton *Option4;
    QRadioButton *Option5;
    QRadioButton *Option6;
    ui::DataControl *DatMovv;
    ui::DataGrid *GridMovv;

    QLineEdit *vrf; // caller code: "3000" job, "3001" quote
    // The pricing mode of the job on the card (its RICARSCON): true discounts, false mark-up.
    bool RicarScon = false;
    QLineEdit *RifCli; // the customer code handed over by the opener

    // The header and lines tables of the kind and year, and the owner key of attachments.
    QString TBCom;
    QString TBComm;
    QString TBDocc;

    // The window's activation: the table names of the kind and year, then the list read
    // again on the same job (not while a job is held for editing).
    void Form_Activate();
    // Reads the company's captions file into CaptCommesse and renames the list's columns and
    // the card's labels after entries 0 to 7.
    void ElabCampiComm();
    // The re-read of the list by a search box: the jobs whose `field` begins with its text.
    void VerSql(ui::MaskEdBox *box, const QString &field);
    // The re-read of the list by the customer's name (MaskEdBox11).
    void VerSql1();
    // The lines of the current job by the filter and order options; mode "*" clears the
    // filter options first, "%" ignores them.
    void ElabVis(const QString &mode);
    // A choice in a list of the main toolbar: the year, or a filter.
    void ActiveBar22_ComboSelChange(ui::Tool *tool);
    // The key table; true when the key ends here.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The card's editing: `enabled` asks for it (the header is then locked) and on return
    // tells whether it was granted.
    void OnOff(bool &enabled);
    // The double-click on a tab strip: the read-only card of a job becomes editable.
    void AbilitaModifica();
    // The address dialog on the legal seat (suffix "") or the destination ("1").
    void ElabTextNom(const QString &suffix, QPlainTextEdit *box);
    // The fulfilment check box was clicked.
    void CheckEvs_Click();
    // The customer search (also F3 on the card), the customer's destinations.
    void Command3_Click();
    void Command6_Click();
    // The price columns' captions and visibility by the job's pricing mode and the user's
    // rights; sets RicarScon.
    void NomiCol();
    // The lines grid's events: a typed value before and after it is taken, a cell editor
    // opening and closing, a cell button, the lines' moves.
    void GridMovv_BeforeColUpdate(int column, const QVariant &oldValue, bool &cancel);
    void GridMovv_AfterColUpdate(int column);
    void GridMovv_BeforeColEdit(int column, bool &cancel);
    void GridMovv_AfterColEdit(int column);
    void GridMovv_ButtonClick(int column);
    // Opens the article picker on the job's warehouse ("Articoli", F2), or on the articles
    // whose `field` (CODICE, DESCRIZION) begins with `prefix` (a typed line with "Auto Art.").
    void InsArticoli(const QString &field = {}, const QString &prefix = {});
    void DatMovv_MoveComplete();
    // "Calcola" on the card: the job's totals and final offer recomputed into its header
    // (saved with the job); clears "Ricalcolo Mov.to".
    void CalcTot();
    // "Calcola" of the main tools: the offers, costs and profit of the listed jobs, in
    // company currency (message 667).
    void TotFatt();
    // "Totali" on the card: the totals window of the current job (jobs/frmComm0), editable
    // with the card; its preventive row is created on opening. A change made there marks the
    // job's totals for recalculation ("Ricalcolo Mov.to").
    void VisTotali(bool editable);
    // "Calcola Prezzi Acq." on the card: the article lines' base price refreshed from the
    // articles, every line or none (jobs/engine/JobPurchasePrices).
    void CalcPrzAcq();
    // "Evasione": the current job fulfilled into the document chosen in the fulfilment
    // dialog (jobs/frmEvas), after the guards on the job (closed, without customer, without
    // payment).
    void ElabEvasComm();
    // "Allegati" on the card: the attached documents of the current job (jobs/JobAttachments),
    // editable while the job is open for editing and not fulfilled.
    void Allegati();
    // "Scadenzario" on the card: the payment schedule of the job (jobs/frmCommSCD), editable
    // on a job held for editing that is not fulfilled.
    void VisScadenzario();
    // "Lista Prelievo": the picking lists of the current job (jobs/frmLista), read-only.
    void ListaPrelievo();
    // The notes box of the card (jobs/frmCommNotes): shown with each job, written into the
    // header while the job is held for editing.
    void setUpTransferableNotes(QGridLayout *page);
    // "Ricerca" on the list: the search conditions (jobs/frmSqlComm) and the toolbar's filters
    // re-read the list, by number or by delivery date.
    void RicercaComm();
    // "Ricerca" on the card: the line filter (jobs/frmSqlABC) filters the job's lines, or moves
    // to the first line that meets it; true when it filtered.
    bool SekkSqlABC();
    // A header is held for editing by this window.
    bool headerLocked() const { return lockFlag_ != 0; }
    // A VAT code applied to every line of the held job, in the header's transaction: all lines
    // or, with a line held elsewhere (its holder named), none; the lines are read again.
    bool rewriteLinesVat(const QVariant &code, double rate, double nonDeductible);

    // The job commands of the main tools: a new job ("Nuova", F4) numbered, filled with the
    // company's defaults and the customer handed over, and shown on its card, locked; the
    // copy of the current job into the year of "Anno Dest." ("Duplica", two clicks); the
    // deletion of the current job with everything that hangs on it ("Cancella", F5), refused
    // while a production launch of its year refers to it.
    void NuovaComm();
    void DuplicaComm();
    void CancellaComm();
    // The clicks of the main, header and line tools. A header tool used from the list holds
    // the job for its command only; a job held elsewhere is reported and nothing runs.
    void ActiveBar22_ToolClick(ui::Tool *tool);
    void ActiveBar21_ToolClick(ui::Tool *tool);
    void ActiveBarPP_ToolClick(ui::Tool *tool);
    // The job's warehouse chosen in the line tools' "Deposito".
    void ActiveBarPP_ComboSelChange(ui::Tool *tool);
    // "Evasa" (9, RUN) and "Esclusa" (10, ESCL) of the current line, after a question;
    // clearing "Evasa" gives the line its ordered quantity back as residual. The tool shows
    // the flag as stored.
    void ElabEvasEscl(int index, const QString &field);
    // The detail of the current line (double-click, "Dettaglio Riga").
    void GridMovv_DblClick();

    // The band and tool of the caller's toolbar that a `Tag` and kind hold while open.
    QList<MainTool> toolsToEnable() const override;

    // While the name search filters the list, its Check1 is ticked and the first tool of its
    // ActiveBarPrc disabled (when the window has them).
    void showNameFilter(bool active) override;

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Initialize();
    void Form_Load();
    void setTableNames();
    void CaricaIcone();
    void applyCaptions();
    void searchBoxChanged(ui::MaskEdBox *box);
    void searchBoxLeft(ui::MaskEdBox *box);
    void positionList(ui::MaskEdBox *box, const QString &field);
    void SSTab1_Click();
    void enterCard();
    void leaveCard();
    void recomputePendingTotals();
    // The job's totals as the payment schedule splits them: a line still being typed is
    // written and pending totals are recomputed, as leaving the card does; false when either
    // failed (the user was told why) and the totals are still pending.
    bool totalsForSchedule();
    bool lockHeader();
    // False when the database refused the header's pending edit: the lock and the edit stay.
    bool releaseHeader();
    void showHeaderChoices();
    void setCardControls(bool enabled);
    void setCardTools(bool card);
    void refreshAddresses();
    void chooseState();
    void MaskEdBox92_Validate(bool &cancel);
    QString headerStatement() const;
    void reportLockedLines(const std::exception &e, const QString &routine);
    void showCard(int page);
    bool onList() const;
    void listMoved();
    // The free line created for a value typed on the lines' empty last row.
    bool addTypedLine();
    // Tab 0 and the toolbars wait while a line's cell is edited.
    void holdToolsWhileEditing(bool editing);
    QRadioButton *addOption(QGroupBox *frame, const QString &name, const QString &caption, const QString &tip);
    // The editable flag of the header and job tools.
    bool jobEditable() const;
    // The list read again on its statement, on the job `job` when it is listed.
    void requeryList(qlonglong job);
    // The new job's card: the defaults of the locked header, the customer and the group.
    void completeNewJob();
    // "Cancella" of the line tools.
    void deleteLine();

    // The card's lock: the lock flag (-1 while the header is held in a transaction of
    // lockConnection_), the lock text (the list's statement while the card shows the header
    // alone), the list's statement and values and the job it stood on.
    ConnectionPtr lockConnection_;
    QString lockText_;
    short lockFlag_ = 0;
    QString listStatement_;
    QVariantList listParams_;
    QVariant cardJob_;
    bool cardShown_ = false;
    // While a main-toolbar command runs the searches and the keys wait.
    bool busy_ = false;
    // The line was created by the value being typed: only an ordered quantity goes on to the
    // line's rules.
    bool lineJustAdded_ = false;
    QObject *activationFrame_ = nullptr;
};
