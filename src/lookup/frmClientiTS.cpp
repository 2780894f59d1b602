/*
 * Lists the customer cards of tbTess, edits one card on a detail page, and lets another window
 * pick a card for its own record. SettaTessere drives it: it sets the window up for its mode,
 * opens the list on DatMov, shows the window modally and, when picking, reads the current row
 * afterwards. List, detail boxes and toolbar actions share that current row, and the handlers here
 * change a card's fields only while rowLocked() holds. Picking is recognised by the hidden second
 * tab and by the pick tag. StrAdo0 and OnOff have to be set before the window is shown, because
 * searching and changing page depend on them.
 */
#include "lookup/frmClientiTS.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "core/TextRoutines.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/PartyData.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"
#include "printing/frmSqlXX.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

// SettaTessere sets this as the Tag and gridDoubleClicked tests it. SettaTessere tests it again
// after the modal loop, so a card is taken only while the Tag still holds exactly this text.
const QString frmClientiTS::pickTag = QStringLiteral("Seleziona Tessera Cliente");

namespace
{

// The window is registered in Finestre under this key while SettaTessere runs; adding and removing
// must use the same key.
const QString registryKey = QStringLiteral("Duecentotre");
// Stampa puts this Tag on the choice window and compares it after the window closes; a changed Tag
// means that nothing is printed.
const QString cardPrintsTag = QStringLiteral("Stampe Tessere");

// The number a box shows, read in the installation's locale (0 when it shows none).
double boxNumber(const ui::MaskEdBox *box)
{
    // The point sums below therefore count a blank box as zero points.
    return vb::toNumber(box->Text().trimmed(), vb::Locale::forIso(GLocale().Iso)).value_or(0);
}

// The callers decide what a missing date means: cardValidOnWorkingDate reads none in DATADAL as no
// lower bound, but none for the working date as a refusal.
std::optional<QDate> storedDate(const QVariant &text)
{
    return dateOfStoredText(text.toString().trimmed());
}

} // namespace

