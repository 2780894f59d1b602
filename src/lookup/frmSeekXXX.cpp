/*
 * Runs a modal pick list whose kind, held in tag_, decides how it searches and which columns it
 * reads, and whose caller code, held in vrf, decides where the chosen row goes. The opener sets
 * both, binds a recordset to DatXXX and calls showModal. Typing passes through runSearch to
 * VerSqlMsk1 or VerSqlMsk2, which either read the list again through requery or move within the
 * loaded rows, as the program options say. Confirming hands the current row to writeChosenRow,
 * whose answer keeps the window open, hides it or unloads it. Unload clears what the opener set,
 * so values needed afterwards must be read before it.
 */
#include "lookup/frmSeekXXX.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/CallerKeys.h"
#include "lookup/ListKinds.h"
#include "lookup/LookupCaller.h"
#include "lookup/LookupWriteBack.h"
#include "lookup/TwipsPlacement.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace
{

// Compared with tag_ as a whole. This one kind switches the ordering and the check box to the
// chart of accounts, whatever caller code vrf holds.
const QString subAccountKind = QStringLiteral("Elenco SottoConti");
// Shared by ElabQrySel1 and OrdPer, so that searching and reordering show the same accounts.
// Six-character codes pass: '101001' stays in the list, '101' does not.
const QString accountCondition = QStringLiteral("CODCONTO <> '999999' AND Len(RTrim(CODCONTO)) = 6");
const QString designCallerCode = QStringLiteral("Label1");

// Returns a reference, so setModalRunner can replace the stored function and showModal reads the
// same one. It is shared by the windows of this class.
std::function<void(frmSeekXXX &)> &seekXXXModalRunner()
{
    static std::function<void(frmSeekXXX &)> runner;
    return runner;
}

// The row limit of the limited searches.
QString limitClause()
{
    // The clause has no space after it, so the callers add one before the column list. A
    // LimitMgTop of 50 gives "TOP(50)".
    return QStringLiteral("TOP(") + QString::number(GOptions().LimitMgTop) + u')';
}

// A column searched with LIKE: the causal number is searched by the beginning of its text
// (written so that every engine compares it as text, as the original server did).
QString likeOperand(const QString &column)
{
    // With the number compared as text, typing 3 finds 3, 35 and 310. Other columns pass through
    // unchanged.
    return column == QLatin1String("NUMERO") ? QStringLiteral("CONCAT(NUMERO, '')") : column;
}

// The text the user typed into a search box, without the mask's placeholders.
QString typedText(const ui::MaskEdBox *box)
{
    // text() comes without the mask's underscores, while Text(), used further down to recognise an
    // untouched box, still has them.
    return box->text().trimmed();
}

// The standard text of a run-time error number, as the error event of the data control
// shows it (never the data source's own description).
QString standardErrorText(long number)
{
    switch (number) {
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 94:
        return QStringLiteral("Invalid use of Null");
    case 380:
        return QStringLiteral("Invalid property value");
    case 438:
        return QStringLiteral("Object doesn't support this property or method");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace

// Creates the controls first, then connects them, and only then calls DizionForm and the icon and
// tooltip helpers, which work on controls that must already exist.
frmSeekXXX::frmSeekXXX(QWidget *parent) : KeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekXXX"));
    // fixed single border, no minimise or maximise button
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Positions and sizes here are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips,
    // which makes the window 338 by 524 pixels.
    setFixedSize(ui::twipsToPixelsSize(5070, 7860));

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The first argument is the name that ActiveBar21_ToolClick compares and that the icon list
    // repeats below, so a renamed tool must be changed in those places too.
    band.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Conferma"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    placeInTwips(ActiveBar21, 0, 0, 5070, 650);

    const QFont verdana(QStringLiteral("Verdana"), 8);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    placeInTwips(Frame1, 480, 810, 4485, 255);
    Option1 = new QRadioButton(QStringLiteral("Numero"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Per ..."), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Check1 = new QCheckBox(QStringLiteral("No Predef."), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    for (QWidget *w :
         {static_cast<QWidget *>(Option1), static_cast<QWidget *>(Option2), static_cast<QWidget *>(Check1)})
        w->setFont(verdana);
    Option1->setToolTip(QStringLiteral("Ordina per ..."));
    Option2->setToolTip(QStringLiteral("Ordina per ..."));
    auto *frameLayout = new QHBoxLayout(Frame1);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(Option1);
    frameLayout->addWidget(Option2);
    frameLayout->addWidget(Check1);
    frameLayout->addStretch(1);
    // Hidden at the start, together with the two order options and the check box inside it. A list
    // that can be reordered has to show it.
    Frame1->hide();

    MaskEdBox1 = new ui::MaskEdBox(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    placeInTwips(MaskEdBox1, 675, 1095, 4065, 270);
    MaskEdBox2 = new ui::MaskEdBox(this);
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setToolTipText(QStringLiteral("Ricerca per ..."));
    placeInTwips(MaskEdBox2, 720, 1095, 720, 270);
    // The second search box starts hidden. Form_Activate looks at this state before it gives the
    // box the focus.
    MaskEdBox2->hide();

    DatXXX = new ui::DataControl(this);
    DatXXX->setObjectName(QStringLiteral("DatXXX"));
    DatXXX->setCaption(QStringLiteral("    Record  0 / 0"));
    placeInTwips(DatXXX, 300, 7290, 4005, 330);
    GridXXX = new ui::DataGrid(this);
    GridXXX->setObjectName(QStringLiteral("GridXXX"));
    GridXXX->setAllowUpdate(false);
    // Grid and data control share one recordset, so the row highlighted in the grid is the current
    // row that ConfermaXXX hands over.
    GridXXX->setDataSource(DatXXX);
    placeInTwips(GridXXX, 300, 1365, 4485, 5910);

    // An invisible label used as storage for the caller's code. The values "00", "20", "24" and
    // "308" change the behaviour of methods below, so its text is data and must not be translated.
    vrf = new QLabel(designCallerCode, this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();

    connectRecordCounter(DatXXX);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekXXX::ActiveBar21_ToolClick);
    connect(GridXXX, &ui::DataGrid::DblClick, this, &frmSeekXXX::GridXXX_DblClick);
    connect(GridXXX, &ui::DataGrid::RowColChange, this, [this](int, int) { GridXXX_RowColChange(); });
    connect(GridXXX, &ui::DataGrid::MouseUp, this, &frmSeekXXX::GridXXX_MouseUp);
    connect(MaskEdBox1, &ui::MaskEdBox::Change, this, &frmSeekXXX::MaskEdBox1_Change);
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, &frmSeekXXX::MaskEdBox1_LostFocus);
    connect(MaskEdBox2, &ui::MaskEdBox::Change, this, &frmSeekXXX::MaskEdBox2_Change);
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, &frmSeekXXX::MaskEdBox2_LostFocus);
    // clicked is emitted for the user's clicks but not for setChecked, so code can preset the
    // options and the check box without reading the list again or writing the company option.
    connect(Option1, &QRadioButton::clicked, this, &frmSeekXXX::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &frmSeekXXX::Option2_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmSeekXXX::Check1_Click);
    connect(DatXXX, &ui::DataControl::Error, this, &frmSeekXXX::DatXXX_Error);
    // key preview: the window sees F2 and Esc before its controls
    previewKeysOf({MaskEdBox1, MaskEdBox2, GridXXX, Option1, Option2, Check1});

    DizionForm(0, objectName(), this);
    IconList icons{QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
    InsTextTTT(MaskEdBox2->ToolTipText(), MaskEdBox1);
}

frmSeekXXX::~frmSeekXXX() = default;

QString frmSeekXXX::Caption() const
{
    return windowTitle();
}

void frmSeekXXX::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmSeekXXX::setModalRunner(std::function<void(frmSeekXXX &)> runner)
{
    // An empty function brings back the normal modal loop.
    seekXXXModalRunner() = std::move(runner);
}

void frmSeekXXX::showModal()
{
    // An unloaded window does not open again: its kind, caller code and recordset are already
    // gone.
    if (!loaded_)
        return;
    // Set before the window appears. Until then the box events do nothing, so an opener can fill
    // the search boxes without starting a query.
    shown_ = true;
    if (const auto &runner = seekXXXModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSeekXXX::Unload()
{
    // Makes a second call harmless, for example when a runner or caller unloads a window that
    // ConfermaXXX has already closed.
    if (!loaded_)
        return;
    // Cleared before hide(), because hiding can raise an activation change and changeEvent must
    // then find the window already closed. It also ends a repeat pending in runSearch.
    loaded_ = false;
    shown_ = false;
    // Hiding a dialog also ends its exec() loop, so control returns to the opener of showModal.
    hide();
    // back to the design values: an opener that looks again sees no kind and "Label1"
    tag_.clear();
    vrf->setText(designCallerCode);
    StrAdo0.clear();
    Anno.clear();
    setWindowTitle(QString());
    // From here listHasRows answers false, and the data control no longer holds on to the
    // recordset.
    DatXXX->setRecordset(nullptr);
    DatXXX->setCaption(QStringLiteral("    Record  0 / 0"));
}

// ---- events

void frmSeekXXX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // what the list kind placed stays inside the dialog: a search box or the list never runs
    // past its right edge
    const int margin = GridXXX->x() > 0 ? GridXXX->x() : 8;
    for (QWidget *w : std::initializer_list<QWidget *>{MaskEdBox1, MaskEdBox2, GridXXX, Frame1})
        if (w->x() + w->width() > width() - margin)
            w->resize(std::max(24, width() - margin - w->x()), w->height());
    // Runs at each show, so a window that was moved, hidden and shown again returns to the centre
    // of its screen.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Form_Activate();
}

void frmSeekXXX::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event arrives both when the window gains and when it loses activation. Only the gain
    // refreshes the counter and sets the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
        Form_Activate();
}

void frmSeekXXX::Form_Activate()
{
    refreshCounter();
    // With FindA at 2 an article list starts in the second box, which searches by description. If
    // that box is hidden or disabled, the first box is tried instead, as for the other kinds.
    if (listKindOf(tag_).searchRule == ListSearchRule::Articles && GOptions().FindA == 2 && !MaskEdBox2->isHidden() &&
        MaskEdBox2->isEnabled())
        MaskEdBox2->setFocus();
    else if (!MaskEdBox1->isHidden() && MaskEdBox1->isEnabled())
        MaskEdBox1->setFocus();
}

void frmSeekXXX::confirmByKey()
{
    ConfermaXXX();
}

void frmSeekXXX::leaveByKey()
{
    UscitaXXX();
}

void frmSeekXXX::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    if (tool->Name() == QLatin1String("Conferma"))
        ConfermaXXX();
    else if (tool->Name() == QLatin1String("Uscita"))
        UscitaXXX();
}

void frmSeekXXX::GridXXX_DblClick()
{
    ConfermaXXX();
}

void frmSeekXXX::GridXXX_RowColChange()
{
    refreshCounter();
}

void frmSeekXXX::GridXXX_MouseUp(int button, int shift)
{
    AdoGCMouse(DatXXX, shift, button);
}

void frmSeekXXX::MaskEdBox1_Change()
{
    // Without RicTab each change searches at once. With it the search waits until the box loses
    // the focus, except that emptying the box acts immediately.
    if (shown_ && (!GOptions().RicTab || typedText(MaskEdBox1).isEmpty()))
        runSearch(&frmSeekXXX::VerSqlMsk1);
}

void frmSeekXXX::MaskEdBox1_LostFocus()
{
    // The counterpart of the Change handler: it takes the case left waiting there. An empty box is
    // skipped because Change has already dealt with it.
    if (shown_ && GOptions().RicTab && !typedText(MaskEdBox1).isEmpty())
        runSearch(&frmSeekXXX::VerSqlMsk1);
}

void frmSeekXXX::MaskEdBox2_Change()
{
    // Same division of work between Change and LostFocus as for the first box, with VerSqlMsk2 as
    // the search.
    if (shown_ && (!GOptions().RicTab || typedText(MaskEdBox2).isEmpty()))
        runSearch(&frmSeekXXX::VerSqlMsk2);
}

void frmSeekXXX::MaskEdBox2_LostFocus()
{
    if (shown_ && GOptions().RicTab && !typedText(MaskEdBox2).isEmpty())
        runSearch(&frmSeekXXX::VerSqlMsk2);
}

void frmSeekXXX::Option1_Click()
{
    OrdPer(codeOrderColumn());
}

void frmSeekXXX::Option2_Click()
{
    OrdPer(descriptionOrderColumn());
}

void frmSeekXXX::DatXXX_Error(long number, const QString &, bool &cancelDisplay)
{
    // Stops the control's own message, since the handler shows its own. The description parameter
    // stays unnamed because the text is looked up from the number.
    cancelDisplay = true;
    if (number == 383)
        return;
    ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + standardErrorText(number),
               ui::vbOKOnly);
}

// ---- helpers

QString frmSeekXXX::largeListText(const QString &text) const
{
    // Table and column names cannot be bound as parameters, so the opener's values are put into
    // the text. With Anno "26", a name ending in {Anno} ends in 26. StrAdo0 goes in first, so an
    // {Anno} inside it is replaced as well.
    QString t = text;
    t.replace(QLatin1String("{StrAdo0}"), StrAdo0);
    t.replace(QLatin1String("{Anno}"), Anno);
    return t;
}

void frmSeekXXX::runSearch(void (frmSeekXXX::*search)())
{
    // A search can change its own box or let events through, and the box then asks for a search
    // again. The inner request only leaves a mark, and the outer call repeats once it has
    // finished. Several requests during one read become a single repeat, which takes the box's
    // text as it then stands.
    if (searching_) {
        searchAgain_ = true;
        return;
    }
    searching_ = true;
    do {
        searchAgain_ = false;
        (this->*search)();
    } while (searchAgain_ && loaded_);
    searching_ = false;
}

void frmSeekXXX::requery(const QString &statement, const QVariantList &params)
{
    // the list is read again on the database of the recordset it shows (an opener that
    // bound it through ApriDBAdo gave the data control only the recordset)
    if (const db::RecordsetPtr rs = DatXXX->Recordset(); rs && !rs->ActiveConnectionString().isEmpty())
        DatXXX->setConnectionString(rs->ActiveConnectionString());
    // The values in params belong to the question marks of the statement in order, so both must be
    // built under the same condition.
    QueryDB2(DatXXX, QString(), statement, QString(), params);
}

bool frmSeekXXX::listHasRows() const
{
    // Covers a missing, closed or empty recordset, so callers use it before they move in the list.
    // It does not promise a current row: Bof and Eof need their own test.
    const db::RecordsetPtr rs = DatXXX->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

void frmSeekXXX::refreshCounter()
{
    // Without a recordset the caption keeps its "0 / 0". Otherwise the counter is updated as after
    // a move to another row.
    if (DatXXX->Recordset())
        AdoNumRec(DatXXX, db::adRsnMove);
}

void frmSeekXXX::searchInPlace(ui::MaskEdBox *box, const QString &condition)
{
    // The condition is a beginning without its value, such as "NUMERO_DOC = " or "DESCR1 LIKE '"
    // with the quote still open. It is passed on together with the box that holds the value.
    QString prefix = condition;
    ElaboraRicerca(DatXXX->Recordset(), box, prefix);
}

QString frmSeekXXX::codeOrderColumn() const
{
    // These columns must exist in the table OrdPer picks by the same tests: tbPConti for the
    // sub-account kind, tbFas for caller "24", tbCaus otherwise.
    if (tag_ == subAccountKind)
        return QStringLiteral("CODCONTO");
    return vrf->text() == QLatin1String("24") ? QStringLiteral("CODICE") : QStringLiteral("NUMERO");
}

QString frmSeekXXX::descriptionOrderColumn() const
{
    // Follows the same three cases as codeOrderColumn. A case added to one has to be added to the
    // other and to OrdPer.
    if (tag_ == subAccountKind)
        return QStringLiteral("DESCR1");
    return vrf->text() == QLatin1String("24") ? QStringLiteral("DESCRIZION") : QStringLiteral("CAUSALE");
}

QString frmSeekXXX::inPlaceCondition() const
{
    const ListKind &k = listKindOf(tag_);
    if (k.entryWindowChoosesColumn && vrf->text() == QLatin1String("308")) {
        // the entry window decides: by description or by account code
        const LookupCaller entry(callerWindowOf(QStringLiteral("308")), QStringLiteral("308"));
        return entry.isSelected(QStringLiteral("Option5")) ? QStringLiteral("DESCR1 LIKE '")
                                                           : QStringLiteral("CODCONTO LIKE '");
    }
    // For these kinds a typed whole number is looked up as an exact code: "120" uses codeField = ,
    // while "12a" fails the conversion and falls back to the kind's text search. So do an empty
    // box and a number too large for 64 bits.
    if (k.numberFindsCode) {
        bool number = false;
        typedText(MaskEdBox1).toLongLong(&number);
        if (number)
            return k.codeField + QStringLiteral(" = ");
    }
    return k.search;
}

// ---- operations

void frmSeekXXX::VerSqlMsk1()
{
    ui::setMousePointerHourglass();
    atRoutineExit(QStringLiteral("Sect. VerSqlMsk1()"), [&] {
        const ListKind &k = listKindOf(tag_);
        if (k.searchRule == ListSearchRule::Articles) {
            VerSqlMg(MaskEdBox1, QStringLiteral("CODICE"));
        } else if (k.searchRule == ListSearchRule::ReadAgain) {
            // large lists: read again by the typed beginning, limited, and empty while the box is
            const QString text = typedText(MaskEdBox1);
            // TOP(0) returns the columns without rows, so an empty box empties the grid without
            // reading a large table.
            const QString limit = text.isEmpty() ? QStringLiteral("TOP(0)") : limitClause();
            QString condition;
            QVariantList params;
            if (!text.isEmpty()) {
                condition = QStringLiteral(" WHERE ") + k.largeList.column + QStringLiteral(" LIKE ?");
                params << text + u'%';
            }
            requery(QStringLiteral("SELECT ") + limit + u' ' + largeListText(k.largeList.fields).trimmed() +
                        QStringLiteral(" FROM ") + largeListText(k.largeList.table) + condition +
                        QStringLiteral(" ORDER BY ") + k.largeList.order,
                    params);
        } else {
            QString column = QStringLiteral("DESCR1");
            if (k.queryTable == ListQueryTable::Causals)
                column = QStringLiteral("CAUSALE");
            else if (k.queryTable == ListQueryTable::Customers || k.queryTable == ListQueryTable::Suppliers)
                column = QStringLiteral("NOMINATIVO");
            // ElabQrySel1 gives 0 when it did not read the list again. The loaded rows are then
            // searched instead, provided something was typed, the mask is not still blank and
            // there are rows to move in.
            if (ElabQrySel1(typedText(MaskEdBox1), column) == 0 &&
                !MaskEdBox1->Text().startsWith(QLatin1String("___")) && !typedText(MaskEdBox1).isEmpty() &&
                listHasRows())
                searchInPlace(MaskEdBox1, inPlaceCondition());
        }
    });
}

void frmSeekXXX::VerSqlMsk2()
{
    ui::setMousePointerHourglass();
    atRoutineExit(QStringLiteral("Sect. VerSqlMsk2()"), [&] {
        const ListKind &k = listKindOf(tag_);
        // Works on the box itself, so the text is taken from it afterwards.
        SostApici(*MaskEdBox2);
        const QString text = typedText(MaskEdBox2);
        if (k.searchRule == ListSearchRule::Articles) {
            VerSqlMg(MaskEdBox2, QStringLiteral("DESCRIZION"));
        } else if (k.largeList.numberBox) {
            // Without QrySel the document number is looked for among the loaded rows. With it the
            // list is read again, and FastExe decides whether that read is limited; without
            // FastExe an empty box reads the whole table.
            if (!GOptions().QrySel) {
                if (!text.isEmpty() && listHasRows())
                    searchInPlace(MaskEdBox2, QStringLiteral("NUMERO_DOC = "));
            } else {
                QString limit;
                if (GOptions().FastExe)
                    limit = text.isEmpty() ? QStringLiteral("TOP(0) ") : limitClause() + u' ';
                QString condition;
                QVariantList params;
                if (!text.isEmpty()) {
                    condition = QStringLiteral(" WHERE NUMERO_DOC = ?");
                    // The column is compared with a number, so the text is converted first. Val
                    // reads the leading digits: "12a" becomes 12.
                    params << vb::Val(text);
                }
                requery(QStringLiteral("SELECT ") + limit + largeListText(k.largeList.fields) +
                            QStringLiteral(" FROM ") + largeListText(k.largeList.table) + condition +
                            QStringLiteral(" ORDER BY ") + k.largeList.order,
                        params);
            }
        } else if (!MaskEdBox2->Text().startsWith(QString(10, u'_'))) {
            // Reached when the mask does not begin with ten blanks. Causals are searched by
            // NUMERO, the other kinds by CODCONTO.
            const bool causals = k.queryTable == ListQueryTable::Causals;
            const QString column = causals ? QStringLiteral("NUMERO") : QStringLiteral("CODCONTO");
            if (ElabQrySel1(text, column) == 0 && !text.isEmpty() && listHasRows()) {
                const db::RecordsetPtr rs = DatXXX->Recordset();
                if (causals) {
                    // Find starts at the current row and goes forward, so without this a number
                    // above the present position would be missed.
                    rs->MoveFirst();
                    // Fifteen digits keep the number in plain form. With the default of six,
                    // 1234567 would be written as 1.23457e+06.
                    rs->Find(QStringLiteral("NUMERO = ") + QString::number(vb::Val(text), 'g', 15));
                } else if (!k.codeSearch.isEmpty()) {
                    searchInPlace(MaskEdBox2, k.codeSearch);
                }
            }
        }
    });
}

void frmSeekXXX::VerSqlMg(ui::MaskEdBox *box, const QString &column)
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. VerSqlMg()"), [&] {
        QString text = typedText(box);
        // The list is already empty and an empty box would only read zero rows again, so the query
        // is spared.
        if (text.isEmpty() && GOptions().FastExe && GOptions().QrySel && !listHasRows())
            return false;
        const bool bareWildcard = text == QLatin1String("%") || text == QLatin1String("%%");
        // One to three characters count as too short when searching on leaving the box: "VIT" is
        // refused, "VITE" goes ahead. This applies to descriptions, not to codes.
        const bool shortDescription =
            GOptions().RicTab && column == QLatin1String("DESCRIZION") && !text.isEmpty() && text.size() < 4;
        if (GOptions().LimitMg && (bareWildcard || shortDescription)) {
            // The normal pointer returns before the message, which waits for the user.
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(1510), ui::vbInformation, zavroTitle);
            box->clear();
            box->setFocus();
            return false;
        }
        SostApici(*box);
        // Read again because SostApici may have changed the box since the first reading.
        text = typedText(box);
        if (GOptions().QrySel) {
            QString limit;
            // Under FastExe an empty box reads no rows, a lone "%" reads the whole table on
            // request, and other text reads at most LimitMgTop rows. "VITE" gives TOP(n) with LIKE
            // 'VITE%'. Without FastExe no limit is set.
            if (GOptions().FastExe) {
                if (text.isEmpty())
                    limit = QStringLiteral("TOP(0) ");
                else if (text != QLatin1String("%"))
                    limit = limitClause() + u' ';
            }
            QString condition;
            QVariantList params;
            if (!text.isEmpty()) {
                condition = QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ?");
                params << text + u'%';
            }
            requery(QStringLiteral("SELECT ") + limit + QStringLiteral("NUMERO, CODICE, DESCRIZION FROM tbArticoli") +
                        condition + QStringLiteral(" ORDER BY ") + column,
                    params);
        } else if (listHasRows() && !text.isEmpty()) {
            db::RecordsetPtr rs = DatXXX->Recordset();
            // Remembers the current row for a search that finds nothing. It stays invalid when the
            // list stands before its first or after its last row, and then there is nothing to
            // restore.
            const QVariant before = rs->Eof() || rs->Bof() ? QVariant() : rs->Bookmark();
            // the first article in the list's order by the searched column
            if (EsegueFindMltp(rs->ActiveConnectionString(), QStringLiteral("tbArticoli"),
                               column + QStringLiteral(" LIKE ? ORDER BY ") + column, rs, QStringLiteral("NUMERO"),
                               {text + u'%'}) == 0 &&
                rs->Eof()) {
                // the list stays on the row the box found before the character taken back
                if (before.isValid())
                    rs->setBookmark(before);
                // Comes after the bookmark is restored, so the list is back on a real row when the
                // box is handled.
                searchFoundNothing(box, 193);
            }
        }
        return true;
    });
}

