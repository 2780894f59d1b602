/*
 * Brings label formats that an installation still holds exactly as they were once shipped up to
 * the rows of the current seed file. Each known earlier format is looked up in the seed file and
 * in tbEtCarta, and the stored row is overwritten only when every compared column still has its
 * shipped value, so a format the user changed stays as it is. The caller gets one line of text for
 * each row replaced.
 */
#include "install/ShippedLabelFormats.h"

#include "install/TextFile.h"
#include "platform/db/Session.h"

#include <cmath>
#include <optional>

namespace
{

// A label format as an earlier installation shipped it.
struct ShippedLabelFormat {
    int number; // TIPOCONF
    const char *description;
    double height, width; // inches
    int columns, rows;
    std::optional<double> left; // none: Null
    std::optional<double> top;
};

// These values are the test for an untouched row, so they must stay as they were shipped, even
// when the seed file changes again.
const ShippedLabelFormat earlierLabelFormats[] = {
    {1, "A4 3 x 8 (70 x 37 mm)", 1.4567, 2.7559, 3, 8, std::nullopt, 0.0197},
};

// Null matches only Null, so a stored 0 is not the same as no margin. The tolerance absorbs
// rounding in storage: 1.4567 kept in single precision still matches, while 1.457 does not.
bool sameNumber(const QVariant &stored, const std::optional<double> &shipped)
{
    if (!shipped)
        return stored.isNull();
    return !stored.isNull() && std::abs(stored.toDouble() - *shipped) < 1e-6;
}

} // namespace

QStringList reviseShippedLabelFormats(db::Session &ximpostaz, const QString &seedFile)
{
    // today's rows by their number: the seed file's header, then its rows
    const QStringList lines = readTextFile(seedFile).split(u'\n');
    if (lines.isEmpty())
        return {};
    const QStringList columns = lines.first().trimmed().split(u'\t');
    QStringList told;
    for (const ShippedLabelFormat &earlier : earlierLabelFormats) {
        QStringList today;
        for (qsizetype i = 1; i < lines.size() && today.isEmpty(); ++i) {
            const QStringList cells = lines[i].trimmed().split(u'\t');
            // A row counts only with as many cells as the header has columns, which keeps today[k]
            // valid for each columns[k] below.
            if (cells.size() == columns.size() && cells.first().toInt() == earlier.number)
                today = cells;
        }
        if (today.isEmpty())
            continue;
        const db::QueryResult r =
            ximpostaz.execute(QStringLiteral("SELECT DESCRCONF, ALTETIC, LARGETIC, NCOL, NRIG, MARGSIN, MARGSUP "
                                             "FROM tbEtCarta WHERE TIPOCONF = ?"),
                              {earlier.number});
        // No row means the format was deleted, and it is not put back here.
        if (r.rowCount != 1)
            continue;
        const QVariantList &c = r.cells;
        const bool asShipped = c[0].toString().trimmed() == QLatin1String(earlier.description) &&
                               sameNumber(c[1], earlier.height) && sameNumber(c[2], earlier.width) &&
                               c[3].toInt() == earlier.columns && c[4].toInt() == earlier.rows &&
                               sameNumber(c[5], earlier.left) && sameNumber(c[6], earlier.top);
        if (!asShipped)
            continue;
        QStringList assignments;
        QVariantList values;
        // Column 0 is the key TIPOCONF, so it is not assigned; its value is appended after the
        // loop because the WHERE placeholder comes last.
        for (qsizetype k = 1; k < columns.size(); ++k) {
            assignments << columns[k] + QStringLiteral(" = ?");
            // The seed file writes Null as \N, bound here as an empty QVariant.
            values << (today[k] == QLatin1String("\\N") ? QVariant() : QVariant(today[k]));
        }
        values << earlier.number;
        ximpostaz.execute(QStringLiteral("UPDATE tbEtCarta SET ") + assignments.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE TIPOCONF = ?"),
                          values);
        told << QStringLiteral("XIMPOSTAZ: label format %1 \"%2\", as it was shipped, becomes \"%3\": its rows "
                               "stand inside a printer's printable area")
                    .arg(earlier.number)
                    .arg(QLatin1String(earlier.description), today.value(1));
    }
    return told;
}