// Builds the toolbar, the list page and the detail page, then connects the events, and translates
// the window last, when every control already has its object name.
frmClientiTS::frmClientiTS(QWidget *parent) : ListDetailDialog(QStringLiteral("frmClientiTS"), 11505, 8775, parent)
{
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The order of the tools matters: SettaTessere reaches Nuovo, Cancella and Scarica by the
    // positions 0 to 2, and turns position 0 into the pick button. A tool inserted before them
    // would shift both.
    band.addTool(QStringLiteral("Nuovo"), ui::ButtonTool, QStringLiteral("Nuovo"))
        .setToolTipText(QStringLiteral("Nuovo"));
    band.addTool(QStringLiteral("Cancella"), ui::ButtonTool, QStringLiteral("Cancella"))
        .setToolTipText(QStringLiteral("Cancella"));
    band.addTool(QStringLiteral("Scarica"), ui::ButtonTool, QStringLiteral("Scarica"))
        .setToolTipText(QStringLiteral(" Scarica Tessere"));
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"))
        .setToolTipText(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    // The cast relies on the base dialog having a vertical box layout; position 0 puts the toolbar
    // above everything the base has already added.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, ActiveBar31);

    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    connectRecordCounter(DatMov);
    auto *search = new QHBoxLayout;
    // Neither search box is bound to DatMov: their text goes only into the pattern that
    // ElabMask913 builds.
    MaskEdBox9 = new ui::MaskEdBox;
    MaskEdBox9->setObjectName(QStringLiteral("MaskEdBox9"));
    MaskEdBox9->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox13 = new ui::MaskEdBox;
    MaskEdBox13->setObjectName(QStringLiteral("MaskEdBox13"));
    search->addWidget(MaskEdBox9);
    search->addWidget(MaskEdBox13);
    listPage()->addLayout(search);
    GridMov = new ui::DataGrid;
    GridMov->setObjectName(QStringLiteral("GridMov"));
    GridMov->setAllowUpdate(false);
    GridMov->setDataSource(DatMov);
    // These columns also decide what the list selects, because SettaTessere builds StrAdo0 from
    // them with CampiGrid. A column added here must therefore be a field of tbTess.
    GridMov->addColumn(QStringLiteral("SQZ"), QStringLiteral("Rif."));
    GridMov->addColumn(QStringLiteral("NUMTESS"), QStringLiteral("N° Tessera"));
    GridMov->addColumn(QStringLiteral("DATA"), QStringLiteral("Emissione")).setNumberFormat(QStringLiteral("0#-##-##"));
    GridMov->addColumn(QStringLiteral("DATADAL"), QStringLiteral("Validità dal"))
        .setNumberFormat(QStringLiteral("0#-##-##"));
    GridMov->addColumn(QStringLiteral("DATAAL"), QStringLiteral("Validità al"))
        .setNumberFormat(QStringLiteral("0#-##-##"));
    GridMov->addColumn(QStringLiteral("NOMINATIVO"), QStringLiteral("Cliente"));
    GridMov->setHoldLayout(true);
    connectGridShortcuts(GridMov);
    listPage()->addWidget(GridMov);
    listPage()->addWidget(DatMov);

    MaskEdBox1 =
        addDetailBox(QStringLiteral("MaskEdBox1"), QStringLiteral("N° Tessera"), DatMov, QStringLiteral("NUMTESS"));
    MaskEdBox1->setMaxLength(20);
    Text1 = addDetailBox(QStringLiteral("Text1"), QStringLiteral("Rif."), DatMov, QStringLiteral("SQZ"));
    // SQZ is the key by which the statement given to setUpList finds the card, so it is shown but
    // not typed.
    Text1->setReadOnly(true);
    MaskEdBox2 =
        addDetailBox(QStringLiteral("MaskEdBox2"), QStringLiteral("Emissione"), DatMov, QStringLiteral("DATA"));
    MaskEdBox3 =
        addDetailBox(QStringLiteral("MaskEdBox3"), QStringLiteral("Validità dal"), DatMov, QStringLiteral("DATADAL"));
    MaskEdBox4 =
        addDetailBox(QStringLiteral("MaskEdBox4"), QStringLiteral("Validità al"), DatMov, QStringLiteral("DATAAL"));
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox4})
        box->setMask(QStringLiteral("##-##-##"));
    Text2 = addDetailBox(QStringLiteral("Text2"), QStringLiteral("Promozione"), DatMov, QStringLiteral("CODPROM"));
    Text2->setMaxLength(15);
    MaskEdBox6 =
        addDetailBox(QStringLiteral("MaskEdBox6"), QStringLiteral("Descrizione"), DatMov, QStringLiteral("DESCRIZION"));
    MaskEdBox6->setMaxLength(50);
    auto *types = new QGroupBox;
    types->setObjectName(QStringLiteral("FrameTipo"));
    auto *typesLayout = new QHBoxLayout(types);
    Option1 = new QRadioButton(QStringLiteral("Promozione a Punti"), types);
    Option2 = new QRadioButton(QStringLiteral("Sconti su Merce"), types);
    Option3 = new QRadioButton(QStringLiteral("Altro ..."), types);
    int type = 0;
    for (QRadioButton *option : {Option1, Option2, Option3}) {
        option->setObjectName(QStringLiteral("Option%1").arg(type + 1));
        typesLayout->addWidget(option);
        // type is captured by value, so the three buttons keep 0, 1 and 2, one less than the
        // number in their names. A capture by reference would outlive the local variable.
        connect(option, &QRadioButton::clicked, this, [this, type] { OptionClick(type); });
        ++type;
    }
    detailForm()->addRow(types);
    MaskEdBox7 =
        addDetailBox(QStringLiteral("MaskEdBox7"), QStringLiteral("Punti Totali"), DatMov, QStringLiteral("PUNTITOT"));
    MaskEdBox8 = addDetailBox(QStringLiteral("MaskEdBox8"), QStringLiteral("Punti CON Contributo"), DatMov,
                              QStringLiteral("PUNTICON"));
    MaskEdBox10 = addDetailBox(QStringLiteral("MaskEdBox10"), QStringLiteral("Contributo (euro)"), DatMov,
                               QStringLiteral("CONTRIB"));
    MaskEdBox11 = addDetailBox(QStringLiteral("MaskEdBox11"), QStringLiteral("Assegna N° Punti"), DatMov,
                               QStringLiteral("ASSNPUNTI"));
    MaskEdBox12 = addDetailBox(QStringLiteral("MaskEdBox12"), QStringLiteral("Ogni ... (euro)"), DatMov,
                               QStringLiteral("ASSNPUNTIOGN"));

    Frame1 = new QGroupBox(QStringLiteral(" Situazione Punti Cliente "));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *points = new QFormLayout(Frame1);
    // Boxes inside Frame1 do not go through addDetailBox, so this binds them, captions them and
    // connects their LostFocus itself. It returns the caption too, because the one of MaskEdBox66
    // is changed later.
    const auto pointsBox = [&](const char *name, const char *label, const char *field) {
        auto *box = new ui::MaskEdBox(Frame1);
        box->setObjectName(QString::fromUtf8(name));
        box->setDataSource(DatMov);
        box->setDataField(QString::fromUtf8(field));
        auto *caption = new QLabel(QString::fromUtf8(label), Frame1);
        // named as the detail boxes' captions are, so that the window's translation reaches it
        caption->setObjectName(QStringLiteral("Label") + box->objectName());
        points->addRow(caption, box);
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
        return std::pair{box, caption};
    };
    MaskEdBox14 = pointsBox("MaskEdBox14", "Punti Prec.", "TOTPUNTIPR").first;
    auto [total, totalLabel] = pointsBox("MaskEdBox66", "Punti Totali", "TOTPUNTI");
    MaskEdBox66 = total;
    Label6 = totalLabel;
    // Replaces the name LabelMaskEdBox66 given by pointsBox. SettaTessere later appends a year to
    // this caption.
    Label6->setObjectName(QStringLiteral("Label6"));
    MaskEdBox5 = pointsBox("MaskEdBox5", "Punti Utilizzati", "TOTPUNTIUT").first;
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    // Not bound to a field: showAvailablePoints computes its content.
    Text3->setReadOnly(true);
    auto *available = new QLabel(QStringLiteral("Punti Disponibili"), Frame1);
    available->setObjectName(QStringLiteral("LabelText3"));
    points->addRow(available, Text3);
    detailForm()->addRow(Frame1);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    detailForm()->addRow(Command1);

    // The list's own statement carries only the grid's fields and CODICE. This one selects every
    // field of a single card by its SQZ, among them those the detail boxes need, such as CODPROM
    // or TOTPUNTI.
    setUpList(DatMov, GridMov, QStringLiteral("SQZ"), QStringLiteral("SELECT * FROM tbTess WHERE Sqz = ?"));
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmClientiTS::ActiveBar31_ToolClick);
    for (ui::MaskEdBox *box : {MaskEdBox9, MaskEdBox13}) {
        // Both events are connected, but RicTab lets just one of them search: on every change when
        // it is off, on leaving the box when it is on. The option is read at the event, so a
        // change applies to a window already open.
        connect(box, &ui::MaskEdBox::Change, this, [this, box] {
            if (!GOptions().RicTab)
                ElabMask913(box);
        });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            if (GOptions().RicTab)
                ElabMask913(box);
        });
    }
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox4}) {
        // The mask ##-##-## is 8 characters long, six digits and two hyphens, so the whole date is
        // selected and typing replaces it.
        connect(box, &ui::MaskEdBox::GotFocus, box, [box] { box->setSelection(0, 8); });
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &cancel) {
            // VerifData reports a refused date with 0, the reverse of VerifNumMask below, where
            // any value but 0 is a refusal.
            if (VerifData(*box, 0, GSession().AnnoTab.toInt(), 0) == 0)
                cancel = true;
        });
    }
    for (ui::MaskEdBox *box : {MaskEdBox10, MaskEdBox12})
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &cancel) {
            if (VerifNumMask(*box, QStringLiteral("0")) != 0) {
                cancel = true;
                return;
            }
            // The amount goes into the row rounded to the decimals used for prices: with NumDecPrz
            // at 2, a typed 1.239 is stored as 1.24. A box the user has not changed is skipped, so
            // merely passing through it does not touch the row.
            const db::RecordsetPtr rs = rows();
            if (rowLocked() && rs && box->DataChanged())
                AggRecAdo(11, rs, box->DataField(), ArrotDec(boxNumber(box), GOptions().NumDecPrz));
        });
    // only what the user types is checked, not the values the card shows
    connect(MaskEdBox5, &QLineEdit::textEdited, this, &frmClientiTS::MaskEdBox5_Change);

    atRoutineExit(QString(), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                       QStringLiteral("Scarica,Download")};
        ActBarIco(ActiveBar31, QString(), icons, 1);
        icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), icons, 0);
        icons = {QStringLiteral("Legend,Legend")};
        ActBarIco(Command1, QString(), icons, 10);
        // The tooltip is read after DizionForm has run, so MaskEdBox13 is given the text as it
        // stands after translation.
        InsTextTTT(MaskEdBox9->ToolTipText(), MaskEdBox13);
    });
}

