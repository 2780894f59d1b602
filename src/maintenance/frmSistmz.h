#pragma once
// System maintenance ("Sistemazioni"): the company's catalogues compressed, checked and
// repaired, this program's set-up cleared, the catalogues backed up, restored, attached and
// detached, and the lists of the server's connections and catalogues. Opened by the main
// window's "Sistemazioni" for the users ADMIN and SERVICE; its `Tag` is the program mark
// "@/ZAVRO XJ".
//
// Eleven option boxes choose what the toolbar's "Conferma" does: Check5 to Check8 (attach,
// detach, backup, restore) exclude each other and Check1 (the reset); Check2 to Check4 and
// Check9 to Check11 (the repairs) exclude every other box and are confirmed twice. With none
// of Check5–Check8, "Conferma" is the maintenance run (Conferma): a single catalogue file
// named in Text1 repaired and compacted, or every catalogue compressed, the reset, and the
// chosen repairs. Every run first closes the program's other windows. After a reset, a
// restore or a full detach the main window is switched off and the program can only be left.
//
// The window opened in its console mode ("Management", as the family's other programs open it)
// runs the statement typed in Text2 on "Conferma" instead (Conferma1).
//
// The run bodies live in their own files: frmSistmzRun.cpp (Conferma), frmSistmzAttach.cpp
// (AgganciaDBs, SganciaDBs), frmSistmzCopies.cpp (CopieSicDBs), frmSistmzLists.cpp (the
// server lists), frmSistmzConsole.cpp (the console).

#include "core/windows/WorkWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSistmz : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSistmz(QWidget *parent = nullptr);

    // Tools by index: 0 "Seleziona File", 1 "Conferma", 2 "Uscita", 3 "Forza" (check tool,
    // SERVICE only), 4 "Identity" (check tool).
    ui::CommandBar *ActiveBar21;
    // The console's templates ("1 Compress" … "11 Locked").
    ui::CommandBar *ActiveBar31;
    QCheckBox *Check1; // "Azzera tutti i dati", SERVICE only
    QCheckBox *Check2;
    QCheckBox *Check3;
    QCheckBox *Check4;
    QCheckBox *Check5;
    QCheckBox *Check6;
    QCheckBox *Check7;
    QCheckBox *Check8;
    QCheckBox *Check9;
    QCheckBox *Check10;
    QCheckBox *Check11;
    QLineEdit *Text1;      // one catalogue file, or blank for all
    QPlainTextEdit *Text2; // the console's statement and the rows of its queries
    QLabel *Label1;        // message 790
    QLabel *LabelSez;      // the catalogue at hand during a backup or restore
    QPushButton *Command1; // the server's connections
    QPushButton *Command2; // the catalogues
    QPushButton *Command22;
    ui::MaskEdBox *MaskEdBox1; // the pause after each backup and restore (hh:mm:ss)

    // True once the order repair's scope question was answered Yes; kept while the window
    // stays open.
    bool RunMin = false;

    // The run of "Conferma" with none of Check5 to Check8 checked.
    void Conferma();
    // Confirmation and exclusion of the repair boxes (Check2–Check4, Check9–Check11).
    void StmzChekk(QCheckBox *box, const QString &prompt);
    // Exclusion among Check1, Check5, Check6, Check7 and Check8.
    void ElabCheck1567(QCheckBox *box);
    // Attach the standard catalogues (or the one of Text1); detach them (or the one of Text1).
    void AgganciaDBs();
    void SganciaDBs();
    // 1 backup, 2 restore: of every catalogue, or of the one of Text1.
    void CopieSicDBs(short mode);
    // The backup loop of the family's order and stock repairs (Check2, Check3): every catalogue
    // of the installation that `condition` keeps (" AND Name <> 'X'", " AND Name = 'X'"), one
    // backup file each, with Check3 an attachable copy beside it; with Text1 empty and the
    // option LimitMg on, ARTICOLI last, after five times the pause.
    void CopiaScrz_SP(const QString &condition);
    // The server lists in the notes window: connections (Command1), catalogues (mode 0) and
    // their files (mode 1).
    void processList();
    void ElabCmd12(short mode);
    // The console's statement, run in the "Management" mode only: the statements of Text2 in
    // turn on the installation's catalogues (a leading comment up to "*/" left out), after
    // message 3; the rows of its queries written under it, one "field  value" line each, after
    // a line of 30 hyphens, and "Conferma" off until the text is edited. Refused: an empty
    // text or " KILL Spid" (145), a "File-name" placeholder left (13), the users' passwords
    // (9711), a user other than ADMIN and SERVICE. A failure shows "Sect. Conferma1()".
    void Conferma1();

    ui::Tool &tool(const QString &name);

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onBoxClicked(QCheckBox *box);
    void onTemplateClick(ui::Tool *tool);
    void onConsoleEdited();
    // Closes the program's other windows, last loaded first: the task monitor without its
    // questions, and never the windows whose `Tag` is one of `keptTags` or begins with
    // "@/ZAVRO". False when a window refused to close.
    bool closeOtherWindows(const QStringList &keptTags);
    // Disables or enables "Seleziona File" and "Conferma".
    void setRunTools(bool enabled);
    // The article purge of a single-file run of ARTICOLI.
    bool purgeProvisionalArticles();
    // The catalogue of a single-file run: false (message 167 shown) when Text1 is no ".MDF".
    bool singleFileRun(short identityMode);
    bool inCheckClick_ = false;
};
