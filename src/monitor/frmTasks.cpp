/*
 * Runs the monitor window, a narrow panel that widens on focus and lists task records in a
 * coloured grid. Activating the window starts the cycle: an optional download through ElabCI, a
 * new read of the list into DatTasks, then a rebuild of the grid from that recordset. Grid rows
 * and records are tied only by the key in a hidden column, which a double click uses to fetch its
 * record again. A few flags steer the routines: editing_ while a message is being written,
 * helpMode_ while the legend is up, fromPriority_ while the priority filter changes, and widened_
 * after an automatic widening. Several routines return early on these flags, so the order in which
 * a flag is set and a routine is called matters.
 */
#include "monitor/frmTasks.h"

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TaskMonitorPlacement.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/engine/DailyRefresh.h"
#include "monitor/engine/InfoFeed.h"
#include "monitor/engine/MonitorAddresses.h"
#include "monitor/engine/TaskStore.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

namespace
{

// Widths in twips. A window counts as narrow up to zoomLimit, 10 twips above narrowWidth, so a
// width that comes back as 2505 instead of 2500 is still narrow. Keep narrowWidth <= zoomLimit <
// wideWidth, or ZoomInOut can no longer tell its two states apart.
constexpr int narrowWidth = 2500;
constexpr int wideWidth = 5700;
constexpr int zoomLimit = 2510;
// Without AP the hour runs to 23, with it to 12: 15:05 on 31 December 2024 shows as "31/12/24
// 15:05" or as "12/31/24 03:05 PM".
const QString downloadTimeFormat = QStringLiteral("dd/MM/yy hh:mm");
const QString downloadTimeFormatUs = QStringLiteral("MM/dd/yy hh:mm AP");

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The colour of a row's description by its kind.
QColor kindColour(int kind, int priority)
{
    switch (kind) {
    case KindNotice:
        return rgb(255, 224, 192);
    case KindLink:
        return rgb(192, 192, 255);
    case KindAlarm:
    case KindUrgentNotice:
        return rgb(255, 192, 192);
    case KindMessage:
        return rgb(192, 255, 192);
    case KindTip:
        return rgb(255, 192, 255);
    // Only these two kinds look at the priority: 2 gives the red of an alarm, any other value the
    // pale blue of the default.
    case KindStatus:
    case KindNewVersion:
        return priority == 2 ? rgb(255, 192, 192) : rgb(230, 237, 255);
    default:
        return rgb(230, 237, 255);
    }
}

// Used for both the grid's priority column and the legend, so the two cannot drift apart. Any
// value other than 1 or 2 is coloured as low priority.
QColor priorityColour(int priority)
{
    if (priority == 1)
        return rgb(255, 255, 192);
    if (priority == 2)
        return rgb(255, 192, 192);
    return rgb(230, 237, 255);
}

// The picture of a kind in the main window's list IL_ALA; none for the plain kinds.
QString kindPicture(int kind)
{
    // The names are keys into the picture list, so they must match it letter by letter. An empty
    // result tells FGridTsk_Update to leave the picture cell alone.
    switch (kind) {
    case KindNotice:
    case KindNewVersion:
        return QStringLiteral("Flag_Yellow");
    case KindAlarm:
    case KindUrgentNotice:
        return QStringLiteral("Flag_Red");
    case KindMessage:
        return QStringLiteral("Messaggio");
    case KindGreeting:
        return QStringLiteral("Benvenuto");
    case KindFriday:
        return QStringLiteral("Previsioni");
    default:
        return QString();
    }
}

// The date texts of the store as the grid shows them ("0#-##-##").
QString shownDate(const QVariant &stored)
{
    // A null or blank value gives an empty cell instead of a formatted zero. The 0 in the pattern
    // keeps a leading zero: 050315 shows as 05-03-15.
    const QString text = stored.toString().trimmed();
    return text.isEmpty() ? QString() : vb::Format(text, QStringLiteral("0#-##-##"));
}

// The monitor's program caption for the business intelligence.
QString biProgramCaption(int program)
{
    // These are the same texts, blank included, that frmStatBI lists for finding the "BI" bands,
    // so a change of spelling has to be made in both places. The default text matches none of
    // those prefixes.
    switch (program) {
    case ProgramVQ:
        return QStringLiteral("@/ZAVRO VQ");
    case ProgramERP:
        return QStringLiteral("@/ZAVRO ERP");
    case ProgramXJ:
        return QStringLiteral("@/ZAVRO XJ");
    case ProgramKQ:
        return QStringLiteral("@/ZAVRO KQ");
    default:
        return QStringLiteral("@/ZAVRO");
    }
}

QLabel *legendSwatch(const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text);
    // A label does not paint its Window colour by itself; without the automatic fill the swatch
    // would show no colour.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setFrameShape(QFrame::Panel);
    label->setMargin(2);
    return label;
}

} // namespace