// Keeps the customer for whom NuovaTessera creates cards. It is only the fallback: an open
// customer master window takes precedence there.
void frmClientiTS::setCustomer(const QVariant &code, const QString &name)
{
    customerCode_ = code;
    customerName_ = name;
}

// Prepares the detail page for the current card: turns off the tools that belong to the list,
// shows the promotion type and the available points, and decides whether the card number may be
// typed.
void frmClientiTS::detailEntered()
{
    ui::Band &band = ActiveBar31->Bands(QStringLiteral("Principale"));
    for (const char *tool : {"Nuovo", "Cancella", "Uscita"})
        band.Tools(QString::fromUtf8(tool)).setEnabled(false);
    const db::RecordsetPtr rs = rows();
    // No row or a Null TIPOPROM gives 0, which is shown as Option1.
    const int type = rs ? rs->value(QStringLiteral("TIPOPROM")).toInt() : 0;
    for (QRadioButton *option : {Option1, Option2, Option3})
        option->setChecked(false);
    // setChecked does not emit clicked, so showing the stored type does not run OptionClick and
    // write it back.
    if (type == 0)
        Option1->setChecked(true);
    else if (type == 1)
        Option2->setChecked(true);
    else if (type == 2)
        Option3->setChecked(true);
    showAvailablePoints();
    // a card number once given stays
    MaskEdBox1->setEnabled(MaskEdBox1->Text().trimmed().isEmpty() && !OnOff);
}

