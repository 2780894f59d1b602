/*
 * Carries a document header's instalment amounts and dates into the rows already stored for it.
 * CalcDocScPr turns the caller code into a table, a side, a row letter and a causal, builds one
 * query for the schedule and one for the open items, and runs writeBackPass on each inside a
 * single transaction. The pass walks the rows and decides which are rewritten, while the callback
 * it is given sets the fields through the correction functions of PaymentTerms.
 */
#include "accounting/engine/terms/InstalmentWriteBack.h"

#include "accounting/engine/terms/PaymentTerms.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "platform/db/Connection.h"

namespace
{

QVariant writeBackField(const db::RecordsetPtr &rs, const QString &name)
{
    // A missing header or column reads as Null, so a header without SCADTOTn ends the pass just as
    // an empty amount does.
    return rs && rs->fields().indexOf(name) >= 0 ? rs->value(name) : QVariant();
}

// Rewrites the rows of one pass, in instalment order; returns how many.
int writeBackPass(db::Connection &connection, const QString &statement, const QVariantList &params,
                  const db::RecordsetPtr &header,
                  const std::function<void(const db::RecordsetPtr &, double, const QString &)> &correct)
{
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(statement, connection, db::adOpenKeyset, db::adLockPessimistic, params);
    int written = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        const int n = rows->value(QStringLiteral("NUMRATA")).toInt();
        if (n < 1 || n > 5)
            continue;
        const QVariant amount = writeBackField(header, QStringLiteral("SCADTOT%1").arg(n));
        // This stop relies on the queries' ORDER BY NUMRATA: with amounts 100, 100, 0, 50, rows 1
        // and 2 are rewritten and rows 3 and 4 keep their values.
        if (amount.isNull() || amount.toDouble() == 0)
            break;
        // An empty date text is passed on as it is; the correction functions then keep the row's
        // own due date.
        correct(rows, amount.toDouble(),
                writeBackField(header, QStringLiteral("SCADDAT%1").arg(n)).toString().trimmed());
        // The callback only sets fields; the row is written here.
        rows->Update();
        ++written;
    }
    rows->Close();
    return written;
}

} // namespace

int CalcDocScPr(int callerCode, const db::RecordsetPtr &header)
{
    const bool purchase = callerCode == 11;
    const QString table = purchase ? QStringLiteral("tbSospA") : QStringLiteral("tbSosp");
    // Side 1 puts the open item's amount in AVERE, 0 in DARE.
    const double side = purchase ? 1 : 0;
    const bool selfInvoice = callerCode == 38 && GOptions().AutoFattCod > 0 && !GOptions().AutoFatt;
    QString kind;
    int causal = 0;
    switch (callerCode) {
    case 10:
        kind = QStringLiteral("V");
        causal = 1;
        break;
    case 11:
        causal = 2;
        break;
    case 14:
        kind = QStringLiteral("N");
        causal = 7;
        break;
    case 33:
        kind = QStringLiteral("R");
        causal = 33;
        break;
    case 38:
        if (selfInvoice) {
            kind = QStringLiteral("X");
            causal = GOptions().AutoFattCod;
        }
        break;
    default:
        break;
    }
    const QVariant number = writeBackField(header, QStringLiteral("NUMERO"));
    const QVariant date = writeBackField(header, QStringLiteral("DATA"));
    const QString suffix = writeBackField(header, QStringLiteral("NUMEROBIS")).toString().trimmed();

    QString anni = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr none;
    // A catalogue that cannot be opened returns the same 0 as a document without matching rows.
    if (ApriDBAdo(nullptr, nullptr, anni, QString(), connection, none) != 0 || !connection)
        return 0;

    QString schedule = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO = ?");
    QVariantList scheduleParams{number};
    QString items = QStringLiteral("SELECT * FROM tbPartite WHERE NUMDOC = ?");
    QVariantList itemParams{number};
    if (!suffix.isEmpty()) {
        schedule += QStringLiteral(" AND NUMEROBIS = ?");
        scheduleParams << suffix;
        items += QStringLiteral(" AND NUMEROBIS = ?");
        itemParams << suffix;
    }
    schedule += QStringLiteral(" AND DATA = ?");
    scheduleParams << date;
    items += QStringLiteral(" AND DATADOC = ?");
    itemParams << date;
    // The letter here and the causal below keep document kinds apart, so that a credit note does
    // not rewrite the rows of an invoice with the same number and date.
    if (!kind.isEmpty()) {
        schedule += QStringLiteral(" AND CNT = ?");
        scheduleParams << kind;
    }
    if (causal > 0) {
        items += QStringLiteral(" AND NUMCAUS = ?");
        itemParams << causal;
    }
    schedule += QStringLiteral(" ORDER BY NUMRATA");
    items += QStringLiteral(" ORDER BY NUMRATA");

    // both passes or nothing: the rows are held as they are read, and a held row undoes them all
    connection->BeginTrans();
    try {
        int written = writeBackPass(*connection, schedule, scheduleParams, header,
                                    [](const db::RecordsetPtr &row, double amount, const QString &due) {
                                        correctScheduleInstalment(row, amount, due);
                                    });
        // The result adds both passes: three instalments found in both tables count as 6.
        written += writeBackPass(*connection, items, itemParams, header,
                                 [side](const db::RecordsetPtr &row, double amount, const QString &due) {
                                     correctOpenItemInstalment(row, side, amount, due);
                                 });
        connection->CommitTrans();
        return written;
    } catch (...) {
        // Rolling back when no transaction is open any more could raise a second error and hide
        // the one being rethrown.
        if (connection->inTransaction())
            connection->RollbackTrans();
        throw;
    }
}
