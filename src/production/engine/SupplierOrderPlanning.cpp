/*
 * Prepares a purchase plan for ordering in two passes over the same recordset, both inside
 * PianiffOF1. The first writes prices, supplier and notes into each row it can resolve; the second
 * walks the requeried rows in their given order, cuts them into numbered sections and lists one
 * group per section in the planning window. The section number is stored both in the row's SEZ and
 * in the group, and PianiffOF2 later uses it to find the rows again, so the passes must finish
 * before orders are created. ElabFrmNm and OrderNo build number texts and do not depend on the
 * passes.
 */
#include "production/engine/SupplierOrderPlanning.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"

namespace production
{
namespace
{

// The file name is appended as it is; no separator is added between it and the company folder.
std::shared_ptr<db::Session> catalogue(const char *file)
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(file)));
}

// Guards columns that a settings recordset may not have, so that planGrouping can keep its default
// for them.
bool hasField(db::Recordset &rs, const QString &field)
{
    return rs.fields().indexOf(field) >= 0;
}

QString text(db::Recordset &rs, const char *field)
{
    return rs.value(QLatin1String(field)).toString().trimmed();
}

// NULL reads as 0, so an empty discount column takes nothing off.
double number(db::Recordset &rs, const char *field)
{
    return rs.value(QLatin1String(field)).toDouble();
}

// A cell of a one-row result by column name.
QVariant cell(const db::QueryResult &r, const QString &column)
{
    // The column index doubles as the cell index, which holds for the first row only. An unknown
    // column and an empty result both give a null value, which callers read as 0 or "".
    for (int i = 0; i < r.columns.size(); ++i)
        if (r.columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return r.rowCount > 0 ? r.cells.value(i) : QVariant();
    return {};
}

// The price and three discounts of an article for price list `list` (1: the article's own;
// 2 to 4: its supplier list of that number, when it has one).
struct ListPrice {
    // The discounts are percentages applied one after another: PianiffOF1 takes d0 off the unit
    // price, then d1 and d2 off the running total.
    double price = 0, d0 = 0, d1 = 0, d2 = 0;
};

// Starts from the article's own figures and returns them unchanged for list 0 or 1, or when
// tbArtForn has no row for the article. Otherwise the row with the lowest SQZ supplies all four
// values, even when some of them are empty.
ListPrice listPrice(db::Session &articoli, const db::QueryResult &article, int list)
{
    ListPrice p{
        cell(article, QStringLiteral("PREZZ_LIST")).toDouble(), cell(article, QStringLiteral("SCONTO")).toDouble(),
        cell(article, QStringLiteral("SCONTO200")).toDouble(), cell(article, QStringLiteral("SCONTO204")).toDouble()};
    if (list <= 1)
        return p;
    const db::QueryResult supplier = articoli.execute(
        QStringLiteral("SELECT TOP(1) PREZZ_LIS2, PREZZ_LIS3, PREZZ_LIS4, SCONTO2, SCONTO3, SCONTO4, SCONTO201, "
                       "SCONTO202, SCONTO203, SCONTO205, SCONTO206, SCONTO207 FROM tbArtForn WHERE NUMERO = ? "
                       "ORDER BY SQZ"),
        {cell(article, QStringLiteral("NUMERO"))});
    if (supplier.rowCount == 0)
        return p;
    // The column names are derived from the list number: list 3 reads PREZZ_LIS3, SCONTO3,
    // SCONTO202 (3 + 199) and SCONTO206 (3 + 203). The query selects these columns for lists 2 to
    // 4 only, so a new list needs its columns added there too.
    const QString n = QString::number(list);
    return {cell(supplier, QStringLiteral("PREZZ_LIS") + n).toDouble(),
            cell(supplier, QStringLiteral("SCONTO") + n).toDouble(),
            cell(supplier, QStringLiteral("SCONTO") + QString::number(list + 199)).toDouble(),
            cell(supplier, QStringLiteral("SCONTO") + QString::number(list + 203)).toDouble()};
}

// The supplier's notes for the article and the one customer whose order the plan row serves
// (the customer's own notes before those for any customer); none when the row serves no
// order or several.
std::pair<QString, QString> supplierNotes(db::Session &articoli, db::Session &moviment, db::Recordset &row)
{
    // GROUP BY makes the row count a count of distinct orders: three trace rows of one order still
    // count as one.
    const db::QueryResult orders =
        moviment.execute(QStringLiteral("SELECT RIFORD FROM tbTracc1 WHERE SQZ = ? GROUP BY RIFORD"),
                         {row.value(QStringLiteral("SQZ"))});
    if (orders.rowCount != 1)
        return {};
    const db::QueryResult customer =
        moviment.execute(QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {orders.cells.value(0)});
    if (customer.rowCount == 0)
        return {};
    // Rows for any customer carry CODICE_CFC 0, so the descending order puts them last: for
    // customer 57 a row with 57 comes before the one with 0, and only the first row is used.
    const db::QueryResult notes = articoli.execute(
        QStringLiteral("SELECT NOTE1, NOTE2 FROM tbArtForn WHERE NUMERO = ? AND CODICE_CF = ? AND (CODICE_CFC = 0 OR "
                       "CODICE_CFC = ?) ORDER BY CODICE_CFC DESC"),
        {row.value(QStringLiteral("NUMERO")), row.value(QStringLiteral("CODICE_CF")), customer.cells.value(0)});
    if (notes.rowCount == 0)
        return {};
    return {notes.cells.value(0).toString(), notes.cells.value(1).toString()};
}

} // namespace

