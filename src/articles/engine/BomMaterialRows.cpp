/*
 * Copies the components of one bill from tbDistt into the caller's lines table, with one
 * parameterised INSERT for each component. MaterDist finds the bill's number by article code,
 * reads the parts in a single query, then builds parallel column and value lists for each part.
 * The caller code in the target decides which optional columns a line gets and which header date
 * it carries. No transaction is opened here, so lines inserted before a failure stay until the
 * caller rolls back.
 */
#include "articles/engine/BomMaterialRows.h"

#include "articles/engine/JobLineFromPick.h"
#include "core/GlobalOptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QStringList>
#include <QVariantList>

namespace
{

// The codes are compared as numbers after trimming, so " 3000 " matches 3000, while a blank or
// non-numeric caller belongs to no list and gets none of the optional columns.
bool materialCallerAmong(const QString &caller, std::initializer_list<int> codes)
{
    bool ok = false;
    const int n = caller.trimmed().toInt(&ok);
    if (!ok)
        return false;
    for (int c : codes)
        if (c == n)
            return true;
    return false;
}

// A component's extra field (text in the bill) as the line's number: Null when blank.
QVariant materialExtra(const QVariant &v)
{
    QString t = v.toString().trimmed();
    if (v.isNull() || t.isEmpty())
        return {};
    // A comma marks the decimal part, and the dots are then thousands separators: "1.234,5"
    // becomes 1234.5. Without a comma the dot is the decimal point, so "1.5" stays 1.5.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that does not read as a number is stored as Null, not as zero.
    return ok ? QVariant(d) : QVariant();
}

} // namespace

int MaterDist(db::Connection &articoli, const QString &code, double parentQuantity, const BomRowsTarget &target)
{
    const std::shared_ptr<db::Session> s = articoli.session();
    const db::QueryResult head =
        s->execute(QStringLiteral("SELECT NUMERO FROM tbDist WHERE CODICE = ?"), {code.trimmed()});
    if (head.rowCount == 0)
        return 0;
    const QString lines = jobLinesTableName(target.linesTable);
    static const QStringList extras{QStringLiteral("VX00"), QStringLiteral("VX1"), QStringLiteral("VX2"),
                                    QStringLiteral("VX3"),  QStringLiteral("VX4"), QStringLiteral("VX5"),
                                    QStringLiteral("VX6"),  QStringLiteral("VX7"), QStringLiteral("VX8"),
                                    QStringLiteral("VX9"),  QStringLiteral("VX10")};
    const db::QueryResult parts =
        s->execute(QStringLiteral("SELECT VAR, VAR1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, %1, CODDS, CODDSSP, "
                                  "CODDSVR FROM tbDistt WHERE (DATA2 IS NULL OR RTRIM(DATA2) = '') AND NUMERO = ? "
                                  "ORDER BY %2")
                       .arg(extras.join(QStringLiteral(", ")),
                            GOptions().OrdCD == 1 ? QStringLiteral("CODICE, SQZ") : QStringLiteral("SQZ")),
                   {head.cells.value(0)});
    // The cells come back as one flat list, so row r starts at r * width: 6 leading columns, 11
    // extras and 3 codes make 20. A column added to the SELECT must be counted here and in the
    // cell indexes below.
    const int width = 6 + int(extras.size()) + 3;

    const bool dated = materialCallerAmong(target.caller, {5, 6, 7, 602, 3000, 3001});
    QString delivery = target.headerDate;
    // Callers 5 and 602 keep the document date as the delivery date; the others prefer the
    // header's delivery date and fall back to the document date when it is blank.
    if (!materialCallerAmong(target.caller, {5, 602}) && !target.headerDeliveryDate.trimmed().isEmpty())
        delivery = target.headerDeliveryDate;
    const bool run = materialCallerAmong(target.caller, {5, 6, 7, 602, 3000, 3001, 4000, 40000});
    const bool article = materialCallerAmong(target.caller, {3000, 3001});
    const bool ordered = materialCallerAmong(target.caller, {3002});

    for (int r = 0; r < parts.rowCount; ++r) {
        const auto cell = [&](int c) { return parts.cells.value(r * width + c); };
        // For example, 3 of the parent times 2.5 a piece gives 7.5. Nothing is rounded, and a Null
        // component quantity counts as 0.
        const double quantity = parentQuantity * cell(5).toDouble();
        // Columns and values are matched by position, so each optional column below must be
        // appended together with its value.
        QStringList columns{QStringLiteral("NUMERO_DOC"), QStringLiteral("CODICE"),     QStringLiteral("CODICE1"),
                            QStringLiteral("DESCRIZION"), QStringLiteral("UNITA_MIS1"), QStringLiteral("QUANTITA"),
                            QStringLiteral("VAR"),        QStringLiteral("VAR1"),       QStringLiteral("CODDS"),
                            QStringLiteral("CODDSSP"),    QStringLiteral("CODDSVR")};
        QVariantList values{qlonglong(target.document),
                            cell(2),
                            QString(),
                            cell(3),
                            cell(4),
                            quantity,
                            cell(0),
                            cell(1),
                            cell(6 + int(extras.size())),
                            cell(7 + int(extras.size())),
                            cell(8 + int(extras.size()))};
        for (int i = 0; i < extras.size(); ++i) {
            columns << extras[i];
            values << materialExtra(cell(6 + i));
        }
        if (dated) {
            columns << QStringLiteral("DATACONS");
            values << delivery;
        }
        // Caller 3002 gets the same quantity in three columns: QUANTITA, QUANTITA1 and QUANTITA2.
        if (ordered) {
            columns << QStringLiteral("QUANTITA1") << QStringLiteral("QUANTITA2");
            values << quantity << quantity;
        }
        if (run) {
            columns << QStringLiteral("RUN");
            values << 1;
        }
        if (article) {
            columns << QStringLiteral("TIPO");
            values << QStringLiteral("A");
        }
        QStringList marks;
        // The placeholders are counted from the final column list, after the optional columns, so
        // that they agree with the bound values.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        articoli.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(lines, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         values);
    }
    return parts.rowCount;
}