// Builds the window in its resting state: narrow, with the picture instead of the grid and the
// legend hidden. The controls come first because SettaGriglia and ElabGridImag, called at the end,
// already use the toolbar combos, the edit box and the picture.
frmTasks::frmTasks(QWidget *parent) : WorkWindow(QStringLiteral("frmTasks"), QStringLiteral("Monitor"), parent)
{
    hide();
    ActiveBar31 = addToolbar(QStringLiteral("ActiveBar31"),
                             {QStringLiteral("Zoom"), QStringLiteral("Update"), QStringLiteral("Connesso"),
                              QStringLiteral("Purge"), QStringLiteral("Messaggio"), QStringLiteral("Simulazione"),
                              QStringLiteral("BI"), QStringLiteral("Aiuto"), QStringLiteral("AI")});
    ui::Band &band = ActiveBar31->Bands(QStringLiteral("Principale"));
    // The tools keep their names; what the bar shows is Italian (the dictionary's window
    // texts give the other languages).
    const char *const captions[][3] = {{"Zoom", "Ingrandisci", "Allarga o restringe il monitor"},
                                       {"Update", "Aggiorna", "Aggiorna l'elenco"},
                                       {"Connesso", "Connesso", "Collegamento al Centro Informazioni"},
                                       {"Purge", "Pulizia", "Elimina le righe scadute"},
                                       {"Messaggio", "Messaggio", "Scrive un messaggio a un altro utente"},
                                       {"Simulazione", "Simulazione", "Simulazione"},
                                       {"BI", "BI", "Business Intelligence"},
                                       {"Aiuto", "Aiuto", "Legenda"},
                                       {"AI", "AI", "Azzera il monitor"}};
    for (const auto &[name, caption, tip] : captions) {
        ui::Tool &t = band.Tools(QString::fromLatin1(name));
        t.setCaption(QString::fromUtf8(caption));
        t.setToolTipText(QString::fromUtf8(tip));
    }
    // Three combos share the toolbar, but the company and user lists stay hidden until Messaggio
    // needs them; ElabAzUt swaps them with the priority list.
    band.addTool(QStringLiteral("Priorità"), ui::ComboBoxTool);
    band.addTool(QStringLiteral("Aziende"), ui::ComboBoxTool).setVisible(false);
    band.addTool(QStringLiteral("Utenti"), ui::ComboBoxTool).setVisible(false);
    // "Connesso" starts switched on: the first activation runs the refresh cycle.
    tool(QStringLiteral("Connesso")).setChecked(true);
    connect(ActiveBar31, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *t) { comboSelChange(t); });
    // Moving the mouse over the toolbar of a narrow monitor widens it just as activation does.
    // This is skipped while a message is being written, so that the focus stays in the edit box.
    connect(ActiveBar31, &ui::CommandBar::MouseEnter, this, [this](ui::Tool *) {
        if (!editing_ && windowWidth(this) <= zoomLimit)
            Form_GotFocus();
    });

    DatTasks = addDataControl(QStringLiteral("DatTasks"));
    DatTasks->hide();
    // A move to another record puts the edit box away, since it belongs to a single row. Messaggio
    // sets editing_ before it adds and moves records, so its own moves do not trigger this.
    connect(DatTasks, &ui::DataControl::MoveComplete, this, [this](int) {
        if (!editing_)
            MaskEdBox1->hide();
    });

    // The seven columns are picture, description, date, priority, blocked mark, expiry date and
    // the hidden key. The cell arrays in FGridTsk_Update and Messaggio must keep this order.
    FGridTsk = addControl<QTableWidget>(QStringLiteral("FGridTsk"));
    FGridTsk->setColumnCount(7);
    FGridTsk->setFont(QFont(QStringLiteral("Calibri"), 8));
    FGridTsk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGridTsk->setSelectionBehavior(QAbstractItemView::SelectItems);
    FGridTsk->setSelectionMode(QAbstractItemView::SingleSelection);
    FGridTsk->verticalHeader()->hide();
    FGridTsk->setMouseTracking(true);
    FGridTsk->installEventFilter(this);
    connect(FGridTsk, &QTableWidget::cellDoubleClicked, this, [this](int, int) { FGridTsk_DblClick(); });

    // The box is a child of the viewport, not of the grid, so the rectangle of a cell can be used
    // directly as its geometry in Messaggio.
    MaskEdBox1 = new QLineEdit(FGridTsk->viewport());
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    // The limit of 30 is also announced as "(30)" in the initial text of a new message and used
    // for the selection there; change the three together.
    MaskEdBox1->setMaxLength(30);
    MaskEdBox1->hide();
    MaskEdBox1->installEventFilter(this);

    // The picture in place of the grid, and the legend.
    layout()->addWidget(Image1);
    Image1->setAlignment(Qt::AlignCenter);
    Frame1 = addControl<QFrame>(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto *legend = new QGridLayout(Frame1);
    // The object names matter: loadPictures addresses these two labels by the names "Image2" and
    // "Image3".
    Image2 = new QLabel;
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new QLabel;
    Image3->setObjectName(QStringLiteral("Image3"));
    // the legend's texts are named Label1 ... Label15, in the order they show, so that the
    // dictionary's window texts reach them
    int labelNumber = 0;
    // The number comes from the order of the calls: "Allarmi" becomes Label1, "Bassa" Label12 and
    // the closing text Label15. A label inserted in the middle renames all those after it, and the
    // dictionary's texts would then land on the wrong labels.
    const auto named = [&labelNumber](QLabel *label) {
        label->setObjectName(QStringLiteral("Label") + QString::number(++labelNumber));
        return label;
    };
    legend->addWidget(Image2, 0, 0);
    legend->addWidget(named(new QLabel(QStringLiteral("Allarmi"))), 0, 1);
    legend->addWidget(Image3, 1, 0);
    legend->addWidget(named(new QLabel(QStringLiteral("Area Tecnica, Messaggi"))), 1, 1);
    legend->addWidget(named(new QLabel(QStringLiteral("Descrizione:"))), 2, 0, 1, 2);
    // The colours of these swatches repeat the values in kindColour by hand, so a change there has
    // to be copied here. The priority swatches further down call priorityColour and follow by
    // themselves.
    legend->addWidget(named(legendSwatch(QStringLiteral("Area Commerciale"), rgb(255, 224, 192))), 3, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Area Tecnica"), rgb(230, 237, 255))), 4, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Pagina Web"), rgb(192, 192, 255))), 5, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Allarme"), rgb(255, 192, 192))), 6, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Messaggio"), rgb(192, 255, 192))), 7, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Consiglio"), rgb(255, 192, 255))), 8, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("AI"), rgb(230, 237, 255))), 9, 0, 1, 2);
    legend->addWidget(named(new QLabel(QStringLiteral("Priorità:"))), 10, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Bassa"), priorityColour(0))), 11, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Media"), priorityColour(1))), 12, 0, 1, 2);
    legend->addWidget(named(legendSwatch(QStringLiteral("Alta"), priorityColour(2))), 13, 0, 1, 2);
    auto *about = named(new QLabel(QStringLiteral("Il Centro Informazioni e Supporto Vi \nmantiene aggiornati sulle "
                                                  "novità, \nnelle diverse aree di competenza.")));
    about->setWordWrap(true);
    legend->addWidget(about, 14, 0, 1, 2);
    Frame1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(600);
    connect(Timer1, &QTimer::timeout, this, &frmTasks::Timer1_Timer);

    // The priority words of the user's language, then an empty entry (every priority).
    DizionCmbBx(20, 20, tool(QStringLiteral("Priorità")), -1);
    SettaGriglia();
    ElabGridImag(false);
    resize(ui::twipsToPixelsSize(narrowWidth, 4000));
}

