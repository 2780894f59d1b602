/*
 * Repairs the lots of each warehouse through one connection. VerifCarichiMag reads the warehouse
 * codes and article numbers and hands each number to a LotWalk made for that warehouse. The walk
 * loads the article's lots sorted so that mergeable ones are neighbours, deletes or merges them,
 * and returns sums that the caller may store in the article row. LotWalk opens no transaction
 * itself, so the caller must begin one before article() and commit or roll back after it.
 * Reservation rows and article codes are tidied after the last warehouse.
 */
#include "maintenance/engine/StockLoadRepair.h"

#include "articles/engine/Warehouses.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/TableCatalogue.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>
#include <vector>

namespace
{

// One lot row, with sqz as the key for its updates and deletes. Member order matters, because
// article() fills the struct by position.
struct Lot {
    int sqz = 0;
    QString supplier, variant, variant1, currency;
    double price = 0;
    double quantity = 0, ordered = 0, committed = 0;
};

// Sums for one article, taken from the lots as read, so a later merge moves quantity between rows
// without changing them.
struct StockTotals {
    double quantity = 0, ordered = 0, committed = 0;
    void add(const Lot &lot)
    {
        quantity += lot.quantity;
        ordered += lot.ordered;
        committed += lot.committed;
    }
};

// Two prices are one when their texts with six decimals are.
bool samePrice(double a, double b)
{
    // Comparing text ignores tiny binary differences: 1.0000001 and 1.0000004 both print as
    // 1.000000, while 1.000001 and 1.000002 stay apart.
    return QString::number(a, 'f', 6) == QString::number(b, 'f', 6);
}

// These fields must lead the ORDER BY in article(), which compares a lot with the current head
// alone and so needs a group to arrive as one unbroken run.
bool sameGroup(const Lot &a, const Lot &b)
{
    return a.supplier == b.supplier && a.variant == b.variant && a.variant1 == b.variant1 && a.currency == b.currency;
}

// Keeps a reference to the connection, which must outlive the walk. The suffix w_ is pasted into
// table names because an SQL parameter cannot stand for a table.
class LotWalk
{
public:
    LotWalk(db::Connection &c, const QString &w, bool weighted) : c_(c), w_(w), weighted_(weighted) {}

    // The lots of article `number` walked once each; returns their totals.
    StockTotals article(int number, const QString &filter)
    {
        std::vector<Lot> lots;
        db::RecordsetPtr rs = c_.OpenRecordset(
            QStringLiteral("SELECT SQZ, CODICE_CF, VAR, VAR1, VALUTA, PREZZ_ACQU, QUANTITA, ORDINATO, IMPEGNATO FROM "
                           "tbSituaz") +
                w_ + QStringLiteral(" WHERE NUMERO = ?") + filter +
                QStringLiteral(" ORDER BY CODICE_CF, VAR, VAR1, VALUTA, DATA DESC"),
            {number});
        for (; !rs->Eof(); rs->MoveNext()) {
            auto f = rs->fields();
            lots.push_back(Lot{f[0].Value().toInt(), f[1].Value().toString().trimmed(),
                               f[2].Value().toString().trimmed(), f[3].Value().toString().trimmed(),
                               f[4].Value().toString().trimmed(), f[5].Value().toDouble(), f[6].Value().toDouble(),
                               f[7].Value().toDouble(), f[8].Value().toDouble()});
        }
        // The recordset is released before the loop below changes rows of the same table on the
        // same connection.
        rs.reset();

        StockTotals totals;
        std::optional<Lot> head; // the group's newest lot as now stored
        double groupPrice = 0;
        for (const Lot &lot : lots) {
            const bool starts = !head || !sameGroup(*head, lot);
            if (starts) {
                head = lot;
                groupPrice = lot.price;
            }
            // A dead lot stays out of the totals: one of quantity -3 with -3 ordered vanishes
            // without lowering the sums.
            if (dead(lot)) {
                remove(lot.sqz);
                if (starts)
                    head.reset(); // the next lot starts a group of its own
                continue;
            }
            totals.add(lot); // its own quantities, as read, wherever they now live
            if (starts)
                continue;
            // The yardstick is groupPrice, since merge() may have averaged head->price. A price of
            // 0 matches any other: with 0, 5 and 7 in turn, the 5 joins the head and becomes the
            // group price, and the 7 keeps its own row.
            if (groupPrice != 0 && lot.price != 0 && !samePrice(groupPrice, lot.price))
                continue; // another price: the lot stays
            if (groupPrice == 0)
                groupPrice = lot.price;
            merge(*head, lot, groupPrice);
            // A head of 5 merged with a lot of -5 ends at 0 and is deleted. Clearing head makes
            // the next lot open a group with its own price.
            if (head->quantity == 0 && head->ordered == 0 && head->committed == 0) {
                remove(head->sqz);
                head.reset();
            }
        }
        return totals;
    }

private:
    bool dead(const Lot &l)
    {
        const double q = l.quantity, o = l.ordered, i = l.committed;
        if (q == 0 && o <= 0 && i <= 0)
            return true;
        // A negative quantity mirrored in full on one side is dead, such as -3 with -3 ordered and
        // 0 committed. A plain -3 is not, and can still be merged.
        if (q < 0 && ((o == q && i == 0) || (o == 0 && i == q)))
            return true;
        // Stock of 5 offset by -5 ordered is dead only if its supplier link is gone too. The query
        // runs last, once the figures match; the next test does the same for the customer side.
        if (q > 0 && i == 0 && o == -q && VerifMag00(c_, w_, l.sqz, QStringLiteral("F")))
            return true;
        if (q > 0 && o == 0 && i == -q && VerifMag00(c_, w_, l.sqz, QStringLiteral("C")))
            return true;
        return false;
    }

