/*
 * Runs modal pick lists over account, cost centre, causal, operator, currency and category tables
 * and hands the chosen row back to the caller. An opener builds a DedicatedList, showList opens it
 * and shows it modally, and the opener then reads the window's current row and writes it into the
 * caller's recordsets or controls, or returns it. Whether the user confirmed is judged after the
 * window ends, from what it still holds: its Tag or the caller code in vrf. Both are therefore set
 * before the window is shown, and the row is read before the window is unloaded.
 */
#include "lookup/DedicatedLists.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/WindowFrame.h"
#include "documents/engine/VatAmounts.h"
#include "lookup/ListGridLayout.h"
#include "lookup/LookupCaller.h"
#include "lookup/SeekXXX.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <memory>

namespace
{

// One list of a dedicated opener: the window's Tag and caption, the database and the
// statement, the grid and the search boxes.
struct DedicatedList {
    // Serves twice: it becomes the window's Tag, and confirmedByTag compares it again once the
    // window has ended.
    QString tag;
    // Message number of the window caption; padded to five digits it is also the variant key for
    // the headings, so 805 becomes "00805".
    int caption = 0;
    // Database name without folder or extension; filePathOf adds both, and the name decides which
    // folder is used.
    QString catalogue;
    // May hold ? placeholders; their values go to showList separately, in the same order.
    QString statement;
    QList<ListColumnLayout> columns;
    double windowWidth = 0;
    double gridWidth = 0;
    double boxLeft = 0; // 0: as designed
    // Empty leaves the search box without a mask and without the 30 character limit that showList
    // sets along with it.
    QString boxMask;
    bool codeBox = false; // MaskEdBox2 shown with the mask "######"
};

// Fills in what each list must have. Widths, search box position, mask and code box keep their
// defaults until the opener changes them on the returned value.
DedicatedList makeList(const char *tag, int caption, const char *catalogue, const QString &statement,
                       const QList<ListColumnLayout> &columns)
{
    DedicatedList l;
    l.tag = QString::fromUtf8(tag);
    l.caption = caption;
    l.catalogue = QString::fromUtf8(catalogue);
    l.statement = statement;
    l.columns = columns;
    return l;
}

// The heading given here is a literal text; showList later calls DizionForm, which replaces the
// headings from the dictionary.
ListColumnLayout column(int index, const char *field, const char *heading, double width, int alignment = -1)
{
    ListColumnLayout c;
    c.index = index;
    c.field = QString::fromUtf8(field);
    c.captionText = QString::fromUtf8(heading);
    c.width = width;
    c.alignment = alignment;
    return c;
}

// The length matches the maxLength of 30 that showList sets whenever a list has a mask; change the
// two together.
QString upper30()
{
    return upperCaseMask(30);
}

// The condition is joined straight onto the WHERE clause, so it must be empty or begin with " AND
// ", as SeekXPConti prepares it. Codes of four characters or fewer are left out: "1001" is not
// listed, "10010" is.
DedicatedList analyticAccounts(const QString &condition)
{
    return makeList("Piano Conti Analitico", 1171, "CONTAB",
                    QStringLiteral("SELECT * FROM tbXPConti WHERE Len(RTrim(CODCONTO)) > 4") + condition +
                        QStringLiteral(" ORDER BY CODCONTO"),
                    {column(0, "CODCONTO", "Codice", 850), column(1, "DESCR1", "Descrizione", 3000)});
}

DedicatedList costCentres()
{
    return makeList("Centri di Costo", 1041, "CONTAB", QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC"),
                    {column(0, "NUMERO", "Cod.", 800, ui::AlignCenter), column(1, "CENTRO", "Centro", 3100)});
}

DedicatedList analyticCausals()
{
    return makeList("Causali Analitiche", 1163, "CONTAB",
                    QStringLiteral("SELECT NUMERO, CAUSALE, TIPOCAUS FROM tbXCaus"),
                    {column(0, "NUMERO", "Cod.", 800, ui::AlignCenter), column(1, "CAUSALE", "Causale", 2900),
                     column(2, "TIPOCAUS", "Tipo", 600, ui::AlignCenter)});
}

// Three columns are shown, but the statement reads the whole row because SeekValute also takes
// EXTRAEURO and DECIMALI from it.
DedicatedList currencies()
{
    DedicatedList l = makeList("Valute", 1124, "VARIE", QStringLiteral("SELECT * FROM tbValute ORDER BY XXX"),
                               {column(0, "CODICE", "Cod.", 600, ui::AlignCenter),
                                column(1, "SIGLA", "Sigla", 700, ui::AlignCenter), column(2, "XXX", "Valute", 3300)});
    l.boxMask = upper30();
    return l;
}

// Serves modes 3 to 6 of SeekSettori, which take CODICE from the chosen row and leave the name
// aside.
DedicatedList categories()
{
    DedicatedList l =
        makeList("Categoria", 805, "VARIE", QStringLiteral("SELECT * FROM tbSettori ORDER BY XXX"),
                 {column(0, "CODICE", "Cod.", 800, ui::AlignCenter), column(1, "XXX", "Categoria", 3300)});
    l.boxMask = upper30();
    l.boxLeft = 1480;
    return l;
}

// VARIE lies in the folder PathAltro, every other catalogue in the folder of the current company:
// "CONTAB" gives PathDitta followed by "CONTAB.mdf". No separator is put in between, so both
// folder paths must already end with one.
QString filePathOf(const QString &catalogue)
{
    return (catalogue == QLatin1String("VARIE") ? GFolders().PathAltro : GCompanyFolder().PathDitta) + catalogue +
           QStringLiteral(".mdf");
}

// Opens the list in a new lookup window, lays it out and shows it with caller code "00";
// false when the list could not be opened (nothing shown).
bool showList(frmSeekXXX &window, const DedicatedList &list, const QVariantList &params = {},
              const QString &callerCode = QStringLiteral("00"), const std::function<void()> &beforeShow = {})
{
    // A named variable, as the other openings of a database here also use; its folder comes from
    // the catalogue, so a list follows the current company unless it is in VARIE.
    QString file = filePathOf(list.catalogue);
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    if (ApriDBAdo(&window, window.DatXXX, file, list.statement, connection, rows, params) != 0)
        return false;
    // The data control gets the connection and the statement as well as the opened rows, so that
    // it describes the same list that the window shows.
    window.DatXXX->setConnectionString(connection->ConnectionString);
    window.DatXXX->setRecordSource(list.statement);
    ListGridLayout layout;
    layout.columnCount = int(list.columns.size());
    layout.columns = list.columns;
    layout.windowWidth = list.windowWidth;
    layout.gridWidth = list.gridWidth;
    // Zero stands for no position of its own and gives 1480; SeekPConti asks for 1540 because its
    // window has different widths.
    layout.searchBox.left = list.boxLeft != 0 ? list.boxLeft : 1480;
    if (!list.boxMask.isEmpty()) {
        layout.searchBox.maxLength = 30;
        layout.searchBox.mask = list.boxMask;
    }
    applyListGridLayout(window, layout);
    if (list.codeBox) {
        // The second box takes an account code, hence six places; it is shown for SeekPConti, the
        // one list that sets codeBox.
        window.MaskEdBox2->show();
        window.MaskEdBox2->setMask(QStringLiteral("######"));
    }
    // the column headings of the list come from the dictionary, under the list's variant key
    DizionForm(0, window.objectName(), &window, QString::number(list.caption).rightJustified(5, u'0'));
    // Must come before showModal: after the window ends, this Tag is the sign of a confirmed
    // choice for the openers that use confirmedByTag.
    window.setTag(list.tag);
    window.setCaption(DizionMsg(list.caption));
    // Openers that judge by vrf compare it afterwards with the same code they passed here, so the
    // two must agree.
    window.vrf->setText(callerCode);
    // Runs last, when layout, Tag and caller code are in place, so that what the opener types into
    // the search boxes meets a finished window.
    if (beforeShow)
        beforeShow();
    // The user needs a normal pointer while choosing; the hourglass returns afterwards because the
    // opener still has to write the choice.
    ui::setMousePointerDefault();
    window.showModal();
    ui::setMousePointerHourglass();
    // True says that the list was opened and has ended, not that a row was chosen; the opener must
    // test that itself.
    return true;
}

// The window ends confirmed while it still shows the list's Tag.
bool confirmedByTag(const frmSeekXXX &window, const QString &tag)
{
    // The loaded test comes first because a window closed by the user may already be unloaded, and
    // then its Tag no longer counts.
    return window.loaded() && window.Tag() == tag;
}

// A null, closed or empty recordset all give false, so callers can pass whatever a data control
// returned.
bool hasRows(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

// A row of an analytic list counts as not filled while its description is empty or still
// the code that new records get.
bool rowIsBlank(const db::RecordsetPtr &rs)
{
    // Without a current row there is nothing to fill, so the answer is false and SeekXPConti goes
    // on to add a row.
    if (!hasRows(rs) || rs->Eof() || rs->Bof())
        return false;
    // Three cases count as blank: Null, only spaces, or the AutoCda text. Both sides are trimmed,
    // so padding in the stored column does not matter.
    const QVariant d = rs->value(QStringLiteral("DESCR1"));
    return d.isNull() || d.toString().trimmed().isEmpty() || d.toString().trimmed() == GOptions().AutoCda.trimmed();
}

// The control's text: a text or masked box, or any control with a "Text" property.
QString controlText(QWidget *control)
{
    // A null control gives an empty text, so SeekPConti can be called without one.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return control ? control->property("Text").toString() : QString();
}

void setControlText(QWidget *control, const QString &text)
{
    // Follows the same order as controlText, so a text is written where it would be read; a null
    // control is passed over.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (control)
        control->setProperty("Text", text);
}

void focusIfEnabled(QWidget *control)
{
    // A disabled control is skipped and the focus stays where it was.
    if (control && control->isEnabled())
        control->setFocus();
}

} // namespace

// ---- SeekXPConti

void SeekXPConti(int mode, const QString &condition, ui::DataControl *header, ui::DataControl *rows, QWidget *caller)
{
    // The mode decides where the chosen account goes. Mode 3 writes its code into the header, mode
    // 6 into two boxes of the caller, and the others into a row of the target recordset. Modes 0,
    // 1, 2 and 5 fill the current row if it is blank and otherwise add one; mode 4 overwrites the
    // current row.
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        // The caller gives a bare condition such as "TIPOCONTO = 1"; the joining AND is added
        // here, and blank text adds nothing.
        const QString narrowed = condition.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
        const DedicatedList list = analyticAccounts(narrowed);
        if (showList(*window, list) && confirmedByTag(*window, list.tag)) {
            const db::RecordsetPtr chosen = window->DatXXX->Recordset();
            const db::RecordsetPtr target = rows ? rows->Recordset() : nullptr;
            const auto pick = [&chosen](const char *f) { return chosen->value(QString::fromUtf8(f)); };
            // Stores what the user was still typing in the row before that row is judged blank or
            // another one is added.
            if ((mode == 2 || mode == 5) && hasRows(target) && !target->Eof() && target->EditMode() != db::adEditNone)
                target->Update();
            if (mode == 3) {
                (*header->Recordset())[QStringLiteral("ANALIT")].setValue(pick("CODCONTO"));
            } else if (mode == 6) {
                // Mode 6 needs no recordset: code and description go straight into boxes of the
                // calling window.
                const LookupCaller c(caller, QStringLiteral("00"));
                c.setText(QStringLiteral("Text1"), pick("CODCONTO"));
                c.setText(QStringLiteral("MaskEdBox3"), pick("DESCR1"));
            } else {
                short lockFlag = 0;
                // Stays true when no row has to be added; a failed append turns it false, which
                // skips the whole write below.
                bool ready = true;
                if (mode == 0 || mode == 1 || mode == 2 || mode == 5) {
                    // A row with the description "Rent" is taken, so a new one is added; a row
                    // with an empty description or the AutoCda text is filled in place.
                    if (!rowIsBlank(target)) {
                        // a new row for the choice: the current one is already described
                        ready = BlockDBAdo(BlockAppend, target, QString(), lockFlag) == 0;
                        if (ready) {
                            const db::RecordsetPtr head = header ? header->Recordset() : nullptr;
                            // The new row is tied to its header at once: by CODCONTO in mode 1, by
                            // NUMERO in modes 0 and 2. These modes therefore need a header with a
                            // current record; mode 5 sets neither key.
                            if (mode == 1)
                                (*target)[QStringLiteral("CODCONTO")].setValue(head->value(QStringLiteral("CODCONTO")));
                            if (mode == 0 || mode == 2)
                                (*target)[QStringLiteral("NUMERO")].setValue(head->value(QStringLiteral("NUMERO")));
                            (*target)[QStringLiteral("DESCR1")].setValue(mode == 1 ? GOptions().AutoCda : QString());
                            // The row is stored with a description that rowIsBlank still takes as
                            // blank. If the lock below fails, the next choice made from this row
                            // fills it instead of adding another.
                            target->Update();
                            // The write below works on the current row, so the position moves to
                            // the end, where the added row is expected.
                            target->MoveLast();
                        }
                    }
                }
                // Any result other than zero leaves the fields untouched. A row added just before
                // then stays in the table with its blank description.
                if (ready && BlockDBAdo(BlockWrite, target, QString(), lockFlag) == 0) {
                    // Mode 1 stores the account as a share of the header's account: its code goes
                    // to CODCONTO1 and it starts with the full 100 in VALPERC.
                    if (mode == 1) {
                        (*target)[QStringLiteral("CODCONTO1")].setValue(pick("CODCONTO"));
                        (*target)[QStringLiteral("VALPERC")].setValue(100);
                    } else {
                        // The field names are the same in the chart and in the target row, so one
                        // loop copies them; the date is the session's working date, not the
                        // system's.
                        for (const char *f : {"CODCONTO", "TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO"})
                            (*target)[QString::fromUtf8(f)].setValue(pick(f));
                        (*target)[QStringLiteral("DATACONS")].setValue(GSession().DataLavoro);
                        // Copied as it stands, even when Null or zero. Mode 5 also passes through
                        // the centre lookup below, which adds the centre's name; mode 4 does not.
                        if (mode == 4 || mode == 5)
                            (*target)[QStringLiteral("CODCENTROC")].setValue(pick("CODCENTROC"));
                    }
                    // Mode 4 keeps the description and the centre name already in the row and
                    // changes the account data around them.
                    if (mode != 4) {
                        (*target)[QStringLiteral("DESCR1")].setValue(pick("DESCR1"));
                        const QVariant centre = pick("CODCENTROC");
                        // Null and zero both mean that the account has no default centre; the
                        // row's centre fields then stay as they are.
                        if (!centre.isNull() && centre.toDouble() > 0) {
                            // the account's default centre, read on a connection of its own
                            db::Connection centres;
                            // The connection is local to this lookup and is closed on both ways
                            // out, normal and failed.
                            centres.Open(
                                connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")));
                            try {
                                const db::RecordsetPtr found = centres.OpenRecordset(
                                    QStringLiteral("SELECT CENTRO FROM tbXCdC WHERE NUMERO = ?"), {centre});
                                // A centre number that is not in tbXCdC writes nothing here, so
                                // code and name are stored together or not at all in this step.
                                if (!found->Eof()) {
                                    (*target)[QStringLiteral("CODCENTROC")].setValue(centre);
                                    (*target)[QStringLiteral("CENTRO")].setValue(
                                        found->value(QStringLiteral("CENTRO")));
                                }
                            } catch (...) {
                                // Closes before passing the error on, so that the routine boundary
                                // deals with it and the connection does not stay open.
                                centres.Close();
                                throw;
                            }
                            centres.Close();
                        }
                    }
                    BlockDBAdo(BlockWrite, target, QString(), lockFlag);
                }
            }
        }
    });
    // Stands outside the boundary, so it also runs when the list could not be opened or was closed
    // without a choice.
    if (window->loaded())
        window->Unload();
}

