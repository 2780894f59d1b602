/*
 * Shows the suppliers of one article as a list with a detail tab and works in two modes.
 * SeekArtForn creates the window, SettaArtForn opens the rows and sets the mode, and the window
 * then runs modally. Caller "1" is maintenance, where rows can be added, edited and deleted and a
 * chosen supplier is copied into the article master; other callers get a read-only list whose
 * confirmation goes to ConfListino. The toolbar, grid and boxes all work on the current row of
 * DatSeekAF, while vrf1 keeps the article number for later queries. The grid's tag "X" marks that
 * another window is open on top.
 */
#include "articles/frmSeekAF.h"
#include "articles/frmSeekAFConfirmation.h"

#include "articles/engine/SupplierPrices.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "documents/engine/AttachmentFiles.h"
#include "lookup/SeekCF.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const QString supplierListKey = QStringLiteral("Duecentoqua");

// A working date that cannot be read as a date gives way to today's date, so callers get a usable
// date in either case.
QDate supplierWorkingDate()
{
    return dateOfStoredText(GSession().DataLavoro).value_or(QDate::currentDate());
}

// Text that is empty or not a number in the installation's locale counts as 0. Callers use this: 0
// in MaskEdBox7 means no customer filter, and an emptied break box is stored as 0.
double supplierBoxNumber(const ui::MaskEdBox *box)
{
    return vb::toNumber(box->Text().trimmed(), vb::Locale::forIso(GLocale().Iso)).value_or(0);
}

// The grid's columns: field, caption, format ("date": a date in the installation's order).
struct SeekAFColumn {
    const char *field;
    const char *caption;
    const char *format;
};
// The order is fixed by index elsewhere: SiNoMod puts buttons on columns 2 and 12,
// GridSeekAF_ButtonClick tells the supplier (2) from the customer (12) by the same numbers, and
// column 3 gets the focus afterwards. Counting starts at 0, so a column inserted near the front
// shifts all of these.
const SeekAFColumn seekAFColumns[] = {{"CODICE1", "", ""},
                                      {"CNT", "*", ""},
                                      {"CODICE_CF", "Cod.", ""},
                                      {"NOMINATIVO", "Fornitore", ""},
                                      {"PREZZ_LIST", "1° Listino", "#,###.#0"},
                                      {"SCONTO", "Sc.%", "##.#0"},
                                      {"SCONTO200", "2°Sc.%", "##.#0"},
                                      {"SCONTO204", "3°Sc.%", "##.#0"},
                                      {"PREZZ_ACQU", "Acquisto", "#,###.#0"},
                                      {"DATA", "Inizio Val.", "date"},
                                      {"DATAF", "Fine Val.", "date"},
                                      {"CODICE1", "Codice For.", ""},
                                      {"CODICE_CFC", "Rif. Cl.", ""}};

} // namespace