void frmClientiTS::listShown()
{
    // In a read-only window nothing is turned back on, so Nuovo and Cancella stay as SettaTessere
    // left them.
    if (OnOff)
        return;
    ui::Band &band = ActiveBar31->Bands(QStringLiteral("Principale"));
    for (const char *tool : {"Nuovo", "Cancella", "Uscita"})
        band.Tools(QString::fromUtf8(tool)).setEnabled(true);
    MaskEdBox1->setEnabled(true);
}

// Available points are the previous ones plus the total minus those used: 120 + 80 - 50 shows 150.
// The sum is taken from the texts in the boxes, so it must run after they show the current card.
void frmClientiTS::showAvailablePoints()
{
    Text3->setText(vb::CStr(boxNumber(MaskEdBox14) + boxNumber(MaskEdBox66) - boxNumber(MaskEdBox5),
                            vb::Locale::forIso(GLocale().Iso)));
}

void frmClientiTS::gridDoubleClicked()
{
    // When picking, a double click takes the card through NuovaTessera; otherwise the base class
    // handles it.
    if (Tag() == pickTag)
        NuovaTessera();
    else
        ListDetailDialog::gridDoubleClicked();
}

void frmClientiTS::keyPressEvent(QKeyEvent *event)
{
    // F2 picks the current card, and only in the picking mode, where the detail tab is hidden.
    // Elsewhere the key goes on to the base class.
    if (event->key() == Qt::Key_F2 && !SSTab1->isTabVisible(1)) {
        NuovaTessera();
        return;
    }
    ListDetailDialog::keyPressEvent(event);
}

void frmClientiTS::ActiveBar31_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    // The tool is recognised by its Name, not its caption: when picking, the first tool has
    // another caption but is still named Nuovo.
    const QString name = tool->Name();
    if (name == QLatin1String("Nuovo"))
        NuovaTessera();
    else if (name == QLatin1String("Cancella"))
        CancTessera();
    else if (name == QLatin1String("Scarica"))
        Scarica();
    else if (name == QLatin1String("Stampa"))
        Stampa();
    else if (name == QLatin1String("Uscita"))
        Unload();
}

// Tells whether the current card may be used on the working date, both ends included: a card valid
// from 1 to 31 March is accepted on the 31st and refused on 1 April. It reads the row without
// checking it, so the caller must first make sure there is one, as NuovaTessera does with onRow().
bool frmClientiTS::cardValidOnWorkingDate() const
{
    const db::RecordsetPtr rs = rows();
    const std::optional<QDate> today = storedDate(GSession().DataLavoro);
    const std::optional<QDate> from = storedDate(rs->value(QStringLiteral("DATADAL")));
    const QString untilText = rs->value(QStringLiteral("DATAAL")).toString().trimmed();
    if (!today)
        return false;
    if (from && *from > *today)
        return false;
    // A blank end date means no expiry, while a text that cannot be read as a date refuses the
    // card. That is why the text is tested before it is converted.
    if (!untilText.isEmpty()) {
        const std::optional<QDate> until = storedDate(untilText);
        if (!until || *until < *today)
            return false;
    }
    return true;
}