// ---- SeekOperProduz

QVariantList SeekOperProduz()
{
    // Returns code, name and unit cost in that order, or an empty list when nothing was chosen;
    // callers must test for empty before indexing. COSTUNIT is read by the statement but is not a
    // column of the grid.
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    QVariantList chosen;
    atRoutineExit(QStringLiteral("Sect. OperProduz()"), [&] {
        const DedicatedList list =
            makeList("Operatori (Produzione)", 1138, "ARTICOLI",
                     QStringLiteral("SELECT CODICE, NOMINATIVO, REPARTO, QUALIFICA, COSTUNIT FROM tbOperat ORDER BY "
                                    "NOMINATIVO"),
                     {column(0, "CODICE", "Cod.", 800, ui::AlignCenter), column(1, "NOMINATIVO", "Nominativo", 3800),
                      column(2, "REPARTO", "Reparto", 1800), column(3, "QUALIFICA", "Qualifica", 1800)});
        // The list was opened with the default caller code "00", so finding it still in vrf marks
        // a confirmed choice.
        if (showList(*window, list) && window->loaded() && window->vrf->text() == QLatin1String("00")) {
            const db::RecordsetPtr rs = window->DatXXX->Recordset();
            // A confirmed window may still have no current row, for example with an empty table;
            // the result then stays empty.
            if (rs && !rs->Eof() && !rs->Bof())
                chosen = {rs->value(QStringLiteral("CODICE")), rs->value(QStringLiteral("NOMINATIVO")),
                          rs->value(QStringLiteral("COSTUNIT"))};
        }
    });
    if (window->loaded())
        window->Unload();
    // Set here for every way out, including a list that failed to open, since the hourglass was
    // put on at the start.
    ui::setMousePointerDefault();
    return chosen;
}

