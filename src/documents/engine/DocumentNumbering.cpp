/*
 * Works out the next number of a table by reading its records from the highest down, and writes
 * new documents under such a number. nextRecordNumber builds one query from the options, places
 * the cursor on the record that decides, and takes the number and the extra outputs from it.
 * RifRec00 wraps it with its own connection and in/out arguments. writeNumberedDocument goes
 * another way: it takes the highest NUMERO within a suffix and tries the write at most twice,
 * inside the caller's transaction.
 */
#include "documents/engine/DocumentNumbering.h"

#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/ConstraintErrors.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"

namespace
{

// Leading digits beyond this many would not fit the number once a digit is appended.
constexpr long numberingLargestLeading = 2147483;

// The order documents and the calls, which keep a text NUMERO beside their internal key.
bool numberingKeepsText(const QString &table, const QString &key)
{
    static const QStringList orders = {QStringLiteral("tbMovOC"), QStringLiteral("tbMovOF"), QStringLiteral("tbMovPR"),
                                       QStringLiteral("tbMovRC")};
    const bool named =
        orders.contains(table, Qt::CaseInsensitive) || table.startsWith(QLatin1String("tbChiam"), Qt::CaseInsensitive);
    // The table alone is not enough: with a key other than NUMERO_DOC or SQZ, the number comes
    // from the key itself.
    return named && (key.compare(QLatin1String("NUMERO_DOC"), Qt::CaseInsensitive) == 0 ||
                     key.compare(QLatin1String("SQZ"), Qt::CaseInsensitive) == 0);
}

QString numberingText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The number formed by the leading digits of a text (0 without any).
long numberingLeadingDigits(const QString &text, qsizetype from)
{
    // Reading stops at the first character that is not a digit, so "123/A" gives 123 and "A123"
    // read from 0 gives 0. A start beyond the end of the text also gives 0.
    long n = 0;
    for (qsizetype i = from; i < text.size() && text[i].isDigit(); ++i) {
        n = n * 10 + text[i].digitValue();
        if (n > 999999999)
            break;
    }
    return n;
}

} // namespace

