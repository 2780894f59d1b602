/*
 * Builds the errors for values and catalogue files that the data layer refuses, so that the
 * wording and codes sit in one place. Only checkBoundText throws by itself; the other error
 * functions return the exception and leave throwing to the caller.
 */
#include "platform/db/ValueRules.h"

namespace db
{

void checkBoundText(const QString &text)
{
    // A QString carries its own length, so a NUL in the middle is found too.
    if (text.contains(QChar(0)))
        throw DbException(adErrStatement,
                          QStringLiteral("A text holds a NUL character (code 0), which no column keeps: the value was "
                                         "refused and nothing was written."),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("22021"));
}

DbException textTooLong()
{
    return DbException(adErrStatement,
                       QStringLiteral("String or binary data would be truncated: a text is longer than its column, "
                                      "nothing was written."),
                       QStringLiteral("Zavro Data Layer"), QStringLiteral("22001"), 8152);
}

QString lengthCheckName(const QString &column)
{
    return QStringLiteral("zlen_") + column;
}

bool isLengthCheckFailure(const QString &engineMessage)
{
    // Matches SQLite's message plus the prefix that lengthCheckName() puts before the column, so
    // both must change together.
    return engineMessage.contains(QLatin1String("CHECK constraint failed: zlen_"));
}

DbException damagedCatalogue(const QString &file, const QString &engineText)
{
    return DbException(
        adErrDamagedCatalogue,
        QStringLiteral("The catalogue file \"%1\" is damaged or is not a database: %2").arg(file, engineText),
        QStringLiteral("Zavro Data Layer"), QStringLiteral("XX001"));
}

DbException tooManyValues(qint64 values, int most, const QString &source)
{
    return DbException(adErrStatement,
                       QStringLiteral("The statement carries %1 values, more than the %2 one statement can carry: "
                                      "it was not run, and the transaction goes on.")
                           .arg(values)
                           .arg(most),
                       source, QStringLiteral("54000"));
}

} // namespace db
