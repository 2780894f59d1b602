/*
 * Expands one confirmed sheet into stored lines, dates by operators, written through one
 * recordset. The account's classification, the dates, the operators and the texts are worked out
 * before the transaction opens, so the work inside it is filling and storing rows. The fields
 * common to both kinds of line are set first and each line's own values after them, which lets a
 * later setField replace an earlier default. An optional check function, kept at file level, is
 * called before each line.
 */
#include "jobs/engine/ProcessingLines.h"

#include "accounting/engine/terms/DueDates.h"
#include "core/GlobalLocale.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/Recordset.h"

QDate nextProcessingDate(const QDate &date, ProcessingPeriod period)
{
    switch (period) {
    case ProcessingPeriod::Day:
        return date.addDays(1);
    case ProcessingPeriod::Week:
        return date.addDays(7);
    case ProcessingPeriod::Month:
        return date.addMonths(1);
    case ProcessingPeriod::TwoMonths:
        return date.addMonths(2);
    case ProcessingPeriod::Quarter:
        return date.addMonths(3);
    case ProcessingPeriod::FourMonths:
        return date.addMonths(4);
    case ProcessingPeriod::HalfYear:
        return date.addMonths(6);
    case ProcessingPeriod::None:
        break;
    }
    return date;
}

QList<QDate> processingDates(const QDate &first, ProcessingPeriod period, int periods, bool monthEnd)
{
    QList<QDate> dates;
    if (!first.isValid())
        return dates;
    // Without a period the given number is ignored, and with one a number of 0 or less still
    // yields one date.
    const int count = period == ProcessingPeriod::None ? 1 : std::max(periods, 1);
    QDate date = first;
    // Each date is stepped from the one before, not from the first: monthly from 31 January gives
    // 28 February, then 28 March (in a common year). With monthEnd the move changes date itself,
    // so the next step starts from the month's end and the series becomes 28 February, 31 March.
    // Even a daily period then advances by months: 31 January, then 1 February moved to the 28th.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            date = nextProcessingDate(date, period);
        if (monthEnd)
            FineMese(date);
        dates << date;
    }
    return dates;
}

namespace
{

// Shared by all confirmations in the process until it is replaced.
std::function<void(int)> processingLineCheck;

// The analytic classification of the sheet's account, read before anything is written.
struct ProcessingAccount {
    bool found = false;
    QVariant kind, costKind, costClass, centre;
};

// An empty account and one missing from the chart both give found = false, and the line then takes
// no classification from the chart. The query has a recordset of its own, opened from the
// connection string and not on the lines' connection.
ProcessingAccount processingAccountOf(const QString &contab, const QString &account)
{
    ProcessingAccount a;
    if (account.trimmed().isEmpty())
        return a;
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM tbXPConti WHERE CodConto = ? "
                           "ORDER BY CODCONTO"),
            contab, db::adOpenForwardOnly, db::adLockReadOnly, {account.trimmed()});
    if (rs.Eof())
        return a;
    a.found = true;
    a.kind = rs.value(QStringLiteral("TIPOCONTO"));
    a.costKind = rs.value(QStringLiteral("TIPOCOSTO"));
    a.costClass = rs.value(QStringLiteral("SPECIFCOSTO"));
    a.centre = rs.value(QStringLiteral("CODCENTROC"));
    return a;
}

// The stored form of a line's date: six digits in the locale's order.
QString processingDateText(const QDate &date)
{
    // 5 March 2024 is stored as 050324, or as 030524 when the locale is US.
    return date.toString(GLocale().Iso == QLatin1String("US") ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
}

// "hh:mm" of a typed time (its first two and next two digits).
QString processingTimeText(const QString &typed)
{
    // Separators are dropped first, so "08:30" and "0830" both give "08:30"; the hour is expected
    // with two digits.
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit())
            digits += c;
    return digits.left(2) + u':' + digits.mid(2, 2);
}

void setField(db::Recordset &row, const char *field, const QVariant &value)
{
    row[QString::fromLatin1(field)].setValue(value);
}

// The fields that both kinds of line share.
void writeCommonFields(db::Recordset &row, const ProcessingJobHeader &header, const ProcessingSheetValues &sheet,
                       const QDate &date, const QVariant &operatorCode)
{
    // Expects a row that is current or freshly added, and leaves Update to the caller.
    setField(row, "NUMERO_DOC", header.number);
    setField(row, "CODICE1", QString());
    setField(row, "UNITA_MIS1", sheet.unit.trimmed());
    setField(row, "UNITA_MIS2", QStringLiteral("1"));
    setField(row, "VALUTA", 1);
    setField(row, "SCON_RICAR", 0);
    setField(row, "CODICE_IVA", header.vatRate.isNull() ? QVariant() : QVariant(header.vatRate.toString()));
    setField(row, "ALIQCOD", header.vatCode);
    setField(row, "PERC_IND", header.nonDeductible);
    // The operator, the two flags and the position are set only when there is something to store;
    // otherwise the field keeps what the new or reused record holds.
    if (!operatorCode.isNull())
        setField(row, "CODICE_OPER", operatorCode.toInt());
    if (sheet.excluded)
        setField(row, "ESCL", 1);
    if (sheet.notToFulfil)
        setField(row, "NOFATT", 1);
    setField(row, "DATACONS", processingDateText(date));
    if (header.job && !sheet.position.trimmed().isEmpty())
        setField(row, "POSIZIONE", sheet.position.trimmed().toInt());
}

} // namespace

void setProcessingLineCheck(std::function<void(int)> check)
{
    processingLineCheck = std::move(check);
}

