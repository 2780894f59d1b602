/*
 * Shows the accounting causals of tbCaus in a list tab (0) and a card tab (1), where the tbCauss
 * lines of one causal are edited. Opening the card locks the causal, reads its lines and lets
 * Ridis() copy the record into the controls; going back ends the line lock, then gives up the
 * causal, and can be refused. The flag `switching_` silences the tab and move handlers while code
 * changes the tab or reads the list again, `shownTab_` remembers the tab being left, and
 * `lastListed_` the causal the list last stood on. The window's Tag turns it into a narrower
 * editor that links a causal to an analytic or treasury one.
 */
#include "accounting/frmCoCaus.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekXXX.h"
#include "lookup/SeekXXXSql.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const QString zavro = QStringLiteral("Zavro");
const QString principale = QStringLiteral("Principale");
const QString placeholderAccount = QStringLiteral("999999");
// The description shown for a line whose account is not in the chart of accounts.
constexpr int msgMissingAccount = 9961;
// The column of the lines grid that holds the note.
constexpr int noteColumn = 4;

void inform(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavro);
}

// The tests run from the cheapest condition outwards: a null pointer or a closed recordset is
// ruled out before its count and position are asked for. The position matters too, because a
// filled recordset can stand past its last row, as ElabConto() leaves the lines on purpose.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

// The first button put into a frame also creates its layout; later ones join it. Having the frame
// as parent makes the buttons of one frame exclude one another without touching those of other
// frames.
QRadioButton *option(QGroupBox *frame, const QString &name, const QString &caption)
{
    if (!frame->layout())
        frame->setLayout(new QVBoxLayout);
    auto *button = new QRadioButton(caption, frame);
    button->setObjectName(name);
    frame->layout()->addWidget(button);
    return button;
}

// A causal whose lines are fixed: no line tools and no debit/credit warning.
bool fixedLines(int number)
{
    return number == 5 || number == 32;
}

} // namespace

// The caller binds three values in the order of the question marks: the text for a missing
// account, the causal number, then PROFESS. The text comes first because its mark stands in the
// select list, ahead of the WHERE clause.
QString frmCoCaus::linesStatement()
{
    // A subquery per description, not a join, gives one row for each tbCauss line even when the
    // account is missing or found twice. For a missing account DESCR1 becomes the bound text and
    // DESCR2 stays null.
    const QString account = QStringLiteral("(SELECT TOP(1) tbPConti.%1 FROM tbPConti WHERE tbPConti.CODCONTO = "
                                           "tbCauss.CODCONTO)");
    // The order by SQZ is more than display: after adding a line ElabConto() reads again and goes
    // to the last row, so the new line must sort last.
    return QStringLiteral("SELECT tbCauss.NUMERO, tbCauss.CODCONTO, tbCauss.DAREAVERE, tbCauss.SQZ, tbCauss.NOTE, "
                          "tbCauss.PROFESS, ISNULL(") +
           account.arg(QStringLiteral("DESCR1")) + QStringLiteral(", ?) AS DESCR1, ") +
           account.arg(QStringLiteral("DESCR2")) +
           QStringLiteral(" AS DESCR2 FROM tbCauss WHERE (tbCauss.NUMERO = ? AND tbCauss.PROFESS = ?) ORDER BY SQZ");
}