// ---- SeekPConti

void SeekPConti(QWidget *control, QString &classText, QString &fieldText)
{
    // classText and fieldText steer the search, and classText may come back changed. fieldText is
    // a column name, optionally with a caller code before a dash. classText is a class whose first
    // character the account must have, or a row of asterisks for special cases: "*" lists without
    // narrowing, "**" lists the accounts that begin with 9.
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        QString callerCode = QStringLiteral("00");
        bool callerCodeGiven = false;
        QString field = fieldText.isEmpty() ? QStringLiteral("CODCONTO") : fieldText;
        // The first dash separates the two parts: "23-DESCR1" gives caller code "23" and column
        // DESCR1. Without a dash the whole text is the column and the caller code stays "00".
        if (const int dash = fieldText.indexOf(u'-'); dash >= 0) {
            callerCode = fieldText.left(dash);
            field = fieldText.mid(dash + 1);
            callerCodeGiven = true;
        }
        // the searched column is a column name of the chart, never a text to run
        static const QRegularExpression columnName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        // A column name cannot be passed as a ? value, so it is joined into the statement below
        // and must be a plain identifier. "12-DESCR1" passes as DESCR1; "12-" leaves an empty name
        // and throws here, before the list opens.
        if (!columnName.match(field).hasMatch())
            throw db::DbException(db::adErrInvalidArgument, QStringLiteral("Invalid column name: ") + field);

        const QString cls = classText.trimmed();
        // In query mode the statement has no filter and no order, and the narrowing is typed into
        // the window's search boxes instead of being passed as a parameter.
        const bool queryMode = GOptions().QrySel1 && !GOptions().RicTab;
        // Judged by the control's name, not its type; the cast further down relies on controls
        // named Mask being line edits.
        const bool masked = control && control->objectName().startsWith(QLatin1String("Mask"));
        const QString typed = controlText(control).trimmed();
        QString narrow;
        if (cls == QLatin1String("**")) {
            narrow = QStringLiteral("9");
        } else if (cls != QLatin1String("*")) {
            // A typed account must belong to the class asked for: with class "4", "512001" brings
            // message 225 and no list. The check is skipped when a caller code was given, for
            // "***", and when either text is empty.
            if (!callerCodeGiven && cls != QLatin1String("***") && !typed.isEmpty() && !cls.isEmpty() &&
                typed.at(0) != cls.at(0)) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(225) + QStringLiteral(" '") + cls + QStringLiteral("'!"), ui::vbInformation,
                           zavroTitle);
                // The rejected code is cleared and the box gets the focus, ready for another one.
                if (masked) {
                    auto *box = static_cast<QLineEdit *>(control);
                    box->clear();
                    box->setSelection(0, 6);
                    box->setFocus();
                }
                return;
            }
            if (masked) {
                // Six characters are a complete account code, so no list is needed. Fewer are
                // taken as its beginning: "410" lists the accounts that start with 410.
                if (typed.size() == 6)
                    return; // the typed sub-account stands
                narrow = typed;
            } else {
                narrow = cls;
            }
        }
        DedicatedList list = makeList(
            "Elenco SottoConti", 1126, "CONTAB", QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti"),
            {column(0, "CODCONTO", "Codice", 850, ui::AlignLeft), column(1, "DESCR1", "Descrizione Conto", 3300)});
        // This list has its own widths and box position because it shows a second search box for
        // the code.
        list.windowWidth = 5460;
        list.gridWidth = 4725;
        list.boxLeft = 1540;
        list.boxMask = upper30();
        list.codeBox = true;
        QVariantList params;
        if (!queryMode) {
            // The "9" of class "**" is the start of an account code, so it is compared with the
            // code even when another column was asked for; the order below still follows that
            // column.
            const QString column = cls == QLatin1String("**") ? QStringLiteral("CodConto") : field;
            // Keeps complete accounts: the shorter codes of the levels above and the code 999999
            // are left out.
            list.statement += QStringLiteral(" WHERE CODCONTO <> '999999' AND Len(RTrim(CODCONTO)) = 6");
            if (!narrow.isEmpty()) {
                // RTrim removes the padding of the stored value before the comparison. The text
                // itself travels as a parameter, so "410" becomes the value "410%".
                list.statement += QStringLiteral(" AND RTrim(") + column + QStringLiteral(") LIKE ?");
                params << narrow + u'%';
            }
            list.statement += QStringLiteral(" ORDER BY ") + field;
        }
        const bool opened = showList(*window, list, params, callerCode, [&] {
            if (cls == QLatin1String("**"))
                window->Frame1->show();
            if (queryMode && !narrow.isEmpty()) {
                // the window starts narrowed by its query-mode search
                if (field == QLatin1String("CODCONTO")) {
                    // A code goes into the six-place code box, any other searched text into the
                    // general one.
                    window->MaskEdBox2->setText(narrow);
                } else {
                    window->MaskEdBox1->setText(narrow);
                    // Puts the cursor after the text, so that further typing extends the search
                    // instead of replacing it.
                    window->MaskEdBox1->end(false);
                }
            }
        });
        if (opened) {
            // Compared with the caller code passed to showList, which is "00" or the part before
            // the dash.
            const bool chosen = window->loaded() && window->vrf->text() == callerCode;
            if (!chosen) {
                // Leaving without a choice while the control holds a text asks, with message 230,
                // whether to empty it. Controls whose name starts with GRID, in any case, are not
                // asked about.
                if (control && !controlText(control).trimmed().isEmpty() &&
                    !control->objectName().toUpper().startsWith(QLatin1String("GRID"))) {
                    ui::setMousePointerDefault();
                    if (ui::MsgBox(DizionMsg(230), ui::vbYesNo, zavroTitle) == ui::vbYes)
                        setControlText(control, QString());
                }
                focusIfEnabled(control);
            } else if (callerCode != QLatin1String("23")) {
                // Caller code "23" is left out: its choice is neither written to the control nor
                // returned in classText.
                const db::RecordsetPtr row = window->DatXXX->Recordset();
                setControlText(control, row->value(QStringLiteral("CODCONTO")).toString());
                focusIfEnabled(control);
                // Here classText turns into a result: for "*" and "***" it brings back the
                // account's description in place of the asterisks, so the caller must set it again
                // before the next call.
                if (cls == QLatin1String("*") || cls == QLatin1String("***"))
                    classText = row->value(QStringLiteral("DESCR1")).toString();
            }
        }
    });
    // The early returns above leave just the inner function, so the window is still unloaded here.
    if (window->loaded())
        window->Unload();
}

