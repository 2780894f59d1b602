#include "documents/engine/DdtInvoiceImport.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"

#include <QStringList>
#include <memory>

namespace
{

// The DDT has been invoiced already: it is not imported again.
constexpr int msgAlreadyInvoiced = 9830;

const QString dateMask = QStringLiteral("0#-##-##");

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
    if (!ddt[field].isNull())
        invoice[field].setValue(numberOf(invoice, field) + numberOf(ddt, field));
}

void copyFields(db::Recordset &to, db::Recordset &from, const QStringList &fields)
{
    for (const QString &f : fields)
        to[f].setValue(from[f].Value());
}

// The invoice header takes the DDT's data (steps of the header, in their order).
void takeHeader(const DdtImport &in, db::Recordset &invoice, db::Recordset &ddt)
{
    invoice[QStringLiteral("FATTRIEP")].setValue(1);
    copyFields(invoice, ddt,
               {QStringLiteral("VALUTA"), QStringLiteral("NUMDEC"), QStringLiteral("CAMBIO"),
                QStringLiteral("CODICE_PAG"), QStringLiteral("TIPO"), QStringLiteral("INCASSO"),
                QStringLiteral("COLLPES1")});
    invoice[QStringLiteral("COLLPES")].setValue(numberOf(invoice, QStringLiteral("COLLPES")) +
                                                numberOf(ddt, QStringLiteral("COLLPES")));
    if (isSale(in.kind))
        copyFields(invoice, ddt, {QStringLiteral("CODICE_AG"), QStringLiteral("CODICE_AG1")});
    for (const QString &field : {QStringLiteral("BOLLI"), QStringLiteral("INCASSO")})
        if (!ddt[field].isNull())
            invoice[field].setValue(ddt[field].Value());
    for (const QString &field : {QStringLiteral("VARIE"), QStringLiteral("SPEDIZ"), QStringLiteral("IMBALLO")})
        addWhenPresent(invoice, ddt, field);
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
    rows.AddNew();
    rows[QStringLiteral("NUMERO_DOC")].setValue(documentNumber);
    rows[QStringLiteral("UNITA_MIS1")].setValue(QString());
}

// Copies one DDT row into a new invoice row.
void copyRow(const DdtImport &in, db::Recordset &rows, db::Recordset &ddtRow, db::Recordset &ddt,
             const QVariant &documentNumber)
{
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
    if (isSale(in.kind) && numberOf(rows, QStringLiteral("NUMERO")) > 0)
        copyFields(rows, ddtRow,
                   {QStringLiteral("QUANTITACONAI"), QStringLiteral("CONTRIBCONAI"), QStringLiteral("PREZZ_CONAI"),
                    QStringLiteral("PESONETTO")});
    if (isSale(in.kind))
        copyFields(rows, ddtRow,
                   {QStringLiteral("NOTE10"), QStringLiteral("NOTE11"), QStringLiteral("NOTE20"),
                    QStringLiteral("NOTE21"), QStringLiteral("DATA"), QStringLiteral("SAL")});
    copyFields(rows, ddtRow, {QStringLiteral("CODDS"), QStringLiteral("CODDSSP"), QStringLiteral("CODDSVR")});
    if (isSale(in.kind))
        ElabDDTRif(ddt, rows);
    rows.Update();
}

