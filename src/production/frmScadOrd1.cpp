/*
 * Shows one order or production row with the components of its bill, lets the user edit the
 * variants, and prints the window or the bill. DetDistComm prepares the window for a caller: it
 * seeds the component source with an empty recordset to supply the connection, sets the row kind,
 * binds the row and shows the dialog. Each move to another row reaches DatSO_MoveComplete, which
 * rebinds the boxes that depend on the row kind and reads the bill and its components again. The
 * toolbar handlers and the printing work on the recordsets left by that refresh, so a row must be
 * bound before they have anything to act on.
 */
#include "production/frmScadOrd1.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekXXX.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"
#include "printing/frmSqlXX.h"
#include "production/engine/BomVariants.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace
{

// Serves as the tag of the print chooser, both when it is opened and when its answer is checked,
// so the two uses must stay the same text.
const QString billPrintsTag = QStringLiteral("Stampe Distinte");

// The holder is a function-local static, built on first use and kept until the program ends.
// Returning a reference lets setModalRunner replace the content that showModal reads.
std::function<void(frmScadOrd1 &)> &scadOrdModalRunner()
{
    static std::function<void(frmScadOrd1 &)> runner;
    return runner;
}

// The order of the tests matters: a null pointer is refused before the state is read, and a closed
// recordset before its current row is asked for. Handlers here call this before reading a field,
// since an empty bill or list is an ordinary case.
bool scadOrdOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() != db::adStateClosed && rs->hasCurrentRecord();
}

} // namespace

