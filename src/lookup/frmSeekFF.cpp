/*
 * Lists stored documents in a modal window and hands the one the user confirms to the window that
 * asked for it. The text in `tag_` steers almost everything: which table is read, how the search
 * boxes behave and which caller receives the result. A change of year or booklet builds a
 * condition and re-reads `DatSeekFF`; the searches move or re-read that same recordset, and
 * confirming acts on its current row. Callers are found by registered key and their controls by
 * object name, so those names must match. With the tag "Dizionari" the window instead browses
 * dictionary tables and confirms nothing.
 */
#include "lookup/frmSeekFF.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowFrame.h"
#include "documents/engine/BankReceiptImport.h"
#include "documents/engine/BookletList.h"
#include "documents/engine/DdtInvoiceImport.h"
#include "lookup/CallerKeys.h"
#include "lookup/TwipsPlacement.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

namespace
{

// The toolbar has one band, and the later lookups of its tools go through this name.
const QString band = QStringLiteral("Principale");

// A function-local static is built on first use, and returning a reference lets `setModalRunner`
// replace the runner in place.
std::function<void(frmSeekFF &)> &seekFFModalRunner()
{
    static std::function<void(frmSeekFF &)> runner;
    return runner;
}

// Tags are told apart by their endings, so the words before them may vary. The comparison is
// case-sensitive; endings such as "endita" leave out the first letter of the word.
bool endsWith(const QString &tag, const char *end)
{
    return tag.endsWith(QLatin1String(end));
}

// Underscores are dropped just for the emptiness test: a box holding "______" counts as empty,
// while "A_1 " comes back as "A_1" with its underscore.
QString seekFFTyped(const ui::MaskEdBox *box)
{
    const QString text = box->text().trimmed();
    return QString(text).remove(u'_').trimmed().isEmpty() ? QString() : text;
}

// The caller window registered under `key`: the registry's error when it is not open.
QWidget *registeredCaller(const QString &key)
{
    return callerWindowOf(u'*' + key);
}

// Finds a descendant by both type and object name. A missing one throws instead of returning null,
// so callers use the result without testing it.
template <typename T> T *memberOf(QWidget *caller, const char *name)
{
    T *member = caller->findChild<T *>(QLatin1String(name));
    if (!member)
        throw db::DbException(db::adErrItemNotFound, QStringLiteral("The window ") + caller->objectName() +
                                                         QStringLiteral(" has no ") + QLatin1String(name));
    return member;
}

// Writes through the QLineEdit interface and throws the same error as `memberOf` when the caller
// has no such box, so a value is not lost silently.
void setNamedText(QWidget *caller, const char *name, const QString &text)
{
    if (auto *box = caller->findChild<QLineEdit *>(QLatin1String(name)))
        box->setText(text);
    else
        throw db::DbException(db::adErrItemNotFound, QStringLiteral("The window ") + caller->objectName() +
                                                         QStringLiteral(" has no ") + QLatin1String(name));
}

// Unlike the other lookups this one is optional: a caller without the box is left as it is and no
// error is raised.
void setCheck2(QWidget *caller)
{
    if (auto *check = caller->findChild<QCheckBox *>(QStringLiteral("Check2")))
        check->setChecked(true);
}

} // namespace