// Builds the controls without any article data; the rows arrive when SettaArtForn opens the
// recordset, so handlers that can run earlier have to cope with an absent one.
frmSeekAF::frmSeekAF(QWidget *parent) : ListDetailDialog(QStringLiteral("frmSeekAF"), 12000, 8400, parent)
{
    setWindowTitle(QStringLiteral("Elenco Fornitori"));
    const auto hidden = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->hide();
        return field;
    };
    vrf = hidden("vrf");
    vrf1 = hidden("vrf1");
    vrf8 = hidden("vrf8");

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Fornitori"), ui::ButtonTool, QStringLiteral("Supplier"))
        .setToolTipText(QStringLiteral("Fornitori"));
    band.addTool(QStringLiteral("Cancella"), ui::ButtonTool, QStringLiteral("Cancella"))
        .setToolTipText(QStringLiteral("Cancella"));
    ui::Tool &breaks = band.addTool(QStringLiteral("Listino Acquisto"), ui::ComboBoxTool, QString());
    breaks.setToolTipText(QStringLiteral("Listino di acquisto"));
    for (const char *entry : {"1", "2", "3", "4"})
        breaks.CBAddItem(QString::fromLatin1(entry));
    band.addTool(QStringLiteral("Allegati"), ui::ButtonTool, QStringLiteral("Add-On"))
        .setToolTipText(QStringLiteral("Documenti Allegati"));
    band.addTool(QStringLiteral("Note"), ui::ButtonTool, QStringLiteral("Note")).setToolTipText(QStringLiteral("Note"));
    band.addTool(QStringLiteral("Conferma Listino"), ui::ButtonTool, QStringLiteral("Ok"))
        .setToolTipText(QStringLiteral("Conferma"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Exit"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    // The cast relies on the base dialog having a QVBoxLayout as its top layout. Index 0 puts the
    // toolbar above the tabs.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, ActiveBar21);

    DatSeekAF = new ui::DataControl(this);
    DatSeekAF->setObjectName(QStringLiteral("DatSeekAF"));
    DatCF = new ui::DataControl(this);
    DatCF->setObjectName(QStringLiteral("DatCF"));
    DatCF->hide();
    MaskEdBox7 = new ui::MaskEdBox;
    MaskEdBox7->setObjectName(QStringLiteral("MaskEdBox7"));
    MaskEdBox7->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox7->setEnabled(false);
    Label5 = new QLabel;
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setToolTip(QStringLiteral("Ultimo prezzo di carico ..."));
    Label5->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(MaskEdBox7);
    top->addStretch(1);
    top->addWidget(Label5);
    listPage()->addLayout(top);
    GridSeekAF = new ui::DataGrid;
    GridSeekAF->setObjectName(QStringLiteral("GridSeekAF"));
    GridSeekAF->setAllowUpdate(false);
    GridSeekAF->setDataSource(DatSeekAF);
    for (const SeekAFColumn &c : seekAFColumns) {
        // The captions go through fromUtf8 because some hold the degree sign, which is more than
        // one byte in UTF-8 and would be garbled by the Latin-1 conversion used for the field
        // names.
        ui::DataGridColumn &column = GridSeekAF->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
        // the validity dates in the installation's order
        if (qstrcmp(c.format, "date") == 0)
            column.setNumberFormat(shownDatePattern(u'-', false));
        else if (*c.format)
            column.setNumberFormat(QString::fromLatin1(c.format));
    }
    GridSeekAF->setHoldLayout(true);
    GridCaption = new QLabel(QStringLiteral(" "));
    GridCaption->setObjectName(QStringLiteral("GridCaption"));
    listPage()->addWidget(GridCaption);
    listPage()->addWidget(GridSeekAF, 1);
    listPage()->addWidget(DatSeekAF);

    // the detail: the four breaks in a grid, then the row's other fields
    const auto bound = [this](const char *name, const char *field) {
        auto *box = new ui::MaskEdBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(DatSeekAF);
        box->setDataField(QString::fromLatin1(field));
        // This connection is made before the one to breakBoxLeft, and Qt calls slots in the order
        // they were connected, so VrfSSTab0 runs first when a break box loses the focus.
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
        return box;
    };
    auto *breaksGrid = new QGridLayout;
    const char *const headings[] = {"", "Q.tà >=", "Listino", "Sc.%", "2°Sc.%", "3°Sc.%", "Totale"};
    for (int c = 0; c < 7; ++c)
        breaksGrid->addWidget(new QLabel(QString::fromUtf8(headings[c])), 0, c);
    // One row per price break, in the column order of the fields array below: threshold, list
    // price, three discounts, net price. The first name is blank because the first break has no
    // threshold box.
    const char *const names[4][6] = {
        {"", "MaskEdBox3", "MaskEdBox5", "MaskEdBox100", "MaskEdBox106", "MaskEdBox4"},
        {"MaskEdBox1", "MaskEdBox85", "MaskEdBox88", "MaskEdBox51", "MaskEdBox105", "MaskEdBox91"},
        {"MaskEdBox83", "MaskEdBox86", "MaskEdBox89", "MaskEdBox50", "MaskEdBox104", "MaskEdBox92"},
        {"MaskEdBox84", "MaskEdBox87", "MaskEdBox90", "MaskEdBox40", "MaskEdBox103", "MaskEdBox93"}};
    ui::MaskEdBox *boxes[4][6] = {};
    for (int k = 1; k <= 4; ++k) {
        const SupplierBreakFields f = supplierBreakFields(k);
        const QString fields[6] = {f.threshold, f.list, f.discount1, f.discount2, f.discount3, f.net};
        breaksGrid->addWidget(new QLabel(QString::number(k)), k, 0);
        for (int c = 0; c < 6; ++c) {
            // A break without a field in this position gets no box and its slot in boxes stays
            // null. The assignments below therefore start at boxes[0][1] for the first break and
            // at index 0 for the other three.
            if (fields[c].isEmpty())
                continue;
            const QByteArray field = fields[c].toLatin1();
            ui::MaskEdBox *box = bound(names[k - 1][c], field.constData());
            boxes[k - 1][c] = box;
            breaksGrid->addWidget(box, k, c + 1);
            // Column 5 is the net price, which Ricalcola works out and the user cannot type, so
            // only columns 0 to 4 start a recalculation.
            if (c < 5)
                connect(box, &ui::MaskEdBox::LostFocus, this, [this, box, k] { breakBoxLeft(box, k); });
        }
    }
    MaskEdBox3 = boxes[0][1], MaskEdBox5 = boxes[0][2], MaskEdBox100 = boxes[0][3], MaskEdBox106 = boxes[0][4],
    MaskEdBox4 = boxes[0][5];
    MaskEdBox1 = boxes[1][0], MaskEdBox85 = boxes[1][1], MaskEdBox88 = boxes[1][2], MaskEdBox51 = boxes[1][3],
    MaskEdBox105 = boxes[1][4], MaskEdBox91 = boxes[1][5];
    MaskEdBox83 = boxes[2][0], MaskEdBox86 = boxes[2][1], MaskEdBox89 = boxes[2][2], MaskEdBox50 = boxes[2][3],
    MaskEdBox104 = boxes[2][4], MaskEdBox92 = boxes[2][5];
    MaskEdBox84 = boxes[3][0], MaskEdBox87 = boxes[3][1], MaskEdBox90 = boxes[3][2], MaskEdBox40 = boxes[3][3],
    MaskEdBox103 = boxes[3][4], MaskEdBox93 = boxes[3][5];
    // The net prices are results. SiNoMod keeps the same four boxes in its list of exceptions, so
    // that switching editing on does not open them; a change to one place needs the other.
    for (ui::MaskEdBox *net : {MaskEdBox4, MaskEdBox91, MaskEdBox92, MaskEdBox93})
        net->setEnabled(false);
    detailForm()->addRow(breaksGrid);

    MaskEdBox2 = addDetailBox(QStringLiteral("MaskEdBox2"), QStringLiteral("Inizio Validità"), DatSeekAF,
                              QStringLiteral("DATA"));
    MaskEdBox2->setEnabled(false);
    // Unlike its neighbours this box is not bound to a field. showEndOfValidity fills it from
    // DATAF and MaskEdBox6_LostFocus writes it back, so both have to be kept in step.
    MaskEdBox6 = new ui::MaskEdBox;
    MaskEdBox6->setObjectName(QStringLiteral("MaskEdBox6"));
    MaskEdBox6->setMask(QStringLiteral("##-##-##"));
    detailForm()->addRow(new QLabel(QStringLiteral("Fine Validità")), MaskEdBox6);
    connect(MaskEdBox6, &ui::MaskEdBox::LostFocus, this, &frmSeekAF::MaskEdBox6_LostFocus);
    MaskEdBox94 = addDetailBox(QStringLiteral("MaskEdBox94"), QStringLiteral("Aggiornato il"), DatSeekAF,
                               QStringLiteral("DATA1"));
    MaskEdBox34 = addDetailBox(QStringLiteral("MaskEdBox34"), QStringLiteral("Quantità di riordino"), DatSeekAF,
                               QStringLiteral("QUANT_RIOR"));
    MaskEdBox35 = addDetailBox(QStringLiteral("MaskEdBox35"), QStringLiteral("Codice Fornitore"), DatSeekAF,
                               QStringLiteral("CODICE1"));
    Text1 = addDetailBox(QStringLiteral("Text1"), QStringLiteral("Note"), DatSeekAF, QStringLiteral("NOTE"));
    Text2 = addDetailBox(QStringLiteral("Text2"), QStringLiteral("Rif. Offerta fornitore"), DatSeekAF,
                         QStringLiteral("NOTE1"));
    Text3 = addDetailBox(QStringLiteral("Text3"), QStringLiteral("Note"), DatSeekAF, QStringLiteral("NOTE2"));
    MaskEdBox8 = addDetailBox(QStringLiteral("MaskEdBox8"), QStringLiteral("Condizioni Consegna (Delivery Condition)"),
                              DatSeekAF, QStringLiteral("DLVCND"));
    Check3 = new QCheckBox(QStringLiteral("Disponibile dal ..."));
    Check3->setObjectName(QStringLiteral("Check3"));
    MaskEdBox42 = new ui::MaskEdBox;
    MaskEdBox42->setObjectName(QStringLiteral("MaskEdBox42"));
    MaskEdBox42->setDataSource(DatSeekAF);
    MaskEdBox42->setDataField(QStringLiteral("DATA2"));
    detailForm()->addRow(Check3, MaskEdBox42);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    detailForm()->addRow(Image1);
    // Qt emits clicked for the user's action but not for setChecked, so setting the box from code
    // would not write to the row.
    connect(Check3, &QCheckBox::clicked, this, &frmSeekAF::Check3_Click);
    // Only a changed, non-empty date is checked, and a result of 0 from VerifData keeps the focus
    // in the box. An empty box passes.
    for (ui::MaskEdBox *date : {MaskEdBox94, MaskEdBox42})
        connect(date, &ui::MaskEdBox::Validate, this, [date](bool &cancel) {
            if (date->DataChanged() && !date->Text().trimmed().isEmpty() && VerifData(*date, 0, 0, -1) == 0)
                cancel = true;
        });
    connect(MaskEdBox34, &ui::MaskEdBox::Validate, this, [this](bool &) {
        if (MaskEdBox34->DataChanged())
            VerifNumMask(*MaskEdBox34, vb::CStr(DatSeekAF->Recordset()->value(QStringLiteral("QUANT_RIOR")).toDouble(),
                                                ui::displayLocale()));
    });

    // SQZ identifies a single row of tbArtForn. GridSeekAF_DblClick uses the same field to find
    // its row again after the list has been reread.
    setUpList(DatSeekAF, GridSeekAF, QStringLiteral("SQZ"), QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ?"));
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekAF::ActiveBar21_ToolClick);
    connect(ActiveBar21, &ui::CommandBar::ComboSelChange, this, &frmSeekAF::ListinoAcquisto_Change);
    connect(GridSeekAF, &ui::DataGrid::ButtonClick, this, &frmSeekAF::GridSeekAF_ButtonClick);
    // The customer caption and the end of validity are not bound to the data control, so they have
    // to be refreshed by hand each time the current row changes.
    connect(DatSeekAF, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatSeekAF, reason);
        showCustomerCaption();
        showEndOfValidity();
    });
    // Both controls cancel every reported error, but 383 is dropped without telling the user while
    // the others are shown with their number.
    for (ui::DataControl *control : {DatSeekAF, DatCF})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            cancel = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });
    // A customer number filters the list only when the box is left, so typing 125 does not run
    // queries for 1 and 12 on the way. Going back to empty or 0 is handled in the Change
    // connection below, which restores the full list at once.
    connect(MaskEdBox7, &ui::MaskEdBox::LostFocus, this, [this] {
        if (supplierBoxNumber(MaskEdBox7) > 0)
            RequeryArtForn();
    });
    connect(MaskEdBox7, &ui::MaskEdBox::Change, this, [this] {
        if (supplierBoxNumber(MaskEdBox7) == 0)
            RequeryArtForn();
    });

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        IconList body{QStringLiteral("Fornitori,Supplier"), QStringLiteral("Allegati,AddOn")};
        ActBarIco(ActiveBar21, QString(), body, 2);
        IconList states{QStringLiteral("Cancella,Delete"), QStringLiteral("Note,Default"),
                        QStringLiteral("Conferma Listino,Select"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), states, 0);
        QString text, key2;
        int key1 = 0;
        const QString total = ElabLingArt(176, text, key2, key1);
        // Added after "1" to "4", this entry takes index 4 counted from 0, the one
        // ListinoAcquisto_Change waits for. With an empty text there is no fifth entry, and the
        // price label has nothing to trigger it.
        if (!total.isEmpty())
            tool(QStringLiteral("Listino Acquisto")).CBAddItem(total);
        QString folder = QStringLiteral("#"), file = QStringLiteral("Icon5.jpg");
        VerifUDF(Image1, folder, file);
    });
}