    // The lot's reservation rows and the lot itself.
    void remove(int sqz)
    {
        // READPAST makes SQL Server skip rows locked by other sessions instead of waiting for
        // them.
        c_.Execute(QStringLiteral("DELETE FROM tbSituaz0 WITH (READPAST) WHERE RIFMAG = ? AND SQZ = ?"), {w_, sqz});
        c_.Execute(QStringLiteral("DELETE FROM tbSituaz") + w_ + QStringLiteral(" WHERE SQZ = ?"), {sqz});
    }

    void merge(Lot &head, const Lot &lot, double groupPrice)
    {
        remove(lot.sqz);
        const double before = head.quantity;
        head.quantity += lot.quantity;
        head.ordered += lot.ordered;
        head.committed += lot.committed;
        // The old quantity is needed because head.quantity already holds the sum: 10 at price 4
        // plus 10 at price 0 gives (40 + 0) / 20 = 2. When the sum is 0 there is nothing to divide
        // by, so price and currency stay as they were.
        if (weighted_ && head.quantity != 0) {
            head.price = std::fabs(ArrotDec((before * head.price + lot.price * std::fabs(lot.quantity)) / head.quantity,
                                            GCurrency().NumDec));
            head.currency = QStringLiteral("1");
        } else if (!weighted_) {
            head.price = groupPrice;
        }
        c_.Execute(QStringLiteral("UPDATE tbSituaz") + w_ +
                       QStringLiteral(" SET QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ?, PREZZ_ACQU = ?, VALUTA = ? "
                                      "WHERE SQZ = ?"),
                   {head.quantity, head.ordered, head.committed, head.price, head.currency.toInt(), head.sqz});
    }

    db::Connection &c_;
    QString w_;
    bool weighted_;
};

} // namespace

bool VerifMag00(db::Connection &articles, const QString &warehouse, int sqz, const QString &kind)
{
    db::RecordsetPtr rs = articles.OpenRecordset(
        QStringLiteral("SELECT NUMERO, QUANTITA FROM tbSituaz0 WHERE RIFMAG = ? AND SQZ = ? AND TIPO = ?"),
        {warehouse, sqz, kind});
    if (rs->Eof())
        return true;
    // Read before MoveNext, which only serves to detect a second row. Two rows count as a live
    // link whatever their quantities.
    const double quantity = rs->fields()[1].Value().toDouble();
    rs->MoveNext();
    return rs->Eof() && quantity <= 0;
}

