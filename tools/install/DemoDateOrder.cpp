/*
 * Exchanges day and month in the date texts of a whole catalogue, finding the columns by declared
 * type and name and the values by their shape. The work is done by the database, one UPDATE for
 * each date column and form. The exchange is its own inverse for many dates, so it must run once
 * on day-first data: a second run would turn "031626" back into "160326".
 */
#include "install/DemoDateOrder.h"

#include "platform/db/Session.h"

#include <QRegularExpression>

bool isDateTextColumn(const db::ColumnDeclaration &column)
{
    static const QRegularExpression shortText(QStringLiteral(R"(^NVARCHAR\((6|7|8|9|10)\)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dateName(
        QStringLiteral(R"(^(DATA\w*|DAT(PAG|FATT|VERS)|\w+_DATA|SCADDAT\d|DTAPERT|SALVDATA)$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Both tests must hold: the name alone would also accept long texts or true date columns, and
    // the length alone any short code.
    return shortText.match(column.type.trimmed()).hasMatch() && dateName.match(column.name).hasMatch();
}

void storeDemoDatesMonthFirst(db::Session &catalogue)
{
    // the forms of a day-first date text and the same text month first
    static const struct {
        // LIKE has to match the whole value, so the four shapes exclude one another and no value
        // is exchanged twice in a run. With separators, the part from character 6 is copied with
        // its separator, which serves both year lengths: "16/03/2026" becomes "03/16/2026". Nulls
        // don't match and stay null.
        const char *pattern;
        const char *monthFirst;
    } forms[] = {
        {"[0-3][0-9][01][0-9][0-9][0-9]", "CONCAT(SUBSTRING(%1, 3, 2), SUBSTRING(%1, 1, 2), SUBSTRING(%1, 5, 2))"},
        {"[0-3][0-9][01][0-9][0-9][0-9][0-9][0-9]",
         "CONCAT(SUBSTRING(%1, 3, 2), SUBSTRING(%1, 1, 2), SUBSTRING(%1, 5, 4))"},
        {"[0-3][0-9]/[01][0-9]/%", "CONCAT(SUBSTRING(%1, 4, 2), '/', SUBSTRING(%1, 1, 2), SUBSTRING(%1, 6, 5))"},
        {"[0-3][0-9]-[01][0-9]-%", "CONCAT(SUBSTRING(%1, 4, 2), '-', SUBSTRING(%1, 1, 2), SUBSTRING(%1, 6, 5))"},
    };
    // One transaction covers all tables, since a half-converted catalogue could not be told apart
    // or simply run again.
    catalogue.begin();
    try {
        for (const db::CatalogueTable &table : catalogue.tableNames())
            for (const db::ColumnDeclaration &column : catalogue.columnDeclarations(table.name)) {
                if (!isDateTextColumn(column))
                    continue;
                for (const auto &form : forms)
                    catalogue.execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 LIKE '%4'")
                                          .arg(table.name, column.name,
                                               QString::fromLatin1(form.monthFirst).arg(column.name),
                                               QString::fromLatin1(form.pattern)));
            }
        catalogue.commit();
    } catch (...) {
        catalogue.rollback();
        throw;
    }
}
