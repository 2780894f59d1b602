/*
 * Works out average processing values from past jobs and writes them into the quote that is open
 * in the jobs window. CalcolaMedie is the entry point: it narrows the quote's lines, runs the
 * dialog and restores the view. The constructor derives the list of work centres from those lines,
 * and a search then fills the rows, one per past job. The user can drop rows before confirming,
 * which averages what remains and updates the quote's lines and header. Centres, the values of a
 * row, the averages and the last table columns share one order, so an index means the same in
 * each.
 */
#include "jobs/frmSqlComm1.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "jobs/engine/JobListStatements.h"
#include "jobs/frmComm.h"
#include "lookup/SeekCF.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// The same key text as the job search dialog uses. Both add themselves only when it is free and
// remove only their own entry, so one does not push out the other.
const QString averagesKey = QStringLiteral("Duecento");
// Number of columns before the work centres. It must equal the fixed titles in the constructor and
// the cells listed in showRows. With 3 centres, columns 0 to 7 are fixed, 8 to 10 hold the
// centres, and 11 and 12 the two closing values.
constexpr int averagesFixedColumns = 8;

std::function<void(frmSqlComm1 &)> &averagesRunner()
{
    static std::function<void(frmSqlComm1 &)> runner;
    return runner;
}

// PathDitta is joined without a separator, so it has to end with one.
QString averagesCommesseFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
}

// A stored date text laid out as "##-##-##".
QString averagesDateText(const QVariant &v)
{
    // "010324" becomes "01-03-24" and "01032024" becomes "01-03-2024". A text under six
    // characters, including an empty one, is returned trimmed but without dashes.
    const QString t = v.toString().trimmed();
    if (t.size() < 6)
        return t;
    return t.mid(0, 2) + u'-' + t.mid(2, 2) + u'-' + t.mid(4);
}

QString averagesValueText(double v)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative numbers;
    // all of these show as a plain "0".
    if (!(v > 0))
        return QStringLiteral("0");
    return vb::Format(v, QStringLiteral("0.00"), vb::Locale::forIso(GLocale().Iso));
}

} // namespace

// Installs a function that runModal calls in place of exec(). Passing an empty one brings the
// normal modal loop back.
void frmSqlComm1::setModalRunner(std::function<void(frmSqlComm1 &)> runner)
{
    averagesRunner() = std::move(runner);
}

