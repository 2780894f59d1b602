/*
 * Builds the maintenance window and turns clicks into runs. The constructor creates the toolbars,
 * eleven option boxes and buttons; a click on a box goes through onBoxClicked, which clears
 * conflicting boxes and asks for confirmation where needed. Nothing runs at that point: the ticks
 * are the shared state that onToolClick reads when "Conferma" is pressed, together with the
 * window's Tag, to choose the run. closeOtherWindows gives the runs a way to clear the work area
 * first and to stop if a window refuses.
 */
#include "maintenance/frmSistmz.h"

#include "maintenance/MaintenanceTexts.h"

#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/TaskMonitor.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace
{

using maintenance::boxTitle;
// Name of the band that holds the tools on both toolbars, used for each lookup in them.
const QString main = QStringLiteral("Principale");

// Texts are kept as UTF-8 bytes and converted with fromUtf8 when the boxes are made. Entry i
// belongs to box i + 1.
struct BoxText {
    const char *caption;
    const char *toolTip;
};

// The option boxes' captions and tool-tips, Check1 to Check11.
constexpr BoxText boxTexts[] = {
    {"Azzera tutti i dati", ""},
    {"Sistema Ordini Cliente/Fornitore", "Sistema eventuali date, causali, ..., di ordini"},
    {"Sistema Carichi di Magazzino", "Sistema eventuali situazioni di carico disallineate"},
    {"Compressione per Prezzo Medio Ponderato", "Unisce carichi di magazzino per p.medio ponderato ..."},
    {"Aggancia db(s) default", "(Solo per Istanza corrente)"},
    {"Sgancia .....", "(Solo per Istanza corrente)"},
    {"Copia di sicurezza db(s)", "(Solo per Istanza corrente)"},
    {"Ripristina .....", "(Solo per Istanza corrente)"},
    {"Sistema Orfani (Articoli, Clienti, Ordini, ...)", "(ARTICOLI.mdf, CLIENTI.mdf, MOVIMENT.mdf)"},
    {"Manutenzioni Contabili varie", "Arrotondamenti, ..."},
    {"Verifica campo data (su database)", ""},
};

} // namespace