PlanGrouping planGrouping(db::Recordset *settings)
{
    PlanGrouping g;
    // A missing, closed or empty settings recordset is no error; the defaults of PlanGrouping
    // apply.
    if (!settings || settings->State() == db::adStateClosed || !settings->hasCurrentRecord())
        return g;
    if (hasField(*settings, QStringLiteral("UNICOLANC")))
        g.ignoreDates = settings->value(QStringLiteral("UNICOLANC")).toBool();
    // The null test is needed because toInt() turns NULL into 0, which would replace the default
    // spread of 3 days with none at all.
    if (hasField(*settings, QStringLiteral("RAGGRUP")) && !settings->value(QStringLiteral("RAGGRUP")).isNull())
        g.spreadDays = settings->value(QStringLiteral("RAGGRUP")).toInt();
    if (hasField(*settings, QStringLiteral("RAGGCODP")))
        g.byProductCode = settings->value(QStringLiteral("RAGGCODP")).toBool();
    return g;
}

std::optional<QDate> planDeliveryDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 8)
        return std::nullopt;
    // "05032024" is split into year 2024, month 3 and day 5. Text that is not numeric converts to
    // 0, which QDate rejects as month or day, so it ends as no date. Characters after the eighth
    // are ignored.
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

bool PianiffOF1(int priceList, int supplierMode, bool blankCodeOption, PlanningWindow &window, db::Recordset *settings,
                db::Recordset &planRows)
{
    // Set as the last step of the body, so each early return below leaves the result false.
    bool done = false;
    atRoutineBoundary(QStringLiteral("Sect. PianiffOF1()"), [&] {
        const PlanGrouping grouping = planGrouping(settings);
        const std::shared_ptr<db::Session> articoli = catalogue("ARTICOLI.mdf");
        const std::shared_ptr<db::Session> moviment = catalogue("MOVIMENT.mdf");
        const std::shared_ptr<db::Session> clienti = catalogue("CLIENTI.mdf");
        const int rows = int(planRows.RecordCount());
        int progress = 1;
        setMainProgress(progress, rows + 1);

        // Pass 1: prices, supplier and notes of every row.
        QVariant lastArticle; // the NUMERO of the article last priced
        // Kept from row to row together with lastArticle, so consecutive rows of one article need
        // only one read of the article master.
        long usualSupplier = 0;
        for (planRows.MoveFirst(); !planRows.Eof(); planRows.MoveNext()) {
            setMainProgress(++progress);
            const QString code = text(planRows, "CODICE");
            // The row's own figures are the starting point, so a row that is not repriced is
            // written back with the prices it had.
            double price = number(planRows, "PREZZ_ACQU"), d0 = number(planRows, "SCON_RICAR"),
                   d1 = number(planRows, "SCONTO1"), d2 = number(planRows, "SCONTO2"),
                   total = number(planRows, "PREZZ_VEND");
            std::pair<QString, QString> notes;
            const bool blank = code.isEmpty() && blankCodeOption;
            if (!blank) {
                const QVariant article = planRows.value(QStringLiteral("NUMERO"));
                // The null test covers the first row: a null lastArticle converts to 0 and would
                // otherwise match a row whose NUMERO is 0.
                if (article.toLongLong() != lastArticle.toLongLong() || lastArticle.isNull()) {
                    const db::QueryResult read = articoli->execute(
                        QStringLiteral("SELECT NUMERO, PREZZ_LIST, SCONTO, SCONTO200, SCONTO204, CODICE_CF FROM "
                                       "tbArticoli WHERE CODICE = ?"),
                        {code});
                    // The loop header still moves to the next row, while the write-back below is
                    // skipped; lastArticle also stays as it was.
                    if (read.rowCount == 0)
                        continue; // an unknown article leaves the row as it is
                    lastArticle = cell(read, QStringLiteral("NUMERO"));
                    usualSupplier = cell(read, QStringLiteral("CODICE_CF")).toLongLong();
                    if (priceList != 0) {
                        const ListPrice p = listPrice(*articoli, read, priceList);
                        price = p.price;
                        d0 = p.d0;
                        d1 = p.d1;
                        d2 = p.d2;
                        const double exchange = number(planRows, "VALUTA");
                        // With price 100, exchange 1, discounts 10, 10 and 2 and quantity 5 the
                        // total goes from 450 to 405 to 396.9. Each discount works on what the one
                        // before left, so they must not be summed.
                        total = (price * exchange - price * exchange * d0 / 100) * number(planRows, "QUANTITA");
                        total -= total * d1 / 100;
                        total -= total * d2 / 100;
                    } else {
                        notes = supplierNotes(*articoli, *moviment, planRows);
                    }
                } else {
                    notes = supplierNotes(*articoli, *moviment, planRows);
                }
            }
            planRows[QStringLiteral("PREZZ_ACQU")].setValue(price);
            planRows[QStringLiteral("SCON_RICAR")].setValue(d0);
            planRows[QStringLiteral("SCONTO1")].setValue(d1);
            planRows[QStringLiteral("SCONTO2")].setValue(d2);
            // PREZZ_VEND holds the discounted total of the whole row, while PREZZ_ACQU holds the
            // unit price before discounts.
            planRows[QStringLiteral("PREZZ_VEND")].setValue(total);
            // With blankCodeOption on, the supplier stays untouched on coded rows as well.
            if (supplierMode == 1 && !blankCodeOption)
                planRows[QStringLiteral("CODICE_CF")].setValue(qlonglong(usualSupplier));
            planRows[QStringLiteral("NOTE1")].setValue(notes.first);
            planRows[QStringLiteral("NOTE2")].setValue(notes.second);
            planRows.Update(); // a row held elsewhere ends the pass
        }

        // Pass 2: runs of consecutive rows of one supplier (and product code), within the
        // spread of delivery dates, become the sections.
        planRows.Requery();
        // Stands in for the delivery date of rows whose DATACONS cannot be read; today's date is
        // used when the session has no readable date either.
        const std::optional<QDate> workingDay = dateOfStoredText(GSession().DataLavoro);
        // The groups of an earlier run go first, since the section numbers start again from 1.
        window.groups.clear();
        int section = 0;
        long groupSupplier = 0;
        QString groupProduct;
        // The delivery date of the first row in the section. It does not move as rows join, so
        // with a spread of 3 days, deliveries on the 10th, 12th and 14th give two sections: the
        // 14th is 4 days from the 10th.
        QDate reference;
        // Tells "no section yet" apart from a section whose supplier code is 0.
        bool open = false;
        // Closes the current section by adding it to the window. It reads groupSupplier,
        // groupProduct and section through references, so it has to run before the next row
        // overwrites them.
        const auto listGroup = [&](const QString &article) {
            const db::QueryResult supplier =
                clienti->execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbFornitori WHERE CODICE = ?"),
                                 {qlonglong(groupSupplier)});
            if (supplier.rowCount == 0) {
                ui::MsgBox(DizionMsg(193) + QStringLiteral(" [") + DizionMsg(1099) + QStringLiteral(": ") + article +
                               u'/' + QString::number(groupSupplier) + u']',
                           ui::vbInformation, zavroTitle);
                return false;
            }
            // The product code stays empty unless grouping asks for it; PianiffOF2 takes an empty
            // code as "do not filter by product".
            window.groups << PlanGroup{groupSupplier, supplier.cells.value(1).toString().trimmed(),
                                       grouping.byProductCode ? groupProduct : QString(), section};
            return true;
        };
        QString groupArticle;
        for (planRows.MoveFirst(); !planRows.Eof(); planRows.MoveNext()) {
            setMainProgress(++progress);
            const bool blank = text(planRows, "CODICE").isEmpty() && blankCodeOption;
            const long supplier = planRows.value(QStringLiteral("CODICE_CF")).toLongLong();
            const QString product = text(planRows, "CODICE1");
            const QDate delivery =
                planDeliveryDate(text(planRows, "DATACONS")).value_or(workingDay.value_or(QDate::currentDate()));
            // The first row fails on `open` and so starts a section. A blank row joins whatever
            // section is open. daysTo is signed, so a delivery before the reference date also
            // passes the spread test.
            const bool sameGroup =
                open && (blank || (supplier == groupSupplier &&
                                   (grouping.ignoreDates || reference.daysTo(delivery) <= grouping.spreadDays) &&
                                   (!grouping.byProductCode || product == groupProduct)));
            if (!sameGroup) {
                // The finished section is listed before the counter moves on. When its supplier is
                // unknown the pass stops here, and the SEZ values already saved are not reset.
                if (open && !listGroup(groupArticle))
                    return;
                ++section;
                open = true;
                groupSupplier = supplier;
                groupProduct = product;
                groupArticle = text(planRows, "CODICE");
                reference = delivery;
            }
            // Must equal the section listed for this group, because PianiffOF2 selects the plan
            // rows by it.
            planRows[QStringLiteral("SEZ")].setValue(section);
            planRows.Update();
        }
        // The last section has no following row to close it, so it is listed after the loop.
        if (open && !listGroup(groupArticle))
            return;
        // Leaves the recordset on its first row for the caller; the count test avoids moving in an
        // empty one.
        if (planRows.RecordCount() > 0)
            planRows.MoveFirst();
        done = true;
    });
    // Outside the boundary call, so the progress display is also cleared after an early return.
    setMainProgress(0);
    return done;
}