// Does one of two jobs, told apart by the detail tab: hidden, it accepts the current card and
// closes the window; visible, it adds a card and opens it for editing. The lambda returns true
// only once the new card is ready for its number.
void frmClientiTS::NuovaTessera()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        if (!SSTab1->isTabVisible(1)) {
            // picking: only a card valid on the working date is taken
            if (!onRow())
                return false;
            if (!cardValidOnWorkingDate()) {
                ui::MsgBox(DizionMsg(991), ui::vbInformation, zavroTitle);
                return false;
            }
            // Hiding ends the modal loop but leaves the current row in place, and SettaTessere
            // reads the chosen card from it. It accepts the card only while the window is still
            // loaded, so the window is not unloaded here.
            hide();
            return false;
        }
        QVariant code = customerCode_;
        QString name = customerName_;
        if (QWidget *master = GWindows().Finestre.item(QStringLiteral("Cinquanta"))) {
            // the customer master window, when a host has one open, names the customer
            if (auto *customers = master->findChild<ui::DataControl *>(QStringLiteral("DatCF"));
                customers && customers->Recordset()) {
                code = customers->Recordset()->value(QStringLiteral("CODICE"));
                name = customers->Recordset()->value(QStringLiteral("NOMINATIVO")).toString();
            }
        }
        // Tested before the append, so that without a customer no row is begun.
        if (code.isNull() || !code.isValid())
            throw db::DbException(3021, QStringLiteral("No customer for the new card"));
        const db::RecordsetPtr rs = rows();
        // The append, the field values and the write form one sequence under the same lockFlag_,
        // and any result but 0 stops it. The new card starts on the working date and has a blank
        // DATAAL, so cardValidOnWorkingDate reads it as having no expiry.
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0)
            return false;
        (*rs)[QStringLiteral("CODICE")].setValue(code);
        (*rs)[QStringLiteral("NOMINATIVO")].setValue(name);
        (*rs)[QStringLiteral("DATA")].setValue(GSession().DataLavoro);
        (*rs)[QStringLiteral("DATADAL")].setValue(GSession().DataLavoro);
        (*rs)[QStringLiteral("DATAAL")].setValue(QString());
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0)
            return false;
        SSTab1->setCurrentIndex(1);
        // The number below is an edit of the row, so it is made only if the row is locked after
        // the change of page.
        if (!rowLocked())
            return false;
        forgetBookmark();
        // the placeholder number is an edit not yet written: the user types over it
        AggRecAdo(11, rows(), QStringLiteral("NUMTESS"), GOptions().AutoCda);
        MaskEdBox1->setText(GOptions().AutoCda);
        // detailEntered enables this box only while it is blank. It has just been given the
        // placeholder, so it is enabled outright.
        MaskEdBox1->setEnabled(true);
        MaskEdBox1->setFocus();
        MaskEdBox1->setSelection(0, 15);
        return true;
    });
}

// Deletes the current card after a confirmation, unless a receipt carries its number. The receipts
// are searched after the question, so a refusal can still follow a yes.
void frmClientiTS::CancTessera()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        if (!onRow()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return false;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return false;
        const db::RecordsetPtr rs = rows();
        // a card on a receipt of any year the company keeps (tbMovSC followed by the year's
        // two digits) stays
        const std::shared_ptr<db::Session> fatture =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf")));
        // Anchored at both ends: tbMovSC24 matches, tbMovSC2024 and tbMovSC24x do not. Case is
        // ignored.
        static const QRegularExpression yearReceipts(QStringLiteral("^tbMovSC[0-9]{2}$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        const QString card = rs->value(QStringLiteral("NUMTESS")).toString();
        for (const CatalogueTable &t : catalogueTables(*fatture)) {
            if (!yearReceipts.match(t.name).hasMatch())
                continue;
            // A table name cannot be a query parameter, so it is joined into the text, and only
            // names the pattern accepted get here. The card number is a parameter. One row is
            // enough to keep the card, hence TOP(1).
            if (fatture
                    ->execute(QStringLiteral("SELECT TOP(1) Numero_Doc FROM ") + t.name +
                                  QStringLiteral(" WHERE NUMTESS = ?"),
                              {card})
                    .rowCount > 0) {
                ui::MsgBox(DizionMsg(47), ui::vbInformation, zavroTitle);
                return false;
            }
        }
        if (BlockDBAdo(BlockDelete, rs, QString(), lockFlag_) != 0)
            return false;
        // The list is read again so that the deleted card leaves it, and the remembered position
        // is dropped with it.
        rs->Requery();
        forgetBookmark();
        // Moving to the last row needs at least one row, so an emptied list is left alone. FastExe
        // skips the move.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
        return true;
    });
}