// Builds the controls first and binds them to their data controls, then connects the signals, and
// translates captions and sets toolbar pictures last. No recordset is attached here; DetDistComm
// does that before the window is shown.
frmScadOrd1::frmScadOrd1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScadOrd1"));
    setWindowTitle(QStringLiteral("Dettaglio riga"));
    setMinimumSize(ui::twipsToPixelsSize(12540, 10200));
    auto *outer = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa")).setToolTipText(QStringLiteral("Stampa videata"));
    band.addTool(QStringLiteral("Gestione Varianti"));
    band.addTool(QStringLiteral("Carica Varianti")).setCaption(QStringLiteral(" Carica Varianti"));
    band.addTool(QStringLiteral("Azzera Varianti")).setCaption(QStringLiteral(" Azzera Varianti"));
    band.addTool(QStringLiteral("Scheda Produzione"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { toolClick(t->Name()); });
    outer->addWidget(ActiveBar31);

    // DatSO carries the row being shown and stays visible at the bottom of the window. The three
    // hidden ones feed other controls: DatDist the bill's header, DatDistt the component grid,
    // DatSL the list of work states.
    DatSO = new ui::DataControl(this);
    DatSO->setObjectName(QStringLiteral("DatSO"));
    DatDist = new ui::DataControl(this);
    DatDist->setObjectName(QStringLiteral("DatDist"));
    DatDist->hide();
    DatDistt = new ui::DataControl(this);
    DatDistt->setObjectName(QStringLiteral("DatDistt"));
    DatDistt->hide();
    DatSL = new ui::DataControl(this);
    DatSL->setObjectName(QStringLiteral("DatSL"));
    DatSL->hide();

    auto *g = new QGridLayout;
    outer->addLayout(g);
    // Makes a box bound to a field of DatSO and registers it in boxes_ under the field name. The
    // object name is "Box" plus the field, so CODICE gives BoxCODICE, and its caption becomes
    // LabelBoxCODICE.
    const auto addBox = [this](const QString &field, const QString &mask) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QStringLiteral("Box") + field);
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatSO);
        b->setDataField(field);
        boxes_.insert(field, b);
        return b;
    };
    const struct {
        const char *caption, *field, *mask;
        int row, column;
        bool readOnly;
    } boxes[] = {{"Articolo", "NUMERO", "", 0, 0, true},
                 {"Codice", "CODICE", "", 0, 2, true},
                 {"Descrizione", "DESCRIZION", "", 1, 0, true},
                 {"U.M.", "UNITA_MIS1", "", 1, 2, true},
                 {"Documento", "NUMERO_DOC", "", 2, 0, true},
                 {"Cliente/Fornitore", "CODICE_CF", "", 2, 2, true},
                 {"Nominativo", "NOMIN_CF", "", 3, 0, true},
                 {"Variante 1", "VAR", ">&&&&&&&&&&&&&&&", 4, 0, false},
                 {"Variante 2", "VAR1", ">&&&&&&&&&&&&&&&", 4, 2, false},
                 {"Disegno", "CODDS", "", 5, 0, false},
                 {"Speciale", "CODDSSP", "", 5, 2, false},
                 {"Disegno Variante", "CODDSVR", "", 6, 0, false}};
    // a caption is named after its box ("Label" + the box's name)
    const auto caption = [](const QString &text, const QString &box) {
        auto *label = new QLabel(text);
        label->setObjectName(QStringLiteral("Label") + box);
        return label;
    };
    for (const auto &b : boxes) {
        ui::MaskEdBox *box = addBox(QString::fromLatin1(b.field), QString::fromUtf8(b.mask));
        g->addWidget(caption(QString::fromUtf8(b.caption), box->objectName()), b.row, b.column);
        box->setReadOnly(b.readOnly);
        g->addWidget(box, b.row, b.column + 1);
    }
    g->addWidget(caption(QStringLiteral("Data Consegna"), QStringLiteral("MaskEdBox1")), 7, 0);
    MaskEdBox1 = addBox(QStringLiteral("DATACONS"), QStringLiteral("##-##-##"));
    // Replaces the name BoxDATACONS given by addBox, to agree with the caption built just above
    // for MaskEdBox1. In boxes_ the box is still found under DATACONS.
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    g->addWidget(MaskEdBox1, 7, 1);
    g->addWidget(caption(QStringLiteral("Data"), QStringLiteral("MaskEdBox2")), 7, 2);
    // No data field is set here, nor for MaskEdBox7 below: the field differs between production
    // and order rows, so DatSO_MoveComplete chooses it when a row is shown.
    MaskEdBox2 = new ui::MaskEdBox(this);
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setDataSource(DatSO);
    g->addWidget(MaskEdBox2, 7, 3);
    g->addWidget(caption(QString::fromUtf8("Quantità"), QStringLiteral("MaskEdBox7")), 8, 0);
    MaskEdBox7 = new ui::MaskEdBox(this);
    MaskEdBox7->setObjectName(QStringLiteral("MaskEdBox7"));
    MaskEdBox7->setDataSource(DatSO);
    MaskEdBox7->setFormat(QStringLiteral("#,###.#0"));
    g->addWidget(MaskEdBox7, 8, 1);
    Label14 = new QLabel(QStringLiteral("Stato Lav."));
    Label14->setObjectName(QStringLiteral("Label14"));
    g->addWidget(Label14, 8, 2);
    DBCombo2 = new ui::DataCombo(this);
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    DBCombo2->setRowSource(DatSL);
    DBCombo2->setDataSource(DatSO);
    DBCombo2->setDataField(QStringLiteral("STATOLAV"));
    g->addWidget(DBCombo2, 8, 3);
    LabelPrice = new QLabel;
    LabelDelivered = new QLabel;
    LabelTotal = new QLabel;
    g->addWidget(LabelPrice, 9, 1);
    g->addWidget(LabelDelivered, 9, 2);
    g->addWidget(LabelTotal, 9, 3);
    g->addWidget(caption(QStringLiteral("Ord. Cliente / Lancio"), QStringLiteral("Text1")), 10, 0);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text4 = new QLineEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text5 = new QLineEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    for (QLineEdit *t : {Text1, Text2, Text4, Text5})
        t->setReadOnly(true);
    g->addWidget(Text1, 10, 1);
    g->addWidget(Text2, 10, 2);
    g->addWidget(Text4, 11, 1);
    g->addWidget(Text5, 11, 2);
    // Never shown: it keeps the warehouse that DetDistComm receives as text, and toolClick reads
    // it back as a number.
    RifDep = new QLineEdit(this);
    RifDep->setObjectName(QStringLiteral("RifDep"));
    RifDep->hide();

    auto *gridCaption = caption(QStringLiteral("E l e n c o   A r t i c o l i   D i s t i n t a"), QString());
    gridCaption->setObjectName(QStringLiteral("GridDisttCaption"));
    gridCaption->setAlignment(Qt::AlignCenter);
    outer->addWidget(gridCaption);
    GridDistt = new ui::DataGrid(this);
    GridDistt->setObjectName(QStringLiteral("GridDistt"));
    GridDistt->setDataSource(DatDistt);
    // The position in this table is the column index used throughout the code: VAR is 5, VAR1 is
    // 6, DIST is 9 and ASSIEME is 10. Inserting or moving a column means changing those numbers in
    // the handlers, in the lock list and in DetDistComm.
    const struct {
        const char *field, *caption, *format;
        double width;
    } columns[] = {{"NUMERO", "", "####", 600},
                   {"CODICE", "Codice", "", 1700},
                   {"DESCRIZION", "Descrizione", "", 3000},
                   {"QUANTITA", "Quantità", "#,###.#0", 1000},
                   {"UNITA_MIS1", "U.M.", "", 500},
                   {"VAR", "Variante 1", "", 1300},
                   {"VAR1", "Variante 2", "", 1300},
                   {"DATA1", "Valido dal", "0#-##-##", 900},
                   {"DATA2", "Valido al", "0#-##-##", 900},
                   {"DIST", "Dist.", "", 500},
                   {"ASSIEME", "Ass.", "", 500},
                   {"ORD", "Ord.", "", 500}};
    for (const auto &c : columns) {
        ui::DataGridColumn &column = GridDistt->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
        column.setWidth(c.width);
        // Tests the first character, so an empty format string leaves the column without a number
        // format.
        if (*c.format)
            column.setNumberFormat(QString::fromLatin1(c.format));
    }
    for (int c : {9, 10}) {
        GridDistt->Columns(c).setTrueWord(QStringLiteral("Sì"));
        GridDistt->Columns(c).setFalseWord(QStringLiteral("No"));
    }
    // Locks the whole grid except 5 and 6, the two variant columns, which are the ones the user
    // may type in.
    for (int c : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11})
        GridDistt->Columns(c).setLocked(true);
    GridDistt->setHoldLayout(true);
    outer->addWidget(GridDistt, 1);
    outer->addWidget(DatSO);

    connect(GridDistt, &ui::DataGrid::BeforeColUpdate, this,
            [this](int column, const QVariant &old, bool &cancel) { beforeColUpdate(column, old, cancel); });
    // Brings a typed variant to capitals after the update, so "ab1" is stored as "AB1". The value
    // is written back only when it differs, which avoids a second write for text already in
    // capitals.
    connect(GridDistt, &ui::DataGrid::AfterColUpdate, this, [this](int column) {
        if (column != 5 && column != 6)
            return;
        const db::RecordsetPtr rs = DatDistt->Recordset();
        if (!scadOrdOnRow(rs))
            return;
        const QString field = column == 5 ? QStringLiteral("VAR") : QStringLiteral("VAR1");
        const QString upper = rs->value(field).toString().toUpper();
        if (upper != rs->value(field).toString())
            GridDistt->writeCurrentValue(column, upper);
    });
    // The button of a variant cell opens the lookup that belongs to its column, on the component's
    // current row. The grid is rebound afterwards so that it shows the rows as the lookup left
    // them.
    connect(GridDistt, &ui::DataGrid::ButtonClick, this, [this](int column) {
        if ((column != 5 && column != 6) || !scadOrdOnRow(DatDistt->Recordset()))
            return;
        SeekXXX(column == 5 ? QStringLiteral("Varianti Distinta") : QStringLiteral("Varianti Distinta 2"), this,
                DatDistt->Recordset(), QString());
        GridDistt->ReBind();
    });
    connect(GridDistt, &ui::DataGrid::Error, this, [](long error, int &response) {
        if (error == 7007)
            response = 0;
    });
    // An untouched date is not checked, so a row can be left with whatever delivery date it
    // already had. A changed date for which VerifData returns 0 keeps the focus in the box.
    connect(MaskEdBox1, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (MaskEdBox1->DataChanged() && VerifData(*MaskEdBox1, 0, 0, 0) == 0)
            cancel = true;
    });
    // A double click clears the work state after the user confirms message 230. The combo is
    // emptied even when there is no current row; the record is touched only when there is one.
    connect(DBCombo2, &ui::DataCombo::DblClick, this, [this] {
        if (ui::MsgBox(DizionMsg(230), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const db::RecordsetPtr rs = DatSO->Recordset();
        if (scadOrdOnRow(rs))
            AggRecAdo(1, rs, QStringLiteral("STATOLAV"), QString());
        DBCombo2->setBoundText(QString());
    });
    // A non-zero result from AdoNumRec ends the handler, so the bill is not read again for that
    // move.
    connect(DatSO, &ui::DataControl::MoveComplete, this, [this](int reason) {
        if (AdoNumRec(DatSO, reason) != 0)
            return;
        DatSO_MoveComplete();
    });
    // Error 383 is passed over without a message and without touching cancelDisplay. For other
    // numbers the control's own display is cancelled and replaced by the program's message box, so
    // the user sees one message, not two.
    const auto dataError = [](long number, const QString &description, bool &cancelDisplay) {
        if (number == 383)
            return;
        cancelDisplay = true;
        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                   ui::vbCritical, zavroTitle);
    };
    for (ui::DataControl *d : {DatSO, DatDistt})
        connect(d, &ui::DataControl::Error, this, dataError);

    // Comes after all controls exist, because DizionForm is handed the finished window and
    // ActBarIco looks for tools already added. Each icon entry pairs a tool's name with a picture
    // name, separated by a comma, so renaming a tool above means renaming it here too.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Gestione Varianti,File"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), icons, 0);
        IconList items{QStringLiteral("Carica Varianti,Item1"), QStringLiteral("Azzera Varianti,Item2")};
        ActBarIco(ActiveBar31, QString(), items, 2);
        IconList work{QStringLiteral("Scheda Produzione,Work")};
        ActBarIco(ActiveBar31, QString(), work, 1);
    });
}