void ElabFrmNm(const QString &format, db::Recordset &order)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabFrmNm"), [&] {
        if (format.trimmed().isEmpty())
            return;
        const QString current = order.value(QStringLiteral("NUMERO")).toString().trimmed();
        // A number longer than the format is left as it is, as is any number when the format does
        // not begin with "0".
        if (current.size() > format.size() || !format.startsWith(u'0'))
            return;
        // With format "00000" the number 42 becomes "00042". The field is only set, not saved: the
        // caller has to call Update.
        order[QStringLiteral("NUMERO")].setValue(vb::Format(current.toDouble(), format).trimmed().left(15));
    });
}

QString OrderNo(db::Recordset &header, db::Recordset *rows, const QString &year, int mode)
{
    QString result;
    atRoutineBoundary(QStringLiteral("Sect. OrderNo()"), [&] {
        // Five digits is a minimum width, not a limit: 123 becomes "00123", and a six-digit number
        // keeps all its digits.
        QString document = vb::Format(header.value(QStringLiteral("NUMERO_DOC")).toLongLong(), QStringLiteral("00000"));
        document = document.rightJustified(5, u' ');
        if (mode >= 0)
            document += year.right(2);
        QString row;
        if (rows && rows->State() != db::adStateClosed && rows->hasCurrentRecord()) {
            // The zeros fix the width: mode 1 replaces them with as many dots. Without a current
            // row the row part stays empty in each mode.
            row = QStringLiteral("000000");
            if (mode == 0 || mode == -1)
                row = vb::Format(rows->value(QStringLiteral("SQZ")).toLongLong(), QStringLiteral("000000"));
            if (mode == 0)
                row += u'_';
            else if (mode == 1)
                row = u'_' + QString(row.size(), u'.');
            else if (mode == 2)
                row.clear();
        }
        // For document 123, year "2024" and SQZ 45: mode 0 gives "0012324000045_", mode -1
        // "00123000045", mode 1 "0012324_......" and mode 2 "0012324".
        result = document + row;
    });
    return result;
}

} // namespace production