void frmClientiTS::Scarica()
{
    QString text;
    // The work is done by whatever answers the request SelPeriodoMov, and DatMov is handed to it.
    // When there is no callable behind that name, the button does nothing.
    if (const auto purge = windowRequest<void(short, QString &, ui::DataControl *)>(QStringLiteral("SelPeriodoMov")))
        purge(203, text, DatMov);
}

// On the detail page it prints an image of the window; on the list page it offers two reports, the
// cards themselves and the customers' points.
void frmClientiTS::Stampa()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        if (SSTab1->currentIndex() != 0) {
            askAndPrintWindowImage(this);
            return true;
        }
        // The choice window must outlive its modal loop, because its Tag and its option buttons
        // are read after showModal returns.
        auto choice = std::make_unique<frmSqlXX>();
        choice->setTag(cardPrintsTag);
        choice->setWindowTitle(DizionMsg(1246));
        choice->Opt2->setText(QStringLiteral("Situazione Punti Clienti"));
        choice->Opt3->setEnabled(false);
        choice->Opt4->setEnabled(false);
        choice->vrf->setText(QStringLiteral("203"));
        choice->Label3->setText(QStringLiteral("............."));
        choice->showModal();
        if (choice->Tag() != cardPrintsTag)
            return false;
        ui::setMousePointerHourglass();
        short modal = -1;
        short printFlag = 0;
        QString selection;
        // The first report takes its rows straight from DatMov. The second needs fields the list
        // does not select, so it opens a recordset of its own.
        if (choice->Opt1->isChecked()) {
            short mode = 0;
            QString path = GFolders().CartellaStampe + QStringLiteral("Tessere.rpt");
            StampRpt(modal, mode, printFlag, path, StampData{DatMov, nullptr, nullptr, nullptr},
                     GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection, GPrintLists().StmpOrdin,
                     GPrintLists().StmpParam);
        } else if (choice->Opt2->isChecked()) {
            // the points of the cards listed: the list's statement with the card's promotion
            // and points
            const db::RecordsetPtr list = DatMov->Recordset();
            const QString statement =
                QueryAttiva(list,
                            QStringLiteral(", DESCRIZION, TIPOPROM, PUNTITOT, PUNTICON, CONTRIB, ASSNPUNTI, "
                                           "ASSNPUNTIOGN, TOTPUNTIPR, TOTPUNTI, TOTPUNTIUT"),
                            0);
            auto points = std::make_shared<db::Recordset>();
            // The statement derives from the list's and keeps its ? markers, for a customer code
            // or a search pattern, so the list's parameters have to go with it. DatMov's
            // connection string is the one SettaTessere stored there.
            points->Open(statement, DatMov->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic,
                         list->Parameters());
            short mode = 99;
            StampData source;
            source.recordset = points;
            QString path = GFolders().CartellaStampe + QStringLiteral("TesserePunti.rpt");
            StampRpt(modal, mode, printFlag, path, source, GPrintLists().StmpTabelle, GPrintLists().StmpFormule,
                     selection, GPrintLists().StmpOrdin, GPrintLists().StmpParam);
            // Closed only after StampRpt has returned, because the report is given this recordset.
            points->Close();
        }
        ui::setMousePointerDefault();
        return true;
    });
}