ui::Tool &frmSeekAF::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// Switches editing for the whole window. Boxes are found by the prefix of their object name, so a
// new MaskEdBox is included without further work unless it is added to the exceptions; Text1 lacks
// the prefix and is set separately. MaskEdBox7 is caught as well, and its enabled state is what
// showCustomerCaption reads as the sign of maintenance.
void frmSeekAF::SiNoMod(bool enable)
{
    atRoutineExit(QStringLiteral("Sect. SiNoMod()"), [&] {
        const QList<ui::MaskEdBox *> fixed{MaskEdBox4, MaskEdBox91, MaskEdBox92, MaskEdBox93, MaskEdBox2};
        for (ui::MaskEdBox *box : findChildren<ui::MaskEdBox *>())
            if (box->objectName().startsWith(QLatin1String("MaskEdBox")) && !fixed.contains(box))
                box->setEnabled(enable);
        Check3->setEnabled(enable);
        Text1->setEnabled(enable);
        for (int column : {2, 12})
            GridSeekAF->Columns(column).setButton(enable);
    });
}

// The second placeholder exists only for a customer above 0. RequeryArtForn adds its second value
// under the same condition, and the two tests must stay equal or the number of values no longer
// fits the statement.
QString frmSeekAF::statement(qlonglong customer) const
{
    return QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ?") +
           (customer > 0 ? QStringLiteral(" AND CODICE_CFC = ?") : QString()) + QStringLiteral(" ORDER BY NOMINATIVO");
}