// The tag is not read here, so the window is built alike for each use; tools and boxes that suit
// just some uses start hidden. Grid columns are later addressed by position, so the order in which
// they are added matters.
frmSeekFF::frmSeekFF(QWidget *parent) : KeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekFF"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(ui::twipsToPixelsSize(12420, 5730));

    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &main = ActiveBarPrc->addBand(band, ui::BandType::Toolbar);
    main.addTool(QStringLiteral("Solo Rif. DDT"), ui::ButtonTool, QStringLiteral("Solo Rif. DDT"))
        .setToolTipText(QStringLiteral("Solo Rif. del DDT (senza dati del corpo)"));
    main.Tools(QStringLiteral("Solo Rif. DDT")).setVisible(false);
    main.addTool(QStringLiteral("Lista"), ui::ComboBoxTool).setVisible(false);
    main.addTool(QStringLiteral("Anno"), ui::ComboBoxTool, QStringLiteral("Anno"));
    main.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    main.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Conferma"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    main.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    // While this combo stays hidden `listBooklet` returns an empty code, so the table names carry
    // no booklet part.
    main.addTool(QStringLiteral("Sw"), ui::ComboBoxTool).setVisible(false);
    placeInTwips(ActiveBarPrc, 0, 0, 12420, 650);

    // The length also picks the width: 6 characters give a box of 900 twips, other lengths one of
    // 3000. The event filter lets the dialog see the box's events before the box does.
    auto searchBox = [this](const QString &name, const QString &tip, double left, int length) {
        auto *box = new ui::MaskEdBox(this);
        box->setObjectName(name);
        box->setToolTipText(tip);
        box->setMaxLength(length);
        placeInTwips(box, left, 720, length == 6 ? 900 : 3000, 285);
        box->installEventFilter(this);
        return box;
    };
    MaskEdBox11 = searchBox(QStringLiteral("MaskEdBox11"), QStringLiteral("Ricerca per ..."), 120, 6);
    MaskEdBox12 = searchBox(QStringLiteral("MaskEdBox12"), QStringLiteral("Ricerca per ..."), 1100, 40);
    MaskEdBox12->hide();
    MaskEdBox13 = searchBox(QStringLiteral("MaskEdBox13"), QStringLiteral("Ricerca per ... (lingua utente)"), 4200, 40);
    MaskEdBox13->hide();

    DatSeekFF = new ui::DataControl(this);
    DatSeekFF->setObjectName(QStringLiteral("DatSeekFF"));
    DatSeekFF->setCaption(QStringLiteral("    Record  0 / 0"));
    placeInTwips(DatSeekFF, 120, 5280, 4005, 330);
    // A second, hidden control used to look up the dictionary index, so that this lookup does not
    // replace the list shown in the grid.
    DatSeekFFF = new ui::DataControl(this);
    DatSeekFFF->setObjectName(QStringLiteral("DatSeekFFF"));
    DatSeekFFF->hide();

    GridSeekFF = new ui::DataGrid(this);
    GridSeekFF->setObjectName(QStringLiteral("GridSeekFF"));
    GridSeekFF->setAllowUpdate(false);
    GridSeekFF->setDataSource(DatSeekFF);
    // Positions count from 0. Column 0 is the one `MaskEdBox11` searches, columns 0 and 1 are
    // bound to other fields in dictionary mode, and columns 3 to 5 are shown or hidden there.
    GridSeekFF->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Num."));
    GridSeekFF->addColumn(QStringLiteral("NUMEROBIS"), QStringLiteral("Bis"));
    GridSeekFF->addColumn(QStringLiteral("DATA"), QStringLiteral("Data")).setNumberFormat(QStringLiteral("0#-##-##"));
    GridSeekFF->addColumn(QString(), QStringLiteral("Fatt.Forn.")).setVisible(false);
    GridSeekFF->addColumn(QStringLiteral("CODICE_CF"), QStringLiteral("Cod."));
    GridSeekFF->addColumn(QStringLiteral("NOMIN_CF"), QStringLiteral("Nominativo"));
    GridSeekFF->addColumn(QStringLiteral("TOTXXX"), QStringLiteral("Imponibile"))
        .setNumberFormat(QStringLiteral("#,###.#0"));
    GridSeekFF->addColumn(QStringLiteral("TIPO"), QString());
    GridSeekFF->addColumn(QStringLiteral("CODICE_PAG"), QStringLiteral("Cod."));
    GridSeekFF->addColumn(QStringLiteral("TIPO"), QStringLiteral("Pagamento"));
    GridSeekFF->setHoldLayout(true);
    GridSeekFF->installEventFilter(this);
    placeInTwips(GridSeekFF, 120, 1080, 12000, 4150);

    // A hidden number with two uses: the party code that narrows the list in `listCondition`, and
    // the expected total in `confermaRitenuta`. The starting value 0 switches both off.
    Text2 = new QLabel(QStringLiteral("0"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();

    connectRecordCounter(DatSeekFF);
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSeekFF::ActiveBarPrc_ToolClick);
    connect(ActiveBarPrc, &ui::CommandBar::ComboSelChange, this, &frmSeekFF::ActiveBarPrc_ComboSelChange);
    connect(GridSeekFF, &ui::DataGrid::DblClick, this, &frmSeekFF::ConfermaFF);
    connect(GridSeekFF, &ui::DataGrid::HeadClick, this, &frmSeekFF::GridSeekFF_HeadClick);
    connect(GridSeekFF, &ui::DataGrid::BeforeColUpdate, this, &frmSeekFF::GridSeekFF_BeforeColUpdate);
    // The signal gives the button first and the shift state second, while `AdoGCMouse` takes them
    // the other way round.
    connect(GridSeekFF, &ui::DataGrid::MouseUp, this,
            [this](int button, int shift) { AdoGCMouse(DatSeekFF, shift, button); });
    connect(MaskEdBox11, &ui::MaskEdBox::GotFocus, this, &frmSeekFF::MaskEdBox11_GotFocus);
    connect(MaskEdBox11, &ui::MaskEdBox::LostFocus, this, &frmSeekFF::MaskEdBox11_LostFocus);
    connect(MaskEdBox12, &ui::MaskEdBox::Change, this, &frmSeekFF::MaskEdBox12_Change);
    connect(MaskEdBox12, &ui::MaskEdBox::LostFocus, this, &frmSeekFF::MaskEdBox12_LostFocus);
    connect(MaskEdBox13, &ui::MaskEdBox::LostFocus, this, &frmSeekFF::MaskEdBox13_LostFocus);
    // Both controls share one handler. `cancelDisplay` is set for the two numbers passed over in
    // silence as well, so the flag does not depend on whether a message is shown here.
    for (ui::DataControl *control : {DatSeekFF, DatSeekFFF})
        connect(control, &ui::DataControl::Error, this,
                [](long number, const QString &description, bool &cancelDisplay) {
                    cancelDisplay = true;
                    if (number != 383 && number != 7007)
                        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") +
                                       description,
                                   ui::vbOKOnly);
                });

    DizionForm(0, objectName(), this);
    // Copied after `DizionForm` has run, so that `MaskEdBox12` takes the tip `MaskEdBox11` holds
    // by then and not the one given at construction.
    MaskEdBox12->setToolTipText(MaskEdBox11->ToolTipText());
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
}