// `lock_` is built before the body runs, when DatCaus does not exist yet, so it starts on a null
// control and is replaced further down.
frmCoCaus::frmCoCaus(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCoCaus"), QStringLiteral("Causali Contabili"), parent),
      lock_(nullptr, QStringLiteral("NUMERO"))
{
    ActiveBarPrc =
        addToolbar(QStringLiteral("ActiveBarPrc"),
                   {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Stampa"),
                    QStringLiteral("Uscita"), QStringLiteral("Piano Conti"), QStringLiteral("Cancella Sottoconto")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    // Controls go to the page named by the latest setPage(), so moving a block of creation calls
    // past such a line puts its controls on another tab.
    setPage(SSTab1, 0);
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(QStringLiteral("GridCaus"), DatCaus,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                        {QStringLiteral("CAUSALE"), QStringLiteral("Descrizione Causale")}});
    setPage(SSTab1, 1);
    DatReg = addDataControl(QStringLiteral("DatReg"));
    DatReg->hide();
    DatAna = addDataControl(QStringLiteral("DatAna"));
    DatAna->hide();
    Text4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text4"), QStringLiteral("Numero"));
    Text4->setReadOnly(true);
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Descrizione Causale"));
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Note"));
    MaskEdBox7 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox7"), QStringLiteral("Tipo Documento"));
    MaskEdBox7->setMaxLength(10);
    DBCombo1 = addLabelledControl<ui::DataCombo>(QStringLiteral("DBCombo1"), QStringLiteral("Registro Iva"));
    DBCombo1->setRowSource(DatReg);
    DBCombo1->setToolTip(QStringLiteral("Doppio-Click elimina il Registro"));
    Label6 = addControl<QLabel>(QStringLiteral("Label6"));
    Label6->setText(QStringLiteral("Registro Iva Vendite per Acquisti CEE"));
    DBCombo2 = addControl<ui::DataCombo>(QStringLiteral("DBCombo2"));
    DBCombo2->setRowSource(DatReg);
    DBCombo2->setToolTip(QStringLiteral("Doppio-Click elimina il Registro"));
    // Both combos draw on the same register list in DatReg and use REGIVA for display and value.
    // They are not bound to DatCaus; Ridis() sets their text from REGIVA and REGIVACEE.
    for (ui::DataCombo *combo : {DBCombo1, DBCombo2}) {
        combo->setListField(QStringLiteral("REGIVA"));
        combo->setBoundColumn(QStringLiteral("REGIVA"));
    }
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Soggetto "));
    Option1 = option(Frame1, QStringLiteral("Option1"), QStringLiteral("Cliente"));
    Option2 = option(Frame1, QStringLiteral("Option2"), QStringLiteral("Fornitore"));
    Option3 = option(Frame1, QStringLiteral("Option3"), QStringLiteral("Sottoconto"));
    Frame4 = addControl<QGroupBox>(QStringLiteral("Frame4"));
    Frame4->setTitle(QStringLiteral(" Partite "));
    Frame4->setProperty("Tag", QStringLiteral("Partite"));
    Option13 = option(Frame4, QStringLiteral("Option13"), QStringLiteral("Non Movimenta"));
    Option11 = option(Frame4, QStringLiteral("Option11"), QStringLiteral("Apre ..."));
    Option12 = option(Frame4, QStringLiteral("Option12"), QStringLiteral("Chiude"));
    VScroll1 = addControl<QScrollBar>(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 1);
    Label4 = addControl<QLabel>(QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Causale Analitica"));
    Label4->hide();
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->setText(QStringLiteral("..."));
    Command4->hide();
    Text2 = addControl<ui::MaskEdBox>(QStringLiteral("Text2"));
    Label4->setBuddy(Text2); // the analytic causal the picker writes here
    Text2->setReadOnly(true);
    Text2->hide();
    Text3 = addControl<ui::MaskEdBox>(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Text3->hide();
    // The number becomes part of the object name, Check1 to Check13, and check() finds a box by
    // that name. Renumbering an entry would therefore connect it to another field in Ridis(). The
    // captions hold accented letters and are decoded as UTF-8.
    const QList<QPair<int, const char *>> boxes = {{1, "Richiede N°Doc."},
                                                   {2, "Richiede N°Prot."},
                                                   {3, "Richiede Pag.to"},
                                                   {4, "No Auto num."},
                                                   {5, "Nota Accredito"},
                                                   {6, "Fattura Professionista"},
                                                   {7, "Rettifica"},
                                                   {8, "Insoluto"},
                                                   {9, "Rif. Banca"},
                                                   {10, "IVA ad esigibilità differita (sosp. IVA)"},
                                                   {11, "Regime Agenzie Viaggi (IVA 74/Ter)"},
                                                   {12, "Ratei/Risconti"},
                                                   {13, "Disattiva"}};
    for (const auto &[number, caption] : boxes) {
        auto *box = addControl<QCheckBox>(QStringLiteral("Check") + QString::number(number));
        box->setText(QString::fromUtf8(caption));
        checks << box;
    }
    check(9)->setToolTip(QStringLiteral("Attivare se si tratta di una Causale che interessa Movimenti Bancari"));
    check(8)->setToolTip(QStringLiteral("Vale per registrazione di insoluti di pagamento"));
    check(7)->setToolTip(
        QStringLiteral("Per sole registrazioni di P.Nota di rettifica, senza valore fiscale definitivo"));
    check(6)->setToolTip(QStringLiteral(
        "Per Fatture Professionista: se attivo visualizza sottoconti utilizzati solo per questi Documenti"));
    check(5)->setToolTip(QStringLiteral("Attivare solo per Causali di tipo Nota Accredito"));
    check(4)->setToolTip(
        QStringLiteral("Se attivo, la Causale avrà una numerazione separata e progressiva di Protocollo"));
    DatCauss = addDataControl(QStringLiteral("DatCauss"));
    GridCauss = addGrid(QStringLiteral("GridCauss"), DatCauss,
                        {{QStringLiteral("CODCONTO"), QStringLiteral("Conto")},
                         {QStringLiteral("DESCR1"), QStringLiteral("Descrizione")},
                         {QStringLiteral("DESCR2"), QString()},
                         {QStringLiteral("DAREAVERE"), QStringLiteral("D/A")},
                         {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    GridCauss->setAllowUpdate(true);
    // only the note is typed; the account comes from "Piano Conti", the side from the buttons
    for (int column = 0; column < noteColumn; ++column)
        GridCauss->Columns(column).setLocked(true);
    auto *sides = addControl<QGroupBox>(QStringLiteral("Frame2"));
    Option9 = option(sides, QStringLiteral("Option9"), QStringLiteral("DARE"));
    Option10 = option(sides, QStringLiteral("Option10"), QStringLiteral("AVERE"));
    setPage(nullptr, 0);

    // Has to come after DatCaus is created and before the card can be opened, since SSTab1_Click()
    // enters and leaves the causal through this object.
    lock_ = DetailTabLock(DatCaus, QStringLiteral("NUMERO"));
    for (ui::MaskEdBox *box : {Text4, MaskEdBox3, MaskEdBox4, MaskEdBox7})
        box->setDataSource(DatCaus);
    Text4->setDataField(QStringLiteral("NUMERO"));
    MaskEdBox3->setDataField(QStringLiteral("CAUSALE"));
    MaskEdBox4->setDataField(QStringLiteral("NOTE"));
    MaskEdBox7->setDataField(QStringLiteral("TIPODOC"));
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox4, MaskEdBox7})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });

    // Outside Italy these controls are hidden, not left out, so Ridis() can go on filling check
    // boxes 10 and 11 and DBCombo2 without testing the country.
    if (GLocale().Iso != QLatin1String("IT")) {
        for (QWidget *control : std::initializer_list<QWidget *>{check(10), check(11), check(12), Label6, DBCombo2})
            control->hide();
    }

    installTabGuard(*SSTab1);
    // The signal carries the new index, but the handler needs the old one. `shownTab_` still holds
    // it here, because SSTab1_Click() receives it by value and updates the member afterwards.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    // A double click merely changes the tab, so it takes the same route through SSTab1_Click(),
    // locking included, as a click on the tab itself.
    connect(GridCaus, &ui::DataGrid::DblClick, this, [this] {
        if (SSTab1->currentIndex() == 0)
            SSTab1->setCurrentIndex(1);
    });
    connect(DatCaus, &ui::DataControl::MoveComplete, this, [this](int) {
        VrfSSTab0(1, *SSTab1);
        DatCaus_MoveComplete();
    });
    // A newly bound list sets the starting point, so that standing on its first causal is not
    // taken for a move. The value -1 means that no causal was listed.
    connect(DatCaus, &ui::DataControl::recordsetBound, this,
            [this] { lastListed_ = onCausal() ? causalNumber() : -1; });
    connect(DatCauss, &ui::DataControl::MoveComplete, this, [this](int) { showLineSide(); });
    connect(DatCauss, &ui::DataControl::recordsetBound, this, [this] { showLineSide(); });
    // The signal used is clicked, which Qt sends for a user's action and not for setChecked().
    // With toggled, showLineSide() would write back to the line while it was only displaying it.
    connect(Option9, &QRadioButton::clicked, this, [this] { setLineSide(QStringLiteral("D")); });
    connect(Option10, &QRadioButton::clicked, this, [this] { setLineSide(QStringLiteral("A")); });
    connect(Command4, &QPushButton::clicked, this, &frmCoCaus::Command4_Click);
    // Without RicTab each change of text searches at once. With it the search waits until the box
    // is left, except that emptying the number box brings the list back immediately. On leaving,
    // the number box takes precedence: with "12" in it, leaving the description box starts no
    // search.
    for (ui::MaskEdBox *box : {MaskEdBox11, MaskEdBox1}) {
        connect(box, &ui::MaskEdBox::Change, this, [this, box] {
            if (!GOptions().RicTab || (box == MaskEdBox11 && box->text().trimmed().isEmpty()))
                VerSql(box);
        });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            if (!GOptions().RicTab)
                return;
            if (box == MaskEdBox11 ? !box->text().trimmed().isEmpty() : MaskEdBox11->text().trimmed().isEmpty())
                VerSql(box);
        });
    }
    GridCauss->setEditHooks({
        .beginEdit =
            [this] {
                if (!onLine()) {
                    inform(374);
                    return false;
                }
                // The list tab is closed while a note is being typed, so the card and its locks
                // cannot be left in the middle of an edit. Both ways out of the edit, writing and
                // discarding, open it again.
                SSTab1->setTabEnabled(0, false);
                return true;
            },
        .writeEdit =
            [this] {
                const db::RecordsetPtr rs = DatCauss->Recordset();
                // Done before the early return, because an edit that changed nothing must release
                // the list tab as well.
                SSTab1->setTabEnabled(0, true);
                if (!onRecord(rs) || rs->EditMode() == db::adEditNone)
                    return true;
                const QVariant note = rs->value(QStringLiteral("NOTE"));
                // A note is cut to its first 40 characters, so a text of 45 loses the last five. A
                // null note is left null and does not turn into an empty string.
                if (!note.isNull())
                    (*rs)[QStringLiteral("NOTE")].setValue(note.toString().left(40));
                rs->Update();
                return true;
            },
        .discardEdit =
            [this] {
                DatCauss->Recordset()->CancelUpdate();
                SSTab1->setTabEnabled(0, true);
            },
        .holdsEdit = [this] { return causalLocked(); },
    });

    try {
        IconList icons{QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBarPrc, QString(), icons, 1);
        icons = {QStringLiteral("Piano Conti,Articles"), QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        icons = {QStringLiteral("Cancella Sottoconto,Delete_Record")};
        ActBarIco(ActiveBarPrc, QString(), icons, 2);
    } catch (const std::exception &) {
        // pictures are a nicety: the tools work without them
    }
    // the window's texts in the user's language; the description search box tells what the
    // number search box tells
    DizionForm(3, objectName(), this);
    InsTextTTT(MaskEdBox11->ToolTipText(), MaskEdBox1);
    setDetailTools(false);
}

QList<WorkWindow::MainTool> frmCoCaus::toolsToEnable() const
{
    if (Tag() == QLatin1String("Causali Contabili - Tesoreria"))
        return {{QStringLiteral("Piano dei Conti + Causali"), QStringLiteral("Causali Contabili")}};
    if (Tag() == QLatin1String("Causali Contabili - Analitica"))
        return {{QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Causali di Contabilità")}};
    return {{QStringLiteral("Contabilità"), QStringLiteral("Causali Contabili")},
            {QStringLiteral("zToolbar1"), QStringLiteral("Causali Contabili")}};
}

bool frmCoCaus::linkMode() const
{
    return !linkField().isEmpty();
}

// The Tag decides the mode: the analytic one links through CAUSANA, the treasury one through
// CAUSTES, and any other text gives an empty name, which linkMode() reads as the full window. The
// same texts are compared in toolsToEnable(), so both places must change together.
QString frmCoCaus::linkField() const
{
    if (Tag() == QLatin1String("Causali Contabili - Analitica"))
        return QStringLiteral("CAUSANA");
    if (Tag() == QLatin1String("Causali Contabili - Tesoreria"))
        return QStringLiteral("CAUSTES");
    return {};
}

// Anything but CAUSANA gives tbTCaus, an empty link field included, so the result has a meaning
// only while linkMode() is true.
QString frmCoCaus::linkTable() const
{
    return linkField() == QLatin1String("CAUSANA") ? QStringLiteral("tbXCaus") : QStringLiteral("tbTCaus");
}

// Returns null for a number without a box. The callers use the pointer untested, so they must keep
// to the numbers created in the constructor.
QCheckBox *frmCoCaus::check(int number) const
{
    return findChild<QCheckBox *>(QStringLiteral("Check") + QString::number(number));
}

bool frmCoCaus::onCausal() const
{
    return onRecord(DatCaus->Recordset());
}

// Standing on a row is not enough: the Tag of DatCauss must also read as a number other than 0,
// and an empty or non-numeric Tag counts as 0. When this is false the grid refuses the edit and
// ElabConto() adds a line instead of changing one.
bool frmCoCaus::onLine() const
{
    return onRecord(DatCauss->Recordset()) && DatCauss->Tag().toInt() != 0;
}

// Gives 0 when no causal is current, whereas `lastListed_` uses -1 for that case. This is why the
// code that stores the number there asks onCausal() first.
int frmCoCaus::causalNumber() const
{
    return onCausal() ? DatCaus->Recordset()->value(QStringLiteral("NUMERO")).toInt() : 0;
}

// Besides setting the toolbar, this is asked again at the start of ElabConto() and
// CancellaSottoconto(), so the rule holds however they are called.
bool frmCoCaus::lineToolsAllowed() const
{
    return causalLocked() && !fixedLines(causalNumber());
}

// With `switching_` set SSTab1_Click() returns at once and does not record the tab, so `shownTab_`
// is set here by hand. If a lock is refused, for example, the handler has already stored 1 and
// this puts back 0. The flag is no counter: a call made while it is set would clear it early.
void frmCoCaus::showTab(int index)
{
    switching_ = true;
    returnToPage(SSTab1, index);
    switching_ = false;
    shownTab_ = index;
}

// The line tools depend on the causal's lock, so this is called after the lock has been taken or
// given up; called earlier it would judge the previous state.
void frmCoCaus::setDetailTools(bool detail)
{
    ui::Band &band = ActiveBarPrc->Bands(principale);
    band.Tools(QStringLiteral("Crea")).setEnabled(!detail);
    band.Tools(QStringLiteral("Cancella")).setEnabled(!detail);
    const bool lines = detail && lineToolsAllowed();
    band.Tools(QStringLiteral("Piano Conti")).setEnabled(lines);
    band.Tools(QStringLiteral("Cancella Sottoconto")).setEnabled(lines);
}

void frmCoCaus::VerSql(ui::MaskEdBox *box)
{
    // With the card open, a new search would replace the list in which the causal being edited
    // stands.
    if (SSTab1->currentIndex() != 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. VerSql()"), [&] {
        SostApici(*box);
        const QString text = box->text().trimmed();
        QString statement = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbCaus");
        QVariantList params;
        if (!text.isEmpty()) {
            // the number is compared as the text it is typed as
            const QString field =
                box == MaskEdBox11 ? QStringLiteral("CAST(NUMERO AS VARCHAR(10))") : QStringLiteral("CAUSALE");
            statement += QStringLiteral(" WHERE ") + field + QStringLiteral(" LIKE ? ESCAPE '!'");
            // The match is on the beginning of the text: "12" becomes "12%" and finds 12, 120 and
            // 1234, sorted by number. The escape character in the statement must stay the one that
            // escapedLikeText() uses. The text of the other search box plays no part.
            params << escapedLikeText(text) + u'%';
        }
        statement += QStringLiteral(" ORDER BY NUMERO");
        // the list read again is no move of the user's: no debit/credit warning
        switching_ = true;
        QueryDB2(DatCaus, QString(), statement, QString(), params);
        switching_ = false;
        lastListed_ = onCausal() ? causalNumber() : -1;
    });
}

void frmCoCaus::DatCaus_MoveComplete()
{
    if (switching_ || !onCausal())
        return;
    int number = 0;
    try {
        number = causalNumber();
    } catch (const std::exception &) {
        return; // no causal stands there any more
    }
    // The first causal after a fresh list, with -1 stored, is not a move, nor is 7 followed by 7;
    // 7 followed by 12 is. The number is stored before the remaining tests, so passing over a
    // causal that gets no warning still counts as the last position.
    const bool moved = lastListed_ != -1 && number != lastListed_;
    lastListed_ = number;
    if (!moved || SSTab1->currentIndex() != 0 || causalLocked() || fixedLines(number))
        return;
    atRoutineBoundary(QStringLiteral("Sect. DatCaus_MoveComplete()"), [&] {
        // The sides are asked for directly, because on the list tab DatCauss has not been opened
        // for this causal. There is no filter on PROFESS, so both kinds of line count.
        const db::QueryResult sides =
            db::pooledSession(DatCaus->ConnectionString())
                ->execute(QStringLiteral("SELECT DAREAVERE FROM tbCauss WHERE NUMERO = ?"), {number});
        bool debit = false, credit = false;
        for (int row = 0; row < sides.rowCount; ++row) {
            // One column is selected, so the row number serves as the index of the cell. A second
            // column in the statement would break this.
            const QString side = sides.cells.value(row).toString().trimmed();
            debit = debit || side == QLatin1String("D");
            credit = credit || side == QLatin1String("A");
        }
        // Both sides must occur at least once. Two lines D and D leave `credit` false and bring
        // the message, and so does a causal without lines.
        if (!debit || !credit)
            ui::MsgBox(DizionMsg(99) + QStringLiteral("\n\n") + DizionMsg(970) + QString::number(number) +
                           QStringLiteral("]"),
                       ui::vbInformation, zavro);
    });
}

void frmCoCaus::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        if (now == 1 && previousTab == 0) {
            // If there is no causal, or its lock is not obtained, the tab goes back to the list
            // before tools, lines or controls are touched.
            if (!onCausal() || !lock_.enter(QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO = ?"))) {
                showTab(0);
                return;
            }
            setDetailTools(true);
            // Cleared before openLines(), which reads the box as its filter: the card opens on the
            // lines with PROFESS 0, whatever was ticked for the previous causal. The box can be
            // used for causal 1 alone, and not in link mode.
            check(6)->setChecked(false);
            check(6)->setEnabled(!linkMode() && causalNumber() == 1);
            openLines();
            Ridis();
        } else if (now == 0 && previousTab != 0) {
            // The line's lock ends first, while the causal above it is still held; Form_Unload()
            // keeps the same order.
            endLineLock();
            // the list read again and put back on the causal is no move of the user's
            switching_ = true;
            const bool left = lock_.leave();
            switching_ = false;
            // Failure alone does not keep the card open. If leaving failed and the lock is no
            // longer held, there is nothing left to protect and the list is shown.
            if (!left && lock_.held()) {
                showTab(previousTab); // the database refused the causal: the card stays with what was typed
                return;
            }
            setDetailTools(false);
            lastListed_ = onCausal() ? causalNumber() : -1;
        }
    });
}

void frmCoCaus::openLines()
{
    QueryDB2(DatCauss, QString(), linesStatement(), QString(),
             {DizionMsg(msgMissingAccount), causalNumber(), check(6)->isChecked() ? 1 : 0});
}

void frmCoCaus::Ridis()
{
    atRoutineBoundary(QStringLiteral("Sect. Ridis()"), [&] {
        const db::RecordsetPtr rs = DatCaus->Recordset();
        if (!onRecord(rs))
            return;
        // A null field converts to 0, so it shows as an unticked box or as the first choice of its
        // group.
        const auto number = [&rs](const char *field) { return rs->value(QLatin1String(field)).toInt(); };
        const int subject = number("SOGGETTO");
        Option1->setChecked(subject == 0);
        Option2->setChecked(subject == 1);
        Option3->setChecked(subject == 2);
        // The scroll bar has two positions that share the three buttons: at 0 they show GESTPART,
        // at 1 GESTRIT. For a record with 1 and 2 in these fields, position 0 marks Option11 and
        // position 1 Option12.
        const int items = VScroll1->value() == 0 ? number("GESTPART") : number("GESTRIT");
        Option13->setChecked(items == 0);
        Option11->setChecked(items == 1);
        Option12->setChecked(items == 2);
        // Check6 has no entry because it selects which lines are read and is handled by
        // SSTab1_Click().
        const QList<QPair<int, const char *>> flags = {
            {1, "NUMDOC"},   {2, "NUMPROT"},   {3, "TIPOPAG"},  {4, "AUTONUM"},   {5, "NOTACRED"}, {7, "RETTIFICA"},
            {8, "INSOLUTO"}, {9, "CAUSBANCA"}, {10, "IVASOSP"}, {11, "IVA74TER"}, {13, "DISATT"}};
        for (const auto &[box, field] : flags)
            check(box)->setChecked(number(field) != 0);
        DBCombo1->setBoundText(rs->value(QStringLiteral("REGIVA")).toString());
        DBCombo2->setBoundText(rs->value(QStringLiteral("REGIVACEE")).toString());
        const bool fullEditor = !linkMode();
        // Causals up to 35 keep these two boxes disabled, so 36 is the first that can have them,
        // and not for a session with UtenteService set.
        check(7)->setEnabled(fullEditor && causalNumber() > 35 && !GSession().UtenteService);
        check(8)->setEnabled(fullEditor && causalNumber() > 35 && !GSession().UtenteService);
        // Reads the state of Check1, so it must follow the loop that has just set it from NUMDOC;
        // before the loop it would follow the previous causal.
        check(4)->setEnabled(fullEditor && check(1)->isChecked());
        if (linkMode()) {
            // Emptied first, so a link that is null, 0 or not found in its table does not leave
            // the name of the previous causal on view.
            Text3->clear();
            const QVariant link = rs->value(linkField());
            if (!link.isNull() && link.toInt() != 0) {
                auto names = std::make_shared<db::Recordset>();
                names->Open(QStringLiteral("SELECT Causale FROM ") + linkTable() + QStringLiteral(" WHERE NUMERO = ?"),
                            DatCaus->ConnectionString(), db::adOpenForwardOnly, db::adLockReadOnly, {link});
                DatAna->setRecordset(names);
                if (!names->Eof())
                    Text3->setText(names->value(QStringLiteral("Causale")).toString());
            }
        }
    });
}

void frmCoCaus::showLineSide()
{
    bool line = onRecord(DatCauss->Recordset());
    QString side;
    try {
        if (line)
            side = DatCauss->Recordset()->value(QStringLiteral("DAREAVERE")).toString().trimmed();
    } catch (const std::exception &) {
        line = false; // the line was just deleted
    }
    Option9->setEnabled(line && causalLocked());
    Option10->setEnabled(line && causalLocked());
    // Qt does not let the checked button of an exclusive group be unchecked. Exclusion is
    // therefore lifted for a moment, so that both buttons can be cleared when there is no line or
    // its side is neither D nor A.
    Option9->setAutoExclusive(false);
    Option10->setAutoExclusive(false);
    Option9->setChecked(side == QLatin1String("D"));
    Option10->setChecked(side == QLatin1String("A"));
    Option9->setAutoExclusive(true);
    Option10->setAutoExclusive(true);
}

void frmCoCaus::setLineSide(const QString &side)
{
    atRoutineBoundary(QStringLiteral("Sect. Option9_Click()"), [&] {
        const db::RecordsetPtr rs = DatCauss->Recordset();
        if (SSTab1->currentIndex() != 1 || !causalLocked() || !onRecord(rs))
            return;
        // The stored side is trimmed before the comparison, so padding does not count as a
        // difference, and clicking the side already stored writes nothing. The buttons are then
        // set from the record, so they show what it holds and not what was clicked.
        if (rs->value(QStringLiteral("DAREAVERE")).toString().trimmed() != side)
            AggRecAdo(1, rs, QStringLiteral("DAREAVERE"), side);
        showLineSide();
    });
}

// The lock the chart-of-accounts lookup took on the line it wrote ends: written, committed.
void frmCoCaus::endLineLock()
{
    // The state of the lock is kept in a dynamic property of the window, which reads as 0 when it
    // was never set. The flag is stored again after the call, so once it is back to 0 a further
    // call does nothing.
    short flag = short(property("LockFlag").toInt());
    if (flag == 0)
        return;
    SBlockDBAdo(DatCauss->Recordset(), 0, flag);
    setProperty("LockFlag", int(flag));
}

void frmCoCaus::ElabConto()
{
    if (!lineToolsAllowed())
        return;
    atRoutineBoundary(QStringLiteral("Sect. ElabConto()"), [&] {
        const db::RecordsetPtr lines = DatCauss->Recordset();
        short flag = 0;
        // On a line, the lookup changes that line's account. Otherwise a line is first added with
        // the placeholder account and side D, so that the lookup has a record to write to; if it
        // cannot be added, the lookup is not opened.
        if (!onLine()) {
            if (BlockDBAdo(BlockAppend, lines, QString(), flag) != 0)
                return;
            (*lines)[QStringLiteral("NUMERO")].setValue(causalNumber());
            (*lines)[QStringLiteral("CODCONTO")].setValue(placeholderAccount);
            (*lines)[QStringLiteral("DAREAVERE")].setValue(QStringLiteral("D"));
            (*lines)[QStringLiteral("PROFESS")].setValue(check(6)->isChecked() ? 1 : 0);
            lines->Update();
            // Reading again and going to the last row puts the cursor on the line just added
            // before the lookup works on the current record.
            lines->Requery();
            lines->MoveLast();
        }
        QString kind = QStringLiteral("Piano dei Conti");
        SeekXXXSql(kind, this);
        endLineLock();
        if (onRecord(lines)) {
            const QString account = lines->value(QStringLiteral("CODCONTO")).toString().trimmed();
            // A lookup closed without a choice leaves "999999", and the line is deleted again. An
            // account under six characters goes the same way: "12345" is removed, "123456" stays.
            // The test covers an existing line as well as a new one.
            if (account == placeholderAccount || account.size() < 6)
                BlockDBAdo(BlockDelete, lines, QString(), flag);
        }
        lines->Requery();
        // past the last line: the next "Piano Conti" adds a new one
        if (lines->RecordCount() > 0) {
            lines->MoveLast();
            lines->MoveNext();
        }
        showLineSide();
    });
}

// Unlike ElabConto(), this ends on the last remaining line and not past it, so the next "Piano
// Conti" can apply to that line instead of adding one.
void frmCoCaus::CancellaSottoconto()
{
    if (!lineToolsAllowed())
        return;
    const db::RecordsetPtr lines = DatCauss->Recordset();
    if (!onRecord(lines)) {
        inform(5);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavro) != ui::vbYes)
        return;
    short flag = 0;
    // Any result other than 0 means the line was not deleted, so the grid keeps its rows and its
    // position.
    if (BlockDBAdo(BlockDelete, lines, QString(), flag) != 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. CancellaSottoconto()"), [&] {
        lines->Requery();
        if (lines->RecordCount() > 0)
            lines->MoveLast();
    });
}