// Returns -1 when it has read the list again and 0 when the caller has to search the loaded rows.
short frmSeekXXX::ElabQrySel1(const QString &text, const QString &column)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabQrySel1()"), short(0), [&]() -> short {
        const ListKind &k = listKindOf(tag_);
        const bool parties = k.queryTable == ListQueryTable::Customers || k.queryTable == ListQueryTable::Suppliers;
        const bool causals = k.queryTable == ListQueryTable::Causals;
        const bool accounts = causals || k.queryTable == ListQueryTable::Accounts;
        // Customers and suppliers follow QrySelCF, accounts and causals follow QrySel1. Other
        // kinds leave here with 0.
        if (!(parties && GOptions().QrySelCF) && !(accounts && GOptions().QrySel1))
            return 0;
        QString table = QStringLiteral("tbPConti");
        QString condition = accountCondition;
        if (parties) {
            table =
                k.queryTable == ListQueryTable::Customers ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
            // Customers and suppliers have no fixed condition, so with nothing typed the WHERE
            // disappears and the whole table is read.
            condition.clear();
        } else if (causals) {
            table = QStringLiteral("tbCaus");
            condition = QStringLiteral("DISATT = 0");
        }
        QVariantList params;
        // Six leading underscores mean an untouched mask, treated like an empty text. For causals,
        // typing 3 adds AND CONCAT(NUMERO, '') LIKE '3%' to DISATT = 0.
        if (!text.trimmed().isEmpty() && !text.startsWith(QString(6, u'_'))) {
            if (!condition.isEmpty())
                condition += QStringLiteral(" AND ");
            condition += likeOperand(column) + QStringLiteral(" LIKE ?");
            params << text.trimmed() + u'%';
        }
        requery(QStringLiteral("SELECT * FROM ") + table +
                    (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                    QStringLiteral(" ORDER BY ") + column,
                params);
        return -1;
    });
}

