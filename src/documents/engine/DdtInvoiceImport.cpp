/*
 * Brings one DDT into an invoice: its data into the header, its rows or just a reference row with
 * the totals into the invoice rows, and the invoiced mark onto the DDT. importDdtIntoInvoice finds
 * both records, lets confirmedBeforeWriting ask and refuse, and then has writeImport do the writes
 * in a fixed order, with the mark last. The writes run in one of two ways. With a connection of
 * its own, the import begins, commits or rolls back a transaction. With a header the caller holds,
 * it works in the caller's transaction and undoes a failure by hand, leaving the commit to the
 * caller.
 */
#include "documents/engine/DdtInvoiceImport.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"

#include <QStringList>
#include <memory>

namespace
{

// The DDT has been invoiced already: it is not imported again.
constexpr int msgAlreadyInvoiced = 9830;

const QString dateMask = QStringLiteral("0#-##-##");

// Every kind but GoodsReceived counts as a sale, SaleRF included.
bool isSale(DdtKind kind)
{
    return kind != DdtKind::GoodsReceived;
}

QString bisOf(db::Recordset &ddt)
{
    return trimmedOf(ddt, QStringLiteral("NUMEROBIS"));
}

// Adds `source` to the header's `field` when the DDT's value is not Null.
void addWhenPresent(db::Recordset &invoice, db::Recordset &ddt, const QString &field)
{
    // A Null in the DDT leaves the header's value untouched instead of turning a Null there into
    // 0.
    if (!ddt[field].isNull())
        invoice[field].setValue(numberOf(invoice, field) + numberOf(ddt, field));
}

// Values go over as they are: a Null in the source replaces what the target held.
void copyFields(db::Recordset &to, db::Recordset &from, const QStringList &fields)
{
    for (const QString &f : fields)
        to[f].setValue(from[f].Value());
}

// The header fields the import writes (AggiornaPesoTara writes the last three).
const QStringList importedHeaderFields = {
    QStringLiteral("FATTRIEP"),   QStringLiteral("VALUTA"),    QStringLiteral("NUMDEC"),     QStringLiteral("CAMBIO"),
    QStringLiteral("CODICE_PAG"), QStringLiteral("TIPO"),      QStringLiteral("INCASSO"),    QStringLiteral("COLLPES1"),
    QStringLiteral("COLLPES"),    QStringLiteral("CODICE_AG"), QStringLiteral("CODICE_AG1"), QStringLiteral("BOLLI"),
    QStringLiteral("VARIE"),      QStringLiteral("SPEDIZ"),    QStringLiteral("IMBALLO"),    QStringLiteral("RIFERIM"),
    QStringLiteral("MEZZOTRASP"), QStringLiteral("AUTISTA"),   QStringLiteral("TEMPICONS"),  QStringLiteral("MRN"),
    QStringLiteral("NUMCOLLI"),   QStringLiteral("PESO"),      QStringLiteral("TARA")};

// The invoice header takes the DDT's data (steps of the header, in their order).
void takeHeader(const DdtImport &in, db::Recordset &invoice, db::Recordset &ddt)
{
    // Each header field written in this function must also stand in importedHeaderFields, or
    // writeIntoHeldHeader could not put it back after a failure.
    invoice[QStringLiteral("FATTRIEP")].setValue(1);
    copyFields(invoice, ddt,
               {QStringLiteral("VALUTA"), QStringLiteral("NUMDEC"), QStringLiteral("CAMBIO"),
                QStringLiteral("CODICE_PAG"), QStringLiteral("TIPO"), QStringLiteral("INCASSO"),
                QStringLiteral("COLLPES1")});
    // Amounts of this kind add up over the DDTs of one invoice, whereas the fields copied above
    // hold the values of the last DDT imported.
    invoice[QStringLiteral("COLLPES")].setValue(numberOf(invoice, QStringLiteral("COLLPES")) +
                                                numberOf(ddt, QStringLiteral("COLLPES")));
    if (isSale(in.kind))
        copyFields(invoice, ddt, {QStringLiteral("CODICE_AG"), QStringLiteral("CODICE_AG1")});
    for (const QString &field : {QStringLiteral("BOLLI"), QStringLiteral("INCASSO")})
        if (!ddt[field].isNull())
            invoice[field].setValue(ddt[field].Value());
    for (const QString &field : {QStringLiteral("VARIE"), QStringLiteral("SPEDIZ"), QStringLiteral("IMBALLO")})
        addWhenPresent(invoice, ddt, field);
    // The texts are joined without a separator and cut to 40 characters: 30 in the header and 15
    // in the DDT keep the first 10 of the DDT's.
    if (!ddt[QStringLiteral("RIFERIM")].isNull())
        invoice[QStringLiteral("RIFERIM")].setValue(
            (trimmedOf(invoice, QStringLiteral("RIFERIM")) + trimmedOf(ddt, QStringLiteral("RIFERIM"))).left(40));
    copyFields(invoice, ddt, {QStringLiteral("MEZZOTRASP"), QStringLiteral("AUTISTA"), QStringLiteral("TEMPICONS")});
    if (in.kind == DdtKind::Sale || in.kind == DdtKind::GoodsReceived)
        copyFields(invoice, ddt, {QStringLiteral("MRN")});
    double copyHeader = -3;
    AggiornaPesoTara(QStringLiteral("+"), invoice, ddt, copyHeader);
}

// Appends an empty row of the invoice (the separator row, the reference row).
void appendEmptyRow(db::Recordset &rows, const QVariant &documentNumber)
{
    // The new row is left pending: the caller fills in the rest and must call Update.
    rows.AddNew();
    rows[QStringLiteral("NUMERO_DOC")].setValue(documentNumber);
    rows[QStringLiteral("UNITA_MIS1")].setValue(QString());
}

// Copies one DDT row into a new invoice row.
void copyRow(const DdtImport &in, db::Recordset &rows, db::Recordset &ddtRow, db::Recordset &ddt,
             const QVariant &documentNumber)
{
    // The row takes the invoice's NUMERO_DOC, not the DDT's, and this is what makes it an invoice
    // row.
    rows.AddNew();
    rows[QStringLiteral("NUMERO_DOC")].setValue(documentNumber);
    copyFields(rows, ddtRow,
               {QStringLiteral("CODICE"), QStringLiteral("CODICE1"), QStringLiteral("DESCRIZION"),
                QStringLiteral("UNITA_MIS1"), QStringLiteral("UNITA_MIS2"), QStringLiteral("QUANTITA"),
                QStringLiteral("PREZZ_ACQU"), QStringLiteral("VALUTA"), QStringLiteral("SCON_RICAR"),
                QStringLiteral("SCONTO1"), QStringLiteral("SCONTO2")});
    ElabFatMlt(rows, ddtRow, QStringLiteral("FATMLT1"), QStringLiteral("FATMLT2"), QStringLiteral("FATMLT3"));
    copyFields(rows, ddtRow,
               {QStringLiteral("PREZZ_VEND"), QStringLiteral("PREZZ_IVATO"), QStringLiteral("PREZZ_SCONT"),
                QStringLiteral("PREZZ_SCRC"), QStringLiteral("PREZZ_ORIG"), QStringLiteral("ALIQCOD"),
                QStringLiteral("CODICE_IVA"), QStringLiteral("PERC_IND"), QStringLiteral("NOTE"),
                QStringLiteral("CODICE_CF"), QStringLiteral("ESCL"), QStringLiteral("OMAG"), QStringLiteral("NUMERO"),
                QStringLiteral("VAR"), QStringLiteral("VAR1")});
    ElabVarVx(rows, ddtRow);
    copyFields(rows, ddtRow,
               {QStringLiteral("PCPART"), QStringLiteral("CODICE_CAT"), QStringLiteral("NOPROV"),
                QStringLiteral("NOMENCL"), QStringLiteral("LISTT"), QStringLiteral("TIPP"), QStringLiteral("COLLPES"),
                QStringLiteral("RIFOCF")});
    // NUMERO is read from the new row, so this must stay after the copy that fills it.
    if (isSale(in.kind) && numberOf(rows, QStringLiteral("NUMERO")) > 0)
        copyFields(rows, ddtRow,
                   {QStringLiteral("QUANTITACONAI"), QStringLiteral("CONTRIBCONAI"), QStringLiteral("PREZZ_CONAI"),
                    QStringLiteral("PESONETTO")});
    if (isSale(in.kind))
        copyFields(rows, ddtRow,
                   {QStringLiteral("NOTE10"), QStringLiteral("NOTE11"), QStringLiteral("NOTE20"),
                    QStringLiteral("NOTE21"), QStringLiteral("DATA"), QStringLiteral("SAL")});
    copyFields(rows, ddtRow, {QStringLiteral("CODDS"), QStringLiteral("CODDSSP"), QStringLiteral("CODDSVR")});
    // Comes after the VAT fields are copied: ElabDDTRif puts in the DDT header's VAT where the row
    // has no ALIQCOD above 0, and a copy made later would overwrite it.
    if (isSale(in.kind))
        ElabDDTRif(ddt, rows);
    rows.Update();
}

// The questions and refusals that come before anything is written. False: stop.
bool confirmedBeforeWriting(const DdtImport &in, db::Recordset &invoice, db::Recordset &ddt, bool &paymentChanged)
{
    // The question appears just for goods received without a supplier invoice number in FATTFORN;
    // answering No ends the import.
    if (in.kind == DdtKind::GoodsReceived && trimmedOf(ddt, QStringLiteral("FATTFORN")).isEmpty() &&
        ui::MsgBox(DizionMsg(349), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
        return false;
    // both dates as the installation stores them (month first on a US installation)
    const auto invoiceDate = dateOfStoredText(trimmedOf(invoice, QStringLiteral("DATA")));
    const auto ddtDate = dateOfStoredText(trimmedOf(ddt, QStringLiteral("DATA")));
    // Equal dates pass. If either date cannot be read, the comparison is skipped and the import
    // goes on.
    if (invoiceDate && ddtDate && *invoiceDate < *ddtDate) {
        ui::MsgBox(DizionMsg(350), ui::vbInformation);
        return false;
    }
    // An invoice without a payment code takes the DDT's without a question. A different code needs
    // a Yes, and takeHeader then replaces it; paymentChanged tells the caller.
    const double invoicePayment = numberOf(invoice, QStringLiteral("CODICE_PAG"));
    if (invoicePayment > 0 && invoicePayment != numberOf(ddt, QStringLiteral("CODICE_PAG"))) {
        if (ui::MsgBox(DizionMsg(351), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
            return false;
        paymentChanged = true;
    }
    // This early test spares the user a failed import; the UPDATE at the end of writeImport
    // repeats it, as another workstation may mark the DDT in between.
    if (numberOf(ddt, QStringLiteral("RUNDOC")) != 0) {
        ui::MsgBox(DizionMsg(msgAlreadyInvoiced), ui::vbInformation);
        return false;
    }
    return true;
}

// The writes of the import, inside the connection's transaction. `held`: the caller holds
// the header already (its detail tab); otherwise the import holds it.
void writeImport(const DdtImport &in, db::Connection &connection, const QString &bolle, db::Recordset &invoice,
                 db::Recordset &ddt, bool held)
{
    // the invoice header is held for the whole import
    if (!held)
        invoice.LockCurrent();
    // The header goes first because later steps read it: NUMDEC, used to round the totals, is by
    // then the DDT's.
    takeHeader(in, invoice, ddt);
    invoice.Update();

    const QVariant documentNumber = invoice[QStringLiteral("NUMERO_DOC")].Value();
    const auto rowsRecordset = std::make_shared<db::Recordset>();
    db::Recordset &rows = *rowsRecordset;
    rows.Open(QStringLiteral("SELECT * FROM ") + in.invoiceRowsTable +
                  QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
              connection, db::adOpenKeyset, db::adLockOptimistic, {documentNumber});
    // The separator row sets this DDT apart from earlier rows, so an invoice without rows starts
    // directly with the reference row.
    if (rows.RecordCount() > 0) {
        appendEmptyRow(rows, documentNumber);
        if (isSale(in.kind))
            ElabDDTRif(ddt, rows);
        rows.Update();
    }

    // Goods received are named by the supplier's invoice number, or by the DDT's own number when
    // FATTFORN is Null.
    QString reference = trimmedOf(ddt, QStringLiteral("NUMERO"));
    if (in.kind == DdtKind::GoodsReceived && !ddt[QStringLiteral("FATTFORN")].isNull())
        reference = trimmedOf(ddt, QStringLiteral("FATTFORN"));
    appendEmptyRow(rows, documentNumber);
    rows[QStringLiteral("DESCRIZION")].setValue(DizionMsg(1332).mid(1) + reference + bisOf(ddt) + u' ' +
                                                DizionMsg(942) + u' ' +
                                                vb::Format(trimmedOf(ddt, QStringLiteral("DATA")), dateMask));
    if (isSale(in.kind))
        ElabDDTRif(ddt, rows);
    rows.Update();
    // The rows appended below move the current row, so the place of the reference row is kept for
    // writing the totals into it.
    const QVariant referenceRow = rows.Bookmark();

    // DDT rows with NOFATT set are neither copied nor counted in the totals.
    const std::shared_ptr<db::Recordset> ddtRows =
        connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + bolle + in.ddtRowsTable +
                                     QStringLiteral(" WHERE NUMERO_DOC = ? AND NOFATT = 0 ORDER BY SQZ"),
                                 {ddt[QStringLiteral("NUMERO_DOC")].Value()});
    double total = 0;
    double vatTotal = 0;
    if (ddtRows->RecordCount() > 0)
        ddtRows->MoveFirst();
    for (; ddtRows->RecordCount() > 0 && !ddtRows->Eof(); ddtRows->MoveNext()) {
        if (!in.onlyReference)
            copyRow(in, rows, *ddtRows, ddt, documentNumber);
        // Rows with ESCL set are copied like the others but stay out of the totals.
        if (numberOf(*ddtRows, QStringLiteral("ESCL")) == 0) {
            const double amount = numberOf(*ddtRows, QStringLiteral("PREZZ_VEND"));
            total += amount;
            // CODICE_IVA serves as the percentage. Rows of 200 at 22 and 100 at 10 give a total of
            // 300 and VAT of 44 + 10 = 54, so the reference row shows 300 net and 354 with VAT.
            vatTotal += amount * numberOf(*ddtRows, QStringLiteral("CODICE_IVA")) / 100;
        }
    }

    if (in.onlyReference) {
        // the totals in the invoice currency's decimals (NUMDEC; none: the company's)
        const QVariant decimals = invoice[QStringLiteral("NUMDEC")].Value();
        // Rounding is done once, on the sum, so the rows' rounding differences do not pile up.
        const QVariant net = ArrotDec(QVariant(total), decimals);
        rows.setBookmark(referenceRow);
        // With quantity 1 the unit price and the row amount are the same figure.
        rows[QStringLiteral("QUANTITA")].setValue(1);
        for (const QString &field :
             {QStringLiteral("PREZZ_ACQU"), QStringLiteral("PREZZ_SCONT"), QStringLiteral("PREZZ_VEND")})
            rows[field].setValue(net);
        rows[QStringLiteral("PREZZ_IVATO")].setValue(ArrotDec(QVariant(total + vatTotal), decimals));
        // The single row takes the invoice header's VAT code and rates, replacing those ElabDDTRif
        // may have set from the DDT. The header's own VAT fields are not touched by takeHeader.
        rows[QStringLiteral("ALIQCOD")].setValue(invoice[QStringLiteral("ALIQCOD")].Value());
        rows[QStringLiteral("CODICE_IVA")].setValue(invoice[QStringLiteral("PERC_IVA")].Value());
        rows[QStringLiteral("PERC_IND")].setValue(invoice[QStringLiteral("PERC_IND")].Value());
        rows.Update();
    }

    // the DDT is marked invoiced only while it is still open: a second import of the same
    // DDT, from this or another workstation, finds it marked and writes nothing
    const QString note =
        invoicedNote(trimmedOf(ddt, QStringLiteral("NOTE")), DizionMsg(in.kind == DdtKind::SaleRF ? 1329 : 1283),
                     trimmedOf(invoice, QStringLiteral("NUMERO")));
    // This must stay the last write: the undo in writeIntoHeldHeader covers the invoice's rows and
    // header, not the DDT.
    const long long marked =
        connection.Execute(QStringLiteral("UPDATE ") + bolle + in.ddtHeaderTable +
                               QStringLiteral(" SET RUNDOC = 1, NOTE = ? WHERE NUMERO_DOC = ? AND RUNDOC = 0"),
                           {note, ddt[QStringLiteral("NUMERO_DOC")].Value()});
    // The exception is what makes either caller take back the header and rows already written.
    if (marked != 1)
        throw db::DbException(db::adErrRowNotFound, DizionMsg(msgAlreadyInvoiced));
}

} // namespace

// Writes the DDT's number and date into an invoice row, and its VAT where the row has none. The
// row must be in an edit or a new row, and the caller calls Update.
void ElabDDTRif(db::Recordset &ddt, db::Recordset &row)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabDDTRif()"), [&] {
        QString bis = bisOf(ddt);
        // The slash is added once: number 12 with "A" or with "/A" gives "12/A", and without a
        // suffix "12".
        if (!bis.isEmpty() && !bis.startsWith(u'/'))
            bis.prepend(u'/');
        row[QStringLiteral("DDT_NUMDOC")].setValue(trimmedOf(ddt, QStringLiteral("NUMERO")) + bis);
        row[QStringLiteral("DDT_DATA")].setValue(ddt[QStringLiteral("DATA")].Value());
        if (row[QStringLiteral("ALIQCOD")].isNull() || numberOf(row, QStringLiteral("ALIQCOD")) <= 0) {
            row[QStringLiteral("ALIQCOD")].setValue(ddt[QStringLiteral("ALIQCOD")].Value());
            row[QStringLiteral("CODICE_IVA")].setValue(ddt[QStringLiteral("PERC_IVA")].Value());
            row[QStringLiteral("PERC_IND")].setValue(ddt[QStringLiteral("PERC_IND")].Value());
        }
    });
}