frmTasks::~frmTasks() = default;

ui::Tool &frmTasks::tool(const QString &name) const
{
    return ActiveBar31->Bands(QStringLiteral("Principale")).Tools(name);
}

namespace
{
// A company whose catalogues the installation holds, as the login opens it (its years' catalogue).
bool companyOpens(int code)
{
    try {
        // The code is padded to three digits but not cut: 7 gives "\DITTA007\" and 1234 gives
        // "\DITTA1234\".
        const QString folder = QStringLiteral("\\DITTA") + QString::number(code).rightJustified(3, u'0') + u'\\';
        return db::catalogueExists(programCatalogueTarget(catalogueNameIn(QStringLiteral("ANNI"), folder)));
    } catch (const std::exception &) {
        // A failed check counts as a company that does not open, so one unreachable catalogue does
        // not stop fillLists from listing the others.
        return false;
    }
}

// A message between users as the list shows it: its writer first.
QString shownMessage(const QString &sender, const QString &text)
{
    return sender.isEmpty() ? text : DizionMsg(11701) + u' ' + sender + QStringLiteral(": ") + text;
}

// The writer of a task row: empty for the program's own rows (and for an installation whose
// list does not keep writers yet).
QString senderOf(const db::RecordsetPtr &rs)
{
    if (rs->fields().indexOf(QStringLiteral("MITTENTE")) < 0)
        return QString();
    const QVariant sender = rs->value(QStringLiteral("MITTENTE"));
    return sender.isNull() ? QString() : sender.toString().trimmed();
}
} // namespace

// Builds the routine's label for the error boundary, for example "(AI) Form_Activate()".
QString frmTasks::section(const char *routine) const
{
    return QStringLiteral("(AI) ") + QLatin1String(routine) + QStringLiteral("()");
}

// The position in the list is the priority itself, 0 to 2. The empty entry after the words (3) and
// no selection (-1) both give -1, which means no filter.
int frmTasks::priorityFilter() const
{
    const int index = tool(QStringLiteral("Priorità")).CBListIndex();
    return index >= 0 && index <= 2 ? index : -1;
}

// Fills the two combos for a message together with companyCodes_ and userNumbers_. Each entry
// added to a combo must have its number at the same position in the list beside it, because
// Messaggio turns the selected index into a code that way. A skipped company is therefore left out
// of both.
void frmTasks::fillLists()
{
    ui::Tool &companies = tool(QStringLiteral("Aziende"));
    ui::Tool &users = tool(QStringLiteral("Utenti"));
    companies.CBClear();
    users.CBClear();
    companyCodes_.clear();
    userNumbers_.clear();
    const QString ditte = tasksConnectionString();
    db::Recordset list;
    list.Open(QStringLiteral("SELECT CODICE, TIPO FROM tbDitte ORDER BY CODICE"), ditte, db::adOpenForwardOnly,
              db::adLockReadOnly);
    for (; !list.Eof(); list.MoveNext()) {
        const int code = list.value(QStringLiteral("CODICE")).toInt();
        // a company the user can open: one whose catalogues the installation holds
        if (!companyOpens(code))
            continue;
        companies.CBAddItem(list.value(QStringLiteral("TIPO")).toString().trimmed());
        companyCodes_ << code;
    }
    // the users of the program: 5 gives 4, 4 gives 3, 3 gives 1, any other 0
    const int usersProgram = SW_SW == 5 ? 4 : SW_SW == 4 ? 3 : SW_SW == 3 ? 1 : 0;
    db::Recordset people;
    people.Open(QStringLiteral("SELECT NUMERO, NOMINATIVO FROM tbUtenti WHERE SW = ? ORDER BY NUMERO"), ditte,
                db::adOpenForwardOnly, db::adLockReadOnly, {usersProgram});
    for (; !people.Eof(); people.MoveNext()) {
        const int number = people.value(QStringLiteral("NUMERO")).toInt();
        // The number is padded to two places so that the names line up: user 7 shows as "( 7) "
        // and user 12 as "(12) ", each followed by the name.
        users.CBAddItem(u'(' + QString::number(number).rightJustified(2, u' ') + QStringLiteral(") ") +
                        people.value(QStringLiteral("NOMINATIVO")).toString().trimmed());
        userNumbers_ << number;
    }
}

void frmTasks::loadPictures()
{
    QString folder = QStringLiteral("#");
    QString file = QStringLiteral("Icon0.jpg");
    VerifUDF(Image1, folder, file);
    // An entry pairs the object name of a control with the name of a picture, as FGridTsk_Update
    // does for the grid.
    IconList red{QStringLiteral("Image2,Flag_Red")};
    ActBarIco(Image2, QString(), red, 5);
    IconList yellow{QStringLiteral("Image3,Flag_Yellow")};
    ActBarIco(Image3, QString(), yellow, 5);
}

