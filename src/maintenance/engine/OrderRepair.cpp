/*
 * Repairs missing or invalid dates and causals in the order documents of MOVIMENT, kind by kind.
 * For each kind, orderLines() builds a join of rows and headers, VerifDat reads it whole into
 * memory and then checks and corrects it line by line, one transaction per line. Corrections to a
 * header are remembered by document number, so the following rows of the same document see the new
 * values and not those first read. The first failure ends the run, and lines already committed
 * stay repaired.
 */
#include "maintenance/engine/OrderRepair.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/TableCatalogue.h"
#include "maintenance/engine/DateFieldCheck.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSet>

namespace
{

// The header values a repair may change. The causals stay QVariant so that a null can be told from
// a stored value.
struct OrderHeader {
    QString date, delivery;
    QVariant causal, causalKind;
};

bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The statement of one kind's rows joined to their headers, with the filter of the minimum run.
QString orderLines(const QString &k, bool minimum)
{
    // VerifDat reads these columns by position: 0 to 4 are the header's, 5 the row's SQZ, 6 the
    // row's DATACONS. The inner join leaves out a header without rows.
    const QString h = QStringLiteral("tbMov") + k, r = QStringLiteral("tbMovv") + k;
    QString sql = QStringLiteral("SELECT ") + h + QStringLiteral(".NUMERO_DOC, ") + h + QStringLiteral(".DATA, ") + h +
                  QStringLiteral(".DATACONS, ") + h + QStringLiteral(".CODICE_CAUS, ") + h +
                  QStringLiteral(".TIPO_CAUS, ") + r + QStringLiteral(".SQZ, ") + r +
                  QStringLiteral(".DATACONS FROM ") + r + QStringLiteral(" INNER JOIN ") + h + QStringLiteral(" ON ") +
                  r + QStringLiteral(".NUMERO_DOC = ") + h + QStringLiteral(".NUMERO_DOC");
    // Selects only by missing text or wrong length. Six characters with an impossible month, such
    // as 13, are not picked up unless another date of the same line is.
    if (minimum) {
        QStringList bad;
        for (const QString &column :
             {h + QStringLiteral(".DATA"), h + QStringLiteral(".DATACONS"), r + QStringLiteral(".DATACONS")})
            bad << column + QStringLiteral(" IS NULL OR RTrim(") + column + QStringLiteral(") = '' OR Len(RTrim(") +
                       column + QStringLiteral(")) <> 6");
        sql += QStringLiteral(" WHERE ") + bad.join(QStringLiteral(" OR "));
    }
    // Keeps the rows of a document together, in SQZ order.
    return sql + QStringLiteral(" ORDER BY ") + h + QStringLiteral(".NUMERO_DOC, ") + r + QStringLiteral(".SQZ");
}

} // namespace