bool VerifCarichiMag(const QString &companyFolder, bool rewriteTotals, bool weightedAverage)
{
    const bool frozen = GOptions().FrzMovOrd;
    if (frozen && ui::MsgBox(DizionMsg(87) + QStringLiteral("\n[") + DizionMsgFrm(8122, QStringLiteral("tbForm")) +
                                 QStringLiteral("]\n\n") + DizionMsg(164),
                             ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) != ui::vbYes)
        return false;
    // Declared outside the try, like the connection, so that the handler can name the stage
    // reached and close the database.
    QString step = QStringLiteral("Opening db(s) ...");
    db::Connection articles;
    try {
        articles.Open(connectionStringFor(companyFolder + QStringLiteral("ARTICOLI.mdf")));
        // The table may be absent from the catalogue, and summing a missing table would fail.
        bool productionTable = false;
        for (const CatalogueTable &t : catalogueTables(*articles.session()))
            if (t.name.compare(QLatin1String("tbImpProd"), Qt::CaseInsensitive) == 0)
                productionTable = true;
        QStringList codes;
        {
            db::RecordsetPtr rs =
                articles.OpenRecordset(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
            for (; !rs->Eof(); rs->MoveNext())
                codes << rs->fields()[0].Value().toString().trimmed();
        }
        if (codes.isEmpty())
            return false;
        // Under this filter each lot read has 0 ordered and 0 committed, so dead() can pick only
        // those of quantity 0 and never queries the reservation rows.
        const QString filter =
            frozen || weightedAverage ? QStringLiteral(" AND ORDINATO = 0 AND IMPEGNATO = 0") : QString();
        for (qsizetype k = 0; k < codes.size(); ++k) {
            // The lowest code is the first warehouse, whose tables carry no suffix.
            const QString w = k == 0 ? QString() : warehouseSuffix(codes[k]);
            step = QStringLiteral("Looping on Warehouse (") + codes[k] + QStringLiteral(") ...");
            QList<int> numbers;
            {
                db::RecordsetPtr rs = articles.OpenRecordset(QStringLiteral("SELECT NUMERO FROM tbArt") + w +
                                                             QStringLiteral(" ORDER BY NUMERO"));
                for (; !rs->Eof(); rs->MoveNext())
                    numbers << rs->fields()[0].Value().toInt();
            }
            // An empty first warehouse ends the run, while a later one is simply passed over.
            if (k == 0 && numbers.isEmpty())
                return false;
            LotWalk walk(articles, w, weightedAverage);
            for (const int n : std::as_const(numbers)) {
                step = QStringLiteral("Looping on Warehouse (") + codes[k] + u'/' + QString::number(n) +
                       QStringLiteral(") ...");
                articles.BeginEngineTrans();
                try {
                    const StockTotals totals = walk.article(n, filter);
                    if (rewriteTotals) {
                        double production = 0;
                        if (k == 0 && productionTable) {
                            db::RecordsetPtr rs = articles.OpenRecordset(
                                QStringLiteral("SELECT SUM(QTAPROD) AS QTAPROD FROM tbImpProd WHERE NUMERO = ?"), {n});
                            production = rs->Eof() ? 0 : rs->fields()[0].Value().toDouble();
                        }
                        articles.Execute(QStringLiteral("UPDATE tbArt") + w +
                                             QStringLiteral(" SET QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ?, "
                                                            "QTAPROD = ? WHERE NUMERO = ?"),
                                         {totals.quantity, totals.ordered, totals.committed, production, n});
                    }
                    articles.CommitTrans();
                } catch (...) {
                    // Rolls back only if a transaction is still open, then rethrows so that the
                    // outer handler reports the error and ends the run.
                    if (articles.inTransaction())
                        articles.RollbackTrans();
                    throw;
                }
            }
            QCoreApplication::processEvents();
        }
        if (frozen) {
            QString label = QStringLiteral("BlockDB0()");
            EsegueExcRst(articles.ConnectionString, QStringLiteral("DELETE FROM tbSituaz0 WITH (READPAST)"), nullptr,
                         label);
        }
        step = QStringLiteral("Last operations ...");
        // Changes are collected first and written after the recordset is closed.
        QList<QPair<int, QString>> codesToCut;
        {
            db::RecordsetPtr rs = articles.OpenRecordset(QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli"));
            for (; !rs->Eof(); rs->MoveNext()) {
                QString code = rs->fields()[1].Value().toString();
                const qsizetype length = code.size();
                // A code "AB12" followed by CR and LF shrinks from 6 characters to 4 and is
                // queued. A trailing space is character 32, so it stops the cut and stays.
                while (!code.isEmpty() && code.back().unicode() <= 31)
                    code.chop(1);
                if (code.size() != length)
                    codesToCut << qMakePair(rs->fields()[0].Value().toInt(), code);
            }
        }
        for (const auto &[number, code] : std::as_const(codesToCut)) {
            step = QStringLiteral("Last operations (Cod. ") + code + QStringLiteral(") ...");
            articles.Execute(QStringLiteral("UPDATE tbArticoli SET CODICE = ? WHERE NUMERO = ?"), {code, number});
        }
        articles.Close();
        return true;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), u'[' + step + u']');
        articles.Close();
        return false;
    }
}
