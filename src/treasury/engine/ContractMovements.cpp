#include "treasury/engine/ContractMovements.h"

#include "accounting/engine/terms/DueDates.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/MonthSteps.h"
#include "core/RowsInsert.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

#include <QSet>

namespace
{

bool validPeriod(int periods)
{
    return periods == 1 || periods == 2 || periods == 4 || periods == 6 || periods == 12;
}

// The contract's number in three characters: leading zeros below 1000, else its first three.
QString threeCharacters(int number)
{
    return QString::number(number).rightJustified(3, u'0').left(3);
}

QString contractName(db::Recordset &contract)
{
    QString name = QStringLiteral("N°") + threeCharacters(contract.value(QStringLiteral("NUMERO")).toInt());
    const QString description = contract.value(QStringLiteral("DESCRIZION")).toString().trimmed();
    if (!description.isEmpty())
        name += u' ' + description;
    return name;
}

const QString contractColumns = QStringLiteral(
    "NUMERO, DATA, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, COSTI, CALCTAS, CALCVAL, CODICE_CF, NOMIN_CF, DESCRIZION, "
    "DAREAVERE, ENTRATA, USCITA, CAMBIO, VALUTA, NUMDEC, PERIODO, RUN, FINEMESE");

// The columns copied from the contract into each of its movements.
const QStringList copiedColumns = {
    QStringLiteral("BANCA"),     QStringLiteral("CC"),       QStringLiteral("NUMCAUS"),    QStringLiteral("CAUSALE"),
    QStringLiteral("CLASSIF"),   QStringLiteral("COSTI"),    QStringLiteral("CALCTAS"),    QStringLiteral("CALCVAL"),
    QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"), QStringLiteral("DESCRIZION"), QStringLiteral("DAREAVERE"),
    QStringLiteral("ENTRATA"),   QStringLiteral("USCITA"),   QStringLiteral("CAMBIO"),     QStringLiteral("VALUTA"),
    QStringLiteral("NUMDEC")};

// A contract movement as a key: its note (which names the contract, its date and the
// period) and its value date.
QString movementKey(const QVariant &note, const QVariant &due)
{
    return note.toString() + u'\x1f' + due.toString();
}

// The contract movements already in the year (hand-written movements, neither posted nor
// forecast, whose note has a contract's form), read once before the run: what an earlier run
// that was cut off between writing them and closing its contract left behind.
QSet<QString> contractMovementsWritten(db::Connection &contracts, const QString &movementsTable)
{
    const db::QueryResult r =
        contracts.session()->execute(QStringLiteral("SELECT NOTE, DATAV FROM ") + movementsTable +
                                         QStringLiteral(" WHERE NOTE LIKE ? AND (NUMREG IS NULL OR NUMREG = 0) AND "
                                                        "(IMPFLUS IS NULL OR IMPFLUS = 0)"),
                                     {QStringLiteral("N°%")});
    QSet<QString> keys;
    const int width = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i)
        keys.insert(movementKey(r.cells[i * width], r.cells[i * width + 1]));
    return keys;
}

// The columns of a contract movement: its dates and note, then those copied from the contract.
const QStringList &movementColumns()
{
    static const QStringList columns =
        QStringList{QStringLiteral("DATA"), QStringLiteral("DATAV"), QStringLiteral("NOTE")} + copiedColumns;
    return columns;
}

// Writes the movements of the locked contract on `contracts`, inside the transaction that
// holds the contract's lock (the movements' table reached by its catalogue name), so that its
// movements and its RUN = 0 are kept or undone together: one append of all of them. A
// movement in `written` (left by an interrupted earlier run) is not written again. The
// movements written.
int writeMovements(db::Connection &contracts, const QString &movementsTable, db::Recordset &contract,
                   const QList<QDate> &dates, const QSet<QString> &written)
{
    const int number = contract.value(QStringLiteral("NUMERO")).toInt();
    const QString date = contract.value(QStringLiteral("DATA")).toString();
    // what the movements copy from the contract, read once
    QVariantList copied;
    copied.reserve(copiedColumns.size());
    for (const QString &column : copiedColumns)
        copied << contract.value(column);
    QList<QVariantList> rows;
    rows.reserve(dates.size());
    int n = 0;
    for (const QDate &d : dates) {
        const QString note = contractNote(number, date, ++n);
        const QString due = dueDateStoredText(d);
        if (written.contains(movementKey(note, due)))
            continue;
        rows.append(QVariantList{GSession().DataLavoro, due, note} + copied);
    }
    insertRows(contracts, movementsTable, movementColumns(), rows);
    return int(rows.size());
}