void frmClientiTS::ElabMask913(ui::MaskEdBox *box)
{
    // The search replaces the list's rows, so it is confined to the list page and cannot move the
    // card away from under the detail page.
    if (SSTab1->currentIndex() != 0)
        return;
    atRoutineExit(QStringLiteral("Sect. ElabMask913()"), [&] {
        SostApici(*box);
        // The box decides the column, and the text may stand anywhere in it: 12 becomes %12% and
        // finds 12, 312 and 4125. A blank box gives %%, which matches every value that is not
        // Null. The escaping goes with ESCAPE '!', so a % typed by the user is searched for as a
        // character.
        const QString field = box == MaskEdBox9 ? QStringLiteral("NUMTESS") : QStringLiteral("NOMINATIVO");
        // every card, whatever filter the window was opened with
        QueryDB2(DatMov, QString(),
                 QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbTess WHERE ") + field +
                     QStringLiteral(" LIKE ? ESCAPE '!' ORDER BY Nominativo, NumTess"),
                 QString(), {u'%' + escapedLikeText(box->Text().trimmed()) + u'%'});
    });
}

// Stores the chosen promotion type, 0 to 2, the same numbers detailEntered turns back into a
// checked button. Without a lock nothing is written.
void frmClientiTS::OptionClick(int type)
{
    const db::RecordsetPtr rs = rows();
    if (!rowLocked() || !rs)
        return;
    AggRecAdo(11, rs, QStringLiteral("TIPOPROM"), type);
}

// Keeps the used points within the previous ones plus the total. With 120 and 80, typing 200 is
// accepted; 201 brings the message and puts the stored TOTPUNTIUT back.
void frmClientiTS::MaskEdBox5_Change()
{
    if (!rowLocked())
        return;
    if (boxNumber(MaskEdBox5) > boxNumber(MaskEdBox14) + boxNumber(MaskEdBox66)) {
        ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
        const db::RecordsetPtr rs = rows();
        const QVariant stored = rs->value(QStringLiteral("TOTPUNTIUT"));
        // setText does not emit textEdited, so putting the old value back does not run this
        // handler again. Clearing DataChanged keeps the restored value from counting as an edit.
        MaskEdBox5->setText(vb::CStr(stored.toDouble(), vb::Locale::forIso(GLocale().Iso)));
        MaskEdBox5->setDataChanged(false);
    }
}