RecordNumber nextRecordNumber(db::Connection &connection, const RecordNumberQuery &q)
{
    RecordNumber out;
    QString key = q.keyField;
    int start = 0;
    // "NUMERO_DOC*3" becomes key NUMERO_DOC and start 3; the star must go before the key is used
    // as a column name.
    if (const qsizetype star = key.indexOf(u'*'); star >= 0) {
        start = key.mid(star + 1).toInt();
        key = key.left(star);
    }
    const bool textNumber = numberingKeepsText(q.table, key);
    // Both searches may have to step past the first record, so they need the whole set; otherwise
    // TOP(1) is enough.
    const bool walk = q.gapSearch || q.suffixFilter;
    QStringList fields;
    if (q.packages)
        fields << QStringLiteral("COLLPES1");
    if (q.date && !q.gapSearch)
        fields << QStringLiteral("DATA");
    if (textNumber)
        fields << QStringLiteral("NUMERO") << QStringLiteral("DATA");
    if (q.suffixFilter)
        fields << QStringLiteral("NUMEROBIS");
    fields << key;
    if (!q.extraField.isEmpty())
        fields << q.extraField;
    // DATA can be asked for twice, by the date option and by the text number, and the extra field
    // may repeat another column.
    fields.removeDuplicates();
    QString order = key + QStringLiteral(" DESC");
    if (!q.extraField.isEmpty())
        order += QStringLiteral(", ") + q.extraField + QStringLiteral(" DESC");
    // DATA is text with day, month and year in that order, which would sort by day; it is
    // converted to a date so that the latest record comes first.
    if (q.table.startsWith(QLatin1String("tbMovSC"), Qt::CaseInsensitive))
        order = QStringLiteral("CONVERT(datetime, SubString(DATA, 1, 2) + '/' + SubString(DATA, 3, 2) + '/' + "
                               "SubString(DATA, 5, 4), ") +
                QString::number(GLocale().StileDataSql) + QStringLiteral(") DESC, NUMERO DESC");
    const db::RecordsetPtr rs = connection.OpenRecordset(
        (walk ? QStringLiteral("SELECT ") : QStringLiteral("SELECT TOP(1) ")) + fields.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM ") + q.table + QStringLiteral(" ORDER BY ") + order);
    if (rs->RecordCount() == 0) {
        out.number = 1;
        return out;
    }
    rs->MoveFirst();
    const auto keyOf = [&] { return long((*rs)[key].Value().toLongLong()); };
    // Reads from wherever the cursor stands, so it must be called while the chosen record is still
    // current.
    const auto fillOutputs = [&] {
        if (q.packages)
            out.packages = (*rs)[QStringLiteral("COLLPES1")].Value().toInt();
        if (!q.extraField.isEmpty())
            out.extra = numberingText((*rs)[q.extraField].Value()).trimmed();
        if (q.date && !q.gapSearch)
            out.date =
                vb::Format(numberingText((*rs)[QStringLiteral("DATA")].Value()).trimmed(), QStringLiteral("0#-##-##"));
    };

    // Walks down the descending keys, expecting each to be one less than the last. Keys 10, 9, 9,
    // 7: after 10 and 9 the expected key is 8, the second 9 is passed over, and 7 differs, so 8 is
    // returned with the outputs of record 7. Numbers missing below the lowest key are not found.
    if (q.gapSearch) {
        long expected = keyOf();
        for (; !rs->Eof(); rs->MoveNext()) {
            const long k = keyOf();
            if (k == expected + 1)
                continue; // an equal key is passed over
            if (k != expected) {
                out.number = expected;
                fillOutputs();
                return out;
            }
            --expected;
        }
        // Without a gap the walk ended past the last record; the normal numbering needs the
        // highest one again.
        rs->MoveFirst();
    }
    if (q.suffixFilter) {
        const QString bis = GOptions().NumeroBis.trimmed();
        while (!rs->Eof() && numberingText((*rs)[QStringLiteral("NUMEROBIS")].Value()).trimmed() != bis)
            rs->MoveNext();
        // When no record carries the suffix, the highest record of the whole table is used
        // instead.
        if (rs->Eof())
            rs->MoveFirst();
    }
    out.number = keyOf() + 1;
    if (textNumber) {
        const QString number = numberingText((*rs)[QStringLiteral("NUMERO")].Value());
        if (!number.trimmed().isEmpty()) {
            // Start counts from 1, the text from 0: "AB123" with start 3 gives prefix "AB" and
            // number 124. Without a start, a leading number above the limit leaves the key plus
            // one in place.
            if (start > 0) {
                out.number = numberingLeadingDigits(number, start - 1) + 1;
                out.keyPrefix = number.left(start - 1);
            } else if (const long leading = numberingLeadingDigits(number, 0); leading <= numberingLargestLeading) {
                out.number = leading + 1;
            }
            // numbering restarts with the year
            const QString date = numberingText((*rs)[QStringLiteral("DATA")].Value()).trimmed();
            // Only the last two characters of the date are compared with the working year. A blank
            // date keeps the number, and a prefix already taken stays when the number restarts.
            if (!date.isEmpty() && date.right(2) != GSession().AnnoTab)
                out.number = 1;
        }
    }
    fillOutputs();
    return out;
}

long RifRec00(const QString &connectionString, const QString &table, QString &keyField, QString &extraField,
              int &packages, QVariant &date, int gapSearch, int suffixFilter)
{
    RecordNumberQuery q;
    q.table = table;
    q.keyField = keyField;
    q.extraField = extraField;
    q.packages = packages != 0;
    q.date = !date.toString().isEmpty();
    // Only -1 switches a search on; any other value leaves it off.
    q.gapSearch = gapSearch == -1;
    q.suffixFilter = suffixFilter == -1;
    long result = 0;
    atRoutineBoundary(QStringLiteral("Sect. RifRec00()"), [&] {
        db::Connection connection;
        connection.Open(connectionString);
        const RecordNumber r = nextRecordNumber(connection, q);
        result = r.number;
        // The argument is overwritten with the prefix, so a caller numbering again must set the
        // key and its "*n" anew. If the read throws, none of the arguments has changed.
        if (keyField.contains(u'*'))
            keyField = r.keyPrefix;
        extraField = r.extra;
        if (q.packages)
            packages = r.packages;
        // With the gap search no date is read, so a date asked for comes back empty.
        if (q.date)
            date = r.date;
    });
    return result;
}

std::optional<long> writeNumberedDocument(db::Connection &connection, const QString &table, const QString &bis,
                                          const std::function<void(long number)> &write)
{
    // the table's numbers are taken one transaction at a time: a number read here is not
    // read by another writer before this transaction ends, and one a rollback gives back is
    // read again
    connection.holdNumbering(table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const db::RecordsetPtr last = connection.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM ") +
                                                                   table + QStringLiteral(" WHERE NUMEROBIS = ?"),
                                                               {bis});
        // MAX over no rows still returns one record, holding Null, which counts as 0 and gives
        // number 1.
        const long number = last->RecordCount() > 0 ? long(last->value(QStringLiteral("ULTIMO")).toLongLong()) + 1 : 1;
        try {
            // This may run a second time with a new number, so the callback must take the number
            // from its argument and bear being repeated.
            write(number);
            return number;
        } catch (const db::DbException &e) {
            // the number was taken by a document written meanwhile, or is held by one being written
            const bool taken = db::isDuplicateKey(e.error()) || e.error().nativeError == db::nativeLockConflict;
            if (!taken)
                throw;
        }
    }
    // Nothing is rolled back here; the transaction is still the caller's to end.
    ui::MsgBox(DizionMsg(9561), ui::vbExclamation, QStringLiteral("Zavro"));
    return std::nullopt;
}