QString invoicedNote(const QString &note, const QString &marker, const QString &invoiceNumber)
{
    // Each import adds marker, number and a hyphen, so the hyphen ends one entry and starts the
    // next.
    QString text = note.trimmed() + marker + invoiceNumber + u'-';
    // Over 50 characters, the text up to the first hyphen is dropped to make room for the newest
    // entry. A note of 46 starting with "AB12-", a marker of 2 and the number "345" make 52;
    // without the first 5 characters, 47 remain. The final cut holds the limit if one removal is
    // not enough.
    if (text.size() > 50)
        text = text.mid(text.indexOf(u'-') + 1);
    return text.left(50);
}

namespace
{

// The import inside the transaction in which the caller holds the header: what a failure
// half-way wrote is taken back by hand (the rows appended deleted, the header's fields put
// back), so that the caller's own pending edits and its lock stay as they were.
void writeIntoHeldHeader(const DdtImport &in, db::Connection &connection, const QString &bolle, db::Recordset &invoice,
                         db::Recordset &ddt)
{
    // The values are kept in the order of importedHeaderFields, and the undo pairs them by index.
    QVariantList before;
    for (const QString &field : importedHeaderFields)
        before << invoice[field].Value();
    const QVariant documentNumber = invoice[QStringLiteral("NUMERO_DOC")].Value();
    // The highest SQZ before the import separates the invoice's old rows from those about to be
    // appended. It is read through the same connection, so it sees the rows of the caller's open
    // transaction.
    const QVariant lastRow = connection.session()
                                 ->execute(QStringLiteral("SELECT MAX(SQZ) FROM ") + in.invoiceRowsTable +
                                               QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                           {documentNumber})
                                 .cells.value(0);
    try {
        writeImport(in, connection, bolle, invoice, ddt, true);
    } catch (...) {
        // The undo has its own routine boundary, and the first exception is thrown on afterwards,
        // so the import still counts as failed.
        atRoutineBoundary(QStringLiteral("Sect. ConfermaFF()"), [&] {
            // An invoice that had no rows gives a Null maximum; 0 then stands in for it and the
            // rows with SQZ above 0 go.
            connection.Execute(QStringLiteral("DELETE FROM ") + in.invoiceRowsTable +
                                   QStringLiteral(" WHERE NUMERO_DOC = ? AND SQZ > ?"),
                               {documentNumber, lastRow.isNull() ? QVariant(0) : lastRow});
            // A pending edit is dropped first. That alone is not enough, because writeImport may
            // have updated the header already, so the old values are written back as well.
            if (invoice.EditMode() != db::adEditNone)
                invoice.CancelUpdate();
            for (qsizetype i = 0; i < importedHeaderFields.size(); ++i)
                invoice[importedHeaderFields[i]].setValue(before[i]);
            invoice.Update();
        });
        throw;
    }
}

} // namespace