bool lockConflict(const std::exception &e)
{
    const auto *db = dynamic_cast<const db::DbException *>(&e);
    return db && db->error().nativeError == db::nativeLockConflict;
}

} // namespace

QList<QDate> contractDates(const QDate &first, int periods, bool endOfMonth)
{
    if (!validPeriod(periods))
        return {};
    // each step starts from the previous date, so a clamped day stays clamped
    return monthSteps(first, periods, 12 / periods, endOfMonth);
}

QString contractNote(int number, const QString &storedDate, int n)
{
    QString digits = storedDate.trimmed();
    if (digits.size() % 2 == 1)
        digits.prepend(u'0');
    const QString shown = digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4);
    return QStringLiteral("N°") + threeCharacters(number) + u'/' + shown + QStringLiteral("  (") + QString::number(n) +
           u')';
}

ContractRunResult generateContractMovements()
{
    ContractRunResult result;
    const QString contabFile = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    db::Connection contab;
    contab.Open(contabFile);
    const QString movementsTable = catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")) +
                                   QStringLiteral(".dbo.tbTesor") + GSession().AnnoTab;
    const vb::Locale locale = vb::Locale::forIso(GLocale().Iso);

    db::RecordsetPtr active = contab.OpenRecordset(QStringLiteral("SELECT NUMERO FROM tbTCont WHERE RUN = 1 ORDER BY "
                                                                  "NUMERO"));
    QList<QVariant> numbers;
    for (; active->RecordCount() > 0 && !active->Eof(); active->MoveNext())
        numbers << active->value(QStringLiteral("NUMERO"));
    active->Close();
    const QSet<QString> written =
        numbers.isEmpty() ? QSet<QString>() : contractMovementsWritten(contab, movementsTable);

    for (const QVariant &number : std::as_const(numbers)) {
        db::Recordset contract;
        try {
            contab.BeginEngineTrans();
            contract.Open(QStringLiteral("SELECT ") + contractColumns +
                              QStringLiteral(" FROM tbTCont WHERE NUMERO = ?"),
                          contab, db::adOpenKeyset, db::adLockPessimistic, {number});
        } catch (const std::exception &e) {
            if (contab.inTransaction())
                contab.RollbackTrans();
            if (!lockConflict(e))
                throw;
            result.locked << QStringLiteral("N°") + threeCharacters(number.toInt());
            continue;
        }
        try {
            if (contract.RecordCount() == 0 || contract.value(QStringLiteral("RUN")).toInt() != 1) {
                // generated or removed meanwhile by another user
                contab.CommitTrans();
                continue;
            }
            contract.MoveFirst();
            const int periods = contract.value(QStringLiteral("PERIODO")).toInt();
            if (!validPeriod(periods)) {
                result.badPeriod << contractName(contract);
                contab.CommitTrans();
                continue;
            }
            const std::optional<QDate> first =
                vb::dateFromStoredText(contract.value(QStringLiteral("DATA")).toString(), locale);
            if (!first)
                throw db::DbException(
                    db::adErrGeneralFailure,
                    QStringLiteral("Invalid date '%1'").arg(contract.value(QStringLiteral("DATA")).toString()));
            const bool endOfMonth = contract.value(QStringLiteral("FINEMESE")).toInt() != 0;
            result.movements +=
                writeMovements(contab, movementsTable, contract, contractDates(*first, periods, endOfMonth), written);
            contract[QStringLiteral("RUN")].setValue(0);
            contract.Update();
            contab.CommitTrans();
            ++result.generated;
        } catch (const std::exception &e) {
            if (contab.inTransaction())
                contab.RollbackTrans();
            result.failed << contractName(contract);
            if (result.failure.isEmpty())
                result.failure = PendingError::from(e).Description;
        }
    }
    contab.Close();
    return result;
}

QString contractRunMessage(const ContractRunResult &result)
{
    QString text = DizionMsg(43);
    auto list = [&text](const QString &heading, const QStringList &names) {
        if (names.isEmpty())
            return;
        text += QStringLiteral("\n\n") + heading;
        for (const QString &name : names)
            text += QStringLiteral("\n") + name;
    };
    list(DizionMsg(10000), result.locked);
    list(DizionMsg(10001), result.badPeriod);
    list(DizionMsg(10002), result.failed);
    if (!result.failure.isEmpty())
        text += QStringLiteral("\n") + result.failure;
    return text;
}