// Runs the window from set-up to unloading. With mode 1 a card is picked for record, which
// supplies CODICE_CF and receives the number, so record must not be null then. With another mode,
// record is a customer whose cards are listed, or null for the cards of all customers.
void SettaTessere(frmClientiTS &window, int mode, const db::RecordsetPtr &record, bool editable)
{
    std::shared_ptr<db::Connection> customers;
    atRoutineExit(QString(), [&] {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(registryKey, &window);
        window.setWindowTitle(DizionMsg(1247));
        // A read-only window can still be searched and paged, so these controls are left out of
        // the loop that switches labels, boxes, options and buttons.
        const QList<QWidget *> kept{window.ActiveBar31, window.SSTab1, window.MaskEdBox9, window.MaskEdBox13,
                                    window.Command1};
        for (QWidget *control : window.findChildren<QWidget *>()) {
            if (control->objectName().startsWith(QLatin1String("Label")) || qobject_cast<QLabel *>(control) ||
                qobject_cast<ui::MaskEdBox *>(control) || qobject_cast<QLineEdit *>(control) ||
                qobject_cast<QRadioButton *>(control) || qobject_cast<QPushButton *>(control))
                if (!kept.contains(control))
                    control->setEnabled(editable);
        }
        ui::Band &band = window.ActiveBar31->Bands(QStringLiteral("Principale"));
        QString filter;
        QVariantList values;
        // The list stays unfiltered in two cases: without a record, and when picking for a record
        // whose CODICE_CF is 0. In the second case the card chosen will name the customer. A
        // CODICE_CF of 37 lists only the cards of customer 37.
        if (!record) {
            band.Tools(QStringLiteral("Nuovo")).setVisible(false);
        } else if (mode != 1 || record->value(QStringLiteral("CODICE_CF")).toLongLong() != 0) {
            const QVariant customer =
                mode == 1 ? record->value(QStringLiteral("CODICE_CF")) : record->value(QStringLiteral("CODICE"));
            filter = QStringLiteral(" WHERE CODICE = ?");
            values << customer;
            // ElabMask913 searches all cards without the customer filter, so the search boxes are
            // hidden when the list belongs to one customer.
            window.MaskEdBox9->setVisible(false);
            window.MaskEdBox13->setVisible(false);
            // The name is optional: the field is looked up first, because the customer's record
            // may have been opened without it.
            if (mode != 1)
                window.setCustomer(customer, record->fields().indexOf(QStringLiteral("NOMINATIVO")) >= 0
                                                 ? record->value(QStringLiteral("NOMINATIVO")).toString()
                                                 : QString());
        }
        if (mode == 1) {
            window.setTag(frmClientiTS::pickTag);
            window.setWindowTitle(DizionMsg(1248));
            // NuovaTessera and keyPressEvent recognise picking by this hidden tab, so it is more
            // than a matter of appearance.
            window.SSTab1->setTabVisible(1, false);
            for (const char *tool : {"Cancella", "Scarica", "Uscita"})
                band.Tools(QString::fromUtf8(tool)).setVisible(false);
            // Only the caption, tooltip and icon change. The tool keeps its name, so a click still
            // reaches NuovaTessera, which picks the card.
            ui::Tool &first = band.Tools(0);
            first.setToolTipText(DizionMsg(997) + QStringLiteral(" (F2)"));
            first.setCaption(DizionMsg(953));
            IconList icons{QStringLiteral("Nuovo,Select")};
            ActBarIco(window.ActiveBar31, QString(), icons, 0);
        }
        for (int i = 0; i < 3; ++i)
            band.Tools(i).setEnabled(editable);
        // OnOff is the reverse of editable: true means read-only. detailEntered and listShown read
        // it.
        window.OnOff = !editable;
        // The year is appended to the caption already there, so a second call on the same window
        // would add it again.
        window.Label6->setText(window.Label6->text() + QStringLiteral("  (") + GSession().ElencoAnni[0] + u')');

        // CODICE is no grid column, but it is needed after a pick to find the card's customer.
        // ElabMask913 selects the same fields, so a search leaves the rows in the same shape.
        window.StrAdo0 = CampiGrid(*window.GridMov) + QStringLiteral(", CODICE");
        const QString statement = QStringLiteral("SELECT ") + window.StrAdo0 + QStringLiteral(" FROM tbTess") + filter +
                                  QStringLiteral(" ORDER BY NOMINATIVO, NUMTESS");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr cards;
        if (ApriDBAdo(&window, window.DatMov, file, statement, connection, cards, values) == 0) {
            window.DatMov->setConnectionString(connection->ConnectionString);
            window.DatMov->setRecordSource(statement);
            const bool picking = mode == 1;
            // When picking, an empty list is not shown at all; the tests below then find no
            // current row and leave record unchanged.
            if (!picking || cards->RecordCount() > 0) {
                ui::setMousePointerDefault();
                window.showModal();
            }
            // Taken from DatMov again and not from cards, because a search may have replaced the
            // recordset while the window was open. The number is used only if the window is still
            // loaded with its pick tag and the row is a real one with a card number.
            const db::RecordsetPtr card = window.DatMov->Recordset();
            if (picking && window.loaded() && window.Tag() == frmClientiTS::pickTag && card &&
                card->State() == db::adStateOpen && !card->Bof() && !card->Eof() &&
                !card->value(QStringLiteral("NUMTESS")).toString().trimmed().isEmpty()) {
                const QString number = card->value(QStringLiteral("NUMTESS")).toString();
                // With a customer already on the record, only the card number is set.
                if (record->value(QStringLiteral("CODICE_CF")).toLongLong() > 0) {
                    (*record)[QStringLiteral("NUMTESS")].setValue(number);
                } else {
                    // Without one, the customer is read through the card's CODICE and handed to
                    // ElabDatiAnagr together with record and the number. If no customer has that
                    // code, record stays as it was.
                    QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
                    db::RecordsetPtr customer;
                    if (ApriDBAdo(nullptr, nullptr, clienti,
                                  QStringLiteral("SELECT CODICE, NOMINATIVO, PREZZ_LIST, RICARSCON, SCONTO1 FROM "
                                                 "tbClienti WHERE CODICE = ?"),
                                  customers, customer, {card->value(QStringLiteral("CODICE"))}) == 0 &&
                        !customer->Eof())
                        ElabDatiAnagr(QStringLiteral("600"), QString(), 1, record, customer, number);
                }
            }
        }
    });
    // Declared outside the lambda so that it can be reached here. It is still null unless the
    // branch that reads the customer opened it.
    closeIfOpen(customers);
    // The window leaves the registry before it is unloaded, so that no entry is left pointing to
    // an unloaded window.
    GWindows().Finestre.remove(registryKey);
    window.Unload();
}