QVariant writeProcessingLines(db::Connection &lines, const QString &table, const QString &contabConnectionString,
                              const ProcessingJobHeader &header, const ProcessingSheetValues &sheet,
                              const QVariant &emptyLine)
{
    // the chart first: a chart that cannot be read stops the confirmation before any line
    const ProcessingAccount account = processingAccountOf(contabConnectionString, sheet.analyticAccount);
    const QList<QDate> dates = processingDates(sheet.date, sheet.period, sheet.periods, sheet.monthEnd);
    // A single Null stands for no operator, so the inner loop still runs once per date and
    // CODICE_OPER is left alone.
    const QList<QVariant> operators = sheet.operators.isEmpty() ? QList<QVariant>{QVariant()} : sheet.operators;
    const QString description = sheet.typeAsDescription && !sheet.typeText.trimmed().isEmpty()
                                    ? sheet.typeText.trimmed()
                                    : sheet.centreDescription.trimmed();
    // A note needs both times: 08:30 and 12:00 with the default tips give "Dalle 08:30 alle
    // 12:00".
    QString note;
    if (!sheet.startTime.trimmed().isEmpty() && !sheet.endTime.trimmed().isEmpty())
        note = sheet.startTip.left(25) + u' ' + processingTimeText(sheet.startTime) + u' ' + sheet.endTip + u' ' +
               processingTimeText(sheet.endTime);

    return db::inOwnTransaction(lines, [&] {
        // This object lives on the stack and is lent to CalcTotMovRR through a shared_ptr whose
        // deleter does nothing; with the usual deleter the pointer would destroy it after the
        // first line.
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE SQZ = ?"), lines, db::adOpenKeyset,
                 db::adLockOptimistic, {emptyLine.isNull() ? QVariant(-1) : emptyLine});
        // When the blank line's key finds no row, the first line is added like the others.
        bool fillCurrent = !emptyLine.isNull() && !row.Eof();
        QVariant last;
        int written = 0;
        // The check runs before the row is touched. Only the first call can take the blank line;
        // from then on fillCurrent is false and each call adds a record.
        const auto newLine = [&] {
            if (processingLineCheck)
                processingLineCheck(++written);
            if (fillCurrent)
                fillCurrent = false;
            else
                row.AddNew();
        };
        // Three monthly dates and two operators give six processing lines, or twelve lines in all
        // when a job's centre has a note.
        for (const QDate &date : dates) {
            // each period repeats every chosen operator
            for (const QVariant &operatorCode : operators) {
                newLine();
                writeCommonFields(row, header, sheet, date, operatorCode);
                setField(row, "TIPO", QStringLiteral("L"));
                setField(row, "CODCENTRO", sheet.centre);
                setField(row, "NUMLAV", sheet.typeSlot);
                setField(row, "QTAARTLAV", sheet.articleQuantity);
                setField(row, "NUMERO", sheet.articleNumber);
                setField(row, "CODICE", sheet.articleCode.trimmed());
                setField(row, "DESCRIZION", description);
                for (const char *quantity : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
                    setField(row, quantity, sheet.quantity);
                // Replaces the 0 set by writeCommonFields, and must come before CalcTotMovRR,
                // which works out the sale prices from this row.
                if (sheet.customerDiscount > 0)
                    setField(row, "SCON_RICAR", sheet.customerDiscount);
                setField(row, "PREZZ_ACQU", sheet.unitAmount);
                setField(row, "CODICE_CF", 0);
                setField(row, "COLLPES", sheet.quantity);
                setField(row, "PCPART", sheet.counterAccount.trimmed());
                if (account.found) {
                    setField(row, "CODCONTO", sheet.analyticAccount.trimmed());
                    setField(row, "TIPOCONTO", account.kind);
                    setField(row, "TIPOCOSTO", account.costKind);
                    setField(row, "SPECIFCOSTO", account.costClass);
                    setField(row, "CODCENTROC", account.centre);
                }
                // Stands after the account's fields because both write CODCENTROC and the last one
                // wins; it also applies when no account was found.
                if (sheet.costCentre > 0)
                    setField(row, "CODCENTROC", sheet.costCentre);
                setField(row, "FI", 1);
                setField(row, "TIPP", sheet.printFlag);
                if (!note.isEmpty())
                    setField(row, "NOTE", note);
                setField(row, "CODDS", sheet.drawingCode);
                setField(row, "CODDSSP", sheet.specialCode);
                setField(row, "CODDSVR", sheet.variantCode);
                // the sale prices from the unit amount, by the header's pricing mode
                CalcTotMovRR(0, std::shared_ptr<db::Recordset>(&row, [](db::Recordset *) {}), sheet.quantity,
                             header.discountMode);
                // The row is stored before SQZ is read, as the key is not set by this code and
                // last has to name the stored line.
                row.Update();
                last = row.value(QStringLiteral("SQZ"));
                if (header.job && !sheet.centreNote.trimmed().isEmpty()) {
                    if (processingLineCheck)
                        processingLineCheck(++written);
                    // The note gets a record of its own, since newLine has already used up the
                    // blank line, and the common fields must be written again for it.
                    row.AddNew();
                    writeCommonFields(row, header, sheet, date, operatorCode);
                    setField(row, "TIPO", QStringLiteral("V"));
                    setField(row, "DESCRIZION", sheet.centreNote.trimmed().left(100));
                    for (const char *quantity : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
                        setField(row, quantity, 1);
                    setField(row, "COLLPES", 1);
                    row.Update();
                    last = row.value(QStringLiteral("SQZ"));
                }
            }
        }
        // This is the note line's key when the last processing line has one, and a Null QVariant
        // when an invalid sheet date left no dates to write.
        return last;
    });
}