// The questions and refusals that come before anything is written. False: stop.
bool confirmedBeforeWriting(const DdtImport &in, db::Recordset &invoice, db::Recordset &ddt, bool &paymentChanged)
{
    if (in.kind == DdtKind::GoodsReceived && trimmedOf(ddt, QStringLiteral("FATTFORN")).isEmpty() &&
        ui::MsgBox(DizionMsg(349), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
        return false;
    const auto invoiceDate = vb::dateFromStoredText(trimmedOf(invoice, QStringLiteral("DATA")));
    const auto ddtDate = vb::dateFromStoredText(trimmedOf(ddt, QStringLiteral("DATA")));
    if (invoiceDate && ddtDate && *invoiceDate < *ddtDate) {
        ui::MsgBox(DizionMsg(350), ui::vbInformation);
        return false;
    }
    const double invoicePayment = numberOf(invoice, QStringLiteral("CODICE_PAG"));
    if (invoicePayment > 0 && invoicePayment != numberOf(ddt, QStringLiteral("CODICE_PAG"))) {
        if (ui::MsgBox(DizionMsg(351), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
            return false;
        paymentChanged = true;
    }
    if (numberOf(ddt, QStringLiteral("RUNDOC")) != 0) {
        ui::MsgBox(DizionMsg(msgAlreadyInvoiced), ui::vbInformation);
        return false;
    }
    return true;
}

// The writes of the import, inside the connection's transaction.
void writeImport(const DdtImport &in, db::Connection &connection, const QString &bolle, db::Recordset &invoice,
                 db::Recordset &ddt)
{
    // the invoice header is held for the whole import
    invoice.LockCurrent();
    takeHeader(in, invoice, ddt);
    invoice.Update();

    const QVariant documentNumber = invoice[QStringLiteral("NUMERO_DOC")].Value();
    const auto rowsRecordset = std::make_shared<db::Recordset>();
    db::Recordset &rows = *rowsRecordset;
    rows.Open(QStringLiteral("SELECT * FROM ") + in.invoiceRowsTable +
                  QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
              connection, db::adOpenKeyset, db::adLockOptimistic, {documentNumber});
    if (rows.RecordCount() > 0) {
        appendEmptyRow(rows, documentNumber);
        if (isSale(in.kind))
            ElabDDTRif(ddt, rows);
        rows.Update();
    }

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
    const QVariant referenceRow = rows.Bookmark();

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
        if (numberOf(*ddtRows, QStringLiteral("ESCL")) == 0) {
            const double amount = numberOf(*ddtRows, QStringLiteral("PREZZ_VEND"));
            total += amount;
            vatTotal += amount * numberOf(*ddtRows, QStringLiteral("CODICE_IVA")) / 100;
        }
    }

    if (in.onlyReference) {
        rows.setBookmark(referenceRow);
        rows[QStringLiteral("QUANTITA")].setValue(1);
        for (const QString &field :
             {QStringLiteral("PREZZ_ACQU"), QStringLiteral("PREZZ_SCONT"), QStringLiteral("PREZZ_VEND")})
            rows[field].setValue(total);
        rows[QStringLiteral("PREZZ_IVATO")].setValue(total + vatTotal);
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
    const long long marked =
        connection.Execute(QStringLiteral("UPDATE ") + bolle + in.ddtHeaderTable +
                               QStringLiteral(" SET RUNDOC = 1, NOTE = ? WHERE NUMERO_DOC = ? AND RUNDOC = 0"),
                           {note, ddt[QStringLiteral("NUMERO_DOC")].Value()});
    if (marked != 1)
        throw db::DbException(db::adErrRowNotFound, DizionMsg(msgAlreadyInvoiced));
}

} // namespace

void ElabDDTRif(db::Recordset &ddt, db::Recordset &row)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabDDTRif()"), [&] {
        QString bis = bisOf(ddt);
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
    QString text = note.trimmed() + marker + invoiceNumber + u'-';
    if (text.size() > 50)
        text = text.mid(text.indexOf(u'-') + 1);
    return text.left(50);
}

DdtImportOutcome importDdtIntoInvoice(const DdtImport &in)
{
    DdtImportOutcome outcome;
    auto connection = std::make_shared<db::Connection>();
    const bool ended = atRoutineBoundary(QString(), [&] {
        connection->Open(connectionStringFor(in.companyFolder + QStringLiteral("FATTURE.mdf")));
        const QString bolle = catalogueOfFile(in.companyFolder + QStringLiteral("BOLLE.mdf")) + QStringLiteral(".dbo.");
        const auto invoiceRecordset = std::make_shared<db::Recordset>();
        db::Recordset &invoice = *invoiceRecordset;
        invoice.Open(QStringLiteral("SELECT * FROM ") + in.invoiceHeaderTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                     *connection, db::adOpenKeyset, db::adLockOptimistic, {in.invoiceKey});
        const std::shared_ptr<db::Recordset> ddt = connection->OpenRecordset(
            QStringLiteral("SELECT * FROM ") + bolle + in.ddtHeaderTable + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            {in.ddtKey});
        if (invoice.RecordCount() == 0 || ddt->RecordCount() == 0)
            throw db::DbException(db::adErrNoCurrentRecord, DizionMsg(8));
        invoice.MoveFirst();
        ddt->MoveFirst();
        if (!confirmedBeforeWriting(in, invoice, *ddt, outcome.paymentChanged)) {
            outcome.status = DdtImportOutcome::Refused;
            return;
        }
        connection->BeginTrans();
        try {
            writeImport(in, *connection, bolle, invoice, *ddt);
            connection->CommitTrans();
        } catch (...) {
            if (connection->inTransaction())
                connection->RollbackTrans();
            throw;
        }
        outcome.status = DdtImportOutcome::Imported;
    });
    if (!ended)
        outcome = DdtImportOutcome{};
    closeIfOpen(connection);
    return outcome;
}