void frmCoCaus::Command4_Click()
{
    // The lookup is handed the causal's own recordset, so the causal must be locked before it
    // opens.
    if (!linkMode() || !causalLocked())
        return;
    SeekXXX(linkField() == QLatin1String("CAUSANA") ? QStringLiteral("Causali Analitiche")
                                                    : QStringLiteral("Causali Tesoreria"),
            this, DatCaus->Recordset(), QString());
    // the bound box shows the link as the lookup left it
    Text2->setText(DatCaus->Recordset()->value(linkField()).toString());
}

void frmCoCaus::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Stampa")) {
        printListOrWindow(this, SSTab1, QStringLiteral("CausCont.rpt"));
    } else if (name == QLatin1String("Piano Conti")) {
        ElabConto();
    } else if (name == QLatin1String("Cancella Sottoconto")) {
        CancellaSottoconto();
    } else if (name == QLatin1String("Crea") || name == QLatin1String("Cancella")) {
        // the full editor of the causals is not part of this program
        answerNotAvailable();
    } else {
        // Tools without a branch here, such as "Uscita", are left to the base window.
        WorkWindow::onToolClick(tool);
    }
}

// Closing the window with the card open does not pass through SSTab1_Click(), so the locks are
// given up here, before the base class does its own unloading.
void frmCoCaus::Form_Unload()
{
    endLineLock();
    if (causalLocked())
        lock_.releaseOnUnload();
    WorkWindow::Form_Unload();
}