// Empties the grid, sets its headings again and drops a message still being written, so it must
// not run while the text is to be kept. Headings are read from the dictionary at each call and so
// are renewed at each rebuild.
void frmTasks::SettaGriglia()
{
    atRoutineBoundary(section("SettaGriglia"), [&] {
        FGridTsk->clearContents();
        FGridTsk->setRowCount(0);
        const QStringList headers{QString(),
                                  DizionMsg(787),
                                  DizionMsg(1101),
                                  DizionMsgFrm(3061, QStringLiteral("tbForm")),
                                  DizionMsgFrm(1626, QStringLiteral("tbForm")),
                                  DizionMsg(1526),
                                  QString()};
        FGridTsk->setHorizontalHeaderLabels(headers);
        // Widths in twips, in column order. The key column gets 0 and is hidden as well.
        const int widths[] = {330, 2700, 800, 700, 500, 800, 0};
        for (int c = 0; c < 7; ++c)
            FGridTsk->setColumnWidth(c, ui::twipsToPixels(widths[c]));
        // Hiding the column keeps its items, so FGridTsk_DblClick can still read the key of a row.
        FGridTsk->setColumnHidden(ColKey, true);
        if (QTableWidgetItem *h = FGridTsk->horizontalHeaderItem(ColDescription))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // This must come before ElabAzUt, which returns without doing anything while editing_ is
        // set.
        editing_ = false;
        ElabAzUt(false);
        MaskEdBox1->hide();
    });
}

// Swaps the toolbar between its two uses: the priority list for normal work, the company and user
// lists for addressing a message.
void frmTasks::ElabAzUt(bool show)
{
    atRoutineBoundary(section("ElabAzUt"), [&] {
        ui::Tool &companies = tool(QStringLiteral("Aziende"));
        // The last condition keeps a choice already made: without it a repeated call with true
        // would set the company back to the first one.
        if (helpMode_ || editing_ || (show && companies.Visible()))
            return;
        ui::Tool &users = tool(QStringLiteral("Utenti"));
        tool(QStringLiteral("Priorità")).setVisible(!show);
        companies.setVisible(show);
        users.setVisible(show);
        if (show) {
            // The first company is proposed, but the user stays unselected, so an addressee always
            // has to be picked.
            if (companies.CBListCount() > 0)
                companies.setCBListIndex(0);
        } else {
            // Clearing both selections makes the next message start from an empty choice instead
            // of going to the previous addressee.
            companies.setCBListIndex(-1);
            users.setCBListIndex(-1);
        }
        ActiveBar31->RecalcLayout();
    });
}

// Shows either the grid or the picture, never both. The legend is not touched here; HHelp switches
// it.
void frmTasks::ElabGridImag(bool show)
{
    atRoutineBoundary(section("ElabGridImag"), [&] {
        FGridTsk->setVisible(show);
        Image1->setVisible(!show);
    });
}

// Puts the whole list for the current program and priority back into DatTasks. A double click on
// the grid narrows the same control to one record, so the list has to be read again before the
// grid is rebuilt.
void frmTasks::readList()
{
    const TaskStatement list = taskListStatement(taskScopeOf(SW_SW), priorityFilter());
    QueryDB2(DatTasks, QString(), list.sql, QString(), list.params);
}

// The refresh cycle, run on activation, by "Update" and after a change of priority. With
// "Connesso" on it downloads first; with it off it only reads the stored list again.
void frmTasks::Form_Activate()
{
    atRoutineBoundary(section("Form_Activate"), [&] {
        AdoFormAct(10, DatTasks, 0);
        const db::RecordsetPtr before = DatTasks->Recordset();
        if (!before)
            return;
        if (!ui::isMousePointerHourglass())
            ui::setMousePointerHourglass();
        // Counted before the download and the new read, to tell afterwards whether the list has
        // grown or shrunk.
        const int rows = before->RecordCount();
        ui::Tool &connected = tool(QStringLiteral("Connesso"));
        // Switches the connection back on once three hours have passed since the last download:
        // after one at 08:00, the first activation past 11:00 downloads again. Before any download
        // lastDownload_ is invalid and the rule does not apply.
        if (lastDownload_.isValid() && !connected.Checked() &&
            lastDownload_.addSecs(3 * 3600) < QDateTime::currentDateTime())
            connected.setChecked(true);
        // ElabCI runs only if the tool is on. If it fails, the error is reported and the grid
        // keeps the rows it had.
        if (connected.Checked() && ElabCI() != -1) {
            MsgErrore(PendingError(), section("Form_Activate"));
            return;
        }
        readList();
        if (FGridTsk_Update()) {
            if (QWidget *frame = windowFrame(this); frame && frame->isMinimized())
                frame->showNormal();
            // The legend takes the place of the grid, so while it is up the grid is filled but not
            // shown.
            if (Image1->isVisible() && !Frame1->isVisible())
                ElabGridImag(true);
            const db::RecordsetPtr after = DatTasks->Recordset();
            // The grid blinks only when the number of rows has changed, say from 5 to 6. A change
            // of priority also alters the count, but brings no news, so it is left out.
            if (after && after->RecordCount() != rows && !fromPriority_)
                Timer1->start();
        }
        ui::setMousePointerDefault();
    });
}

// Runs the download and brings its outcome to the toolbar. Returns -1 for success and 0 for
// failure, a convention that Form_Activate relies on.
short frmTasks::ElabCI()
{
    if (!ui::isMousePointerHourglass())
        ui::setMousePointerHourglass();
    // A normal refresh drops the priority filter, so that readList then shows new rows of every
    // priority. When the refresh comes from the filter itself, the choice has to survive.
    if (!fromPriority_)
        tool(QStringLiteral("Priorità")).setCBListIndex(-1);
    const TaskScope scope = taskScopeOf(SW_SW);
    const bool simulation = tool(QStringLiteral("Simulazione")).Checked();
    // The leading :: calls the engine's function; without it the name would resolve to this
    // method.
    const RefreshOutcome outcome = ::ElabCI(scope, connectRequest_, simulation, monitorAddresses());
    if (outcome.result != -1)
        return 0;
    // The time is present only if the engine reports a download. It restarts the three hours
    // counted in Form_Activate and is shown in the caption of the "AI" tool.
    if (outcome.downloadedAt) {
        lastDownload_ = *outcome.downloadedAt;
        barTag_ = lastDownload_.toString(scope.us ? downloadTimeFormatUs : downloadTimeFormat);
        tool(QStringLiteral("AI")).setCaption(QStringLiteral("Artificial Intelligence (Update ") + barTag_ + u')');
    }
    ui::Tool &connected = tool(QStringLiteral("Connesso"));
    connected.setCaption(outcome.statusText);
    // With the feed read, the tool goes off, so the next activations only read the stored list
    // until the user or the three-hour rule switches it on again.
    if (outcome.feedRead == -1)
        connected.setChecked(false);
    if (FGridTsk->isVisible())
        FGridTsk->setFocus();
    // Cleared only after a success: a request whose download failed stays pending for the next
    // attempt.
    connectRequest_ = false;
    return -1;
}