void frmSeekXXX::OrdPer(const QString &column)
{
    ui::setMousePointerHourglass();
    atRoutineExit(QStringLiteral("Sect. OrdPer()"), [&] {
        QString table = vrf->text() == QLatin1String("24") ? QStringLiteral("tbFas") : QStringLiteral("tbCaus");
        // The check box narrows the list by number. The sub-account kind replaces this with its
        // own condition, so the box is disabled there.
        QString condition = Check1->isChecked() ? QStringLiteral("NUMERO > 34") : QString();
        if (tag_ == subAccountKind) {
            table = QStringLiteral("tbPConti");
            condition = accountCondition;
            Check1->setEnabled(false);
        }
        requery(QStringLiteral("SELECT * FROM ") + table +
                (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                QStringLiteral(" ORDER BY ") + column);
        // Puts the cursor back in the search box, since the click on an option took the focus
        // away.
        MaskEdBox1->setFocus();
    });
}

void frmSeekXXX::Check1_Click()
{
    if (Check1->isHidden())
        return;
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. Check1_Click()"), [&] {
        if (tag_ != subAccountKind) {
            // the choice is a company option: tbConf.CAUSPRDF of the company's ANNI
            QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr conf;
            // If the option cannot be opened, the method stops here and the list keeps its present
            // rows and order.
            if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT CAUSPRDF FROM tbConf"), connection, conf) != 0)
                return false;
            // True is stored as -1, the Visual Basic form, and false as 0.
            const int written = AggRecAdo(1, conf, QStringLiteral("CAUSPRDF"), Check1->isChecked() ? -1 : 0);
            // Recordset and connection are closed before the result is examined, so a failed write
            // releases them too.
            conf->Close();
            if (connection)
                connection->Close();
            if (written != 0)
                return false;
        } else {
            Check1->setEnabled(false);
        }
        // Keeps the order the user had chosen while the condition changes.
        OrdPer(Option1->isChecked() ? codeOrderColumn() : descriptionOrderColumn());
        return true;
    });
}

