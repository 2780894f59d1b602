// The picker's OK (Cmd1): a chooser gets the article back by the picker hiding; a job or a
// quote gets it as a priced line, posted with its stock effects under the article's lock, in
// the lock's one transaction (the stock, the line, the production commitments and the last sale
// kept or dropped together).
#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/LastSalePrices.h"
#include "articles/engine/StockPosting.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowFrame.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace
{

QVariant confirmField(const db::RecordsetPtr &rs, const QString &field)
{
    if (!rs || rs->State() != db::adStateOpen || rs->Eof() || rs->Bof())
        return {};
    return rs->value(field);
}

// A box's number as typed (a decimal comma or point); 0 when blank.
double confirmNumber(const QString &text)
{
    QString t = text.trimmed();
    // an amount the box shows with both separators ("1.650,00", "1,650.00"): the last one
    // is the decimal separator
    const qsizetype comma = t.lastIndexOf(u','), point = t.lastIndexOf(u'.');
    // "1.650,00" has its comma last, so the points go and the comma becomes a point: 1650.
    // "1,650.00" has its point last, so the commas go, again 1650.
    if (comma >= 0 && point >= 0) {
        t.remove(comma > point ? u'.' : u',');
        t.replace(u',', u'.');
        return t.toDouble();
    }
    // Only one kind of separator is left here. "12,5" becomes 12.5, while a lone point is taken as
    // decimal, so "1.650" reads as 1.65 and not as 1650.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return t.toDouble();
}

// The quantity of each column of the variant matrix (its first row), up to the first column
// without a caption: Null for a column that holds "0".
QVariantList confirmVariantQuantities(const QTableWidget *grid)
{
    QVariantList out;
    // Column 0 is skipped and at most ten columns are read. List index 0 is therefore grid column
    // 1, and this offset has to hold for the quantities to stay matched to their captions.
    for (int column = 1; column <= 10 && column < grid->columnCount(); ++column) {
        const QTableWidgetItem *caption = grid->horizontalHeaderItem(column);
        if (!caption || caption->text().trimmed().isEmpty())
            break;
        const QTableWidgetItem *cell = grid->rowCount() > 0 ? grid->item(0, column) : nullptr;
        const QString text = cell ? cell->text().trimmed() : QString();
        // An empty cell still adds an entry, so later quantities keep their place: cells "2", "0",
        // "" and "5" under four captions give 2, Null, Null, 5.
        out << (text.isEmpty() || text == QLatin1String("0") ? QVariant() : QVariant(confirmNumber(text)));
    }
    return out;
}

// The article states whose causals may use it: 0 and 3 always, 1 to sell, 2 to buy.
bool stateAllows(int state, const QString &kind, const QString &party)
{
    // Kind X does not tell a sale from a purchase by itself, so the party decides: with C it
    // passes for state 1, with F for state 2. A state outside 0 to 3 refuses every causal. A Null
    // state reaches here as 0 and is allowed.
    switch (state) {
    case 0:
    case 3:
        return true;
    case 1:
        return kind == QLatin1String("S") || kind == QLatin1String("P") ||
               (party == QLatin1String("C") && kind == QLatin1String("X"));
    case 2:
        return kind == QLatin1String("C") || (party == QLatin1String("F") && kind == QLatin1String("X"));
    default:
        return false;
    }
}

} // namespace