// Rebuilds the grid from the current recordset. An empty list also returns true; false is only the
// value given to the error boundary for a failure.
bool frmTasks::FGridTsk_Update()
{
    return atRoutineBoundary(section("FGridTsk_Update"), false, [&] {
        SettaGriglia();
        const db::RecordsetPtr rs = DatTasks->Recordset();
        if (!rs || rs->RecordCount() == 0)
            return true;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const int row = FGridTsk->rowCount();
            FGridTsk->insertRow(row);
            const int kind = rs->value(QStringLiteral("TIPO")).toInt();
            const int priority = rs->value(QStringLiteral("PRIORITY")).toInt();
            const QString description = rs->value(QStringLiteral("DESCRIZION")).toString().trimmed();
            // A message gets its writer in front, but only in the cell; the record keeps the bare
            // text. The order of the cells is the order of the columns, with the key last.
            const QString cells[] = {QString(),
                                     kind == KindMessage ? shownMessage(senderOf(rs), description) : description,
                                     shownDate(rs->value(QStringLiteral("DATA"))),
                                     rs->value(QStringLiteral("PRIORITY1")).toString().trimmed(),
                                     rs->value(QStringLiteral("BLOC")).toString(),
                                     shownDate(rs->value(QStringLiteral("DATAEXP"))),
                                     rs->value(QStringLiteral("SQZ")).toString()};
            // The grid takes ownership of the items and deletes them when the rows are cleared.
            for (int c = 0; c < 7; ++c)
                FGridTsk->setItem(row, c, new QTableWidgetItem(cells[c]));
            FGridTsk->item(row, ColDescription)->setBackground(kindColour(kind, priority));
            FGridTsk->item(row, ColPriority)->setBackground(priorityColour(priority));
            const QString picture = kindPicture(kind);
            if (!picture.isEmpty()) {
                // The call below names the grid and the picture but no row, so the current cell
                // has to mark the place first.
                FGridTsk->setCurrentCell(row, ColPicture);
                IconList icons{QStringLiteral("FGridTsk,") + picture};
                ActBarIco(FGridTsk, QString(), icons, 15);
            }
        }
        // The loop leaves the recordset past its last row; this gives it a current record again.
        rs->MoveFirst();
        return true;
    });
}

void frmTasks::Timer1_Timer()
{
    atRoutineBoundary(section("Timer1_Timer"), [&] {
        // Each tick turns the grid off or on, and only turning it on is counted. One blink is thus
        // two ticks, 1.2 seconds at the interval of 600 milliseconds.
        if (FGridTsk->isVisible()) {
            FGridTsk->hide();
        } else {
            FGridTsk->show();
            ++blinkCounter_;
        }
        if (blinkCounter_ > 1)
            Timer1->stop();
    });
}

// Toggles between the two widths. While the legend is up it does nothing, so the legend cannot end
// up in a narrow window; a minimised window is left alone too.
void frmTasks::ZoomInOut()
{
    atRoutineBoundary(section("ZoomInOut"), [&] {
        if (helpMode_ || windowStateOf(this) == vbMinimized)
            return;
        const int width = windowWidth(this) <= zoomLimit ? wideWidth : narrowWidth;
        setWindowWidth(this, width);
        // The left edge is computed from the right, leaving a margin of 200 twips. In a client
        // area of 15000 the wide window starts at 9100 and the narrow one at 12300, and both end
        // at 14800.
        if (MainWindowLink *main = mainWindowLink(); main && main->clientArea())
            setWindowLeft(this, controlWidth(main->clientArea()->viewport()) - width - 200);
        tool(QStringLiteral("Aziende")).setVisible(false);
        tool(QStringLiteral("Utenti")).setVisible(false);
        tool(QStringLiteral("Priorità")).setVisible(true);
        MaskEdBox1->hide();
    });
}

// Switches the legend on or off in place of the grid.
void frmTasks::HHelp(bool on)
{
    atRoutineBoundary(section("HHelp"), [&] {
        // The widening has to come before helpMode_ is set, because ZoomInOut refuses to work once
        // it is.
        if (on && windowWidth(this) <= zoomLimit)
            ZoomInOut();
        helpMode_ = on;
        ElabGridImag(!on);
        ui::Band &band = ActiveBar31->Bands(QStringLiteral("Principale"));
        // While the legend is up all the other tools are disabled, so "Aiuto" is the one tool that
        // leads back.
        for (ui::Tool *t : band.tools())
            if (t->Name() != QLatin1String("Aiuto"))
                t->setEnabled(!on);
        Frame1->setVisible(on);
    });
}

void frmTasks::BI_Tasks()
{
    atRoutineBoundary(section("BI_Tasks"), [&] {
        Business_Intelligence(nullptr, biProgramCaption(SW_SW), QString(), QString(), QStringLiteral("SW = 10"),
                              QString());
    });
}

