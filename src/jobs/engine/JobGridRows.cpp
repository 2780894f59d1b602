/*
 * Loads a grid layout from an open recordset into one of two banks of seven parallel global
 * arrays, where the same index in each array describes the same grid column. Kind "C" picks the
 * first bank and any other text the second. The bank is cleared and then filled from index 0, all
 * inside the routine boundary, so a failure still returns the number of rows completed before it.
 */
#include "jobs/engine/JobGridRows.h"

#include "core/GlobalJobs.h"
#include "core/RoutineBoundary.h"

long PersGridCP1(const QString &kind, const db::RecordsetPtr &rows)
{
    long copied = 0;
    atRoutineBoundary(QStringLiteral("Sect. PersGridCP1()"), [&] {
        // A null recordset ends here, before the clearing, so the arrays keep their earlier set;
        // an empty recordset returns 0 too but leaves them blank.
        if (!rows)
            return;
        JobGlobals &g = GJobs();
        const bool jobs = kind == QLatin1String("C");
        auto &grid = jobs ? g.PersGrid1 : g.PersGrid8;
        auto &caption = jobs ? g.PersGrid2 : g.PersGrid9;
        auto &field = jobs ? g.PersGrid3 : g.PersGrid10;
        auto &locked = jobs ? g.PersGrid4 : g.PersGrid11;
        auto &width = jobs ? g.PersGrid5 : g.PersGrid12;
        auto &format = jobs ? g.PersGrid6 : g.PersGrid13;
        auto &alignment = jobs ? g.PersGrid7 : g.PersGrid14;
        // the rows replace the kind's whole set: none of an earlier set stays behind them
        grid.fill(0);
        caption.fill(QString());
        field.fill(QString());
        locked.fill(false);
        width.fill(0);
        format.fill(QString());
        alignment.fill(0);
        // The array size bounds the copy: when it is full, the recordset stays on the first row
        // not copied.
        for (; !rows->Eof() && copied < long(grid.size()); rows->MoveNext()) {
            const size_t k = size_t(copied);
            grid[k] = rows->value(QStringLiteral("GRIGLIA")).toInt();
            caption[k] = rows->value(QStringLiteral("INTESTAZIONE")).toString().trimmed();
            field[k] = rows->value(QStringLiteral("CAMPO")).toString().trimmed();
            // Any number other than 0 locks the column, so 1 and -1 both do.
            locked[k] = rows->value(QStringLiteral("BLOCCATO")).toDouble() != 0;
            width[k] = rows->value(QStringLiteral("LARGHEZZA")).toDouble();
            if (const QVariant f = rows->value(QStringLiteral("FORMATO")); !f.isNull())
                format[k] = f.toString().trimmed();
            alignment[k] = rows->value(QStringLiteral("ALLINEAM")).toInt();
            // Counted only once the row's fields are all written: a row that fails halfway is not
            // in the result.
            ++copied;
        }
    });
    return copied;
}