// ---- SeekXCdC and SeekXCaus

void SeekXCdC(int mode, ui::DataControl *data, QWidget *caller)
{
    const db::RecordsetPtr target = data ? data->Recordset() : nullptr;
    // Modes 0 and 3 write into the current row of the target, so an empty target is refused with
    // message 229 before a window is created.
    if ((mode == 0 || mode == 3) && !hasRows(target)) {
        ui::MsgBox(DizionMsg(229), ui::vbInformation, zavroTitle);
        return;
    }
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        const DedicatedList list = costCentres();
        if (showList(*window, list)) {
            const LookupCaller c(caller, QStringLiteral("00"));
            if (!confirmedByTag(*window, list.tag)) {
                // Closing the list without a choice empties the box in mode 5; mode 6 keeps what
                // its boxes hold.
                if (mode == 5)
                    c.setText(QStringLiteral("Text1"), QString());
            } else {
                const db::RecordsetPtr chosen = window->DatXXX->Recordset();
                if (mode == 0 && hasRows(target) && !target->Eof()) {
                    // Steps off the row and back, ending on the same row. In ADO such a move
                    // stores an edit still pending, so the lock below starts from a stored row.
                    target->MoveNext();
                    target->MovePrevious();
                }
                if (mode == 5 || mode == 6)
                    c.setText(QStringLiteral("Text1"), chosen->value(QStringLiteral("NUMERO")));
                if (mode == 6)
                    c.setText(QStringLiteral("MaskEdBox2"), chosen->value(QStringLiteral("CENTRO")));
                if (mode == 0 || mode == 3) {
                    short lockFlag = 0;
                    // When the lock is refused the row keeps its old centre.
                    if (BlockDBAdo(BlockWrite, target, QString(), lockFlag) == 0) {
                        (*target)[QStringLiteral("CODCENTROC")].setValue(chosen->value(QStringLiteral("NUMERO")));
                        // Mode 3 stores the number alone; mode 0 stores the name beside it, so
                        // that the two agree.
                        if (mode == 0)
                            (*target)[QStringLiteral("CENTRO")].setValue(chosen->value(QStringLiteral("CENTRO")));
                        target->Update();
                    }
                }
            }
        }
    });
    if (window->loaded())
        window->Unload();
}