// Works in two clicks. The first opens the company and user lists; the second, with both chosen,
// adds the record, shows it as a new row and opens the edit box over its description.
// MaskEdBox1_LostFocus then stores the text.
void frmTasks::Messaggio()
{
    atRoutineBoundary(section("Messaggio"), [&] {
        // Widening comes first, because ZoomInOut hides the company and user lists again.
        if (windowWidth(this) <= zoomLimit)
            ZoomInOut();
        ElabGridImag(true);
        ElabAzUt(true);
        // Set after ElabAzUt(true), which would otherwise return before showing the lists. On the
        // second click it is already set, so the choice made in them stays as it is.
        editing_ = true;
        const int user = tool(QStringLiteral("Utenti")).CBListIndex();
        const int company = tool(QStringLiteral("Aziende")).CBListIndex();
        // The indexes are checked against the number lists that they address below, not only
        // against -1.
        if (user < 0 || user >= userNumbers_.size() || company < 0 || company >= companyCodes_.size())
            return; // the person picks the company and the addressee, then clicks again
        const db::RecordsetPtr rs = DatTasks->Recordset();
        const TaskScope scope = taskScopeOf(SW_SW);
        const QString description = DizionMsg(880) + QStringLiteral(" (30)");
        rs->AddNew();
        rs->fields()[QStringLiteral("SW")].setValue(ProgramEvery);
        rs->fields()[QStringLiteral("TIPO_0")].setValue(0);
        rs->fields()[QStringLiteral("TIPO")].setValue(int(KindMessage));
        rs->fields()[QStringLiteral("PRIORITY")].setValue(2);
        rs->fields()[QStringLiteral("PRIORITY1")].setValue(priorityWord(2));
        rs->fields()[QStringLiteral("DITTA")].setValue(companyCodes_[company]);
        rs->fields()[QStringLiteral("RIF_UT")].setValue(userNumbers_[user]);
        rs->fields()[QStringLiteral("DESCRIZION")].setValue(description);
        rs->fields()[QStringLiteral("PATHH")].setValue(QString());
        rs->fields()[QStringLiteral("DATA")].setValue(scope.workingDate);
        rs->fields()[QStringLiteral("DATAEXP")].setValue(scope.workingDate);
        // The row is saved at once with 0 here and a placeholder description; it becomes 1 when
        // the edit box is left.
        rs->fields()[QStringLiteral("BLOC")].setValue(0);
        rs->fields()[QStringLiteral("FRZORD")].setValue(2);
        // the writer, as the program knows him: no one writes in another's name
        const QString sender = GSession().Utente.trimmed();
        if (rs->fields().indexOf(QStringLiteral("MITTENTE")) >= 0)
            rs->fields()[QStringLiteral("MITTENTE")].setValue(sender);
        rs->Update();
        // Makes the new record the current one, on the assumption that it is last: its key is read
        // below, and the edited text is written to it later.
        rs->MoveLast();

        // The row is appended by hand. A call to FGridTsk_Update would go through SettaGriglia,
        // which ends the editing that is just starting.
        const int row = FGridTsk->rowCount();
        FGridTsk->insertRow(row);
        const QString cells[] = {QString(),
                                 shownMessage(sender, description),
                                 shownDate(scope.workingDate),
                                 priorityWord(2),
                                 QStringLiteral("0"),
                                 shownDate(scope.workingDate),
                                 rs->value(QStringLiteral("SQZ")).toString()};
        for (int c = 0; c < 7; ++c)
            FGridTsk->setItem(row, c, new QTableWidgetItem(cells[c]));
        FGridTsk->item(row, ColDescription)->setBackground(kindColour(KindMessage, 2));
        FGridTsk->setCurrentCell(row, ColDescription);
        // Scroll before taking the rectangle: visualItemRect gives the position as currently
        // scrolled, so for a row below the visible part the box would be placed out of sight.
        FGridTsk->scrollToItem(FGridTsk->item(row, ColDescription));
        MaskEdBox1->setGeometry(FGridTsk->visualItemRect(FGridTsk->item(row, ColDescription)));
        MaskEdBox1->setText(description);
        MaskEdBox1->show();
        MaskEdBox1->raise();
        MaskEdBox1->setFocus();
        // The whole text is selected, so typing replaces the placeholder.
        MaskEdBox1->setSelection(0, 30);
    });
}

// Stores the text of the new message in the current record and in the current grid row, then
// closes the edit box. It relies on both still being the ones Messaggio left current.
void frmTasks::MaskEdBox1_LostFocus()
{
    // Hiding the box can itself take the focus away and lead back here; a hidden box has nothing
    // left to store.
    if (!editing_ || MaskEdBox1->isHidden())
        return;
    atRoutineBoundary(section("MaskEdBox1_LostFocus"), [&] {
        const db::RecordsetPtr rs = DatTasks->Recordset();
        const QString text = MaskEdBox1->text().trimmed();
        if (rs && rs->hasCurrentRecord()) {
            // An empty text leaves the placeholder description in place, yet the row is still
            // marked 1.
            if (!text.isEmpty())
                rs->fields()[QStringLiteral("DESCRIZION")].setValue(text);
            rs->fields()[QStringLiteral("BLOC")].setValue(1);
            rs->Update();
        }
        if (QTableWidgetItem *cell = FGridTsk->item(FGridTsk->currentRow(), ColDescription); cell && !text.isEmpty())
            cell->setText(rs && rs->hasCurrentRecord() ? shownMessage(senderOf(rs), text) : text);
        if (QTableWidgetItem *cell = FGridTsk->item(FGridTsk->currentRow(), ColBlocked))
            cell->setText(QStringLiteral("1"));
    });
    // These two lines stand outside the error boundary so that the editing ends even if the record
    // could not be saved.
    MaskEdBox1->hide();
    editing_ = false;
}