// Replaces the way the dialog is run, for all instances. Passing an empty function restores the
// normal exec.
void frmScadOrd1::setModalRunner(std::function<void(frmScadOrd1 &)> runner)
{
    scadOrdModalRunner() = std::move(runner);
}

// With a runner set, exec is not entered and the call returns as soon as the runner does.
// Otherwise it blocks until the dialog is closed.
void frmScadOrd1::showModal()
{
    if (const auto &runner = scadOrdModalRunner()) {
        runner(*this);
        return;
    }
    exec();
}

// Escape takes the same way out as the "Uscita" tool, through close(), instead of QDialog's own
// handling of the key. Other keys go on to QDialog.
void frmScadOrd1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Gives 0 when the article has no bill, so callers can put the result straight into a query or a
// report filter without a separate test.
QVariant frmScadOrd1::billNumber() const
{
    const db::RecordsetPtr bill = DatDist->Recordset();
    return scadOrdOnRow(bill) ? bill->value(QStringLiteral("NUMERO")) : QVariant(0);
}

// Refreshes all that depends on the current row: the bound fields, the price labels, the bill
// header and the component list. It runs on row moves, after "Gestione Varianti", and once from
// DetDistComm. Without a current row it returns early and leaves the previous content standing.
void frmScadOrd1::DatSO_MoveComplete()
{
    const db::RecordsetPtr row = DatSO->Recordset();
    if (!scadOrdOnRow(row) || row->AbsolutePosition() <= 0)
        return;
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. DatSO_MoveComplete()"), [&] {
        // a production row (the work state shown) or an order row
        const bool production = !Label14->isHidden();
        const auto has = [&](const QString &field) { return row->fields().indexOf(field) >= 0; };
        // A field the recordset lacks leaves the box unbound instead of naming a column that does
        // not exist.
        const auto bindIf = [&](ui::MaskEdBox *box, const QString &field) {
            box->setDataField(has(field) ? field : QString());
        };
        bindIf(MaskEdBox2, production ? QStringLiteral("DATA") : QStringLiteral("DATADOC"));
        bindIf(MaskEdBox7, production ? QStringLiteral("QUANTITA2") : QStringLiteral("QUANTITA"));
        for (QLabel *l : {LabelPrice, LabelDelivered, LabelTotal})
            l->setVisible(production);
        if (production) {
            const double price = row->value(QStringLiteral("PREZZ_SCONT")).toDouble();
            const double delivered =
                has(QStringLiteral("QUANTITA1")) ? row->value(QStringLiteral("QUANTITA1")).toDouble() : 0;
            LabelPrice->setText(ui::displayText(price, QStringLiteral("#,###.###0")));
            LabelDelivered->setText(ui::displayText(delivered, QStringLiteral("#,###.#0")));
            // The total is the discounted price times QUANTITA1, not times the row's quantity: at
            // a price of 2.5 with 40 in QUANTITA1 it shows 100. Where the recordset has no
            // QUANTITA1, the total is 0.
            LabelTotal->setText(ui::displayText(price * delivered, QStringLiteral("#,###.###0")));
        }
        // A production row takes its article from X_NUMERO when the recordset has that field;
        // otherwise, and for order rows, NUMERO is used.
        const QString articleField =
            production && has(QStringLiteral("X_NUMERO")) ? QStringLiteral("X_NUMERO") : QStringLiteral("NUMERO");
        const QVariant article = row->value(articleField);

        // The connection comes from the recordset already in DatDistt, which is why DetDistComm
        // puts an empty one there first. With none, the lambda ends here, and the pointer is still
        // reset below.
        db::RecordsetPtr bills = DatDistt->Recordset();
        const std::shared_ptr<db::Connection> connection =
            bills ? bills->ActiveConnection() : std::shared_ptr<db::Connection>();
        if (!connection)
            return;
        DatDist->setRecordset(
            connection->OpenRecordset(QStringLiteral("SELECT NUMERO, ORD FROM tbDist WHERE NUMERO = ?"), {article}));
        const db::RecordsetPtr bill = DatDist->Recordset();
        // The bill's own ORD flag wins over the general option. With OrdCD 1 and ORD false the
        // components come by CODICE, with another OrdCD by SQZ, and with ORD true by ORD in both
        // cases. The name is joined to the SQL text because a column cannot be a parameter; it can
        // only be one of these three constants.
        QString order = GOptions().OrdCD == 1 ? QStringLiteral("CODICE") : QStringLiteral("SQZ");
        if (scadOrdOnRow(bill) && bill->value(QStringLiteral("ORD")).toBool())
            order = QStringLiteral("ORD");
        // DatDist must already hold the new header, since billNumber reads it. An article without
        // a bill asks for number 0.
        DatDistt->setRecordset(connection->OpenRecordset(
            QStringLiteral("SELECT * FROM tbDistt WHERE NUMERO = ? ORDER BY ") + order, {billNumber()}));
        GridDistt->ReBind();
    });
    ui::setMousePointerDefault();
}