frmSistmz::frmSistmz(QWidget *parent) : WorkWindow(QStringLiteral("frmSistmz"), QStringLiteral("Sistemazioni"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Seleziona File"), QStringLiteral("Conferma"), QStringLiteral("Uscita"),
                              QStringLiteral("Forza"), QStringLiteral("Identity")});
    ui::Band &band = ActiveBar21->Bands(main);
    // Captions and tips are assigned by index, so this list must keep the order of the names given
    // to addToolbar. Later lookups use those names and not the captions: the tool shown as "Ok" is
    // still found as "Conferma".
    const QList<QPair<QString, QString>> tools = {
        {QStringLiteral("File"), QStringLiteral("Selezione del file .mdf")},
        {QStringLiteral("Ok"), QString()},
        {QStringLiteral("Exit"), QStringLiteral("Uscita (Esc)")},
        {QStringLiteral("Single_User"), QStringLiteral("Forza accessi su db(s) ...")},
        {QStringLiteral("Identity    "),
         QStringLiteral("Comprime numeratori ... (per sistemazioni o azzeramenti di db(s))")},
    };
    for (int i = 0; i < tools.size(); ++i) {
        band.Tools(i).setCaption(tools[i].first);
        band.Tools(i).setToolTipText(tools[i].second);
    }
    // "Forza" is the SERVICE user's: the opener enables it
    band.Tools(3).setEnabled(false);

    // Addresses of the members, so that the loop can fill them. The order must match boxTexts, or
    // a box would show one option and run another.
    QCheckBox **boxes[] = {&Check1, &Check2, &Check3, &Check4,  &Check5, &Check6,
                           &Check7, &Check8, &Check9, &Check10, &Check11};
    for (int i = 0; i < 11; ++i) {
        // The object name matters beyond display, because StmzChekk finds the boxes to clear by
        // the prefix "Check".
        QCheckBox *box = addControl<QCheckBox>(QStringLiteral("Check%1").arg(i + 1));
        box->setText(QString::fromUtf8(boxTexts[i].caption));
        box->setToolTip(QString::fromUtf8(boxTexts[i].toolTip));
        *boxes[i] = box;
        // Qt emits clicked for a user's click but not for setChecked, so boxes cleared by the
        // exclusion code do not come back through onBoxClicked.
        connect(box, &QCheckBox::clicked, this, [this, box] { onBoxClicked(box); });
    }
    QFont bold = Check1->font();
    bold.setBold(true);
    Check1->setFont(bold);
    // The reset box starts disabled, so a user cannot tick it until it is enabled from elsewhere.
    Check1->setEnabled(false);

    Text1 = addLabelledControl<QLineEdit>(QStringLiteral("Text1"), QStringLiteral("File"));
    // a text box's tip is no window text of the dictionary: it comes from the catalogue
    Text1->setToolTip(DizionMsg(12350));
    LabelSez = addControl<QLabel>(QStringLiteral("LabelSez"));
    LabelSez->setVisible(false);
    Label1 = addControl<QLabel>(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Processi"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("Db(s)"));
    Command22 = addControl<QPushButton>(QStringLiteral("Command22"));
    Command22->setText(QStringLiteral("File db(s)"));
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Attesa"));
    MaskEdBox1->setMask(QStringLiteral("##:##:##"));
    MaskEdBox1->setToolTip(QStringLiteral("Attendi per ritardo ... (hh:mm:ss)"));
    connect(Command1, &QPushButton::clicked, this, [this] { processList(); });
    connect(Command2, &QPushButton::clicked, this, [this] { ElabCmd12(0); });
    connect(Command22, &QPushButton::clicked, this, [this] { ElabCmd12(1); });

    // Created empty and filled below. Its clicks arrive in the same onToolClick as the main
    // toolbar's and are told apart by their bar.
    ActiveBar31 = addToolbar(QStringLiteral("ActiveBar31"), {});
    ui::Band &console = ActiveBar31->Bands(main);
    const QStringList templates = {QStringLiteral("Compress"), QStringLiteral("Delete"),  QStringLiteral("Connection"),
                                   QStringLiteral("Backup"),   QStringLiteral("Restore"), QStringLiteral("DBs"),
                                   QStringLiteral("DB User"),  QStringLiteral("Process"), QStringLiteral("Repair"),
                                   QStringLiteral("Kill"),     QStringLiteral("Locked")};
    // The number is the index plus one, so the first tool reads "1 Compress" and the last "11
    // Locked".
    for (int i = 0; i < templates.size(); ++i)
        console.addTool(templates[i], ui::ButtonTool, QStringLiteral("%1 %2").arg(i + 1).arg(templates[i]));
    Text2 = addControl<QPlainTextEdit>(QStringLiteral("Text2"));
    Text2->setToolTip(QStringLiteral("ADODB.Command.Execute ..."));
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { onConsoleEdited(); });

    // the pictures of the tools and buttons, and the window's note
    try {
        // Each entry starts with a tool name, or with a plain label for the single buttons. The
        // note in Label1 is set last, so an error among the pictures also leaves it blank, but the
        // window is still built.
        IconList icons{QStringLiteral("Seleziona File,File"), QStringLiteral("Forza,Download"),
                       QStringLiteral("Identity,Default"), QStringLiteral("Conferma,Select"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        icons = {QStringLiteral("Default,Default")};
        ActBarIco(Command2, QString(), icons, 10);
        icons = {QStringLiteral("Edit,Edit")};
        ActBarIco(Command22, QString(), icons, 10);
        icons = {QStringLiteral("Work,Work")};
        ActBarIco(Command1, QString(), icons, 11);
        Label1->setText(DizionMsg(790));
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
}

// Finds a main toolbar tool by its creation name and returns a reference, so callers can change
// its state directly.
ui::Tool &frmSistmz::tool(const QString &name)
{
    return ActiveBar21->Bands(main).Tools(name);
}

void frmSistmz::setRunTools(bool enabled)
{
    tool(QStringLiteral("Seleziona File")).setEnabled(enabled);
    tool(QStringLiteral("Conferma")).setEnabled(enabled);
}

void frmSistmz::resizeEvent(QResizeEvent *event)
{
    WorkWindow::resizeEvent(event);
    // 2100 twips are 140 pixels
    const int width = qMax(0, event->size().width() - 140);
    // Only the maximum width follows the window: 800 pixels give 660, and anything under 140 gives
    // 0, since a negative maximum is not valid in Qt.
    Text1->setMaximumWidth(width);
    Text2->setMaximumWidth(width);
}

// Runs after Qt has already changed the tick, so isChecked() gives the new state. Attach, detach,
// backup, restore and reset are only made exclusive here, while the repairs must also be
// confirmed.
void frmSistmz::onBoxClicked(QCheckBox *box)
{
    // Ignores a click that arrives while an earlier one is still being handled, for instance
    // during its message boxes.
    if (inCheckClick_)
        return;
    inCheckClick_ = true;
    const QString caption = box->text();
    if (box == Check1) {
        ElabCheck1567(box);
        if (box->isChecked())
            tool(QStringLiteral("Identity")).setChecked(true);
    } else if (box == Check5 || box == Check6 || box == Check7) {
        ElabCheck1567(box);
    } else if (box == Check8) {
        ElabCheck1567(box);
        // A restore also drops Check2 and Check3, which ElabCheck1567 does not touch. A backup
        // leaves them, so in the backup mode either one can be ticked along with Check7.
        if (box->isChecked()) {
            Check2->setChecked(false);
            Check3->setChecked(false);
        }
    } else if ((box == Check2 || box == Check3) && Tag() == QLatin1String("Copie Sicurezza")) {
        // the backup mode: the two only exclude each other
        QCheckBox *other = box == Check2 ? Check3 : Check2;
        if (box->isChecked() && other->isChecked())
            other->setChecked(false);
    } else if (box == Check2) {
        StmzChekk(box, DizionMsg(170));
        // StmzChekk may have taken the tick away again, so the scope is asked only if both
        // confirmations were answered Yes.
        if (box->isChecked()) {
            const QString scope = DizionMsg(1550) + QStringLiteral("?\n\n[Minimum -> tbMovOF, tbMovvOF, tbMovOC, "
                                                                   "tbMovvOC]\n[Full -> +++ tbMovPR, tbMovvPR, "
                                                                   "tbMovRC, tbMovvRC]");
            if (ui::MsgBox(scope, ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbYes)
                RunMin = true;
        }
    } else if (box == Check3) {
        StmzChekk(box, DizionMsg(171));
    } else if (box == Check4) {
        StmzChekk(box, DizionMsg(172));
    } else if (box == Check9) {
        StmzChekk(box, DizionMsg(1513));
        // The focus moves to the file name whether or not the box was confirmed.
        Text1->setFocus();
    } else if (box == Check10) {
        StmzChekk(box, caption + QStringLiteral("?"));
        Text1->setFocus();
    } else if (box == Check11) {
        StmzChekk(box, caption + QStringLiteral("?\n\n[Format: database file-table-field]"));
        Text1->setFocus();
    }
    // A branch added above must not return before this line, or later clicks on the boxes would be
    // ignored.
    inCheckClick_ = false;
}

// Clearing a box needs no confirmation and returns at once. When one is ticked, the others are
// cleared before the questions, so a No does not bring them back: with Check7 ticked, choosing
// Check4 and answering No leaves both empty.
void frmSistmz::StmzChekk(QCheckBox *box, const QString &prompt)
{
    try {
        if (!box->isChecked())
            return;
        for (QCheckBox *other : findChildren<QCheckBox *>())
            if (other != box && other->objectName().startsWith(QLatin1String("Check")))
                other->setChecked(false);
        // The second question appears only after a Yes to the first, and either refusal removes
        // the tick.
        if (ui::MsgBox(prompt, ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes ||
            ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
            box->setChecked(false);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. StmzChekk()"));
    }
}

// Asks nothing and leaves the repair boxes alone. A repair ticked earlier therefore keeps its tick
// when one of these five is chosen.
void frmSistmz::ElabCheck1567(QCheckBox *box)
{
    try {
        for (QCheckBox *other : {Check1, Check5, Check6, Check7, Check8})
            if (other != box && other->isChecked())
                other->setChecked(false);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabCheck1567()"));
    }
}

void frmSistmz::onToolClick(ui::Tool *clicked)
{
    // Console templates are handed over before the names are compared, so they cannot be mistaken
    // for main toolbar tools.
    if (clicked->bar() == ActiveBar31) {
        onTemplateClick(clicked);
        return;
    }
    const QString name = clicked->Name();
    try {
        if (name == QLatin1String("Seleziona File")) {
            // Any result other than 0 stops the file choice and leaves Text1 as it was.
            if (VerifPcUt(2, GConnections().ConnDitte) != 0)
                return;
            QString filter = QStringLiteral("File (*.mdf)|*.mdf");
            QString title = QStringLiteral("Zavro: File database .mdf");
            QString folder = GCompanyFolder().PathDitta;
            QString chosen = DocApriFile(QStringLiteral("O"), filter, title, folder);
            Text1->setText(chosen);
            // A chosen file also ticks "Identity", which the user can still untick. An empty
            // result blanks Text1, which stands for all catalogues, and leaves the tick as it is.
            if (!Text1->text().isEmpty())
                tool(QStringLiteral("Identity")).setChecked(true);
        } else if (name == QLatin1String("Forza") || name == QLatin1String("Identity")) {
            clicked->setChecked(!clicked->Checked());
            // Changing either option makes "Conferma" available again if it had been switched off.
            tool(QStringLiteral("Conferma")).setEnabled(true);
        } else if (name == QLatin1String("Conferma")) {
            // The order of these tests sets the priority. The console mode comes first, so ticked
            // boxes have no effect there, and the maintenance run is what remains when no other
            // case applies.
            if (Tag() == QLatin1String("Management")) {
                Conferma1();
            } else if (Tag() == QLatin1String("Copie Sicurezza") && !Check7->isChecked() && !Check8->isChecked()) {
                // In the backup mode with neither backup nor restore chosen, this press only shows
                // a message and ticks the backup. The user has to press "Conferma" again to start
                // it.
                ui::MsgBox(DizionMsg(87), ui::vbInformation, boxTitle);
                Check7->setChecked(true);
            } else if (Check5->isChecked() || Check6->isChecked() || Check7->isChecked() || Check8->isChecked()) {
                if (Check5->isChecked())
                    AgganciaDBs();
                if (Check6->isChecked())
                    SganciaDBs();
                else if (Check7->isChecked())
                    CopieSicDBs(1);
                else if (Check8->isChecked())
                    CopieSicDBs(2);
            } else {
                Conferma();
            }
        } else {
            // Names not handled here, "Uscita" among them, go to the base window.
            WorkWindow::onToolClick(clicked);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ActiveBar21_ToolClick()"));
    }
}

bool frmSistmz::closeOtherWindows(const QStringList &keptTags)
{
    // Without a main window or its client area there is nothing to close, which counts as success.
    MainWindowLink *link = mainWindowLink();
    if (!link || !link->clientArea())
        return true;
    // the windows in the order they were loaded; the main window is the frame itself
    const QList<QMdiSubWindow *> frames = link->clientArea()->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        QPointer<QMdiSubWindow> frame = frames[i];
        if (!frame)
            continue;
        QWidget *window = frame->widget();
        if (!window || window == this)
            continue;
        // Tested ahead of the tags, so the monitor is closed even if its tag is among those to
        // keep.
        if (window->objectName() == QLatin1String("frmTasks")) {
            // the monitor closes without its questions
            Tasks_Manager_Close();
            continue;
        }
        // A window without this property gives an empty tag and is closed, unless keptTags itself
        // holds an empty string.
        const QString tag = window->property("Tag").toString();
        if (keptTags.contains(tag) || tag.startsWith(QLatin1String("@/ZAVRO")))
            continue;
        // A WorkWindow leaves through its own Uscita, and unloaded() then tells whether it really
        // went; other widgets answer through close(). The first refusal ends the walk, and windows
        // closed before it stay closed.
        if (auto *work = qobject_cast<WorkWindow *>(window)) {
            work->Uscita();
            if (!work->unloaded())
                return false;
        } else if (!window->close()) {
            return false;
        }
    }
    // Lets events queued by the closings run before the caller goes on.
    QCoreApplication::processEvents();
    return true;
}

// An error in the base class's unloading is shown here and does not reach the caller.
void frmSistmz::Form_Unload()
{
    try {
        WorkWindow::Form_Unload();
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
}