frmSeekFF::~frmSeekFF() = default;

// The runner is shared by the windows of this class and stays in force until replaced; passing an
// empty function brings back the modal loop.
void frmSeekFF::setModalRunner(std::function<void(frmSeekFF &)> runner)
{
    seekFFModalRunner() = std::move(runner);
}

// Does nothing once the window has been unloaded. Otherwise it blocks in `exec`, which returns
// when the dialog is hidden; that is why `hide` in the confirmations and in `Unload` gives control
// back to the opener.
void frmSeekFF::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = seekFFModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// The flag is cleared first, so a second call returns at once. Hiding ends the modal loop, and the
// recordsets are then let go, so an opener that needs the chosen row must rely on a path that just
// hides the window.
void frmSeekFF::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    DatSeekFF->setRecordset(nullptr);
    DatSeekFFF->setRecordset(nullptr);
}

void frmSeekFF::showEvent(QShowEvent *event)
{
    KeyPreviewDialog::showEvent(event);
    // The centre of the window is laid on the centre of its screen. On a 1920 by 1080 screen at
    // the origin, an 800 by 400 window goes to (959 - 399, 539 - 199), that is (560, 340).
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Activation is tied to the show event, so it runs again when the window is shown again, not
    // when it merely regains the focus.
    Form_Activate();
}

// Orders and jobs are searched by name through `VerSql`, so the cursor starts in that box; for
// other tags the focus is left alone.
void frmSeekFF::Form_Activate()
{
    if (tag_.startsWith(QLatin1String("Ordine Cliente")) || tag_.startsWith(QLatin1String("Commessa")))
        MaskEdBox12->setFocus();
}

// Hands the report the list control itself, so what is printed comes from the rows now loaded.
StampData frmSeekFF::listData() const
{
    StampData list;
    list.control = DatSeekFF;
    return list;
}

// "Solo Rif. DDT" is merely toggled here and read later by `confermaDdt`. Printing answers in
// dictionary mode alone, and the report follows the field bound to the first column: with CNT1 it
// is "Dizionari1.rpt", otherwise "Dizionari.rpt".
void frmSeekFF::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Solo Rif. DDT"))
        tool->setChecked(!tool->Checked());
    else if (name == QLatin1String("Conferma"))
        ConfermaFF();
    else if (name == QLatin1String("Uscita"))
        Unload();
    else if (name == QLatin1String("Stampa") && tag_ == QLatin1String("Dizionari"))
        printReport(
            QStringLiteral("Dizionari") +
                (GridSeekFF->Columns(0).DataField() == QLatin1String("CNT1") ? QStringLiteral("1") : QString()) +
                QStringLiteral(".rpt"),
            0, listData());
}

// Table names end in a two-digit year: "2024" gives "24", as in tbMovFV24.
QString frmSeekFF::listYear() const
{
    return ActiveBarPrc->Bands(band).Tools(QStringLiteral("Anno")).Text().right(2);
}

QString frmSeekFF::listBooklet() const
{
    const ui::Tool &sw = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Sw"));
    return sw.Visible() ? bookletCodeOf(sw.Text()) : QString();
}

// Builds the text after WHERE and appends to `values` what its placeholders need, so the two must
// travel together. A tag ending in "Carico" with 15 in `Text2` gives "RUNDOC = 0 AND TIPO_CAUS =
// 'C' AND CLFR_CAUS = 'F' AND CODICE_CF = ?" with the value 15; a tag ending in "(R.F.)" gets no
// condition on the two CAUS columns.
QString frmSeekFF::listCondition(QVariantList &values) const
{
    QString condition = QStringLiteral("RUNDOC = 0");
    if (endsWith(tag_, "Carico"))
        condition += QStringLiteral(" AND TIPO_CAUS = 'C' AND CLFR_CAUS = 'F'");
    else if (!endsWith(tag_, "(R.F.)"))
        condition += QStringLiteral(" AND TIPO_CAUS = 'S' AND CLFR_CAUS = 'C'");
    // A zero or a text that is not a number means no party was set, and the list covers them all.
    if (const long long party = qlonglong(vb::Val(Text2->text())); party != 0) {
        condition += QStringLiteral(" AND CODICE_CF = ?");
        values << party;
    }
    return condition;
}

// The lists live in different database files, so the control is pointed at the right one before
// the statement runs. The values must be in the order of the question marks.
void frmSeekFF::readList(const QString &file, const QString &statement, const QVariantList &values)
{
    DatSeekFF->setConnectionString(connectionStringFor(file));
    QueryDB2(DatSeekFF, QString(), statement, QString(), values);
}

