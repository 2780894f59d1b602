/*
 * Loads two bank directories from tab-separated files, one after the other, through the same
 * routine. The header line of a file supplies the column list of the INSERT, so its names must be
 * columns of the table. Each table has its own row check and its own transaction: a failure in the
 * second file leaves the first directory loaded.
 */
#include "install/DemoBranches.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QFile>
#include <QStringList>

namespace
{

// Fills `table` from its file when it holds no row, in one transaction.
void seedDirectory(db::Session &s, const QString &table, const QString &file)
{
    if (s.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table).cells.value(0).toInt() != 0)
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Cannot read ") + file);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (lines.isEmpty())
        return;
    const QStringList columns = lines.first().trimmed().split(u'\t');
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    s.begin();
    try {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty())
                continue;
            // The line is split untrimmed, so that empty cells at its start keep their columns.
            // Trimming each cell then also drops a carriage return at the line's end.
            const QStringList cells = lines[i].split(u'\t');
            QVariantList values;
            // Values are counted by the header: missing cells at the end become empty text and
            // surplus ones are ignored.
            for (qsizetype c = 0; c < columns.size(); ++c)
                values << cells.value(c).trimmed();
            s.execute(insert, values);
        }
        s.commit();
    } catch (...) {
        // Undoing the partial load leaves the table empty, so the row check lets the next run try
        // again.
        s.rollback();
        throw;
    }
}

} // namespace

void seedDemoBranches(db::Session &dizionari, const QString &folder)
{
    seedDirectory(dizionari, QStringLiteral("tbBanche"), folder + QStringLiteral("/tbBanche.tsv"));
    seedDirectory(dizionari, QStringLiteral("tbBancheXX"), folder + QStringLiteral("/tbBancheXX.tsv"));
}