// The early branches each return before anything is locked or hidden: hand-back codes, callers
// that writeBackToCaller serves, the variant grid, the explosion into work. Only codes 3000 and
// 3001 reach the posting. From there refusals and failures do not return early but fall through to
// the common tail, which ends the transaction, settles the header weights and shows the button
// again.
void frmSeekA::Cmd1_Click()
{
    static const QStringList handBack = {QStringLiteral("00"),   QStringLiteral("000"),  QStringLiteral("999"),
                                         QStringLiteral("601"),  QStringLiteral("55"),   QStringLiteral("57"),
                                         QStringLiteral("58"),   QStringLiteral("68"),   QStringLiteral("2003"),
                                         QStringLiteral("2010"), QStringLiteral("2020"), QStringLiteral("3100"),
                                         QStringLiteral("3500"), QStringLiteral("8000")};
    const QString code = vrf->text().trimmed();
    if (handBack.contains(code)) {
        // With no current article the picker stays open, so the chooser is not handed an empty
        // choice.
        if (hasCurrentArticle())
            hide();
        return;
    }
    if (writeBackToCaller(code))
        return;
    // the job and quote windows are the posting callers of this program; the windows of the
    // other posting codes are not part of it
    if (code != QLatin1String("3000") && code != QLatin1String("3001")) {
        answerNotAvailable();
        return;
    }
    // While the variant grid shows, OK belongs to the grid and nothing is posted by this click.
    if (GridVar->isVisible()) {
        ElabVarianteOk();
        return;
    }
    if (toolById(16).Checked()) { // "Conto Lav.": the bill of materials into lines
        explodeToWork();
        return;
    }
    // Hidden until the tail shows it again, so that a second OK cannot be clicked while this
    // posting runs.
    Cmd1->setVisible(false);
    // The step is kept outside the try because the error message in the tail names the phase that
    // was reached.
    QString step = QStringLiteral("Initializing ...(2)");
    ConnectionPtr connection;
    db::RecordsetPtr lock;
    // Non-zero once BlockRdAdoXX has set it, which tells the tail that a transaction still has to
    // be committed or rolled back. Whoever ends the transaction earlier must put it back to 0.
    short lockFlag = 0;
    bool posted = false;
    PendingError pending;
    // Has to run before the posting; keepHeaderWeights in the tail is its counterpart and is
    // called on success and on failure alike.
    noteHeaderWeights();
    try {
        QWidget *caller = callerWindow();
        const db::RecordsetPtr header = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMov")) : nullptr;
        ui::DataControl *linesControl = caller ? namedDataControl(caller, QStringLiteral("DatMovv")) : nullptr;
        const db::RecordsetPtr lines = linesControl ? linesControl->Recordset() : nullptr;
        if (!header || !lines || !hasCurrentArticle())
            throw std::runtime_error("the calling job has no header or lines");
        if (Timer1->interval() > 0)
            Timer1->setInterval(0);
        // the tare comes off the quantity; a quantity not above it is refused
        step = QStringLiteral("Tare/Waste definitions ...");
        // A flag instead of a return, so that a refused tare still passes through the tail and
        // gets the OK button back.
        bool tareRefused = false;
        if (GOptions().PesiArt && !MaskEdBox17->Text().trimmed().isEmpty()) {
            const double tare = confirmNumber(MaskEdBox17->Text());
            const double quantity = confirmNumber(MaskEdBox1->Text());
            // Quantity 12,5 with tare 0,5 puts 12 in the box, and the posting below reads its
            // quantity from that box. Quantity 3 with tare 3 is refused, since nothing would be
            // left.
            if (quantity <= tare) {
                ui::MsgBox(DizionMsg(10) + crlf + crlf + QStringLiteral("[") + DizionMsg(984) + QStringLiteral("]"),
                           ui::vbInformation, zavroTitle);
                tareRefused = true;
            } else {
                MaskEdBox1->setText(QString::number(quantity - tare));
                CalcTot();
            }
        }
        step = QStringLiteral("Process execution ...");
        const db::RecordsetPtr article = DatSeekA->Recordset();
        const long number = confirmField(article, QStringLiteral("NUMERO")).toInt();
        // Trimmed and uppercased because stateAllows compares the letters exactly.
        const QString kind = confirmField(header, QStringLiteral("TIPO_CAUS")).toString().trimmed().toUpper();
        const QString party = confirmField(header, QStringLiteral("CLFR_CAUS")).toString().trimmed().toUpper();
        if (tareRefused) {
            // nothing posted
        } else if (confirmField(article, QStringLiteral("ASSIEME")).toInt() != 0) {
            // This refusal and the next come before the connection is opened, so there is no
            // transaction to end and the picker stays open for another choice.
            ui::MsgBox(DizionMsg(239), ui::vbInformation, zavroTitle);
        } else if (!stateAllows(confirmField(article, QStringLiteral("STATO")).toInt(), kind, party)) {
            ui::MsgBox(DizionMsg(1531), ui::vbInformation, zavroTitle);
        } else {
            db::RecordsetPtr none;
            QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
            if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0)
                throw std::runtime_error("ARTICOLI cannot be opened");
            // The lock comes before any write, and all that follows uses this same connection,
            // which is what puts the writes in its transaction. If the lock is not obtained the
            // whole block is skipped and posted stays false.
            if (BlockRdAdoXX(connection, lock, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE NUMERO = ?"),
                             lockFlag, {qlonglong(number)}) == 0) {
                // The net price is read from this box a few lines down, so an empty box goes
                // through CalcTot first.
                if (MaskEdBox5->Text().trimmed().isEmpty())
                    CalcTot();
                StockPostingInput in;
                in.caller = code;
                in.windowTag = windowTag(caller);
                in.suffix = vrf8->text().trimmed();
                in.article = number;
                in.tipoCaus = kind;
                in.clfrCaus = party;
                in.document = confirmField(header, QStringLiteral("NUMERO_DOC")).toInt();
                in.deliveryDate = confirmField(header, QStringLiteral("DATACONS")).toString();
                in.quantity = confirmNumber(MaskEdBox1->Text());
                in.listPrice = confirmNumber(MaskEdBox2->Text());
                // Rounded here to the price decimals because the last-sale check below compares it
                // for exact equality with a stored price rounded the same way.
                in.netPrice = ArrotDec(confirmNumber(MaskEdBox5->Text()), GOptions().NumDecPrz);
                // A blank box counts as 1, not as the 0 that confirmNumber would give.
                in.currency = MaskEdBox4->Text().trimmed().isEmpty() ? 1 : confirmNumber(MaskEdBox4->Text());
                in.discount1 = confirmNumber(MaskEdBox3->Text());
                in.discount2 = confirmNumber(MaskEdBox9->Text());
                in.discount3 = confirmNumber(MaskEdBox12->Text());
                in.label2 = Label2->text();
                in.vrf1 = vrf1->text();
                in.vrf2 = vrf2->text();
                in.vrf6 = vrf6->text();
                in.unitsEnabled = Combo1->isEnabled();
                in.text1 = Text1->text();
                in.text4 = Text4->text();
                // Set only when something is typed, so a blank box stays distinct from a cost of
                // 0.
                if (!Text5->text().trimmed().isEmpty())
                    in.costPrice = confirmNumber(Text5->text());
                in.command2Visible = Command2->isVisible();
                in.command2Caption = Command2->text();
                in.ricarScon = RicarScon;

                // The posting input describes the stock side; this describes the job line that
                // writeJobLine makes from each row the posting hands over. Both take their prices
                // and discounts from the same readings, so the stock and the line agree.
                JobLinePick pick;
                pick.caller = code;
                pick.linesTable = jobLinesTableOf(lines->Source());
                pick.document = in.document;
                pick.headerDate = confirmField(header, QStringLiteral("DATA")).toString();
                pick.headerDeliveryDate = in.deliveryDate;
                if (MaskEdBoxDT->isVisible())
                    pick.deliveryBox = MaskEdBoxDT->Text();
                // The VAT values are passed on unconverted, so a Null in the header is not turned
                // into a rate of 0.
                pick.headerVatRate = confirmField(header, QStringLiteral("PERC_IVA"));
                pick.headerVatCode = confirmField(header, QStringLiteral("ALIQCOD"));
                pick.headerNonDeductible = confirmField(header, QStringLiteral("PERC_IND"));
                pick.forceHeaderVat = confirmField(header, QStringLiteral("FORZALIQ")).toInt() != 0;
                pick.listBox = in.listPrice;
                pick.discount1 = in.discount1;
                pick.discount2 = in.discount2;
                pick.discount3 = in.discount3;
                pick.ricarScon = RicarScon;
                pick.reference = vrf3->text();
                pick.analytic = in.windowTag == QLatin1String("Gestione Commesse Analitiche");
                pick.label2 = Label2->text();
                pick.label2Tag = Label2->property("Tag").toString();
                pick.factorBox = MaskEdBox15->Text();
                pick.command1Tip = Command1->toolTip();
                pick.materials = toolById(14).Checked();
                // A borrowed pointer: header is held by this try block for longer than pick
                // exists, so pick must not be kept beyond it.
                pick.header = header.get();
                if (confirmField(article, QStringLiteral("VARVARQTA")).toInt() != 0)
                    pick.variantQuantities = confirmVariantQuantities(GridVar);
                // The job's current line counts as blank only if price, description and code are
                // all empty, a Null price counting as 0. A line with just a description is not
                // blank, and its SQZ is not passed.
                if (!lines->Eof() && !lines->Bof() &&
                    confirmField(lines, QStringLiteral("PREZZ_VEND")).toDouble() == 0 &&
                    confirmField(lines, QStringLiteral("DESCRIZION")).toString().trimmed().isEmpty() &&
                    confirmField(lines, QStringLiteral("CODICE")).toString().trimmed().isEmpty())
                    pick.blankLine = confirmField(lines, QStringLiteral("SQZ")).toLongLong();

                QProgressBar *bar = mainWindowLink() ? mainWindowLink()->progressBar() : nullptr;
                PostingNotices notices;
                StockPostingResult result;
                in.przzorig = 0;
                // The row callback runs inside this call and writes on the locked connection, so
                // the job line shares the transaction with the stock. An exception from it reaches
                // the catch below and leads to the rollback of both. The callbacks hold references
                // to locals and are valid only during the call.
                const int done = EsegueMg(
                    *connection, in, [&](const StockPostingRow &row) { writeJobLine(*connection, number, pick, row); },
                    result, &notices,
                    [bar](int value) {
                        if (bar) {
                            bar->setRange(0, 3);
                            bar->setValue(value);
                        }
                    });
                if (done == 0) {
                    // the last sale, unless the customer's newest has this net price
                    const qlonglong customer = vrf7->text().trimmed().toLongLong();
                    // A blank or non-numeric vrf7 converts to 0, so without a customer no last
                    // sale is recorded.
                    if (in.netPrice > 0 && customer > 0 && toolById(11).Enabled()) {
                        const db::RecordsetPtr last = connection->OpenRecordset(
                            QStringLiteral("SELECT PREZZ_VEND FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? "
                                           "ORDER BY SSMA_TimeStamp DESC"),
                            {customer, qlonglong(number)});
                        // Only the newest row counts. After sales at 12.50 and then 13.00, a new
                        // one at 12.50 is recorded again; a repeat at 13.00 is not. With no
                        // earlier sale the Eof test comes first, so no value is read from an empty
                        // result.
                        if (last->Eof() || ArrotDec(last->value(QStringLiteral("PREZZ_VEND")).toDouble(),
                                                    GOptions().NumDecPrz) != in.netPrice) {
                            LastSale sale;
                            sale.article = number;
                            sale.customer = customer;
                            sale.listPrice = in.listPrice;
                            sale.firstDiscountOrMarkup = in.discount1;
                            sale.secondDiscount = in.discount2;
                            sale.thirdDiscount = in.discount3;
                            sale.finalPrice = in.netPrice;
                            sale.purchasePrice = result.przzorig;
                            sale.discountRow = RicarScon;
                            sale.quantity = in.quantity;
                            // the document: its date, number, payment, currency and rate, from
                            // the header; a job or a quote names no document kind
                            sale.date = lastSaleDateOf(confirmField(header, QStringLiteral("DATA")).toString());
                            sale.documentNumber = confirmField(header, QStringLiteral("NUMERO"));
                            sale.paymentCode = confirmField(header, QStringLiteral("CODICE_PAG"));
                            sale.currency = confirmField(header, QStringLiteral("VALUTA")).toString();
                            // A Null rate leaves the exchange at its initial value instead of
                            // forcing it to 0.
                            if (const QVariant rate = confirmField(header, QStringLiteral("CAMBIO")); !rate.isNull())
                                sale.exchange = rate.toDouble();
                            sale.alternativeCode = vrf3->text();
                            sale.user = GSession().Utente.trimmed();
                            // A failure here throws, so the stock and the job line already written
                            // are rolled back too.
                            if (ElabUltPVend(*connection, 2, sale) != 0)
                                throw std::runtime_error("the last sale price was not recorded");
                        }
                    }
                    vrf2->setText(result.vrf2);
                    // Says the work is complete, not yet committed: the commit is the lock's
                    // release in the tail, which sets this back to false if it fails.
                    posted = true;
                } else if (const auto tell = notices.takeFailure()) {
                    // The rollback comes before the notice, so the article is not kept locked
                    // while a message waits for an answer. A failure without a notice leaves
                    // lockFlag set and is rolled back in the tail.
                    if (connection->inTransaction())
                        connection->RollbackTrans();
                    lockFlag = 0;
                    tell();
                }
            }
        }
    } catch (const std::exception &e) {
        // The error is only kept here and shown after the rollback, for the same reason.
        posted = false;
        pending = PendingError::from(e);
    }
    // the lock goes with the commit of what was posted, or with the rollback of a failure;
    // a commit that keeps failing is given up after three tries and rolled back
    if (lockFlag != 0 && connection) {
        // When posted is false the loop makes no attempt and the code goes straight to the
        // rollback. Two failed tries and a good third one still count as posted.
        bool released = false;
        for (int attempt = 0; attempt < 3 && posted && !released; ++attempt)
            released = SBlockRdAdoXX(0, nullptr, lock, QString(), lockFlag) == 0;
        if (!released) {
            posted = false;
            try {
                if (connection->inTransaction())
                    connection->RollbackTrans();
            } catch (const std::exception &) {
                // the transaction went with the connection
            }
            lockFlag = 0;
        }
    }
    if (QProgressBar *bar = mainWindowLink() ? mainWindowLink()->progressBar() : nullptr)
        bar->setValue(0);
    // Called only now because posted is final once the commit or rollback is done.
    keepHeaderWeights(posted, pending);
    if (pending.isSet())
        MsgErrore(pending, QStringLiteral("Sect. Cmd1_Click() - ") + step);
    Cmd1->setVisible(true);
    if (!posted)
        return;
    // the job window reads its lines again, the new line among them
    if (QWidget *caller = callerWindow()) {
        // Looked up again, as the recordset used for posting was local to the try. The line is
        // already committed, so a failed reread is reported and the rest still runs.
        const db::RecordsetPtr lines = namedDataControlRecordset(caller, QStringLiteral("DatMovv"));
        try {
            if (lines && lines->State() == db::adStateOpen)
                lines->Requery();
        } catch (const std::exception &e) {
            MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click()"));
        }
    }
    // the article's note, or the bill's text, as note lines of the job
    if (QWidget *caller = callerWindow(); caller && (toolById(13).Checked() || toolById(15).Checked())) {
        // The notes are added after the commit, outside the posting's transaction, so NoteDist
        // reporting a failure does not take the posted line back.
        CallerRows rows;
        rows.DatMov = namedDataControlRecordset(caller, QStringLiteral("DatMov"));
        rows.DatMovv = namedDataControlRecordset(caller, QStringLiteral("DatMovv"));
        if (rows.DatMov && rows.DatMovv && NoteDist(rows, false, code) == 0)
            rows.DatMovv->Requery();
    }
    // Disabled so that the same pick cannot be posted twice when MagOpen keeps the picker open for
    // the next search.
    Cmd1->setEnabled(false);
    if (!GOptions().MagOpen)
        Unload();
    else
        FocusSeekBox();
}