void SeekXCaus(int mode, QWidget *caller)
{
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        const DedicatedList list = analyticCausals();
        if (showList(*window, list)) {
            const LookupCaller c(caller, QStringLiteral("00"));
            const bool chosen = confirmedByTag(*window, list.tag);
            // A null row stands for no choice from here on, and the values below turn into empty
            // texts.
            const db::RecordsetPtr row = chosen ? window->DatXXX->Recordset() : nullptr;
            // Unlike a list that fails to open, a list closed without a choice still writes: in
            // modes 1 and 2 the boxes are emptied. Other modes write nothing.
            const QVariant number = row ? row->value(QStringLiteral("NUMERO")) : QVariant(QString());
            if (mode == 1)
                c.setText(QStringLiteral("Text2"), number);
            if (mode == 2) {
                c.setText(QStringLiteral("Text1"), number);
                c.setText(QStringLiteral("MaskEdBox1"),
                          row ? row->value(QStringLiteral("CAUSALE")) : QVariant(QString()));
            }
        }
    });
    if (window->loaded())
        window->Unload();
}

// ---- SeekValute

void SeekValute(QWidget *caller, const QString &callerCode)
{
    // callerCode is not given to the window, which runs with "00"; it selects afterwards where the
    // currency goes: the document header DatMov, DatPN for code 15, or otherwise a box of the
    // caller.
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekXXX>();
    atRoutineExit(QString(), [&] {
        if (showList(*window, currencies()) && window->loaded() && window->vrf->text() == QLatin1String("00")) {
            const db::RecordsetPtr row = window->DatXXX->Recordset();
            const LookupCaller c(caller, QStringLiteral("00"));
            const QVariant name = row->value(QStringLiteral("XXX"));
            const QVariant rate = row->value(QStringLiteral("EXTRAEURO"));
            static const QStringList movementCodes = {
                QStringLiteral("10"),  QStringLiteral("11"),   QStringLiteral("12"),   QStringLiteral("13"),
                QStringLiteral("14"),  QStringLiteral("22"),   QStringLiteral("5"),    QStringLiteral("6"),
                QStringLiteral("7"),   QStringLiteral("4000"), QStringLiteral("4001"), QStringLiteral("50"),
                QStringLiteral("51"),  QStringLiteral("60"),   QStringLiteral("603"),  QStringLiteral("3000"),
                QStringLiteral("7000")};
            if (movementCodes.contains(callerCode)) {
                // The name is cut to fit the target, 15 characters for caller 7000 and 30 for the
                // rest, and trimmed after the cut so that no space is left at the end.
                const int length = callerCode == QLatin1String("7000") ? 15 : 30;
                c.setField(QStringLiteral("DatMov"), QStringLiteral("VALUTA"), name.toString().left(length).trimmed());
                // Callers 50 and 51 take the name alone; the others also take the rate and the
                // number of decimals.
                if (callerCode != QLatin1String("50") && callerCode != QLatin1String("51")) {
                    // A missing, zero or negative rate leaves CAMBIO as it was, so a rate already
                    // in the document is kept; NUMDEC is replaced in any case.
                    if (!rate.isNull() && rate.toDouble() > 0)
                        c.setField(QStringLiteral("DatMov"), QStringLiteral("CAMBIO"), rate);
                    c.setField(QStringLiteral("DatMov"), QStringLiteral("NUMDEC"),
                               row->value(QStringLiteral("DECIMALI")));
                }
            } else if (callerCode == QLatin1String("15")) {
                // Here the name is not cut, and any rate other than zero is taken.
                c.setField(QStringLiteral("DatPN"), QStringLiteral("VALUTA"), name);
                if (!rate.isNull() && rate.toDouble() != 0)
                    c.setField(QStringLiteral("DatPN"), QStringLiteral("CAMBIO"), rate);
                c.setField(QStringLiteral("DatPN"), QStringLiteral("NUMDEC"), row->value(QStringLiteral("DECIMALI")));
            } else {
                c.setText(QStringLiteral("MaskEdBox5"), name);
            }
        }
    });
    if (window->loaded())
        window->Unload();
}