void VerifDat(const QString &companyFolder, bool minimum, const QDate &today)
{
    QString step;
    db::Connection moviment;
    try {
        moviment.Open(connectionStringFor(companyFolder + QStringLiteral("MOVIMENT.mdf")));
        QSet<QString> tables;
        // Names go in as lower case because the lookups below are lower-cased too; a query on a
        // missing table would fail and end the run.
        for (const CatalogueTable &t : catalogueTables(*moviment.session()))
            tables.insert(t.name.toLower());
        const QString working = GSession().DataLavoro;
        for (const QString &k :
             {QStringLiteral("OF"), QStringLiteral("OC"), QStringLiteral("PR"), QStringLiteral("RC")}) {
            // Leaving the loop is enough, because the two kinds skipped by the minimum run are
            // last in the list.
            if (minimum && (k == QLatin1String("PR") || k == QLatin1String("RC")))
                break;
            const QString h = QStringLiteral("tbMov") + k, r = QStringLiteral("tbMovv") + k;
            if (!tables.contains(h.toLower()) || !tables.contains(r.toLower()))
                continue; // a kind this catalogue does not have yet
            struct Line {
                int document, row;
                OrderHeader header;
                QVariant rowDelivery;
            };
            // Filled completely and the recordset released before the first update, so nothing is
            // written while the query is still being read.
            QList<Line> lines;
            {
                db::RecordsetPtr rs = moviment.OpenRecordset(orderLines(k, minimum));
                for (; !rs->Eof(); rs->MoveNext()) {
                    auto f = rs->fields();
                    lines << Line{
                        f[0].Value().toInt(), f[5].Value().toInt(),
                        OrderHeader{f[1].Value().toString(), f[2].Value().toString(), f[3].Value(), f[4].Value()},
                        f[6].Value()};
                }
            }
            QHash<int, OrderHeader> repaired; // the headers as written by the rows before
            for (const Line &line : std::as_const(lines)) {
                step = k + u'/' + QString::number(line.document);
                // Takes the header as an earlier row of this document left it. If row 1 filled in
                // the date, row 2 finds it sound and does not write the header again.
                OrderHeader header = repaired.value(line.document, line.header);
                const bool badDate = blank(header.date) || VerifDtOrd(false, header.date.trimmed(), step, today);
                const bool badDelivery = blank(header.delivery) || header.delivery.trimmed().size() != 6;
                const QString rowDelivery = line.rowDelivery.toString();
                // The leading blank is tested apart because trimming hides it from the date check.
                // The length test comes first, so VerifDtOrd gets exactly six characters here.
                const bool badRow = blank(line.rowDelivery) || rowDelivery.trimmed().size() != 6 ||
                                    rowDelivery.startsWith(u' ') ||
                                    VerifDtOrd(false, rowDelivery.trimmed(), step, today);
                bool causal = false;
                if (!minimum) {
                    if (k == QLatin1String("OF") || k == QLatin1String("OC"))
                        causal = header.causal.isNull() || header.causal.toInt() == 0;
                    else
                        causal = blank(header.causalKind);
                }
                if (!badDate && !badDelivery && !badRow && !causal)
                    continue;
                moviment.BeginEngineTrans();
                try {
                    // The order carries one value down: with working date "150324" and all three
                    // dates blank, the header date becomes "150324", the delivery copies it and
                    // the row copies the delivery. A sound header delivery is used for the row as
                    // it stands.
                    if (badDate)
                        header.date = working;
                    if (badDelivery)
                        header.delivery = header.date;
                    if (badDate || badDelivery)
                        moviment.Execute(QStringLiteral("UPDATE ") + h +
                                             QStringLiteral(" SET DATA = ?, DATACONS = ? WHERE NUMERO_DOC = ?"),
                                         {header.date, header.delivery, line.document});
                    if (badRow)
                        moviment.Execute(QStringLiteral("UPDATE ") + r +
                                             QStringLiteral(" SET DATACONS = ? WHERE SQZ = ?"),
                                         {header.delivery, line.row});
                    if (causal) {
                        // Only extends the text of the error box; the next line builds `step`
                        // anew.
                        step += QStringLiteral(" (Causal)");
                        if (k == QLatin1String("OF") || k == QLatin1String("OC")) {
                            const bool supplier = k == QLatin1String("OF");
                            // Stored in `header` as well, so the next row of the document no
                            // longer finds an empty causal.
                            header.causal = supplier ? 9 : 25;
                            moviment.Execute(QStringLiteral("UPDATE ") + h +
                                                 QStringLiteral(" SET CODICE_CAUS = ?, DESC_CAUS = ?, CLFR_CAUS = ?, "
                                                                "TIPO_CAUS = 'X', CNT = 1 WHERE NUMERO_DOC = ?"),
                                             {header.causal, DizionMsg(supplier ? 1018 : 1019).toUpper(),
                                              supplier ? QStringLiteral("F") : QStringLiteral("C"), line.document});
                        } else {
                            header.causalKind = QStringLiteral("P");
                            moviment.Execute(
                                QStringLiteral("UPDATE ") + h +
                                    QStringLiteral(" SET TIPO_CAUS = 'P', CLFR_CAUS = '' WHERE NUMERO_DOC = ?"),
                                {line.document});
                        }
                    }
                    moviment.CommitTrans();
                } catch (...) {
                    // Undoes this line alone; the rethrow then leaves all the loops for the error
                    // box below.
                    if (moviment.inTransaction())
                        moviment.RollbackTrans();
                    throw;
                }
                // Reached only after the commit, so the map never holds values that were rolled
                // back.
                repaired.insert(line.document, header);
            }
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. VerifDat() [") + step + u']');
    }
    moviment.Close();
}