// Builds the window for one quote, which is both its parent and the source of its lines. It keeps
// a reference, so the quote window has to outlive it. The quote's lines must already be narrowed,
// because the work centres are read from them here and not again.
frmSqlComm1::frmSqlComm1(frmComm &quote) : QDialog(&quote), quote_(quote)
{
    setObjectName(QStringLiteral("frmSqlComm1"));
    setWindowTitle(QStringLiteral("Calcolo valori medi lavorazioni"));
    resize(ui::twipsToPixelsSize(13500, 7500));

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The first text of each pair is the tool's name. onTool compares it and CalcolaMedie looks
    // tools up by it, so a change here must be made there too.
    const char *const tools[][2] = {{"Estrae Comm.", "Estrae Commesse Evase ..."},
                                    {"Cancella", "Cancella il riferimento della Commessa selezionata ..."},
                                    {"Doc. Alleg.", "Attiva/disattiva Documenti Allegati ..."},
                                    {"Stampa", "Stampa"},
                                    {"Conferma", "Conferma (F2)"},
                                    {"Uscita", "Uscita (Esc)"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t[0])).setToolTipText(QString::fromUtf8(t[1]));

    Flex1 = new QTableWidget(this);
    Flex1->setObjectName(QStringLiteral("Flex1"));
    Flex1->setFont(QFont(QStringLiteral("Courier New"), 8));
    // The table is just a view of rows. Edits in a cell would not reach the data that is averaged,
    // so editing is switched off.
    Flex1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Flex1->setSelectionMode(QAbstractItemView::SingleSelection);
    Flex1->verticalHeader()->setVisible(false);

    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    // The last, empty entry lets the user search without naming a state.
    Combo3->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"), QStringLiteral("SP"),
                      QStringLiteral("TE"), QString()});
    Combo5 = new QComboBox(this);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Combo5->addItems({QStringLiteral("C"), QStringLiteral("NC")});
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo1->setToolTip(QStringLiteral("Esercizio di origine"));
    Combo2->setToolTip(QStringLiteral("Esercizio di origine"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Read-only, so the customer code comes from the search button and not from typing.
    Text2->setReadOnly(true);
    Command2 = new QPushButton(QStringLiteral("..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    MaskEdBox1 = new ui::MaskEdBox(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar21);
    layout->addWidget(Flex1, 1);
    auto *filters = new QGridLayout;
    // Puts a caption above its box, in rows 0 and 1 of the same column. The label is named after
    // the box, for example "LabelCombo3", so the box must have its object name by then.
    const auto labelled = [&](int column, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label") + box->objectName());
        filters->addWidget(label, 0, column);
        filters->addWidget(box, 1, column);
    };
    labelled(0, QStringLiteral("Stato"), Combo3);
    labelled(1, QStringLiteral("C/NC"), Combo5);
    labelled(2, QStringLiteral("da Anno"), Combo1);
    labelled(3, QStringLiteral("a Anno"), Combo2);
    labelled(4, QStringLiteral("Cliente"), Text2);
    filters->addWidget(Command2, 1, 5);
    labelled(6, QStringLiteral("Prodotto"), MaskEdBox1);
    filters->setColumnStretch(6, 1);
    layout->addLayout(filters);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSqlComm1::onTool);
    // A double click on a row starts the same removal as the toolbar, with its confirmation.
    connect(Flex1, &QTableWidget::cellDoubleClicked, this, [this] { Cancella(); });
    // the customer search writes the chosen code into Text2 of the current companion
    connect(Command2, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("C"), QStringLiteral("2101")); });

    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(2, objectName(), this);
        IconList icons{QStringLiteral("Estrae Comm.,Calculate"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
        icons = {QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBar21, QString(), icons, 1);
        icons = {QStringLiteral("Doc. Alleg.,AddOn")};
        ActBarIco(ActiveBar21, QString(), icons, 2);
        DizionCmbBx(10, 1, Combo3);
        // Starts on the second entry, or on the first if the list has no second one.
        Combo3->setCurrentIndex(Combo3->count() > 1 ? 1 : 0);
        DizionCmbBx(15, 1, Combo5);
        Combo5->setCurrentIndex(0);
        // The name test picks tables that start with tbComm. The session's list of years is read
        // straight after this call, so the two steps must stay in this order.
        ELabAnnTbs(QStringLiteral("COMMESSE"), QStringLiteral("SubString(Name, 1, 6) = 'tbComm'"));
        // Both boxes get the same years in the same order. CalcMedieLav compares their positions
        // and depends on that.
        for (const QString &year : GSession().ElencoAnniTb)
            if (!year.isEmpty()) {
                Combo1->addItem(year);
                Combo2->addItem(year);
            }
        Combo1->setCurrentIndex(0);
        Combo2->setCurrentIndex(0);

        // the work-centre columns: the quote's lines in the order the window shows them
        QList<std::pair<QVariant, QVariant>> lines;
        // Reading through a clone leaves the cursor of the shown recordset alone, so the quote's
        // grid does not jump. A missing or closed recordset leaves the list empty.
        if (const db::RecordsetPtr shown = quote_.DatMovv->Recordset(); shown && shown->State() == db::adStateOpen) {
            const db::RecordsetPtr copy = shown->Clone();
            for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
                lines.append({copy->value(QStringLiteral("CODCENTRO")), copy->value(QStringLiteral("DESCRIZION"))});
        }
        // Fixes the column order for the life of the window. The search, the display and the
        // confirmation all use this same list.
        centres = averageCentres(lines);

        const bool english = GLocale().Iso != QLatin1String("IT");
        // The titles are laid out in one string: a bar separates columns, and a leading ^ or < is
        // an alignment mark that is removed below. Both languages need the same eight titles.
        QString header = english
                             ? QStringLiteral("^Year |^Number   |^Cod.Cus. |Nominative          |^Start    |^End      "
                                              "|<Product Description        |^Q.ty Req.  ")
                             : QString::fromUtf8("^Anno |^Num.     |^Cod.Cli. |Nominativo          |^Inizio   "
                                                 "|^Fine     |<Descrizione Prodotto       |^Q.tà Rich. ");
        for (const AverageCentre &c : centres)
            header += QStringLiteral("|^") + c.description;
        // Prefers the caption configured for the job and falls back to the program's message when
        // it is blank. A blank entry 18, for instance, gives the text of message 1385.
        const auto caption = [](size_t entry, int message) {
            const QString own = GJobs().CaptCommesse[entry].trimmed();
            return own.isEmpty() ? DizionMsg(message) : own;
        };
        header += QStringLiteral("|^") + caption(18, 1385) + QStringLiteral(" |^") + caption(19, 1386) + u' ';
        QStringList titles;
        for (QString t : header.split(u'|')) {
            // One leading mark at most is removed, so a ^ or < further inside a work centre's
            // description survives.
            if (t.startsWith(u'^') || t.startsWith(u'<'))
                t.remove(0, 1);
            titles << t.trimmed();
        }
        // The column count follows from the titles: 8 fixed, one per centre and 2 at the end.
        // showRows uses this count as its limit.
        Flex1->setColumnCount(int(titles.size()));
        Flex1->setHorizontalHeaderLabels(titles);
    });
}