// Acts on the current row according to its kind: a message is deleted after a question, other
// kinds open their web page, and an alarm does nothing.
void frmTasks::FGridTsk_DblClick()
{
    atRoutineBoundary(section("FGridTsk_DblClick"), [&] {
        if (FGridTsk->rowCount() < 1 || FGridTsk->currentRow() < 0) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        const int row = FGridTsk->currentRow();
        const QTableWidgetItem *keyCell = FGridTsk->item(row, ColKey);
        const QString key = keyCell ? keyCell->text().trimmed() : QString();
        if (key.isEmpty()) {
            ui::MsgBox(DizionMsg(51), ui::vbInformation, zavroTitle);
            return;
        }
        // The record is fetched again by its key instead of by its position, since the row may
        // have been deleted since the grid was filled. From here on DatTasks holds this one
        // record, not the list.
        QueryDB2(DatTasks, QString(), QStringLiteral("SELECT * FROM tbTasks WHERE SQZ = ?"), QString(),
                 {key.toLongLong()});
        const db::RecordsetPtr rs = DatTasks->Recordset();
        if (!rs || rs->Eof()) {
            ui::MsgBox(DizionMsg(82), ui::vbInformation, zavroTitle);
            return;
        }
        const int kind = rs->value(QStringLiteral("TIPO")).toInt();
        const QString path = rs->value(QStringLiteral("PATHH")).toString().trimmed();
        if (kind == KindAlarm)
            return; // alarms hand over to the family's main program, which this is not
        if (kind == KindMessage) {
            // A message with user 0 can be deleted only by an administrator.
            if (!taskScopeOf(SW_SW).admin() && rs->value(QStringLiteral("RIF_UT")).toInt() == 0) {
                ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
                return;
            }
            const QString description = rs->value(QStringLiteral("DESCRIZION")).toString().trimmed();
            if (ui::MsgBox(DizionMsg(3) + crlf + crlf + u'[' + description + u']', ui::vbYesNo | ui::vbQuestion,
                           zavroTitle) != ui::vbYes)
                return;
            // Record and row are removed together, so the grid needs no rebuild.
            rs->Delete();
            FGridTsk->removeRow(row);
            return;
        }
        if (path.isEmpty()) {
            ui::MsgBox(DizionMsg(82), ui::vbInformation, zavroTitle);
            return;
        }
        // The addresses come from the information feed and the settings: only web pages over
        // https open, never a local file or a program.
        const QUrl address(path, QUrl::StrictMode);
        if (!address.isValid() || address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            address.host().isEmpty()) {
            ui::MsgBox(DizionMsg(9611) + crlf + crlf + u'[' + path + u']', ui::vbInformation, zavroTitle);
            return;
        }
        BrowserInternet(path);
    });
}

