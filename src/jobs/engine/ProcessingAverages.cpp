/*
 * Turns the history of past jobs into quantities and prices for a quote's processing lines. The
 * centre list comes first and fixes the column order that the later steps share: slot i of a job's
 * values, and of the averages, belongs to centres[i], with two header costs behind the centre
 * slots. Job rows are read year by year, averaged, and the averages spread over the quote's lines
 * in one transaction. The extraction and the update need the same list in the same order, or a
 * value would land on another centre.
 */
#include "jobs/engine/ProcessingAverages.h"

#include "core/Rounding.h"
#include "core/TextRoutines.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QMap>

namespace
{

constexpr int maxAverageCentres = 10;

double averageNumber(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

QList<AverageCentre> averageCentres(const QList<std::pair<QVariant, QVariant>> &lines)
{
    QList<AverageCentre> centres;
    for (const auto &[code, description] : lines) {
        const int c = code.isNull() ? 0 : code.toInt();
        if (c == 0)
            continue;
        bool known = false;
        for (const AverageCentre &centre : centres)
            known = known || centre.code == c;
        if (known)
            continue;
        // The duplicate test stands before the limit, so a repeated centre uses up no place and
        // the loop stops only at the eleventh distinct code.
        if (centres.size() >= maxAverageCentres)
            break;
        centres.append({c, description.toString().trimmed()});
    }
    return centres;
}

// Text pieces and bound values grow side by side, so the order of params must match that of the
// question marks in the finished statement. Rows come out by year, then by job number.
QList<AverageJobRow> listAverageJobs(db::Connection &commesse, const QList<AverageCentre> &centres, int fromYear,
                                     int toYear, const AverageJobFilter &filter)
{
    QList<AverageJobRow> rows;
    const int k = int(centres.size());
    for (int year = fromYear; year <= toYear; ++year) {
        // The table suffix is the year's last two digits, padded with a zero: 2007 % 100 = 7 gives
        // "07", hence tbCom07 and tbComm07.
        const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
        const QString header = QStringLiteral("tbCom") + yy, lines = QStringLiteral("tbComm") + yy;
        // a year without job tables ends the extraction
        try {
            // Both tables are probed apart from the real query, so that an error in that query is
            // thrown to the caller and not taken for a missing year.
            commesse.OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO_DOC FROM ") + header);
            commesse.OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO_DOC FROM ") + lines);
        } catch (const db::DbException &) {
            break;
        }
        // every typed or chosen value is bound; the columns are named with their table, as
        // headers and lines share some names
        const QString h = header + u'.', l = lines + u'.';
        QVariantList params;
        QString condition = h + QStringLiteral("CODPROD LIKE ? ESCAPE '!'");
        params << escapedLikeText(filter.productPrefix.trimmed()) + QStringLiteral("%");
        if (filter.cnc == 0) {
            condition += QStringLiteral(" AND (") + h + QStringLiteral("CNC IS NULL OR RTrim(") + h +
                         QStringLiteral("CNC) = '' OR ") + h + QStringLiteral("CNC = ?)");
            params << filter.cncWord0;
        } else if (filter.cnc == 1) {
            condition +=
                QStringLiteral(" AND ") + h + QStringLiteral("CNC IS NOT NULL AND ") + h + QStringLiteral("CNC = ?");
            params << filter.cncWord1;
        }
        if (!filter.state.trimmed().isEmpty()) {
            condition = h + QStringLiteral("EVASO = ? AND ") + condition;
            // The EVASO test was put in front of the condition, so its value must become the first
            // parameter; appended, the product pattern would be bound to EVASO instead.
            params.prepend(filter.state.trimmed());
        }
        if (filter.customer > 0) {
            condition += QStringLiteral(" AND ") + h + QStringLiteral("CODICE_CF = ?");
            params << filter.customer;
        }
        // The inner join drops jobs without a line of Tipo 'L' and repeats the header columns on
        // each line of the others. The sort by NUMERO_DOC is essential: the loop below starts a
        // new row whenever the number changes, so unsorted lines would split a job over several
        // rows.
        const QString statement =
            QStringLiteral("SELECT ") + h + QStringLiteral("NUMERO_DOC, ") + h + QStringLiteral("CODICE_CF, ") + h +
            QStringLiteral("NOMIN_CF, ") + h + QStringLiteral("DATAINIZLAV, ") + h + QStringLiteral("DATAFINLAV, ") +
            h + QStringLiteral("DESPROD, ") + h + QStringLiteral("QTAPROD, ") + h + QStringLiteral("COSTOMEDIO, ") + h +
            QStringLiteral("COSTIVARI, ") + l + QStringLiteral("CODCENTRO, ") + l + QStringLiteral("QUANTITA FROM ") +
            header + QStringLiteral(" INNER JOIN ") + lines + QStringLiteral(" ON ") + h +
            QStringLiteral("NUMERO_DOC = ") + l + QStringLiteral("NUMERO_DOC WHERE ") + condition +
            QStringLiteral(" AND ") + l + QStringLiteral("Tipo = 'L' ORDER BY ") + h + QStringLiteral("NUMERO_DOC, ") +
            l + QStringLiteral("CODCENTRO");
        const db::RecordsetPtr rs = commesse.OpenRecordset(statement, params);
        AverageJobRow row;
        bool open = false;
        const auto finish = [&] {
            if (open)
                rows.append(row);
            open = false;
        };
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QVariant job = rs->value(QStringLiteral("NUMERO_DOC"));
            if (!open || row.number != job) {
                finish();
                row = AverageJobRow{};
                row.year = yy;
                row.number = job;
                row.customer = rs->value(QStringLiteral("CODICE_CF"));
                row.name = rs->value(QStringLiteral("NOMIN_CF"));
                row.start = rs->value(QStringLiteral("DATAINIZLAV"));
                row.end = rs->value(QStringLiteral("DATAFINLAV"));
                row.product = rs->value(QStringLiteral("DESPROD"));
                row.quantity = rs->value(QStringLiteral("QTAPROD"));
                row.values.assign(size_t(k) + 2, 0.0);
                // The header costs are assigned once, when the job opens: the join returns them
                // with each line, and adding them up would multiply them by the number of lines.
                row.values[size_t(k)] = averageNumber(rs->value(QStringLiteral("COSTOMEDIO")));
                row.values[size_t(k) + 1] = averageNumber(rs->value(QStringLiteral("COSTIVARI")));
                open = true;
            }
            const int centre = rs->value(QStringLiteral("CODCENTRO")).toInt();
            // Lines of the same centre add up, 3 and 4.5 giving 7.5. A centre outside the list
            // matches no slot, though its job still has a row.
            for (int i = 0; i < k; ++i)
                if (centres[i].code == centre)
                    row.values[size_t(i)] += averageNumber(rs->value(QStringLiteral("QUANTITA")));
        }
        // The loop closes a job only when the next one begins, so the year's last job is closed
        // here.
        finish();
    }
    return rows;
}

// The divisor is the number of rows, including those where a centre has nothing, and a negative
// value counts as 0: 10, -4 and 0 give 10 / 3 = 3.33. centreCount must be the count the rows were
// built with, or the two costs would not fall in the last two slots.
std::vector<double> averageValues(const QList<AverageJobRow> &rows, int centreCount)
{
    if (rows.isEmpty())
        return {};
    std::vector<double> sums(size_t(centreCount) + 2, 0.0);
    for (const AverageJobRow &row : rows)
        for (size_t i = 0; i < sums.size() && i < row.values.size(); ++i)
            sums[i] += row.values[i] > 0 ? row.values[i] : 0;
    for (double &s : sums)
        s /= double(rows.size());
    return sums;
}

int applyProcessingAverages(db::Connection &commesse, const QString &linesTable, qlonglong quote,
                            const QList<AverageCentre> &centres, const std::vector<double> &averages,
                            const AverageLinePricing &pricing)
{
    // how many lines of the quote name each centre, so that together they take its average
    const db::RecordsetPtr all = commesse.OpenRecordset(
        QStringLiteral("SELECT SQZ, CODCENTRO, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, FATMLT1, VALUTA, CODICE_IVA "
                       "FROM ") +
            linesTable + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
        {quote});
    // Discounts and factor stay QVariant so that Null can mean that the step is skipped, while a
    // Null VALUTA becomes 1 and leaves the purchase price unscaled.
    struct Line {
        QVariant sqz;
        int centre;
        double purchase, markup, valuta;
        QVariant discount1, discount2, factor;
        QString vat;
    };
    QList<Line> lines;
    QMap<int, int> perCentre;
    for (; all && !all->Eof(); all->MoveNext()) {
        Line l{all->value(QStringLiteral("SQZ")),
               all->value(QStringLiteral("CODCENTRO")).toInt(),
               averageNumber(all->value(QStringLiteral("PREZZ_ACQU"))),
               averageNumber(all->value(QStringLiteral("SCON_RICAR"))),
               all->value(QStringLiteral("VALUTA")).isNull() ? 1.0 : all->value(QStringLiteral("VALUTA")).toDouble(),
               all->value(QStringLiteral("SCONTO1")),
               all->value(QStringLiteral("SCONTO2")),
               all->value(QStringLiteral("FATMLT1")),
               all->value(QStringLiteral("CODICE_IVA")).toString()};
        lines.append(l);
        ++perCentre[l.centre];
    }

    int written = 0;
    commesse.BeginTrans();
    try {
        for (const Line &l : lines) {
            int column = -1;
            for (int i = 0; i < centres.size(); ++i)
                if (centres[i].code == l.centre && l.centre != 0)
                    column = i;
            // This also covers the empty averages that averageValues returns without rows: no line
            // is touched and the result is 0.
            if (column < 0 || size_t(column) >= averages.size())
                continue;
            // An average of 9 over three lines of the centre gives 3 to each, so the centre's
            // total in the quote is still 9.
            const double a = averages[size_t(column)] / double(perCentre.value(l.centre, 1));
            QString set = QStringLiteral("QUANTITA2 = ?, QUANTITA = ?, QUANTITA1 = ?");
            QVariantList params{a, a, a};
            if (a > 0 && l.purchase != 0) {
                const double base = l.valuta * l.purchase;
                double price;
                // Discount mode lowers the base, then applies the two discounts in cascade, each
                // on what is left: base 100, SCON_RICAR 20, SCONTO1 10 and SCONTO2 5 give 80, 72,
                // 68.4. In mark-up mode the same 20 gives 120 and the two discounts are not used.
                if (pricing.discountMode) {
                    price = base - base * l.markup / 100;
                    if (!l.discount1.isNull())
                        price -= price * l.discount1.toDouble() / 100;
                    if (!l.discount2.isNull())
                        price -= price * l.discount2.toDouble() / 100;
                } else {
                    price = base + base * l.markup / 100;
                }
                if (!l.factor.isNull() && !l.factor.toString().trimmed().isEmpty())
                    price *= l.factor.toDouble();
                // The unit price is rounded before the multiplication, so that the amount agrees
                // with the stored price: 3.456 at 2 decimals becomes 3.46, and a quantity of 10
                // makes 34.60, not 34.56.
                price = ArrotDec(price, pricing.priceDecimals);
                const double amount = price * a;
                set += QStringLiteral(", PREZZ_VEND = ?, PREZZ_SCONT = ?, PREZZ_IVATO = ?");
                params << amount << price << CalcTotIvato(0, amount, l.vat.trimmed().toDouble(), pricing.priceDecimals);
            }
            // SQZ goes last because the WHERE placeholder follows those of SET; it alone selects
            // the line to update.
            params << l.sqz;
            commesse.Execute(QStringLiteral("UPDATE ") + linesTable + QStringLiteral(" SET ") + set +
                                 QStringLiteral(" WHERE SQZ = ?"),
                             params);
            ++written;
        }
        commesse.CommitTrans();
    } catch (...) {
        // A failed CommitTrans may have left no transaction open, hence the test before rolling
        // back.
        if (commesse.inTransaction())
            commesse.RollbackTrans();
        throw;
    }
    return written;
}