// The entry is removed only if it is this window, which leaves another window's registration under
// the shared key intact.
frmSqlComm1::~frmSqlComm1()
{
    if (GWindows().Finestre.item(averagesKey) == this)
        GWindows().Finestre.remove(averagesKey);
}

// Gives callers access to a toolbar button by name, as CalcolaMedie needs to hide some of them.
ui::Tool &frmSqlComm1::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

// Registers the window and blocks until it is hidden. Without the registration, code that looks up
// the current window by key would not find it.
void frmSqlComm1::runModal()
{
    if (!GWindows().Finestre.item(averagesKey))
        GWindows().Finestre.add(averagesKey, this);
    if (averagesRunner()) {
        averagesRunner()(*this);
        return;
    }
    exec();
}

// Rebuilds the table from rows. Table row r is always rows[r], and both Cancella and DocAlleg use
// the current table row as an index into the list on that basis.
void frmSqlComm1::showRows()
{
    const int k = int(centres.size());
    Flex1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const AverageJobRow &row = rows[r];
        const QStringList cells{row.year,
                                row.number.toString(),
                                row.customer.toString(),
                                row.name.toString(),
                                averagesDateText(row.start),
                                averagesDateText(row.end),
                                row.product.toString(),
                                averagesValueText(row.quantity.toDouble())};
        // setItem hands the new item to the table, which deletes the one it replaces.
        for (int c = 0; c < averagesFixedColumns; ++c)
            Flex1->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Each job carries one value per centre and two more. The second test stops at the last
        // column, should the table have fewer columns than values.
        for (int i = 0; i < k + 2 && averagesFixedColumns + i < Flex1->columnCount(); ++i)
            Flex1->setItem(r, averagesFixedColumns + i, new QTableWidgetItem(averagesValueText(row.values[size_t(i)])));
    }
    // Selects the first row, so that the remove and attachment commands have a current row after
    // each refresh.
    if (!rows.isEmpty())
        Flex1->setCurrentCell(0, 0);
}