void frmSeekXXX::ConfermaXXX()
{
    // Declared outside the try, so that success and failure share the ending below: the error is
    // reported and the window unloaded in both cases.
    PendingError error;
    try {
        const db::RecordsetPtr rs = DatXXX->Recordset();
        // listHasRows comes first because it also covers a null recordset, which the next two
        // tests would dereference. With no current row the user gets a message and the window
        // closes.
        if (!listHasRows() || rs->Bof() || rs->Eof()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            Unload();
            return;
        }
        const QString code = vrf->text();
        if (code == QLatin1String("00")) {
            // the opener reads the chosen row and unloads the window
            hide();
            return;
        }
        const LookupCaller caller(callerWindowOf(code), code);
        // StayOpen leaves the list ready for another choice and Hide keeps its recordset for later
        // reading. Unload leaves the switch and goes on to the common ending.
        switch (writeChosenRow(tag_, rs, caller)) {
        case WriteBackEnd::StayOpen:
            return;
        case WriteBackEnd::Hide:
            hide();
            return;
        case WriteBackEnd::Unload:
            break;
        }
        // Lets events raised by writing into the caller's controls run before the list is cleared.
        QCoreApplication::processEvents();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    MsgErrore0(error);
    Unload();
}

void frmSeekXXX::UscitaXXX()
{
    atRoutineExit(QString(), [&] {
        // Leaving without a choice empties the classification field for caller "20". For other
        // callers nothing is written.
        if (vrf->text() == QLatin1String("20"))
            emptyClassificationField(LookupCaller(callerWindowOf(QStringLiteral("20")), QStringLiteral("20")));
    });
    // Stands outside the guarded block, after the caller code has been read, because Unload resets
    // vrf.
    Unload();
}