// Re-reads the list when the user picks another year or booklet. The year can change the table,
// the file and the choice of booklets; the booklet changes the table within BOLLE.mdf.
void frmSeekFF::ActiveBarPrc_ComboSelChange(ui::Tool *tool)
{
    // The grid's tag serves as a busy flag: "X" means the booklet combo is being refilled, and the
    // selection changes this may raise must not start another read.
    if (GridSeekFF->Tag() == QLatin1String("X"))
        return;
    // In dictionary mode the "Anno" combo holds categories, not years, and a change in the other
    // combos does not re-read the list.
    if (tag_ == QLatin1String("Dizionari")) {
        if (tool->Name() == QLatin1String("Anno"))
            readDictionary();
        return;
    }
    atRoutineExit(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
        ui::setMousePointerHourglass();
        // What was typed referred to the former list, so the boxes are emptied before another one
        // is read.
        MaskEdBox11->clear();
        MaskEdBox12->clear();
        MaskEdBox13->clear();
        const QString year = listYear();
        ui::Tool &sw = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Sw"));
        const bool ddt = endsWith(tag_, "D.D.T.") || endsWith(tag_, "(R.F.)") || endsWith(tag_, "Carico");
        // The booklets are listed again for the new year, and this comes before `listBooklet` is
        // asked for the table name below. The entry compared here begins with a space, which is
        // part of the match.
        if (tool->Name() == QLatin1String("Anno") && sw.Visible() && sw.Text() != QLatin1String(" 1 DEFAULT")) {
            GridSeekFF->setTag(QStringLiteral("X"));
            GestBollett(ActiveBarPrc, QStringLiteral("Sw"), year);
            GridSeekFF->setTag(QString());
        }
        QVariantList values;
        const QString condition = listCondition(values);
        if (tool->Name() == QLatin1String("Anno")) {
            // "Carico" is tested before `ddt`, which is true for it too; otherwise it would get
            // the booklet code in place of "Car". For 2024, a tag ending in "atoria" reads
            // tbMovAC24, and one that matches no case reads tbMovFV24.
            const QString suffix = endsWith(tag_, "atoria")   ? QStringLiteral("AC")
                                   : endsWith(tag_, "redito") ? QStringLiteral("NA")
                                   : endsWith(tag_, "Carico") ? QStringLiteral("Car")
                                   : ddt                      ? listBooklet()
                                                              : QStringLiteral("FV");
            // Delivery notes and goods received are in one file and invoices in the other, so the
            // file must be chosen by the same test as the table suffix.
            const QString file =
                GCompanyFolder().PathDitta + (ddt ? QStringLiteral("BOLLE.mdf") : QStringLiteral("FATTURE.mdf"));
            readList(file,
                     QStringLiteral("SELECT * FROM tbMov") + suffix + year + QStringLiteral(" WHERE ") + condition +
                         QStringLiteral(" ORDER BY NUMERO, NUMEROBIS"),
                     values);
        } else if (tool->Name() == QLatin1String("Sw")) {
            readList(GCompanyFolder().PathDitta + QStringLiteral("BOLLE.mdf"),
                     QStringLiteral("SELECT * FROM tbMov") + listBooklet() + year + QStringLiteral(" WHERE ") +
                         condition + QStringLiteral(" ORDER BY NUMERO, NUMEROBIS"),
                     values);
        }
    });
}

// ---- searches

void frmSeekFF::MaskEdBox11_GotFocus()
{
    // The box is emptied on entry, so passing through it without typing leaves nothing to search
    // and the current row stays where it was.
    MaskEdBox11->clear();
    MaskEdBox11->setSelection(0, 6);
}

// Walks the list from the top and stops on the first match, which leaves that row current for the
// confirmation. The comparison is on whole texts: "12" does not find 120, and "007" does not find
// 7. With no match a message is shown and the first row becomes current.
void frmSeekFF::MaskEdBox11_LostFocus()
{
    const db::RecordsetPtr rs = DatSeekFF->Recordset();
    const QString value = seekFFTyped(MaskEdBox11);
    // The state is tested before the count, so the rows of a closed recordset are not counted.
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0 || value.isEmpty())
        return;
    // the first row whose number column holds the value (numbers and the texts of CNT1 alike)
    const QString field = GridSeekFF->Columns(0).DataField();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if ((*rs)[field].Value().toString().trimmed() == value)
            return;
    ui::MsgBox(DizionMsg(8), ui::vbInformation);
    rs->MoveFirst();
}

// Searches at each change for orders and jobs, unless the option RicTab puts the search off until
// the box is left.
void frmSeekFF::MaskEdBox12_Change()
{
    const bool ordersOrJobs =
        tag_.startsWith(QLatin1String("Ordine Cliente")) || tag_.startsWith(QLatin1String("Commessa"));
    if (ordersOrJobs && !GOptions().RicTab)
        VerSql();
}