// Searches the past jobs that match the filters below the table and replaces the rows. It changes
// no stored data, so it can be repeated with other filters before confirming.
void frmSqlComm1::CalcMedieLav()
{
    atRoutineBoundary(QString(), [&] {
        // Compares list positions, not years: "from" at position 0 with "to" at position 2 is
        // refused, while equal positions pass and search a single year.
        if (Combo1->currentIndex() < Combo2->currentIndex()) {
            ui::MsgBox(DizionMsg(269), ui::vbExclamation, zavroTitle);
            return;
        }
        rows.clear();
        AverageJobFilter filter;
        filter.productPrefix = MaskEdBox1->Text().trimmed();
        filter.cnc = Combo5->currentIndex();
        // Fetches the two words for the C/NC choice. Their numbers 0 and 1 correspond to the combo
        // positions stored in filter.cnc.
        for (int key : {0, 1}) {
            QString text, key2;
            int key1 = key;
            const QString word = ElabLingArt(15, text, key2, key1);
            (key == 0 ? filter.cncWord0 : filter.cncWord1) = word;
        }
        filter.state = Combo3->currentText().trimmed();
        // An empty customer box converts to 0.
        filter.customer = Text2->text().trimmed().toLongLong();
        ui::setMousePointerHourglass();
        db::Connection commesse;
        commesse.Open(connectionStringFor(averagesCommesseFile()));
        // The centres are passed along so that each row's values come back in column order.
        rows = listAverageJobs(commesse, centres, Combo1->currentText().toInt(), Combo2->currentText().toInt(), filter);
        showRows();
        ui::setMousePointerDefault();
        Flex1->setFocus();
    });
}

// Takes one job out of the averages. The row leaves the list in memory and the stored job is not
// touched; a new search can bring it back.
void frmSqlComm1::Cancella()
{
    if (rows.isEmpty()) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // currentRow() is -1 when no cell is current; the first row is used then. The test below keeps
    // the index inside the list.
    const int row = std::max(0, Flex1->currentRow());
    if (row < rows.size())
        rows.removeAt(row);
    showRows();
}

// Opens the documents attached to the selected job through a window requested by name, and reports
// that it is not available when the request finds none.
void frmSqlComm1::DocAlleg()
{
    if (rows.isEmpty()) {
        ui::MsgBox(DizionMsg(4), ui::vbInformation, zavroTitle);
        return;
    }
    atRoutineBoundary(QString(), [&] {
        const auto open =
            windowRequest<void(const QString &, const QString &, const QString &, const QString &, const QVariant &,
                               const QVariant &, short)>(QStringLiteral("ApriDocAllegati"));
        if (!open) {
            answerNotAvailable();
            return;
        }
        // The owner key passed below is "C" followed by the year: a job of 2023 is looked up under
        // "C2023", together with its number.
        const AverageJobRow &row = rows[std::max(0, Flex1->currentRow())];
        // the job's attachments, under the jobs' owner key of its year
        open(QStringLiteral("3000"), averagesCommesseFile(), QStringLiteral("tbDocc"), QStringLiteral("C") + row.year,
             row.number, 0, short(0));
    });
}