void frmSeekAF::RequeryArtForn()
{
    atRoutineExit(QString(), [&] {
        // The list is reread only while the list tab is in front, so the current row does not
        // change under an open detail. An empty vrf1 means that SettaArtForn has not yet set an
        // article.
        if (SSTab1->currentIndex() != 0 || vrf1->text().isEmpty())
            return;
        const qlonglong customer = qlonglong(supplierBoxNumber(MaskEdBox7));
        QVariantList values{vrf1->text().toLongLong()};
        if (customer > 0)
            values << customer;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        // The control's connection string and source are replaced only after the new recordset has
        // opened, so a failed query does not leave them describing rows that were never loaded.
        if (ApriDBAdo(this, DatSeekAF, file, statement(customer), connection, list, values) == 0) {
            DatSeekAF->setConnectionString(connection->ConnectionString);
            DatSeekAF->setRecordSource(statement(customer));
        }
    });
}

// Shows the name of the customer for whom the row is reserved. The label is blanked first, so rows
// without a customer, or with one not found in tbClienti, do not keep the previous row's name. The
// lookup opens CLIENTI.mdf again for each such row, which matters if row moves become frequent.
void frmSeekAF::showCustomerCaption()
{
    GridCaption->setText(QStringLiteral(" "));
    const db::RecordsetPtr rs = rows();
    if (!onRow() || !MaskEdBox7->isEnabled() || rs->value(QStringLiteral("CODICE_CFC")).toLongLong() == 0)
        return;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr customer;
    if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT NOMINATIVO FROM tbClienti WHERE CODICE = ?"),
                  connection, customer, {rs->value(QStringLiteral("CODICE_CFC"))}) == 0 &&
        !customer->Eof())
        GridCaption->setText(customer->value(QStringLiteral("NOMINATIVO")).toString().trimmed());
}

// A row without an end date leaves the box empty. The box is emptied before the row test, so an
// empty list does not show the date of the last row.
void frmSeekAF::showEndOfValidity()
{
    MaskEdBox6->setText(QString());
    if (!onRow())
        return;
    const QVariant end = rows()->value(QStringLiteral("DATAF"));
    if (!end.isNull() && end.toDateTime().isValid())
        MaskEdBox6->setText(storedDateText(end.toDateTime().date()));
    // The text was put there by code, so the changed mark is taken off again and the box does not
    // look edited.
    MaskEdBox6->setDataChanged(false);
}

// Adding and deleting are closed while a row is open on the detail tab. CancFornitore depends on
// that too: its final RequeryArtForn does nothing unless the list tab is in front.
void frmSeekAF::detailEntered()
{
    tool(QStringLiteral("Fornitori")).setEnabled(false);
    tool(QStringLiteral("Cancella")).setEnabled(false);
    showEndOfValidity();
}

void frmSeekAF::listShown()
{
    tool(QStringLiteral("Fornitori")).setEnabled(true);
    tool(QStringLiteral("Cancella")).setEnabled(true);
    showEndOfValidity();
}

// vrf holds the caller code set by SettaArtForn. Maintenance goes straight to GridSeekAF_DblClick,
// and other callers go through ConfermaListino to ConfListino.
void frmSeekAF::gridDoubleClicked()
{
    if (vrf->text() == QLatin1String("1"))
        GridSeekAF_DblClick();
    else
        ConfermaListino();
}