// ---- SeekSettori

namespace
{

// Mode 2: the VAT code of the current row of the caller's GridMovv, picked again; a new
// code recomputes the row's prices.
void changeRowVatCode(QWidget *caller, const QString &field)
{
    // Works on the current row of DatMovv and on the same row of the grid, so the two must stand
    // at the same position.
    const LookupCaller c(caller, QStringLiteral("00"));
    const db::RecordsetPtr rows = c.recordset(QStringLiteral("DatMovv"));
    auto *grid = caller->findChild<ui::DataGrid *>(QStringLiteral("GridMovv"));
    if (!grid)
        throw db::DbException(db::adErrInvalidArgument, QStringLiteral("The caller has no grid GridMovv"));
    // Code and rate are read before SeekAlqIva, which works on this very recordset; afterwards the
    // old values could no longer be had. A Null code counts as 0.
    const QVariant oldCodeValue = rows->value(QStringLiteral("ALIQCOD"));
    const long oldCode = oldCodeValue.isNull() ? 0 : long(oldCodeValue.toDouble());
    const double oldRate = rows->value(QStringLiteral("CODICE_IVA")).toDouble();
    SeekAlqIva(rows);
    const QVariant newCode = rows->value(QStringLiteral("ALIQCOD"));
    // With no code in the row there is no rate to calculate with, so the prices stay and the grid
    // gets the focus back.
    if (newCode.isNull()) {
        grid->setFocus();
        return;
    }
    // The same code needs no new prices, and field "**" changes the code without touching them.
    if (long(newCode.toDouble()) == oldCode || field == QLatin1String("**"))
        return;
    using P = RowGridPriceColumns;
    const auto cell = [grid](int column) { return grid->Columns(column).Value().toDouble(); };
    const auto setCell = [grid](int column, double value) { grid->Columns(column).setValue(value); };
    // Plain and "*" rows recompute a single price; "***" rows start from the gross amount and work
    // back to the net.
    if (field != QLatin1String("***")) {
        // The net price and the rate lie at fixed distances from the price column, so choosing the
        // price column also chooses these two cells.
        const int price = field == QLatin1String("*") ? P::priceStarred : P::price;
        setCell(price,
                CalcTotIvato(0, cell(price + P::netFromPrice), cell(price + P::rateFromPrice), GOptions().NumDecPrz));
    } else {
        // The tax contained at the old rate is taken off first. With a gross of 122 and 22
        // returned by CalcScorp the net is 100, and the next line builds the new gross from 100
        // and the rate now in the grid.
        const double net = cell(P::grossAmount) - CalcScorp(oldRate, cell(P::grossAmount));
        setCell(P::grossAmount, CalcTotIvato(0, net, cell(P::vatRate), GCurrency().NumDec));
        // Reads the gross cell written just above, so the order matters; with the discount set to
        // 0 the amount equals the gross.
        setCell(P::amount, cell(P::grossAmount));
        setCell(P::discount, 0);
    }
    // on to the next row, as the Down key moves it
    if (QWidget *active = QApplication::activeWindow()) {
        // The event goes to the widget with the focus, or to the window when none has it, and is
        // handled before sendEvent returns.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(active->focusWidget() ? active->focusWidget() : active, &down);
    }
    const QString tag = windowTag(caller);
    // Check2 of the caller is ticked after a price change, except in windows whose tag starts with
    // one of these two texts; a caller without the box is passed over.
    if (!tag.startsWith(QLatin1String("Gestione Commesse")) && !tag.startsWith(QLatin1String("Gestione Preventivi")))
        if (auto *check = caller->findChild<QCheckBox *>(QStringLiteral("Check2")))
            check->setChecked(true);
}

} // namespace