// Purges the user's tasks after one confirmation, or two for an administrator, and prepares a
// fresh download.
void frmTasks::Azzera()
{
    atRoutineBoundary(section("Azzera"), [&] {
        if (FGridTsk->rowCount() == 0) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const TaskScope scope = taskScopeOf(SW_SW);
        if (scope.admin() && ui::MsgBox(DizionMsg(1012) + QStringLiteral(" (") +
                                            DizionMsgFrm(1595, QStringLiteral("tbForm")) + QStringLiteral(" ADMIN)"),
                                        ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        tool(QStringLiteral("Priorità")).setCBListIndex(-1);
        db::Connection connection;
        connection.Open(tasksConnectionString());
        purgeUserTasks(connection, scope);
        AttesaRnd(2, 0);
        // The old rows are no longer valid, so the picture covers them. The next Form_Activate
        // finds the tool on and the request pending, downloads, and brings the grid back.
        ElabGridImag(false);
        tool(QStringLiteral("Connesso")).setChecked(true);
        connectRequest_ = true;
    });
}

// Resets the task store, for administrators only. The second question is asked only after a yes to
// the first.
void frmTasks::AI_Reset()
{
    atRoutineBoundary(section("AI_Reset"), [&] {
        const TaskScope scope = taskScopeOf(SW_SW);
        if (!scope.admin()) {
            ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(50), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes ||
            ui::MsgBox(DizionMsg(625), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const MonitorAddresses addresses = monitorAddresses();
        db::Connection connection;
        connection.Open(tasksConnectionString());
        resetTaskStore(connection, scope, {addresses.guide, addresses.site, addresses.support});
        // This renews the recordset only; the rows of the grid change at the next FGridTsk_Update,
        // which the activation cycle runs.
        readList();
        AttesaRnd(3, 10);
        tool(QStringLiteral("Connesso")).setChecked(true);
        ui::MsgBox(DizionMsg(43), ui::vbInformation, zavroTitle);
    });
}

// Decides whether the simulation switch may change: -1 lets the caller flip it, 0 refuses.
// Switching off is always allowed, while switching on needs an administrator and the permission
// checked by simulationAllowed. A failure counts as a refusal.
short frmTasks::Simulaz(bool currentState)
{
    return atRoutineBoundary(section("Simulaz"), short(0), [&]() -> short {
        if (currentState)
            return -1;
        const TaskScope scope = taskScopeOf(SW_SW);
        if (!scope.admin()) {
            ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
            return 0;
        }
        if (!simulationAllowed(scope)) {
            ui::MsgBox(DizionMsg(87) + crlf + crlf + u'[' + DizionMsg(597) + QStringLiteral(" (...\\Info_Center.dat)]"),
                       ui::vbInformation, zavroTitle);
            return 0;
        }
        return -1;
    });
}

void frmTasks::Form_GotFocus()
{
    atRoutineBoundary(section("Form_GotFocus"), [&] {
        if (editing_)
            return;
        // widened_ records that the widening was automatic. Form_LostFocus narrows the window only
        // in that case, so a width chosen with "Zoom" on a narrow window is kept.
        if (windowWidth(this) <= zoomLimit && !widened_) {
            ZoomInOut();
            widened_ = true;
        }
        if (FGridTsk->isVisible() && FGridTsk->rowCount() > 0) {
            FGridTsk->setCurrentCell(0, ColDescription);
            FGridTsk->setFocus();
        }
    });
}

// Undoes the automatic widening when another window becomes active, unless a message is being
// written or the legend is up.
void frmTasks::Form_LostFocus()
{
    atRoutineBoundary(section("Form_LostFocus"), [&] {
        if (editing_ || helpMode_)
            return;
        if (windowWidth(this) > zoomLimit && widened_) {
            ZoomInOut();
            widened_ = false;
        }
        // Minimising is skipped while the grid blinks, so the signal of a changed list stays
        // visible, and while the picture is shown instead of the grid.
        if (SW_TT > 0 && !Timer1->isActive() && windowStateOf(this) != vbMinimized && !Image1->isVisible())
            windowFrame(this)->showMinimized();
    });
}

void frmTasks::onToolClick(ui::Tool *clicked)
{
    const QString name = clicked->Name();
    atRoutineBoundary(section("ActiveBar31_ToolClick"), [&] {
        // Any other tool abandons the addressing of a message. editing_ has to be cleared first,
        // or ElabAzUt would return without restoring the priority list.
        if (name != QLatin1String("Messaggio") && (editing_ || tool(QStringLiteral("Aziende")).Visible())) {
            editing_ = false;
            ElabAzUt(false);
        }
        if (name == QLatin1String("Zoom")) {
            ZoomInOut();
        } else if (name == QLatin1String("Update")) {
            // Connecting with the simulation on needs a confirmation; a no leaves everything as it
            // was.
            if (tool(QStringLiteral("Simulazione")).Checked() && tool(QStringLiteral("Connesso")).Checked() &&
                ui::MsgBox(DizionMsg(506), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return;
            // The tool is disabled while the refresh runs, so a second click cannot start another
            // one inside it.
            clicked->setEnabled(false);
            Form_Activate();
            clicked->setEnabled(true);
        } else if (name == QLatin1String("Connesso")) {
            // The check mark is flipped by hand here. Switching on only files a request, which the
            // next refresh hands to the engine; nothing is downloaded at this point.
            clicked->setChecked(!clicked->Checked());
            if (clicked->Checked())
                connectRequest_ = true;
        } else if (name == QLatin1String("Purge")) {
            clicked->setEnabled(false);
            Azzera();
            clicked->setEnabled(true);
        } else if (name == QLatin1String("Messaggio")) {
            Messaggio();
        } else if (name == QLatin1String("Simulazione")) {
            if (Simulaz(clicked->Checked()) == -1)
                clicked->setChecked(!clicked->Checked());
        } else if (name == QLatin1String("BI")) {
            BI_Tasks();
        } else if (name == QLatin1String("Aiuto")) {
            clicked->setChecked(!clicked->Checked());
            HHelp(clicked->Checked());
        } else if (name == QLatin1String("AI")) {
            AI_Reset();
        }
    });
}

void frmTasks::comboSelChange(ui::Tool *changed)
{
    atRoutineBoundary(section("ActiveBar31_ComboSelChange"), [&] {
        // Ignores the -1 that ElabCI and Azzera set to clear the filter, which would otherwise
        // start another refresh.
        if (changed->Name() != QStringLiteral("Priorità") || changed->CBListIndex() < 0)
            return;
        // helpMode_ is borrowed here to make ElabAzUt return at once, so the toolbar is not
        // rearranged while its combo is in use. fromPriority_ keeps the chosen filter and
        // suppresses the blinking.
        helpMode_ = true;
        fromPriority_ = true;
        Form_Activate();
        fromPriority_ = false;
        helpMode_ = false;
    });
}

void frmTasks::closeEvent(QCloseEvent *event)
{
    // A window tagged "END" or already unloaded closes without questions. Otherwise two
    // confirmations are needed, and a failure while asking counts as a no.
    if (Tag() != QLatin1String("END") && !unloaded()) {
        const bool confirmed = atRoutineBoundary(section("UnloadMode"), false, [&] {
            return ui::MsgBox(DizionMsg(1607), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes &&
                   ui::MsgBox(DizionMsg(625), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
        });
        if (!confirmed) {
            event->ignore();
            return;
        }
    }
    Timer1->stop();
    WorkWindow::closeEvent(event);
}

void frmTasks::showEvent(QShowEvent *event)
{
    WorkWindow::showEvent(event);
    // The placement runs only at the first show, and the flag is set before it in case placing the
    // window shows it again.
    if (!docked_) {
        // the monitor keeps its own size, not the one its toolbar would ask for
        docked_ = true;
        if (MainWindowLink *main = mainWindowLink(); main && main->clientArea()) {
            placeTaskMonitor(main->clientArea(), this);
            // If activation has already widened the window, its width and right alignment are set
            // again after the placement, so that they agree with widened_.
            if (widened_) {
                setWindowWidth(this, wideWidth);
                setWindowLeft(this, controlWidth(main->clientArea()->viewport()) - wideWidth - 200);
            }
        }
    }
    // Repeated at each show, because the frame may not exist when the window is built;
    // watchActivation ignores a frame it already follows.
    watchActivation();
}

// Turns the activation signal of the MDI area into the window's own focus and activation routines.
// Outside an MDI frame it does nothing.
void frmTasks::watchActivation()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame || frame == watchedFrame_ || !frame->mdiArea())
        return;
    watchedFrame_ = frame;
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *activated) {
        if (unloaded())
            return;
        if (activated && activated == watchedFrame_) {
            // The area can report the same window more than once; active_ lets only real changes
            // through, so that the download and the list reading do not run again for nothing.
            if (active_)
                return;
            active_ = true;
            // The window is widened before the list is read and shown.
            Form_GotFocus();
            Form_Activate();
        } else if (active_) {
            // Another window or none at all (a null pointer) both count as leaving, but only if
            // this window was active before.
            active_ = false;
            Form_LostFocus();
        }
    });
}

void frmTasks::resizeEvent(QResizeEvent *event)
{
    WorkWindow::resizeEvent(event);
    // A minimised window goes back to the picture; Form_Activate shows the grid again after
    // restoring the frame.
    if (windowStateOf(this) == vbMinimized)
        ElabGridImag(false);
}

bool frmTasks::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the edit box stores the message. The grid takes the focus when the mouse enters it,
    // but not during editing, since that would close the box. Both events still go on to their
    // normal handling.
    if (watched == MaskEdBox1 && event->type() == QEvent::FocusOut)
        MaskEdBox1_LostFocus();
    else if (watched == FGridTsk && event->type() == QEvent::Enter && !editing_)
        FGridTsk->setFocus();
    return WorkWindow::eventFilter(watched, event);
}