// Escape steps back one level: from the detail to the list, and from the list out of the window.
// Hiding ends the modal run that SeekArtForn is waiting on. Function keys F1 to F12 are swallowed
// here and do not reach the base dialog.
void frmSeekAF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (SSTab1->currentIndex() == 1)
            SSTab1->setCurrentIndex(0);
        else
            hide();
        return;
    }
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12)
        return;
    ListDetailDialog::keyPressEvent(event);
}

void frmSeekAF::closeEvent(QCloseEvent *event)
{
    // the close box is refused while a row is shown on "Scheda"
    if (SSTab1->currentIndex() == 1) {
        event->ignore();
        return;
    }
    ListDetailDialog::closeEvent(event);
}

// Stores a changed break box in the row and recalculates that break. A threshold is checked first,
// and a refused one becomes 0 in both the box and the row, with the focus put back and no
// recalculation.
void frmSeekAF::breakBoxLeft(ui::MaskEdBox *box, int level)
{
    atRoutineExit(QString(), [&] {
        const db::RecordsetPtr rs = rows();
        if (!box->DataChanged() || !onRow())
            return;
        const SupplierBreakFields f = supplierBreakFields(level);
        if (box->DataField() == f.threshold) {
            VerifNumMask(*box, QStringLiteral("0"));
            const double value = supplierBoxNumber(box);
            // The row still holds the old value of the box being left, so the typed number stands
            // in for its own level. Leaving break 3 with 50 typed, the check receives the stored
            // threshold of break 2, then 50, then the stored threshold of break 4.
            const auto threshold = [&](int k) {
                return k == level ? value : rs->value(supplierBreakFields(k).threshold).toDouble();
            };
            if (const int message = supplierThresholdMessage(level, value, threshold(2), threshold(3), threshold(4))) {
                ui::MsgBox(DizionMsg(message), ui::vbOKOnly, zavroTitle);
                box->setText(QStringLiteral("0"));
                (*rs)[f.threshold].setValue(0);
                box->setFocus();
                return;
            }
        }
        (*rs)[box->DataField()].setValue(supplierBoxNumber(box));
        // Ricalcola works on the recordset, so the typed number has to be in the row before this
        // call. Afterwards the net prices and the list prices are written back to their boxes,
        // except the box just left, which keeps what the user typed.
        Ricalcola(*rs, level, supplierWorkingDate(), GOptions().NumDecPrz);
        // the recomputed fields are shown again
        for (ui::MaskEdBox *shown :
             {MaskEdBox4, MaskEdBox91, MaskEdBox92, MaskEdBox93, MaskEdBox3, MaskEdBox85, MaskEdBox86, MaskEdBox87})
            if (shown != box)
                shown->setText(vb::CStr(rs->value(shown->DataField()).toDouble(), ui::displayLocale()));
    });
}

// Compares the box with the stored DATAF and writes only a real difference. Empty against empty
// and the same day against itself end early, so passing through the box does not touch the row.
// VrfSSTab0 therefore runs only after a write.
void frmSeekAF::MaskEdBox6_LostFocus()
{
    atRoutineExit(QString(), [&] {
        if (!onRow())
            return;
        const db::RecordsetPtr rs = rows();
        const QVariant stored = rs->value(QStringLiteral("DATAF"));
        const bool storedEmpty = stored.isNull() || !stored.toDateTime().isValid();
        const QString typed = MaskEdBox6->ClipText().trimmed();
        const std::optional<QDate> date = dateOfStoredText(typed);
        if (typed.isEmpty() && storedEmpty)
            return;
        if (!typed.isEmpty() && !storedEmpty && date && stored.toDateTime().date() == *date)
            return;
        // Emptying the box removes the end date by storing null, which showEndOfValidity then
        // shows as an empty box.
        if (typed.isEmpty()) {
            AggRecAdo(11, rs, QStringLiteral("DATAF"), QVariant());
        } else {
            // a refused date leaves the end unchanged
            if (VerifData(*MaskEdBox6, 0, 0, -1) == 0)
                return;
            // The text is parsed afresh after VerifData, so the stored day is the one the box
            // holds once the check is over. It is written with midnight as its time, and the
            // comparison above looks at the day alone.
            const std::optional<QDate> checked = dateOfStoredText(MaskEdBox6->ClipText());
            if (!checked)
                return;
            AggRecAdo(11, rs, QStringLiteral("DATAF"), QDateTime(*checked, QTime(0, 0)));
        }
        VrfSSTab0(2, *SSTab1, MaskEdBox6);
    });
}

// Ticking the box sets both the availability flag and the date, taking the working date as its
// start. Unticking clears only DISP, so DATA2 keeps its last date.
void frmSeekAF::Check3_Click()
{
    if (Check3->isChecked() && onRow()) {
        const QString date = dashedStoredDateText(supplierWorkingDate());
        AggRecAdo(11, rows(), QStringLiteral("DATA2"), date);
        AggRecAdo(11, rows(), QStringLiteral("DISP"), true);
        MaskEdBox42->setText(date);
    } else if (onRow()) {
        AggRecAdo(11, rows(), QStringLiteral("DISP"), false);
    }
}

