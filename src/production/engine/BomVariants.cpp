/*
 * Copies variants from stock lots into component rows, or blanks them, each run starting with a
 * yes/no question. Filling builds one lot query and one lambda, then chooses which rows go through
 * it: the caller's own, those of one bill, or those of each listed bill. Rows are written one at a
 * time and no transaction is opened here. A caller's recordset that gets walked is put back on its
 * first row.
 */
#include "production/engine/BomVariants.h"

#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

namespace production
{
namespace
{

bool hasField(db::Recordset &rs, const QString &field)
{
    return rs.fields().indexOf(field) >= 0;
}

// The components of bill `number` on the connection of `like`, ready to be written.
db::RecordsetPtr componentsOf(db::Recordset &like, const QVariant &number, const QString &columns)
{
    return like.ActiveConnection()->OpenRecordset(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ"), {number});
}

} // namespace

void CaricaVarianti(long billNumber, int warehouse, db::Recordset &items, db::Recordset *list)
{
    atRoutineBoundary(QStringLiteral("Sect. CaricaVarianti()"), [&] {
        QString lot;
        // With billNumber 0, `items` holds the components themselves, so a LOTTO found there is
        // not used as a filter.
        if (billNumber != 0 && items.hasCurrentRecord() && hasField(items, QStringLiteral("LOTTO")))
            lot = items.value(QStringLiteral("LOTTO")).toString().trimmed();
        QString question = DizionMsg(982);
        if (!lot.isEmpty())
            question += crlf + crlf + u'[' + DizionMsg(980) + u']';
        if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;

        const QString table = QStringLiteral("tbSituaz") + (warehouse > 0 ? QString::number(warehouse) : QString());
        // Only the first row of the result is used, so the order by DATA, then SQZ, is what picks
        // the oldest lot. A lot with both variants blank is left out; one with only VAR or only
        // VAR1 filled qualifies, and both its values are copied. Warehouse 2 reads tbSituaz2,
        // warehouse 0 reads tbSituaz.
        const QString lots = QStringLiteral("SELECT VAR, VAR1 FROM ") + table +
                             QStringLiteral(" WHERE NUMERO = ? AND QUANTITA > 0") +
                             (lot.isEmpty() ? QString() : QStringLiteral(" AND Var = ?")) +
                             QStringLiteral(" AND ((VAR IS NOT NULL AND RTrim(VAR) <> '') OR (VAR1 IS NOT NULL AND "
                                            "RTrim(VAR1) <> '')) ORDER BY DATA, SQZ");
        QString missing;
        // the components of one bill take their oldest lot's variants
        const auto fill = [&](db::Recordset &components) {
            for (components.MoveFirst(); !components.Eof(); components.MoveNext()) {
                QVariantList values{components.value(QStringLiteral("NUMERO1"))};
                // The values follow the order of the question marks: NUMERO first, then Var, which
                // the query contains only when a lot is given.
                if (!lot.isEmpty())
                    values << lot;
                const db::QueryResult found = components.ActiveConnection()->session()->execute(lots, values);
                if (found.rowCount > 0) {
                    components[QStringLiteral("VAR")].setValue(found.cells.value(0));
                    components[QStringLiteral("VAR1")].setValue(found.cells.value(1));
                    components.Update();
                } else if (!lot.isEmpty() && missing.isEmpty()) {
                    // Only the first component without a matching lot, across all the bills, is
                    // kept for the closing message. Its variants stay as they were.
                    missing = components.value(QStringLiteral("CODICE")).toString().trimmed();
                }
            }
            if (components.RecordCount() > 0)
                components.MoveFirst();
        };
        const QString columns = QStringLiteral("SQZ, NUMERO1, CODICE, VAR, VAR1");
        if (billNumber == -1 && list) {
            // Here `items` serves only for its connection and its LOTTO. A billNumber of -1
            // without a list matches no branch, so nothing is written.
            for (list->MoveFirst(); !list->Eof(); list->MoveNext())
                fill(*componentsOf(items, list->value(QStringLiteral("NUMERO")), columns));
            if (list->RecordCount() > 0)
                list->MoveFirst();
        } else if (billNumber > 0) {
            fill(*componentsOf(items, qlonglong(billNumber), columns));
        } else if (billNumber == 0) {
            fill(items);
        }
        if (!missing.isEmpty())
            ui::MsgBox(DizionMsg(1107) + crlf + crlf + u'[' + missing + u']', ui::vbInformation, zavroTitle);
    });
}

void ScaricaVarianti(long billNumber, db::Recordset &items, const QString &text)
{
    atRoutineBoundary(QStringLiteral("Sect. ScaricaVarianti()"), [&] {
        if (ui::MsgBox(DizionMsg(3) + crlf + u'[' + text + u']', ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        // Declared outside the branch because `components` is a plain pointer: `read` must keep
        // the bill's recordset alive until the loop ends. Unlike in CaricaVarianti, -1 has no list
        // to walk here and clears the rows of `items`.
        db::RecordsetPtr read;
        db::Recordset *components = &items;
        if (billNumber > 0) {
            read = componentsOf(items, qlonglong(billNumber), QStringLiteral("SQZ, VAR, VAR1"));
            components = read.get();
        }
        for (components->MoveFirst(); !components->Eof(); components->MoveNext()) {
            (*components)[QStringLiteral("VAR")].setValue(QString());
            (*components)[QStringLiteral("VAR1")].setValue(QString());
            components->Update();
        }
        if (components->RecordCount() > 0)
            components->MoveFirst();
    });
}

} // namespace production