// For orders and jobs this is the other half of the RicTab choice: without the option the typing
// has already searched. The remaining tags search the loaded list on STRINGA1 instead of reading
// it again.
void frmSeekFF::MaskEdBox12_LostFocus()
{
    const bool ordersOrJobs =
        tag_.startsWith(QLatin1String("Ordine Cliente")) || tag_.startsWith(QLatin1String("Commessa"));
    if (ordersOrJobs) {
        if (GOptions().RicTab)
            VerSql();
        return;
    }
    // The text stops inside an open quote: it is the start of a condition that `ElaboraRicerca`
    // receives together with the box.
    QString prefix = QStringLiteral("STRINGA1 LIKE '%%");
    ElaboraRicerca(DatSeekFF->Recordset(), MaskEdBox12, prefix);
}

void frmSeekFF::MaskEdBox13_LostFocus()
{
    // The column follows the user's language: a `LinguaCol` of "2" would search STRINGA2.
    QString prefix = QStringLiteral("STRINGA") + GLocale().LinguaCol + QStringLiteral(" LIKE '%%");
    ElaboraRicerca(DatSeekFF->Recordset(), MaskEdBox13, prefix);
}

// Reads orders or jobs again, narrowed to the parties whose name begins with the typed text.
// `StrAdo0` is the list of columns and must be filled before the first search, or the statement
// has nothing to select; `AnnTB` completes the name of the jobs table.
void frmSeekFF::VerSql()
{
    atRoutineExit(QStringLiteral("Sect. VerSql()"), [&] {
        const QString name = seekFFTyped(MaskEdBox12);
        const bool jobs = tag_.startsWith(QLatin1String("Commessa"));
        // With the option `Accesso` and no name typed, just 26 rows are read. The descending order
        // added below for the same option makes them the 26 highest NUMERO_DOC; once a name is
        // typed the limit is dropped, so that no match is left out.
        QString statement = QStringLiteral("SELECT ") +
                            (GOptions().Accesso && name.isEmpty() ? QStringLiteral("TOP(26) ") : QString()) + StrAdo0 +
                            QStringLiteral(" FROM ") +
                            (jobs ? QStringLiteral("tbCom") + AnnTB : QStringLiteral("tbMovOC")) +
                            QStringLiteral(" WHERE RUNDOC = 0");
        QVariantList values;
        // The condition and its values come as a pair, so the typed name is bound and not pasted
        // into the statement. With no name both are left out.
        if (!name.isEmpty()) {
            const PartyNameCondition byName = beginsWithCondition(QStringLiteral("NOMIN_CF"), name);
            statement += QStringLiteral(" AND ") + byName.condition;
            values = byName.values;
        }
        statement +=
            QStringLiteral(" ORDER BY NUMERO_DOC") + (GOptions().Accesso ? QStringLiteral(" DESC") : QString());
        readList(GCompanyFolder().PathDitta + (jobs ? QStringLiteral("COMMESSE.mdf") : QStringLiteral("MOVIMENT.mdf")),
                 statement, values);
    });
}

// ---- confirmation

bool frmSeekFF::hasCurrentRow() const
{
    const db::RecordsetPtr rs = DatSeekFF->Recordset();
    // The position is tested as well as the count, since a list with rows can stand before its
    // first or after its last one. A tag of 0 on the control also counts as no row.
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof() &&
           vb::Val(DatSeekFF->Tag()) != 0;
}

// Reached from the toolbar and from a double click on the grid. The tag picks the handler, and
// delivery notes are the fallback, so a new kind of tag needs its own branch here or it will be
// treated as one.
void frmSeekFF::ConfermaFF()
{
    if (tag_ == QLatin1String("Dizionari"))
        return;
    if (!hasCurrentRow()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation);
        return;
    }
    // The handlers do not catch what they throw, such as a caller that lacks a control; it travels
    // up to this one boundary.
    atRoutineExit(QString(), [&] {
        if (endsWith(tag_, "endita") || endsWith(tag_, "atoria") || endsWith(tag_, "redito"))
            confermaFattura();
        else if (tag_ == QLatin1String("Ritenute Acconto"))
            confermaRitenuta();
        else if (tag_.startsWith(QLatin1String("Ordine Cliente")) || tag_.startsWith(QLatin1String("Commessa")))
            confermaOrdine();
        else
            confermaDdt();
    });
}