// Runs the tool by its internal name, not by its caption, which SettaArtForn may change. Names
// without a branch, such as the price combo box, only pass through the pointer and tag handling.
void frmSeekAF::ActiveBar21_ToolClick(ui::Tool *clicked)
{
    ui::setMousePointerHourglass();
    const QString name = clicked->Name();
    if (name == QLatin1String("Fornitori"))
        NuovoFornitore();
    else if (name == QLatin1String("Cancella"))
        CancFornitore();
    else if (name == QLatin1String("Allegati"))
        SupplierAttachments();
    else if (name == QLatin1String("Note")) {
        if (onRow()) {
            GridSeekAF->setTag(QStringLiteral("X"));
            short mode = 1;
            // Notes can be edited only from the detail tab and only in maintenance. MaskEdBox3
            // serves as the sign of that, because SiNoMod enables and disables it with the other
            // boxes.
            short editable = SSTab1->currentIndex() == 1 && MaskEdBox3->isEnabled() ? -1 : 0;
            VisNote(mode, rows(), 0, editable);
        }
    } else if (name == QLatin1String("Conferma Listino"))
        ConfermaListino();
    else if (name == QLatin1String("Uscita"))
        hide();
    // Clears the mark that Note and NuovoFornitore set before opening another window. Without
    // this, Form_Activate would go on skipping its work after that window has closed.
    GridSeekAF->setTag(QString());
    ui::setMousePointerDefault();
}

void frmSeekAF::Form_Activate()
{
    atRoutineExit(QString(), [&] {
        // The tag "X" means that the activation comes from a window opened on top of this one
        // being closed. Skipping here keeps the current row and the focus as they were for the
        // code that is still running.
        if (GridSeekAF->Tag() == QLatin1String("X") || !DatSeekAF->Recordset())
            return;
        AdoFormAct(10, DatSeekAF, rowLocked() ? -1 : 0);
        if (GridSeekAF->isEnabled() && GridSeekAF->isVisible())
            GridSeekAF->setFocus();
    });
}

void frmSeekAF::changeEvent(QEvent *event)
{
    ListDetailDialog::changeEvent(event);
    // Qt sends ActivationChange both when the window becomes active and when it stops being so;
    // the second test keeps only the first case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Only the entry at index 4 shows a price, read from PREZZ_VEN1 of the article. The label is
// hidden before the index test, so choosing one of the breaks 1 to 4 removes a price shown
// earlier.
void frmSeekAF::ListinoAcquisto_Change(ui::Tool *changed)
{
    atRoutineExit(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
        if (changed->Name() != QLatin1String("Listino Acquisto"))
            return;
        Label5->hide();
        if (changed->CBListIndex() != 4)
            return;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr article;
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT PREZZ_VEN1 FROM tbArticoli WHERE NUMERO = ?"),
                      connection, article, {vrf1->text().toLongLong()}) == 0 &&
            !article->Eof()) {
            Label5->setText(
                ui::displayText(article->value(QStringLiteral("PREZZ_VEN1")), QStringLiteral("#,###.###0")));
            Label5->show();
        }
    });
}

// Adds a row for the article and writes it before the supplier is chosen, so SeekCF starts with an
// existing row. The row begins with the working date, a reorder quantity of 1 and the text from
// AutoCda as its name.
void frmSeekAF::NuovoFornitore()
{
    atRoutineExit(QString(), [&] {
        const db::RecordsetPtr rs = rows();
        if (!rs)
            return;
        // Counted before the append, because afterwards the new row would be included. An article
        // without suppliers gets "x" in CNT for its first one, later rows get a blank.
        const bool first = rs->RecordCount() <= 0;
        if (BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0)
            return;
        (*rs)[QStringLiteral("NUMERO")].setValue(vrf1->text().toLongLong());
        (*rs)[QStringLiteral("NOMINATIVO")].setValue(GOptions().AutoCda);
        (*rs)[QStringLiteral("DATA")].setValue(QDateTime(supplierWorkingDate(), QTime(0, 0)));
        (*rs)[QStringLiteral("QUANT_RIOR")].setValue(1);
        (*rs)[QStringLiteral("CNT")].setValue(first ? QStringLiteral("x") : QStringLiteral(" "));
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0)
            return;
        GridSeekAF->setTag(QStringLiteral("X"));
        SeekCF(QStringLiteral("F"), QStringLiteral("1"));
        // A code above 0 shows that a supplier was really chosen. For the article's first supplier
        // the double-click routine then runs at once, so its prices reach the article master
        // without a further step by the user.
        if (onRow() && rs->value(QStringLiteral("CNT")).toString() == QLatin1String("x") &&
            rs->value(QStringLiteral("CODICE_CF")).toLongLong() > 0)
            GridSeekAF_DblClick();
    });
}

void frmSeekAF::CancFornitore()
{
    atRoutineExit(QString(), [&] {
        if (!onRow())
            return;
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return;
        // the row's attached documents go first, with the files the program made for them
        const db::RecordsetPtr rs = rows();
        // A result other than 0 stops the deletion, so the supplier row is not removed while its
        // documents are still attached to it.
        if (DocCmdCancC(QStringLiteral("204"), GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                        QStringLiteral("tbDocc"), QStringLiteral("F"), rs->value(QStringLiteral("NUMERO")).toInt(),
                        rs->value(QStringLiteral("CODICE_CF")).toString()) != 0)
            return;
        if (BlockDBAdo(BlockDelete, rs, QString(), lockFlag_) != 0)
            return;
        // Reads the list again with the customer filter currently in MaskEdBox7, so the deleted
        // row disappears from the grid.
        RequeryArtForn();
    });
}