// Asks for confirmation (message 3) before a cell is changed; any answer but yes cancels the edit.
// A variant is then cut to its first 15 characters, so a typed text of 18 loses its last 3.
// Capitals are dealt with later, after the update.
void frmScadOrd1::beforeColUpdate(int column, const QVariant &oldValue, bool &cancel)
{
    (void)oldValue;
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
        cancel = true;
        return;
    }
    if ((column == 5 || column == 6) && GridDistt->typedText().size() > 15)
        GridDistt->Columns(column).setText(GridDistt->typedText().left(15));
}

// Acts by the tool's name, not its caption, so translation does not affect it. The return
// statements leave the lambda given to the boundary.
void frmScadOrd1::toolClick(const QString &name)
{
    atRoutineBoundary(QString(), [&] {
        // An empty or non-numeric text gives 0, which the branches below treat as no particular
        // warehouse number to pass on or hand over as 0.
        const int warehouse = RifDep->text().trimmed().toInt();
        if (name == QLatin1String("Stampa")) {
            printChoice();
        } else if (name == QLatin1String("Gestione Varianti")) {
            const db::RecordsetPtr row = DatSO->Recordset();
            if (!scadOrdOnRow(row))
                return;
            // the production stock situation of the row's article, with the bill's components
            if (const auto show =
                    windowRequest<void(const QString &, const QString &, qlonglong, const db::RecordsetPtr &)>(
                        QStringLiteral("VisSituazCarico")))
                show(QStringLiteral("402"), warehouse > 0 ? QString::number(warehouse + 1) : QString(),
                     row->value(QStringLiteral("NUMERO")).toLongLong(), row);
            // Reads the bill again, because its components may have changed in the window just
            // used.
            DatSO_MoveComplete();
        } else if (name == QLatin1String("Carica Varianti")) {
            if (const db::RecordsetPtr items = DatDistt->Recordset()) {
                production::CaricaVarianti(0, warehouse, *items, items.get());
                GridDistt->ReBind();
            }
        } else if (name == QLatin1String("Azzera Varianti")) {
            if (const db::RecordsetPtr items = DatDistt->Recordset()) {
                // The caption is trimmed because it is set with a leading blank in the
                // constructor.
                production::ScaricaVarianti(0, *items, ActiveBar31->Bands(0).Tools(name).Caption().trimmed());
                GridDistt->ReBind();
            }
        } else if (name == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            close();
        }
    });
}