// When a total was set in `Text2` and the row's TOTF differs, the user is asked first. Expecting
// 100 on a row of 120 brings up the question, and "No" keeps the window open; an expected 0 skips
// it.
void frmSeekFF::confermaRitenuta()
{
    const double expected = vb::Val(Text2->text());
    db::Recordset &row = *DatSeekFF->Recordset();
    if (expected > 0 && row[QStringLiteral("TOTF")].Value().toDouble() != expected &&
        ui::MsgBox(DizionMsg(348), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
        return;
    // Hidden, not unloaded: the recordset stays bound and on the chosen row, so the opener can
    // still read it.
    hide();
}

void frmSeekFF::confermaOrdine()
{
    db::Recordset &row = *DatSeekFF->Recordset();
    const QVariant number = row[QStringLiteral("NUMERO_DOC")].Value();
    // The last two letters of the tag say who asked. An ending that none of the branches knows
    // writes nothing to a caller and the window just closes.
    const QString kind = tag_.right(2);
    if (kind == QLatin1String("PO")) {
        QWidget *caller = registeredCaller(QStringLiteral("Duemila"));
        auto *first = memberOf<QLineEdit>(caller, "MaskEdBoxOC1");
        // The first box is filled while it holds nothing or 0, and the second one after that.
        // Picking 41 and then 57 gives 41 in the first box and 57 in the second; a third pick
        // replaces the 57.
        if (vb::Val(first->text()) != 0)
            setNamedText(caller, "MaskEdBoxOC2", number.toString());
        else
            first->setText(number.toString());
    } else if (kind == QLatin1String("CO") || kind == QLatin1String("LO")) {
        QWidget *caller = registeredCaller(kind == QLatin1String("CO") ? QStringLiteral("Quattrocdue")
                                                                       : QStringLiteral("Duemiladuece"));
        // The number goes into the caller's current record. No update is called here, so saving is
        // left to the caller.
        auto *order = memberOf<ui::DataControl>(caller, kind == QLatin1String("CO") ? "DatCarP" : "DatLP");
        (*order->Recordset())[QStringLiteral("RIFORDCLI")].setValue(number);
    } else if (kind == QLatin1String("CM")) {
        QWidget *caller = registeredCaller(QStringLiteral("Cento"));
        setNamedText(caller, "MaskEdBox19", number.toString());
        // The document is identified by its number together with NUMEROBIS, so both are handed
        // over.
        setNamedText(caller, "MaskEdBox18", row[QStringLiteral("NUMEROBIS")].Value().toString());
    }
    hide();
}

// Imports the chosen delivery note into the invoice open in the caller, then reads both sides
// again. The tag settles the caller's key, the import kind and the tables, and these three choices
// must stay in step.
void frmSeekFF::confermaDdt()
{
    const QString key = endsWith(tag_, "(R.F.)")   ? QStringLiteral("Trentatre")
                        : endsWith(tag_, "Carico") ? QStringLiteral("Undici")
                                                   : QStringLiteral("Dieci");
    QWidget *caller = registeredCaller(key);
    auto *header = memberOf<ui::DataControl>(caller, "DatMov");
    auto *rows = memberOf<ui::DataControl>(caller, "DatMovv");
    const db::RecordsetPtr invoice = header->Recordset();
    // The import writes into an existing invoice, so the caller must stand on one; otherwise the
    // error carries the same message as a missing row in this list.
    if (!invoice || invoice->RecordCount() == 0 || invoice->Eof() || invoice->Bof())
        throw db::DbException(db::adErrNoCurrentRecord, DizionMsg(5));
    // what the user typed in the invoice is written before the import reads it
    if (invoice->EditMode() != db::adEditNone)
        invoice->Update();

    DdtImport import;
    import.kind = endsWith(tag_, "(R.F.)")   ? DdtKind::SaleRF
                  : endsWith(tag_, "Carico") ? DdtKind::GoodsReceived
                                             : DdtKind::Sale;
    import.companyFolder = GCompanyFolder().PathDitta;
    import.invoiceHeaderTable = invoice->baseTable();
    import.invoiceRowsTable = rows->Recordset() ? rows->Recordset()->baseTable() : QString();
    // When the rows are not loaded, their table name is derived from the header's by replacing its
    // first five characters, "tbMov": tbMovFV24 becomes tbMovvFV24.
    if (import.invoiceRowsTable.isEmpty())
        import.invoiceRowsTable = QString(import.invoiceHeaderTable).replace(0, 5, QStringLiteral("tbMovv"));
    import.invoiceKey = (*invoice)[QStringLiteral("NUMERO_DOC")].Value();
    const QString year = listYear();
    // The same suffix serves header and rows. For goods received in 2024 with no booklet it is
    // "Car24", which gives tbMovCar24 and tbMovvCar24.
    const QString table =
        (import.kind == DdtKind::GoodsReceived ? QStringLiteral("Car") : QString()) + listBooklet() + year;
    import.ddtHeaderTable = QStringLiteral("tbMov") + table;
    import.ddtRowsTable = QStringLiteral("tbMovv") + table;
    import.ddtKey = (*DatSeekFF->Recordset())[QStringLiteral("NUMERO_DOC")].Value();
    import.onlyReference = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Solo Rif. DDT")).Checked();
    // on its detail tab the caller holds the header: the import writes through it
    if (auto *tabs = caller->findChild<QTabWidget *>(QStringLiteral("SSTab1")); tabs && tabs->currentIndex() == 1)
        import.heldHeader = invoice;

    ui::Tool &confirm = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Conferma"));
    const DdtImportOutcome outcome = importDdtIntoInvoice(import);
    // A refusal leaves the button enabled and both windows as they were, so another row can be
    // tried.
    if (outcome.status == DdtImportOutcome::Refused)
        return;
    // Disabled from here until the refresh has finished, so a second confirmation cannot start on
    // half-refreshed data. A failed import returns with the button still off.
    confirm.setEnabled(false);
    if (outcome.status == DdtImportOutcome::Failed)
        return;
    DatSeekFF->Recordset()->Requery();
    // the caller shows the invoice as it is now: header and rows read again, detail tab
    const QVariantList invoiceKey = invoice->recordKey();
    // Reading again loses the position, so the key was taken beforehand and is now used to return
    // to the same invoice. The rows are read after that, with the header back in place.
    invoice->Requery();
    if (!invoiceKey.isEmpty())
        invoice->seekKey(invoiceKey);
    if (const db::RecordsetPtr invoiceRows = rows->Recordset())
        invoiceRows->Requery();
    // Payments are read again just when the import changed them and the caller has them loaded.
    if (auto *pay = caller->findChild<ui::DataControl *>(QStringLiteral("DatPagam"));
        pay && outcome.paymentChanged && pay->Recordset())
        pay->Recordset()->Requery();
    // Moves the caller from its first tab to the detail; a user already on another tab is not
    // moved.
    if (auto *tabs = caller->findChild<QTabWidget *>(QStringLiteral("SSTab1")); tabs && tabs->currentIndex() == 0)
        tabs->setCurrentIndex(1);
    setCheck2(caller);
    confirm.setEnabled(true);
}

// Adds the current invoice to the bank receipt open in the caller. The window stays open
// afterwards so that more invoices can be added, and closes by itself when the receipt is full.
void frmSeekFF::confermaFattura()
{
    QWidget *caller = registeredCaller(QStringLiteral("Trenta"));
    auto *receipt = memberOf<ui::DataControl>(caller, "DatEstr");
    if (!receipt->Recordset())
        throw db::DbException(db::adErrNoCurrentRecord, DizionMsg(5));
    BankReceiptImport import;
    import.receipt = receipt->Recordset().get();
    import.invoices = DatSeekFF->Recordset();
    import.letter = endsWith(tag_, "endita")   ? QStringLiteral("V")
                    : endsWith(tag_, "redito") ? QStringLiteral("N")
                                               : QStringLiteral("A");
    import.receiptType = memberOf<QComboBox>(caller, "Combo1")->currentText();
    import.receiptMode = memberOf<QComboBox>(caller, "Combo2")->currentText();
    import.invoicesOnReceipt = memberOf<QLineEdit>(caller, "Text1")->text();
    import.companyFolder = GCompanyFolder().PathDitta;
    import.invoiceTable = QStringLiteral("tbMov") +
                          (import.letter == QLatin1String("V")   ? QStringLiteral("FV")
                           : import.letter == QLatin1String("N") ? QStringLiteral("NA")
                                                                 : QStringLiteral("AC")) +
                          listYear();
    const BankReceiptOutcome outcome = addInvoiceToBankReceipt(import);
    // With an outcome other than `Added`, neither the list nor the caller's controls are
    // refreshed.
    if (outcome.status != BankReceiptOutcome::Added)
        return;
    DatSeekFF->Recordset()->Requery();
    setCheck2(caller);
    // A full receipt takes no more invoices, so the window is unloaded at once and the step for
    // the second due date is skipped.
    if (outcome.full) {
        Unload();
        return;
    }
    // The tool is taken by its position on the caller's toolbar, so reordering that toolbar would
    // enable a different one. A caller without the bar is passed over.
    if (outcome.secondDueDate)
        if (auto *bar = caller->findChild<ui::CommandBar *>(QStringLiteral("ActiveBar21")))
            bar->Tools(5).setEnabled(true);
}

// ---- dictionary mode

void frmSeekFF::readDictionary()
{
    // Works in two steps: the chosen category is looked up in tbzIniz, in the column of the user's
    // language, and the row found names the table to list. Returning false leaves early, with the
    // former list still in the grid.
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
        const QString category = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Anno")).Text().trimmed();
        QString dictionary = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr index;
        if (ApriDBAdo(this, DatSeekFFF, dictionary,
                      QStringLiteral("SELECT * FROM tbzIniz WHERE STRINGA") + GLocale().LinguaCol +
                          QStringLiteral(" = ?"),
                      connection, index, {category}) != 0)
            return false;
        // A category with no index row has no table to read, so the user is told and nothing is
        // changed.
        if (index->RecordCount() == 0) {
            ui::MsgBox(DizionMsg(216), ui::vbInformation);
            return false;
        }
        index->MoveFirst();
        const QString table = (*index)[QStringLiteral("TABELLA")].text().trimmed();
        // Kept for the grid handlers, which need to know which table is on show.
        dictionaryTable_ = table;
        // These two tables belong to the company: they are read from its own XIMPOSTAZ.mdf, have
        // CNT1 as first column and take no SW condition.
        const bool company = table == QLatin1String("tbMConf1") || table == QLatin1String("tbModuli");
        const bool memo = table == QLatin1String("tbMemo");
        const QString language = QStringLiteral("STRINGA") + GLocale().LinguaCol;
        // The columns are bound to the new table's fields before it is read. The search in
        // `MaskEdBox11` follows, since it asks column 0 for its field.
        GridSeekFF->Columns(0).setDataField(company ? QStringLiteral("CNT1") : QStringLiteral("NUMERO"));
        GridSeekFF->Columns(1).setDataField(table == QLatin1String("tbModuli") ? QStringLiteral("CNT0")
                                                                               : QStringLiteral("CATEGORIA"));
        QString statement = QStringLiteral("SELECT * FROM ") + table;
        QVariantList values;
        // SW is 0 for tbMessage and tbMemo, and otherwise the position chosen in the "Sw" combo.
        // The table name is put straight into the statement because a name cannot be bound as a
        // value.
        if (!company) {
            statement += QStringLiteral(" WHERE SW = ?");
            const int program = ActiveBarPrc->Bands(band).Tools(QStringLiteral("Sw")).CBListIndex();
            values << (table == QLatin1String("tbMessage") || memo ? 0 : program);
        }
        // The default order, replaced or extended by table: tbForm ends up with "CATEGORIA, ORD,
        // OBJJ", while tbMessage is sorted by the text in the user's language.
        QString order = QStringLiteral("CATEGORIA, ORD");
        if (table == QLatin1String("tbForm"))
            order += QStringLiteral(", OBJJ");
        if (table == QLatin1String("tbMessage") || table == QLatin1String("tbMConf1"))
            order = language;
        else if (table == QLatin1String("tbModuli"))
            order = QStringLiteral("CNT1, CNT0, INIZIO_COL, ") + language;
        else if (memo)
            order = QStringLiteral("NUMERO");
        // Notes use the three extra columns and have no text search, so the columns and the boxes
        // are switched in opposite ways. Both are set on each read, which undoes the effect of the
        // category shown before.
        for (int c = 3; c <= 5; ++c)
            GridSeekFF->Columns(c).setVisible(memo);
        for (ui::MaskEdBox *box : {MaskEdBox11, MaskEdBox12, MaskEdBox13})
            box->setVisible(!memo);
        readList(company ? GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf") : dictionary,
                 statement + QStringLiteral(" ORDER BY ") + order, values);
        return true;
    });
}