void frmSeekAF::GridSeekAF_DblClick()
{
    if (!onRow()) {
        ui::MsgBox(DizionMsg(260), ui::vbInformation, zavroTitle);
        return;
    }
    ui::setMousePointerHourglass();
    // The caption carries the mode: it is "Ok" from the constructor until SettaArtForn replaces it
    // for maintenance. Changing that text would send read-only callers into the update of the
    // article master below.
    if (tool(QStringLiteral("Conferma Listino")).Caption() == QLatin1String("Ok")) {
        ConfListino(*this);
        ui::setMousePointerDefault();
        return;
    }
    // the article master: the chosen supplier becomes the article's current one and its prices
    // go into the master's record; a step that reports 3426 is passed over, any other error ends
    // the double click in the error box
    const db::RecordsetPtr rs = rows();
    // Remembered now because rereading the list below loses the current row.
    const QVariant sqz = rs->value(QStringLiteral("SQZ"));
    // Runs one action and tells whether the next may follow. A 3426 counts as success, so one
    // field that reports it does not prevent the rest from being copied.
    const auto step = [](const std::function<void()> &body) {
        try {
            body();
            return true;
        } catch (const std::exception &e) {
            const PendingError pending = PendingError::from(e);
            if (pending.Number == 3426)
                return true;
            MsgErrore(pending, QStringLiteral("Sect. GridSeekAF_DblClick()"));
            return false;
        }
    };
    const bool switched = step([&] {
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr none;
        if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0)
            return;
        if (setPreferredSupplier(*connection, vrf1->text().toLongLong(), sqz)) {
            RequeryArtForn();
            // Walks the reread list to the row with the remembered key. If that row is gone, the
            // loop stops at the end and the Eof test further down prevents copying from it.
            if (const db::RecordsetPtr again = rows())
                for (again->MoveFirst(); !again->Eof(); again->MoveNext())
                    if (again->value(QStringLiteral("SQZ")) == sqz)
                        break;
        }
    });
    QWidget *master = GWindows().Finestre.item(QStringLiteral("Uno"));
    // The article master is found through the window list under "Uno". If it is not open, or has
    // no DatArticol recordset, nothing is copied.
    const db::RecordsetPtr article = master ? namedDataControlRecordset(master, QStringLiteral("DatArticol")) : nullptr;
    // Fetched anew, since rs may still be the recordset from before the list was reread.
    const db::RecordsetPtr chosen = rows();
    if (switched && article && chosen && !chosen->Eof() && !chosen->Bof()) {
        QStringList fields{QStringLiteral("CODICE_CF"), QStringLiteral("PREZZ_LIST"), QStringLiteral("SCONTO"),
                           QStringLiteral("SCONTO200"), QStringLiteral("SCONTO204")};
        // Builds the field names of breaks 2 to 4. For n = 2 they are ACQ2B, PREZZ_LIS2, SCONTO2,
        // SCONTO201 and SCONTO205; for n = 4 they end in SCONTO203 and SCONTO207. The first
        // break's SCONTO200 and SCONTO204 continue the same numbering and are listed above.
        for (int n = 2; n <= 4; ++n)
            fields << QStringLiteral("ACQ%1B").arg(n) << QStringLiteral("PREZZ_LIS%1").arg(n)
                   << QStringLiteral("SCONTO%1").arg(n) << QStringLiteral("SCONTO%1").arg(n + 199)
                   << QStringLiteral("SCONTO%1").arg(n + 203);
        // Once a step fails, the remaining ones are skipped, while values already set stay in the
        // master's record. This method only sets fields and makes no call to save them.
        bool going = true;
        for (const QString &f : fields)
            going = going && step([&] { (*article)[f].setValue(chosen->value(f)); });
        // The purchase price goes into the master twice: here into PREZZ_VEN1, the field
        // ListinoAcquisto_Change shows, and at the end into PREZZ_ACQU.
        if (going)
            going = step([&] {
                (*article)[QStringLiteral("PREZZ_VEN1")].setValue(chosen->value(QStringLiteral("PREZZ_ACQU")));
            });
        if (going)
            going =
                step([&] { (*article)[QStringLiteral("DATA_ACQUI")].setValue(chosen->value(QStringLiteral("DATA"))); });
        if (going)
            step([&] {
                (*article)[QStringLiteral("PREZZ_ACQU")].setValue(chosen->value(QStringLiteral("PREZZ_ACQU")));
            });
    }
    ui::setMousePointerDefault();
}

void frmSeekAF::ConfermaListino()
{
    if (tool(QStringLiteral("Conferma Listino")).Caption() == QLatin1String("Ok"))
        ConfListino(*this);
    else
        GridSeekAF_DblClick();
}

void frmSeekAF::GridSeekAF_ButtonClick(int column)
{
    atRoutineExit(QString(), [&] {
        if (!onRow())
            return;
        const db::RecordsetPtr rs = rows();
        // Set before SeekCF opens its window, so that Form_Activate stays out of the way when this
        // one becomes active again.
        GridSeekAF->setTag(QStringLiteral("X"));
        if (column == 2) {
            SeekCF(QStringLiteral("F"), QStringLiteral("1"));
        } else if (column == 12) {
            // Read before the search, because the row may hold the new choice afterwards. The
            // later test leaves out 0, so a row that had no customer is not written again for
            // nothing.
            const qlonglong before = rs->value(QStringLiteral("CODICE_CFC")).toLongLong();
            SeekCF(QStringLiteral("C"), QStringLiteral("1"));
            // choosing the row's customer again lifts the reservation
            if (onRow() && before != 0 && rows()->value(QStringLiteral("CODICE_CFC")).toLongLong() == before)
                AggRecAdo(1, rows(), QStringLiteral("CODICE_CFC"), 0);
        }
        GridSeekAF->setTag(QString());
        GridSeekAF->setCol(3);
        GridSeekAF->setFocus();
    });
}