// Lets the user choose a print, then either prints the window's picture or fills the shared print
// lists and starts a report on the current bill. The enum values are the option numbers of the
// chooser, so the order of the captions and the enum must change together.
void frmScadOrd1::printChoice()
{
    auto dialog = std::make_unique<frmSqlXX>(this);
    dialog->setTag(billPrintsTag);
    dialog->setWindowTitle(DizionMsg(1305));
    // the choices in the user's language: the window itself, the explosions and the implosion
    // (not offered), the materials and the processing of the bill
    enum BillPrint { WindowItself = 1, MaterialsList = 5, ProcessingList = 6 };
    QStringList captions;
    for (int message = 12251; message <= 12256; ++message)
        captions << DizionMsg(message);
    // Six captions fill options 1 to 6, message 12251 going to option 1 and 12255 to option 5.
    // Options 2 to 4 are shown but disabled, and 7 to 10 are blanked and hidden.
    for (int i = 1; i <= 10; ++i) {
        QRadioButton *option = dialog->option(i);
        option->setText(i <= captions.size() ? captions[i - 1] : QString());
        option->setVisible(i <= captions.size());
        option->setEnabled(i <= captions.size() && (i < 2 || i > 4));
    }
    dialog->Text1->setText(QStringLiteral("400"));
    dialog->Opt1_Click();
    dialog->showModal();
    // A tag that no longer matches after the dialog returns means that nothing is to be printed.
    if (dialog->Tag() != billPrintsTag)
        return;
    // The choice is copied before the dialog is destroyed on the next line. Deleting a child
    // widget also detaches it from this window, so the parent does not delete it again.
    const int chosen = dialog->chosenOption();
    dialog.reset();
    if (chosen == WindowItself) {
        printWindowImage(this);
        return;
    }
    const db::RecordsetPtr bill = DatDist->Recordset();
    const bool ownOrder = scadOrdOnRow(bill) && bill->value(QStringLiteral("ORD")).toBool();
    QString report, sort;
    if (chosen == MaterialsList) {
        report = QStringLiteral("DistBase.rpt");
        sort = GOptions().OrdCD == 1 ? QStringLiteral("tbDistt+CODICE") : QStringLiteral("tbDistt+SQZ");
    } else if (chosen == ProcessingList) {
        report = QStringLiteral("DistBaseL.rpt");
        sort = ownOrder ? QStringLiteral("tbFass+ORD") : QStringLiteral("tbFass+SQZ");
    } else {
        return;
    }
    // These lists are shared by the whole program. All four are emptied before the sort is set, so
    // that entries from an earlier print do not reach this report.
    PrintListGlobals &lists = GPrintLists();
    lists.StmpTabelle.fill(QString());
    lists.StmpFormule.fill(QString());
    lists.StmpOrdin.fill(QString());
    lists.StmpParam.fill(QString());
    lists.StmpOrdin[0] = sort;
    // Restricts the report to the bill shown: for bill 1520 the filter reads ({tbDist.NUMERO} =
    // 1520), and without a bill it compares with 0.
    printReport(report, 0, {},
                QStringLiteral("({tbDist.NUMERO} = ") + QString::number(billNumber().toLongLong()) + u')');
}