// Applies the averages to the quote. The order matters: pending edit saved, lines rewritten, lines
// read again, header set, window hidden. An early return or an exception leaves the window open
// with its rows.
void frmSqlComm1::ConfMedieLav()
{
    if (rows.isEmpty()) {
        ui::MsgBox(DizionMsg(145), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(683), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    try {
        // The result has one average per centre followed by two more. With 3 centres, indexes 0 to
        // 2 belong to the centres, and 3 and 4 go to the header fields below.
        const std::vector<double> averages = averageValues(rows, int(centres.size()));
        const db::RecordsetPtr header = quote_.DatMov->Recordset();
        const db::RecordsetPtr lines = quote_.DatMovv->Recordset();
        if (!header || !header->hasCurrentRecord())
            return;
        // a pending edit of a line is written first
        if (lines && lines->hasCurrentRecord() && lines->EditMode() != db::adEditNone) {
            // A result other than 0 stops the confirmation, so the lines are not rewritten while
            // an edit is still open on one of them.
            short flag = 0;
            if (BlockDBAdo(1, lines, QString(), flag) != 0)
                return;
        }
        AverageLinePricing pricing;
        // RicarScon is set by CalcolaMedie before the window runs and decides the discount mode
        // for the new prices.
        pricing.discountMode = RicarScon;
        pricing.priceDecimals = GOptions().NumDecPrz;
        db::Connection commesse;
        commesse.Open(connectionStringFor(averagesCommesseFile()));
        // The lines are changed in the database, over a connection opened for this purpose, and
        // are found by the quote's table and document number.
        applyProcessingAverages(commesse, quote_.TBComm, header->value(QStringLiteral("NUMERO_DOC")).toLongLong(),
                                centres, averages, pricing);
        commesse.Close();
        if (lines) {
            // The recordset still holds the old values, because the change went through another
            // connection. It is queried again and set anew on the control so that the window shows
            // the new ones.
            lines->Requery();
            quote_.DatMovv->setRecordset(lines);
        }
        const size_t k = size_t(centres.size());
        // k is the position just after the last centre, so these are the two closing averages.
        // They are set on the quote's current header record.
        header->fields()[QStringLiteral("COSTOMEDIO")].setValue(averages[k]);
        header->fields()[QStringLiteral("COSTIVARI")].setValue(averages[k + 1]);
        quote_.ActiveBar22->Bands(0).Tools(QStringLiteral("Ricalcolo Mov.to")).setChecked(true);
        // Set before hiding, because hide() ends the modal loop and the caller goes on from there.
        confirmed_ = true;
        hide();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QString());
    }
}

// "Uscita" merely hides the window, so confirmed_ stays as it was and the quote is left unchanged.
void frmSqlComm1::onTool(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Estrae Comm."))
        CalcMedieLav();
    else if (name == QLatin1String("Cancella"))
        Cancella();
    else if (name == QLatin1String("Doc. Alleg."))
        DocAlleg();
    else if (name == QLatin1String("Stampa"))
        atRoutineBoundary(QString(), [&] { askAndPrintWindowImage(this); });
    else if (name == QLatin1String("Conferma"))
        ConfMedieLav();
    else if (name == QLatin1String("Uscita"))
        hide();
}

// F2 and Esc are handled before QDialog gets them, with the same effect as "Conferma" and
// "Uscita".
void frmSqlComm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        ConfMedieLav();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs the whole operation for the current quote, which must have a product number. With enabled
// set to false the window opens without the tools for extracting, removing and viewing
// attachments.
void CalcolaMedie(frmComm &quote, bool enabled)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcolaMedie()"), [&] {
        const db::RecordsetPtr header = quote.DatMov->Recordset();
        if (!header || !header->hasCurrentRecord())
            return;
        if (header->value(QStringLiteral("NUMPROD")).toLongLong() == 0) {
            ui::MsgBox(DizionMsg(672), ui::vbInformation, zavroTitle);
            return;
        }
        // the lines show the processing lines alone while the window is open
        quote.Option2->setChecked(true);
        // Has to come before the window is built, since its constructor takes the work centres
        // from the lines shown at that moment.
        quote.ElabVis(QString());
        // Puts the quote back to its Option3 view. It is needed on both ways out after the switch
        // above, with and without processing lines.
        const auto restore = [&] {
            quote.Option3->setChecked(true);
            quote.ElabVis(QString());
        };
        const db::RecordsetPtr lines = quote.DatMovv->Recordset();
        // The state is tested before the count, because a closed recordset has no records to
        // count.
        if (!lines || lines->State() != db::adStateOpen || lines->RecordCount() == 0) {
            ui::MsgBox(DizionMsg(673), ui::vbInformation, zavroTitle);
            restore();
            return;
        }
        {
            // The inner block destroys the window before restore() runs, so it is out of the
            // registry by the time the quote rebuilds its lines.
            frmSqlComm1 window(quote);
            window.setWindowTitle(DizionMsg(1379));
            window.RicarScon = quote.RicarScon;
            for (const char *name : {"Estrae Comm.", "Cancella", "Doc. Alleg."})
                window.tool(QString::fromLatin1(name)).setVisible(enabled);
            // Proposes the quote's own product as the filter. The user can edit it before
            // searching, for instance shorten it, as CalcMedieLav passes it on as a prefix.
            window.MaskEdBox1->setText(header->value(QStringLiteral("CODPROD")).toString());
            window.runModal();
        }
        restore();
    });
}