DdtImportOutcome importDdtIntoInvoice(const DdtImport &in)
{
    DdtImportOutcome outcome;
    // on its detail tab the caller holds the header in a transaction of its connection: the
    // import writes through that record and connection (a connection of its own would find
    // the header held); otherwise the import opens its own and holds the header itself
    const bool held =
        in.heldHeader && in.heldHeader->ActiveConnection() && in.heldHeader->ActiveConnection()->inTransaction();
    // Both cases use one variable, but just the connection made here is opened and closed by this
    // function.
    ConnectionPtr connection = held ? in.heldHeader->ActiveConnection() : std::make_shared<db::Connection>();
    const bool ended = atRoutineBoundary(QString(), [&] {
        if (!held)
            connection->Open(connectionStringFor(in.companyFolder + QStringLiteral("FATTURE.mdf")));
        // The prefix names the BOLLE database in each statement, so one connection, and with it
        // one transaction, covers the invoice and the DDT.
        const QString bolle = catalogueOfFile(in.companyFolder + QStringLiteral("BOLLE.mdf")) + QStringLiteral(".dbo.");
        db::RecordsetPtr invoiceRecordset = in.heldHeader;
        if (!held) {
            invoiceRecordset = std::make_shared<db::Recordset>();
            invoiceRecordset->Open(QStringLiteral("SELECT * FROM ") + in.invoiceHeaderTable +
                                       QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                   *connection, db::adOpenKeyset, db::adLockOptimistic, {in.invoiceKey});
            if (invoiceRecordset->RecordCount() > 0)
                invoiceRecordset->MoveFirst();
        }
        db::Recordset &invoice = *invoiceRecordset;
        const std::shared_ptr<db::Recordset> ddt = connection->OpenRecordset(
            QStringLiteral("SELECT * FROM ") + bolle + in.ddtHeaderTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            {in.ddtKey});
        // The emptiness tests come first, so the key is read from a current row. The key
        // comparison stops a held header that stands on another invoice than the one asked for.
        if (invoice.RecordCount() == 0 || invoice.Eof() || invoice.Bof() || ddt->RecordCount() == 0 ||
            invoice[QStringLiteral("NUMERO_DOC")].Value().toLongLong() != in.invoiceKey.toLongLong())
            throw db::DbException(db::adErrNoCurrentRecord, DizionMsg(8));
        ddt->MoveFirst();
        if (!confirmedBeforeWriting(in, invoice, *ddt, outcome.paymentChanged)) {
            // A refusal leaves the boundary normally, so the outcome is kept and the caller can
            // tell it from a failure.
            outcome.status = DdtImportOutcome::Refused;
            return;
        }
        if (held) {
            // No commit follows here: the import becomes permanent when the caller commits its own
            // transaction.
            writeIntoHeldHeader(in, *connection, bolle, invoice, *ddt);
        } else {
            connection->BeginEngineTrans();
            try {
                writeImport(in, *connection, bolle, invoice, *ddt, false);
                connection->CommitTrans();
            } catch (...) {
                // The transaction may have ended already when the exception arrives, so the
                // rollback depends on the test.
                if (connection->inTransaction())
                    connection->RollbackTrans();
                throw;
            }
        }
        outcome.status = DdtImportOutcome::Imported;
    });
    // After a failure the outcome starts afresh, so a paymentChanged set before the exception is
    // not reported for an import that did not happen.
    if (!ended)
        outcome = DdtImportOutcome{};
    // A borrowed connection stays open, since the caller's transaction and lock live on it.
    if (!held)
        closeIfOpen(connection);
    return outcome;
}
