/*
 * Checks dates stored as six digits, either one text at a time (VerifDtOrd) or down a whole table
 * column (VerifCampoData). The column check takes one text, "file-table-column", finds the table
 * and the column in the catalogue, and passes each filled date to VerifDtOrd until one is refused.
 * VerifDtOrd returns true for a bad date, and VerifCampoData returns the reference of the row that
 * holds it. The order of day and month follows the installation's locale in both steps of the
 * check.
 */
#include "maintenance/engine/DateFieldCheck.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/TableCatalogue.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/VbError.h"

#include <optional>

namespace
{

bool leap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The date of the six characters read in the installation's order, the two-digit year read
// with the window of the stored dates (00–29 this century, 30–99 the last); nullopt when they
// are no date.
std::optional<QDate> converted(const QString &date)
{
    if (date.size() != 6)
        return std::nullopt;
    for (const QChar c : date)
        if (!c.isDigit())
            return std::nullopt;
    const bool us = GLocale().Iso == QLatin1String("US");
    // "311226" is 31 December 2026; with the US order the same day is "123126".
    const int month = date.mid(us ? 0 : 2, 2).toInt();
    const int day = date.mid(us ? 2 : 0, 2).toInt();
    const int yy = date.mid(4, 2).toInt();
    const QDate d(yy < 30 ? 2000 + yy : 1900 + yy, month, day);
    // QDate also refuses days the month does not have, so "310426" gives nullopt.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The name as the catalogue spells it among `names`, or empty.
QString spelled(const QStringList &names, const QString &typed)
{
    for (const QString &n : names)
        if (n.compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

} // namespace

bool VerifDtOrd(bool show, const QString &date, const QString &step, const QDate &today)
{
    const QString section = QStringLiteral("Sect. VerifDtOrd() [") + step + u']';
    const QString d = date.trimmed();
    const int year = 2000 + d.right(2).toInt();
    // A text that is no date, the empty one included, brings up the error box whatever `show`
    // says; `show` governs only the message further down.
    if (!converted(d)) {
        MsgErrore(PendingError::from(vb::VbError::typeMismatch()), section);
        return true;
    }
    const bool us = GLocale().Iso == QLatin1String("US");
    const QString month = d.mid(us ? 0 : 2, 2);
    const int day = d.mid(us ? 2 : 0, 2).toInt();
    // The year may lie up to 20 years either side of today's: with today in 2026, "06" to "46"
    // pass, while "05" and "47" are refused.
    const bool invalid = qAbs(year - today.year()) > 20 || month.toInt() < 1 || month.toInt() > 12 ||
                         (month == QLatin1String("02") && !leap(year) && day >= 29);
    if (show && invalid)
        ui::MsgBox(section, ui::vbInformation, zavroTitle);
    return invalid;
}

QString VerifCampoData(const QString &named, const QDate &today)
{
    const QStringList parts = named.split(u'-');
    // Only the first two hyphens separate: "CONTAB.mdf-tbCaus-A-B" names the column "A-B". The
    // file and the table must therefore contain no hyphen themselves.
    if (named.trimmed().isEmpty() || parts.size() < 3 || parts.mid(2).join(u'-').trimmed().isEmpty()) {
        ui::MsgBox(DizionMsg(99), ui::vbInformation, zavroTitle);
        return {};
    }
    // Stays empty when every date passes, and also when the check stops before reading any row.
    QString found;
    atRoutineExit(QStringLiteral("Sect. VerifCampoData()"), [&] {
        QString file = parts[0].trimmed();
        // A bare file name is taken from the company folder; a name with a slash of either kind is
        // used as typed.
        if (!file.contains(u'\\') && !file.contains(u'/'))
            file.prepend(GCompanyFolder().PathDitta);
        ConnectionPtr connection;
        db::RecordsetPtr none;
        if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0)
            return;
        // the table and the column are the catalogue's own, spelled as it spells them
        QStringList tables;
        for (const CatalogueTable &t : catalogueTables(*connection->session()))
            tables << t.name;
        // A table name cannot be a bound value, so the typed text is only compared with the list,
        // and the catalogue's own spelling goes into the SQL.
        const QString table = spelled(tables, parts[1]);
        if (table.isEmpty())
            throw db::DbException(db::adErrStatement,
                                  QStringLiteral("Invalid object name '%1'.").arg(parts[1].trimmed()));
        QStringList columns;
        // The condition is never true: the recordset brings the column names without reading rows.
        db::RecordsetPtr shape =
            connection->OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
        for (int k = 0; k < shape->fields().Count(); ++k)
            columns << shape->fields()[k].Name();
        shape->Close();
        const QString column = spelled(columns, parts.mid(2).join(u'-'));
        if (column.isEmpty())
            throw db::DbException(db::adErrStatement,
                                  QStringLiteral("Invalid column name '%1'.").arg(parts.mid(2).join(u'-').trimmed()));
        // The column that identifies a row in the message and in the result. A table outside the
        // tbPNota family must have NUMERO_DOC, or the SELECT below fails.
        const QString key = table.startsWith(QLatin1String("tbPNota"), Qt::CaseInsensitive)
                                ? QStringLiteral("NUMREG")
                                : QStringLiteral("NUMERO_DOC");
        // There is no ORDER BY, so the row reported is the first bad one in the order the server
        // delivers them.
        db::RecordsetPtr rows = connection->OpenRecordset(QStringLiteral("SELECT ") + key + QStringLiteral(", ") +
                                                          column + QStringLiteral(" FROM ") + table);
        for (; !rows->Eof(); rows->MoveNext()) {
            // Blank dates are allowed here and must be skipped, since VerifDtOrd would refuse
            // them.
            const QVariant date = rows->fields()[1].Value();
            if (date.isNull() || date.toString().trimmed().isEmpty())
                continue;
            const QString ref = QStringLiteral("Ref.") + rows->fields()[0].Value().toString().trimmed();
            // The reference goes into the section text, as in "Sect. VerifDtOrd() [Ref.125]". The
            // loop ends at the first bad date, so the user sees one box and not one for each row.
            if (VerifDtOrd(true, date.toString(), ref, today)) {
                found = rows->fields()[0].Value().toString().trimmed();
                break;
            }
        }
        rows->Close();
    });
    return found;
}