// Modes 1 and 11 switch a flag, mode 2 changes the row's VAT code, and modes 3 to 6 choose a
// category; other modes do nothing. The field parameter is a column name except in mode 2, where
// it is the kind of price.
void SeekSettori(int mode, QWidget *caller, const QString &field)
{
    ui::setMousePointerHourglass();
    // Created in modes 3 to 6 alone, hence the null test before the unload at the end.
    std::unique_ptr<frmSeekXXX> window;
    atRoutineExit(QString(), [&] {
        const LookupCaller c(caller, QStringLiteral("00"));
        if (mode == 1 || mode == 11) {
            const db::RecordsetPtr rs = c.recordset(mode == 1 ? QStringLiteral("DatMovv") : QStringLiteral("DatMov"));
            const QVariant v = rs->value(field);
            // Null counts as off. The flag is stored as 0 or -1: Null or 0 becomes -1, and any
            // other value becomes 0.
            const bool on = !v.isNull() && v.toDouble() != 0;
            AggRecAdo(1, rs, field, on ? 0 : -1);
        } else if (mode == 2) {
            changeRowVatCode(caller, field);
        } else if (mode >= 3 && mode <= 6) {
            window = std::make_unique<frmSeekXXX>();
            const DedicatedList list = categories();
            if (showList(*window, list)) {
                const bool chosen = confirmedByTag(*window, list.tag);
                // Without a confirmed choice the number is 0, and this 0 is still written below,
                // so closing the list clears the category. A list that fails to open writes
                // nothing.
                const long number =
                    chosen ? vb::CLng(window->DatXXX->Recordset()->value(QStringLiteral("CODICE")).toDouble()) : 0;
                const QString control = mode == 3   ? QStringLiteral("DatMovv")
                                        : mode == 6 ? QStringLiteral("DatMov")
                                        : mode == 4 ? QStringLiteral("DatListP")
                                                    : QStringLiteral("DatArticol");
                // In mode 5 Check1 is ticked even when the list was closed without a choice, since
                // the field is written in that case too.
                if (mode == 5)
                    if (auto *check = caller->findChild<QCheckBox *>(QStringLiteral("Check1")))
                        check->setChecked(true);
                AggRecAdo(1, c.recordset(control), field, qlonglong(number));
            }
        }
    });
    if (window && window->loaded())
        window->Unload();
}

// ---- SeekComuni

void SeekComuni(const db::RecordsetPtr &target, const QString &capField, const QString &townField,
                const QString &provinceField)
{
    // Uses the general lookup instead of a list of its own. The three target fields are joined
    // with commas in the order postcode, town, province, such as "CAP,CITTA,PROV"; the order must
    // not change, because it is what pairs each field with its value.
    SeekXXX(QStringLiteral("Selezionare un Comune"), nullptr, target,
            capField + u',' + townField + u',' + provinceField);
}