// Acts on columns 3 to 5 in dictionary mode. For tbMemo the edit is cancelled; for other tables a
// text longer than the limit is cut: 120 characters in tbForm become 100, while a text of exactly
// 100 is left alone.
void frmSeekFF::GridSeekFF_BeforeColUpdate(int column, const QVariant &, bool &cancel)
{
    if (tag_ != QLatin1String("Dizionari") || column < 3 || column > 5)
        return;
    if (dictionaryTable_ == QLatin1String("tbMemo")) {
        cancel = true;
        return;
    }
    const int limit = dictionaryTable_ == QLatin1String("tbConf1") || dictionaryTable_ == QLatin1String("tbModuli") ? 20
                      : dictionaryTable_ == QLatin1String("tbMessage") ? 255
                      : dictionaryTable_ == QLatin1String("tbForm")    ? 100
                                                                       : 40;
    const db::RecordsetPtr rs = DatSeekFF->Recordset();
    const QString field = GridSeekFF->Columns(column).DataField();
    if (rs && !field.isEmpty()) {
        const QString text = (*rs)[field].text();
        if (text.size() > limit)
            (*rs)[field].setValue(text.left(limit));
    }
}

// In the notes dictionary a click on the heading of columns 2 to 5 opens the matching note of the
// current row; other tables and columns ignore it.
void frmSeekFF::GridSeekFF_HeadClick(int column)
{
    if (tag_ != QLatin1String("Dizionari") || dictionaryTable_ != QLatin1String("tbMemo") || column < 2 || column > 5)
        return;
    // the grid, kept off while the notes are open, comes back on whether or not they failed
    const auto enableGrid = [&] { GridSeekFF->setEnabled(true); };
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. GridSeekFF_HeadClick()"), enableGrid, [&] {
        const db::RecordsetPtr rs = DatSeekFF->Recordset();
        if (!rs || rs->RecordCount() == 0 || rs->Eof() || rs->Bof())
            return false;
        // The note is chosen by the column: 2 gives 21 and 5 gives 24, so moving grid columns
        // would open a different note.
        short mode = short(19 + column);
        // Column 2 passes 0 unless the session has `UtenteService`; columns 3 to 5 pass -1 whoever
        // the user is.
        short editable = column == 2 && !GSession().UtenteService ? 0 : -1;
        // Switched off just after the row checks; `enableGrid`, given to the boundary above,
        // switches it back on.
        GridSeekFF->setEnabled(false);
        VisNote(mode, NoteArgument(rs), NoteArgument(), editable);
        return true;
    });
}