// Fills the window for one caller and returns 0, or -1 when any database fails to open, since
// result changes only on the last line of the body. It must run before the window is shown.
int SettaArtForn(frmSeekAF &window, const QString &caller, const QString &causalType, const QString &partyKind,
                 const QVariant &article, const QVariant &supplier, bool ricarScon)
{
    int result = -1;
    atRoutineExit(QString(), [&] {
        window.setWindowTitle(DizionMsg(940));
        window.vrf->setText(caller);
        window.vrf1->setText(QString::number(article.toLongLong()));
        window.RicarScon = ricarScon;
        QString text;
        for (ui::MaskEdBox *box : window.findChildren<ui::MaskEdBox *>())
            GestNumDecD(*box, text);
        const bool maintenance = caller == QLatin1String("1");
        if (maintenance) {
            QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
            // TOP(0) opens the customer table with its columns but no rows, enough to give DatCF a
            // recordset without loading every customer.
            ConnectionPtr customers;
            db::RecordsetPtr none;
            if (ApriDBAdo(&window, window.DatCF, clienti, QStringLiteral("SELECT TOP(0) CODICE FROM tbClienti"),
                          customers, none) != 0)
                return;
        }
        QString statement = QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ?");
        QVariantList values{article};
        // The list narrows to one supplier only when all three conditions hold: causal type "X", a
        // party of kind "F" and a supplier code above 0. Otherwise all suppliers of the article
        // are listed.
        if (causalType == QLatin1String("X") && partyKind == QLatin1String("F") && supplier.toLongLong() > 0) {
            statement += QStringLiteral(" AND CODICE_CF = ?");
            values << supplier;
        }
        statement += QStringLiteral(" ORDER BY NOMINATIVO");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(&window, window.DatSeekAF, file, statement, connection, list, values) != 0)
            return;
        window.DatSeekAF->setConnectionString(connection->ConnectionString);
        window.DatSeekAF->setRecordSource(statement);
        // Read-only callers lose the add and delete tools but keep the price break choice, set to
        // its first entry. Maintenance does the reverse: it hides the choice, opens the customer
        // filter and renames the confirm tool, which is how later code recognises this mode.
        if (!maintenance) {
            window.tool(QStringLiteral("Fornitori")).setVisible(false);
            window.tool(QStringLiteral("Cancella")).setVisible(false);
            window.tool(QStringLiteral("Listino Acquisto")).setCBListIndex(0);
            window.SiNoMod(false);
        } else {
            window.tool(QStringLiteral("Conferma Listino")).setCaption(DizionMsg(1071));
            window.tool(QStringLiteral("Listino Acquisto")).setVisible(false);
            window.MaskEdBox7->setEnabled(true);
            window.SiNoMod(true);
        }
        result = 0;
    });
    return result;
}

// Runs the whole dialog and returns after it is closed. The window lives on the stack, so its
// entry in Finestre has to be removed before the function ends, or the list would keep a pointer
// to a destroyed window.
void SeekArtForn(const QString &caller, const QString &causalType, const QString &partyKind, const QVariant &article,
                 const QVariant &supplier, bool ricarScon)
{
    ui::setMousePointerHourglass();
    frmSeekAF window;
    GWindows().Finestre.add(supplierListKey, &window);
    if (SettaArtForn(window, caller, causalType, partyKind, article, supplier, ricarScon) == 0) {
        // Restored before showModal, which blocks until the window closes; otherwise the hourglass
        // would stay on while the user works. The second reset below covers the case where
        // SettaArtForn failed.
        ui::setMousePointerDefault();
        window.showModal();
    }
    ui::setMousePointerDefault();
    GWindows().Finestre.remove(supplierListKey);
    window.Unload();
}

void frmSeekAF::SupplierAttachments()
{
    if (!onRow()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    // The attachments window is reached through a request registered by name. When nothing is
    // registered under it, the user gets a message and no window opens.
    const auto open = windowRequest<void(const QString &, const QString &, const QString &, const QString &,
                                         const QVariant &, const QVariant &, short)>(QStringLiteral("ApriDocAllegati"));
    if (!open) {
        ui::MsgBox(DizionMsg(483), ui::vbInformation, zavroTitle);
        return;
    }
    // the supplier and the editing only while the row is shown on the detail tab
    const bool detail = SSTab1->currentIndex() == 1;
    const db::RecordsetPtr rs = rows();
    // ActiveBar21_ToolClick has set the hourglass, so it is taken off before the attachments
    // window opens.
    ui::setMousePointerDefault();
    // From the list tab the supplier is passed as 0 and editing is off. From the detail tab the
    // row's CODICE_CF goes along, and the last argument is -1 only if rowLocked() is true.
    open(QStringLiteral("204"), GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"), QStringLiteral("tbDocc"),
         QStringLiteral("F"), rs->value(QStringLiteral("NUMERO")), detail ? rs->value(QStringLiteral("CODICE_CF")) : 0,
         detail && rowLocked() ? short(-1) : short(0));
}