// Prepares the window and shows it. A null lines pointer marks a job line; otherwise the row is a
// production row and lines supplies the work states. The row is attached near the end because the
// refresh depends on the settings made before it.
void DetDistComm(frmScadOrd1 &window, const db::RecordsetPtr &orderRow, ui::DataControl *lines,
                 const QString &warehouse, bool editable)
{
    atRoutineBoundary(QStringLiteral("Sect. DetDistComm()"), [&] {
        window.setWindowTitle(DizionMsg(1382));
        QString formats;
        GestNumDecD(*window.GridDistt, formats);
        const QString articoli = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
        auto connection = std::make_shared<db::Connection>();
        connection->Open(articoli);
        // TOP(0) returns no rows; the recordset is there to carry the connection. The local
        // pointer ends with this function, and later refreshes get the connection back from
        // DatDistt.
        window.DatDistt->setRecordset(connection->OpenRecordset(QStringLiteral("SELECT TOP(0) NUMERO FROM tbDistt")));
        window.DatDist->setRecordset(connection->OpenRecordset(QStringLiteral("SELECT TOP(0) NUMERO FROM tbDist")));
        if (lines)
            window.DatSL->setRecordset(lines->Recordset());
        window.RifDep->setText(warehouse);
        if (!lines) {
            // on a job line: the order references show, the row's date and quantities stay
            for (int tool = 2; tool <= 4; ++tool)
                window.ActiveBar31->Bands(0).Tools(tool).setVisible(true);
            window.MaskEdBox1->setEnabled(false);
            window.MaskEdBox2->setEnabled(false);
            window.MaskEdBox7->setEnabled(false);
            // Hiding this label is what makes DatSO_MoveComplete treat the row as an order row, so
            // it must happen before the row is attached. The work-state combo is also unbound, so
            // that it no longer refers to STATOLAV in the row.
            window.Label14->hide();
            window.DBCombo2->setDataField(QString());
            window.DBCombo2->hide();
            window.Text1->setText(orderRow && orderRow->hasCurrentRecord()
                                      ? orderRow->value(QStringLiteral("RIFORDCLI")).toString()
                                      : QString());
            window.Text2->setText(orderRow && orderRow->hasCurrentRecord()
                                      ? orderRow->value(QStringLiteral("CODLANC")).toString()
                                      : QString());
            window.Text4->clear();
            window.Text5->clear();
        } else {
            for (QWidget *w : std::initializer_list<QWidget *>{window.MaskEdBox1, window.MaskEdBox2, window.MaskEdBox7,
                                                               window.DBCombo2})
                w->setEnabled(editable);
        }
        // Applies to both row kinds: on a job line the date and quantity boxes are disabled
        // whatever editable says, yet the variants can still be changed when it is true.
        window.GridDistt->setAllowUpdate(editable);
        // the variant cells carry the button of their lookup
        for (int column : {5, 6})
            window.GridDistt->Columns(column).setButton(editable);
        window.DatSO->setRecordset(orderRow);
        // Called directly so that the bill and components are loaded before the window appears,
        // without relying on the move signal of the data control.
        window.DatSO_MoveComplete();
        window.showModal();
    });
}
