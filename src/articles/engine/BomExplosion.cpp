/*
 * Posts the components of a bill of materials, or a single article in mode 10, as lines of a
 * document. EsegueDist runs a BomExplosionRun inside runPosting; run() checks the input and
 * gathers the parts, and post() takes them one by one: it finds the article, reads its lots,
 * changes lots and article totals as the causal asks, and has writeLine insert the line. The steps
 * of one part share a list of lots that mirrors the table, so a change to a lot must reach both.
 */
#include "articles/engine/BomExplosion.h"

#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/StockReservations.h"
#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace
{

// Quantities are doubles, so the remainder of a subtraction may miss zero slightly: 0.3 - 0.1 -
// 0.2 gives about -0.00000000000000003. The tolerance keeps such a rest from counting as stock or
// as a quantity still to unload.
bool explosionPositive(double v)
{
    return v > 1e-9;
}
bool explosionZero(double v)
{
    // Uses the absolute value, so a lot at -3 is not empty and is kept. cleanUp repeats the same
    // limit in its DELETE; the two must change together.
    return std::abs(v) <= 1e-9;
}

// One row of the warehouse's lots table, held in memory while a part is posted. `sqz` is the key
// the updates use; the variants stay QVariants so that a null one can reach the document line as
// null.
struct ExplosionLot {
    qlonglong sqz = 0;
    double price = 0, currency = 1, quantity = 0, ordered = 0, committed = 0;
    QVariant var, var1;
};

// What a document line and a new lot take over from the article. Most fields stay QVariants so
// that nulls survive the copy; price and currency are numbers because they enter calculations and
// comparisons.
struct ExplosionArticle {
    long number = 0;
    QVariant code, code1, description, unit, supplier, pcpartV, pcpartA, codds, coddssp, coddsvr;
    QVariant saleRate, saleCode, purchaseRate, purchaseCode;
    double price = 0, currency = 1;
};

// One component to post: its code, quantity per parent unit and variants.
struct ExplosionPart {
    // The code and variants are expected already trimmed: findArticle binds the code as it is, and
    // ofVariants trims just the stored side of its comparison.
    QString code;
    double perParent = 0;
    QString var, var1;
};

// Holds the state of one explosion: the table names and causal that run() derives from the input,
// and the count of lines written. run() must set them before post() is called, since the helpers
// build their SQL from them. The connection and the input are held by reference and must outlive
// the object.
class BomExplosionRun
{
public:
    BomExplosionRun(db::Connection &c, const BomExplosionInput &in) : c_(c), in_(in) {}
    int run();

private:
    QList<ExplosionPart> components(const QString &bill, bool assembliesExpanded);
    bool findArticle(const QString &code, ExplosionArticle &a);
    // The component's lots are read once, with every variant; the posting keeps them as it
    // changes them.
    QList<ExplosionLot> readLots(const ExplosionArticle &a);
    // The positions in `lots` of the lots of the variants (blank: any), oldest first.
    static QList<int> ofVariants(const QList<ExplosionLot> &lots, const QString &var, const QString &var1);
    // A new lot at the article's price, empty, added to `lots`; its position.
    int newLot(const ExplosionArticle &a, const QString &var, const QString &var1, QList<ExplosionLot> &lots);
    void post(const ExplosionPart &part);
    // The variants come by value because the unload clears its own copies after the first portion.
    void unload(const ExplosionArticle &a, double q, QString var, QString var1, QList<ExplosionLot> &lots);
    void release(const ExplosionArticle &a, double perParent, double q, const QString &var, const QString &var1,
                 QList<ExplosionLot> &lots);
    void takeFrom(ExplosionLot &lot, double portion);
    // A lot left with nothing on hand, ordered or committed goes, with its reservations, and
    // leaves `lots`.
    void cleanUp(QList<ExplosionLot> &lots, int at, long article);
    void writeLine(const ExplosionArticle &a, double quantity, long supplier, const QVariant &var,
                   const QVariant &var1);
    // Midnight in UTC, so the stored day carries no local time offset.
    QVariant dateValue() const { return QDateTime(date_, QTime(0, 0), Qt::UTC); }
    QString lotsTable() const { return QStringLiteral("tbSituaz") + suffix_; }

    db::Connection &c_;
    const BomExplosionInput &in_;
    QString suffix_, causal_, second_, lines_;
    QDate date_;
    // Counts lines, not components: an unload spread over two lots adds 2.
    int written_ = 0;
};

QList<ExplosionPart> BomExplosionRun::components(const QString &bill, bool assembliesExpanded)
{
    const std::shared_ptr<db::Session> s = c_.session();
    const db::QueryResult r = s->execute(QStringLiteral("SELECT NUMERO1, CODICE, QUANTITA, VAR, VAR1, ASSIEME FROM "
                                                        "tbDistt WHERE NUMERO = ? AND (DATA2 IS NULL OR RTRIM(DATA2) "
                                                        "= '') ORDER BY SQZ"),
                                         {bill.toLongLong()});
    QList<ExplosionPart> out;
    for (int i = 0; i < r.rowCount; ++i) {
        // The cells lie in one flat list, row after row, so the factor must equal the number of
        // selected columns: row 2, column 1 is cell 13. Adding a column to the SELECT means
        // changing the 6 as well.
        const auto cell = [&](int col) { return r.cells.value(i * 6 + col); };
        ExplosionPart part{cell(1).toString().trimmed(), cell(2).toDouble(), cell(3).toString().trimmed(),
                           cell(4).toString().trimmed()};
        // The quantities multiply down the level: 2 assemblies per parent with 3 pieces each give
        // a part with 6 per parent. The assembly itself is not added to the list, as the
        // `continue` passes over that step.
        if (assembliesExpanded && cell(5).toInt() != 0) {
            // an assembly gives its own components, not further expanded
            const db::QueryResult sub =
                s->execute(QStringLiteral("SELECT CODICE, QUANTITA, VAR, VAR1 FROM tbDistt WHERE (DATA2 IS NULL OR "
                                          "RTRIM(DATA2) = '') AND NUMERO = ? ORDER BY SQZ"),
                           {cell(0).toLongLong()});
            for (int j = 0; j < sub.rowCount; ++j)
                out << ExplosionPart{
                    sub.cells.value(j * 4).toString().trimmed(), part.perParent * sub.cells.value(j * 4 + 1).toDouble(),
                    sub.cells.value(j * 4 + 2).toString().trimmed(), sub.cells.value(j * 4 + 3).toString().trimmed()};
            continue;
        }
        out << part;
    }
    return out;
}

bool BomExplosionRun::findArticle(const QString &code, ExplosionArticle &a)
{
    // The inner join makes an article without a row in this warehouse's totals count as not found,
    // so post() does not go on to update totals that do not exist.
    const db::QueryResult r = c_.session()->execute(
        QStringLiteral("SELECT a.NUMERO, a.CODICE, a.CODICE1, a.DESCRIZION, a.UNITA_MIS1, a.VALUTA, a.PREZZ_ACQU, "
                       "a.CODICE_CF, a.PERC_IV1, a.CODICE_IV1, a.PERC_IVA, a.CODICE_IVA, a.PCPARTV, a.PCPARTA, "
                       "a.CODDS, a.CODDSSP, a.CODDSVR FROM tbArticoli a INNER JOIN tbArt%1 t ON a.NUMERO = t.NUMERO "
                       "WHERE a.CODICE = ?")
            .arg(suffix_),
        {code});
    if (r.rowCount == 0)
        return false;
    const auto cell = [&](int col) { return r.cells.value(col); };
    a.number = cell(0).toInt();
    a.code = cell(1);
    a.code1 = cell(2);
    a.description = cell(3);
    a.unit = cell(4);
    // A missing, zero or negative currency value becomes 1, the neutral factor, and this value is
    // then compared with that of the lots in unload().
    a.currency = cell(5).toDouble() > 0 ? cell(5).toDouble() : 1;
    a.price = cell(6).toDouble();
    a.supplier = cell(7);
    a.saleRate = cell(8);
    a.saleCode = cell(9);
    a.purchaseRate = cell(10);
    a.purchaseCode = cell(11);
    a.pcpartV = cell(12);
    a.pcpartA = cell(13);
    a.codds = cell(14);
    a.coddssp = cell(15);
    a.coddsvr = cell(16);
    return true;
}

QList<ExplosionLot> BomExplosionRun::readLots(const ExplosionArticle &a)
{
    // The order by SQZ is what makes "first lot" mean the oldest one; ofVariants keeps this order
    // and unload() and release() search in it. The 8 in the cell index is the number of selected
    // columns.
    const db::QueryResult r = c_.session()->execute(
        QStringLiteral(
            "SELECT SQZ, PREZZ_ACQU, VALUTA, QUANTITA, ORDINATO, IMPEGNATO, VAR, VAR1 FROM %1 WHERE NUMERO = "
            "? ORDER BY SQZ")
            .arg(lotsTable()),
        {qlonglong(a.number)});
    QList<ExplosionLot> lots;
    for (int i = 0; i < r.rowCount; ++i) {
        const auto cell = [&](int col) { return r.cells.value(i * 8 + col); };
        lots << ExplosionLot{cell(0).toLongLong(),
                             cell(1).toDouble(),
                             cell(2).toDouble(),
                             cell(3).toDouble(),
                             cell(4).toDouble(),
                             cell(5).toDouble(),
                             cell(6),
                             cell(7)};
    }
    return lots;
}

// Returns positions in `lots`, not copies, so that callers change the shared list. The positions
// hold until a lot is removed, which is why unload() asks for them again on each pass.
QList<int> BomExplosionRun::ofVariants(const QList<ExplosionLot> &lots, const QString &var, const QString &var1)
{
    // a variant compares as the catalogue's texts do: without regard to case or trailing blanks
    const auto same = [](const QVariant &stored, const QString &wanted) {
        // An empty wanted variant accepts every lot, including those that have a variant.
        return wanted.isEmpty() || stored.toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    };
    QList<int> found;
    for (int i = 0; i < lots.size(); ++i)
        if (same(lots[i].var, var) && same(lots[i].var1, var1))
            found << i;
    return found;
}

int BomExplosionRun::newLot(const ExplosionArticle &a, const QString &var, const QString &var1,
                            QList<ExplosionLot> &lots)
{
    ExplosionLot made;
    // The key the insert returns is needed at once, as the following updates address the lot by
    // SQZ. The row starts with zero amounts, matching the defaults of ExplosionLot, so table and
    // list agree from the start.
    made.sqz =
        c_.ExecuteInsert(QStringLiteral("INSERT INTO %1 (NUMERO, PREZZ_ACQU, VALUTA, UNITA_MIS1, DATA, CODICE_CF, VAR, "
                                        "VAR1, QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)")
                             .arg(lotsTable()),
                         {qlonglong(a.number), a.price, a.currency, a.unit, dateValue(), a.supplier.toLongLong(),
                          var.isEmpty() ? QVariant() : QVariant(var), var1.isEmpty() ? QVariant() : QVariant(var1)},
                         QStringLiteral("SQZ"))
            .toLongLong();
    made.price = a.price;
    made.currency = a.currency;
    made.var = var.isEmpty() ? QVariant() : QVariant(var);
    made.var1 = var1.isEmpty() ? QVariant() : QVariant(var1);
    // Appending may move the list's elements, so references to lots taken before this call must
    // not be used after it.
    lots << made;
    return int(lots.size()) - 1;
}

void BomExplosionRun::takeFrom(ExplosionLot &lot, double portion)
{
    // Subtracts in the database instead of writing the value computed here, so that a change made
    // there by another workstation since readLots is kept. The copy in memory is lowered by the
    // same portion.
    c_.Execute(QStringLiteral("UPDATE %1 SET QUANTITA = QUANTITA - ? WHERE SQZ = ?").arg(lotsTable()),
               {portion, lot.sqz});
    lot.quantity -= portion;
}

void BomExplosionRun::cleanUp(QList<ExplosionLot> &lots, int at, long article)
{
    const ExplosionLot &lot = lots[at];
    // All three amounts must be zero: a lot with nothing on hand that is still ordered or
    // committed stays, since later postings need its row.
    if (!explosionZero(lot.quantity) || !explosionZero(lot.ordered) || !explosionZero(lot.committed))
        return;
    // empty as stored too: what another workstation moved into it meanwhile keeps it
    const long long gone = c_.Execute(
        QStringLiteral("DELETE FROM %1 WHERE SQZ = ? AND ABS(ISNULL(QUANTITA, 0)) <= 0.000000001 AND "
                       "ABS(ISNULL(ORDINATO, 0)) <= 0.000000001 AND ABS(ISNULL(IMPEGNATO, 0)) <= 0.000000001")
            .arg(lotsTable()),
        {lot.sqz});
    // The reservations go only if the row was really deleted; a lot that someone else has filled
    // meanwhile keeps both. A failure throws and so ends the run before further parts are posted.
    if (gone > 0 && BlockDB0(suffix_, article, long(lot.sqz), QString(), 0, QString(), c_, 0) != 0)
        throw std::runtime_error("the reservations of an emptied lot were not deleted");
    // The lot leaves the list in either case, and the positions behind it move down by one.
    // Callers must therefore be finished with `at` and with references into the list.
    lots.removeAt(at);
}

// Inserts one document line from the article, the portion and the variants. Causal C takes the
// purchase rate, code and counterpart field, the other causals those for sales; the price is the
// article's purchase price in both cases. It does not touch stock, so the caller has to change the
// lots and totals itself.
void BomExplosionRun::writeLine(const ExplosionArticle &a, double quantity, long supplier, const QVariant &var,
                                const QVariant &var1)
{
    const bool load = causal_ == QLatin1String("C");
    const QVariant rate = load ? a.purchaseRate : a.saleRate;
    const QVariant code = load ? a.purchaseCode : a.saleCode;
    const QVariant pcpart = load ? a.pcpartA : a.pcpartV;
    const int decimals = GOptions().NumDecPrz;
    const JobLinePrices prices = jobLinePrices(a.price, a.currency, quantity, 0, 0, 0, false);
    QStringList columns{QStringLiteral("NUMERO_DOC"),  QStringLiteral("NUMERO"),     QStringLiteral("CODICE"),
                        QStringLiteral("CODICE1"),     QStringLiteral("DESCRIZION"), QStringLiteral("UNITA_MIS1"),
                        QStringLiteral("VALUTA"),      QStringLiteral("QUANTITA"),   QStringLiteral("CODICE_CF"),
                        QStringLiteral("PREZZ_ACQU"),  QStringLiteral("SCON_RICAR"), QStringLiteral("CODICE_IVA"),
                        QStringLiteral("ALIQCOD"),     QStringLiteral("PCPART"),     QStringLiteral("VAR"),
                        QStringLiteral("VAR1"),        QStringLiteral("CODDS"),      QStringLiteral("CODDSSP"),
                        QStringLiteral("CODDSVR"),     QStringLiteral("PREZZ_VEND"), QStringLiteral("PREZZ_SCONT"),
                        QStringLiteral("PREZZ_IVATO"), QStringLiteral("PREZZ_SCRC"), QStringLiteral("PREZZ_ORIG")};
    // The values match the column names by position, so a column added or moved above needs the
    // same change here. A null rate is stored as null but counts as 0 in the CalcTotIvato amount,
    // and blank variants are stored as null.
    QVariantList values{qlonglong(in_.target.document),
                        qlonglong(a.number),
                        a.code,
                        a.code1,
                        a.description,
                        a.unit,
                        a.currency,
                        quantity,
                        qlonglong(supplier),
                        a.price,
                        0.0,
                        rate.isNull() ? QVariant() : QVariant(rate.toString()),
                        code.toInt(),
                        pcpart.isNull() ? QVariant() : QVariant(pcpart.toString().trimmed()),
                        var.toString().trimmed().isEmpty() ? QVariant() : var,
                        var1.toString().trimmed().isEmpty() ? QVariant() : var1,
                        a.codds,
                        a.coddssp,
                        a.coddsvr,
                        prices.amount,
                        prices.net,
                        CalcTotIvato(0, prices.amount, rate.toDouble(), decimals),
                        ArrotDec(prices.amount - quantity * a.price, decimals),
                        a.price};
    // a job's or quote's line of an article
    if (in_.target.caller == QLatin1String("3000") || in_.target.caller == QLatin1String("3001")) {
        columns << QStringLiteral("TIPO");
        values << QStringLiteral("A");
    }
    // The placeholders are counted from the finished column list, after TIPO may have been added,
    // so that their number fits in both cases.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    c_.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(lines_, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values);
    ++written_;
}

// Takes q from the lots portion by portion and writes a line for each. With 10 to unload and two
// uncommitted lots of 4 and 8 at the article's price and currency, the first pass takes 4 and
// removes the emptied lot, the second takes 6 and leaves 2. Were the second lot 3, the user would
// be asked, and on a yes it would go to -3. The article totals are left to post().
void BomExplosionRun::unload(const ExplosionArticle &a, double q, QString var, QString var1, QList<ExplosionLot> &all)
{
    const bool given = !var.isEmpty() || !var1.isEmpty();
    double remaining = q;
    bool asked = false, first = true;
    // the lots do not cover the quantity: the rest goes below zero only when the user says so
    const auto shortage = [&] {
        // The question comes at most once per component: a yes is remembered in `asked`, any other
        // answer leaves the posting through PostingRefused.
        if (!asked && ui::MsgBox(DizionMsg(249), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            throw PostingRefused{{}};
        asked = true;
    };
    // A pass has to lower `remaining` for the loop to end. The guard turns a loop whose portions
    // stay at zero into an error after some ten thousand passes.
    for (int guard = 0; explosionPositive(remaining); ++guard) {
        if (guard > 10000)
            throw std::runtime_error("the unload of a component does not end");
        QList<int> lots = ofVariants(all, var, var1);
        bool fresh = false;
        if (lots.isEmpty()) {
            // no lot (left): one is made at the article's price and takes the rest
            if (!first)
                shortage();
            // The new lot is the sole candidate on this pass. Being empty it cannot be chosen as
            // stock, and `fresh` then keeps the second shortage question away.
            lots << newLot(a, var, var1, all);
            fresh = true;
        }
        first = false;
        // the first lot of the price (or of no price) and currency with stock free of commitments
        int chosen = -1, remembered = -1;
        for (int i = 0; i < lots.size(); ++i) {
            const ExplosionLot &lot = all[lots[i]];
            // Remembers the last lot with stock, whatever its price, for the case where none fits.
            if (explosionPositive(lot.quantity))
                remembered = i;
            // Prices are compared after rounding to the company's price decimals and currencies to
            // six decimals, so that 1.0000001 equals 1; comparing the doubles directly could
            // reject a lot over a rounding difference.
            if ((ArrotDec(lot.price, GOptions().NumDecPrz) == ArrotDec(a.price, GOptions().NumDecPrz) ||
                 explosionZero(lot.price)) &&
                std::llround(lot.currency * 1e6) == std::llround(a.currency * 1e6) &&
                explosionPositive(lot.quantity - lot.committed)) {
                chosen = i;
                break;
            }
        }
        double portion = remaining;
        // A lot too small is emptied and the loop goes on while there are other lots. When it is
        // the only one, it must take the whole rest and go negative, hence the question.
        if (chosen >= 0 && all[lots[chosen]].quantity < remaining) {
            if (lots.size() >= 2)
                portion = all[lots[chosen]].quantity; // a further portion follows
            else
                shortage();
        } else if (chosen < 0) {
            // No lot fits the price, currency and free stock: the whole rest goes to one lot, the
            // last that has stock or else the last of the list, and the loop ends with this pass.
            if (!fresh)
                shortage();
            chosen = remembered >= 0 ? remembered : int(lots.size()) - 1;
        }
        const int at = lots[chosen];
        takeFrom(all[at], portion);
        // A copy, not a reference: cleanUp may remove the lot from the list, and its variants are
        // still needed for the line.
        const ExplosionLot lot = all[at];
        cleanUp(all, at, a.number);
        writeLine(a, portion, a.supplier.toInt(), given ? QVariant(var) : lot.var, given ? QVariant(var1) : lot.var1);
        remaining -= portion;
        // With the variants cleared, the next portions are looked for among all lots of the
        // component.
        var.clear();
        var1.clear();
    }
}

void BomExplosionRun::release(const ExplosionArticle &a, double perParent, double q, const QString &var,
                              const QString &var1, QList<ExplosionLot> &all)
{
    // Looks for the lot whose commitment is to be lowered. `priced` notes whether a lot of the
    // article's price was seen; it matters when none was chosen, and then the loop has run over
    // all candidates.
    const QList<int> lots = ofVariants(all, var, var1);
    int chosen = -1;
    bool priced = false;
    for (int i = 0; i < lots.size(); ++i) {
        const ExplosionLot &lot = all[lots[i]];
        const bool samePrice = ArrotDec(lot.price, GOptions().NumDecPrz) == ArrotDec(a.price, GOptions().NumDecPrz);
        priced = priced || samePrice;
        if (samePrice && lot.committed >= perParent) {
            chosen = i;
            break;
        }
    }
    int at = -1;
    // A lone lot of the right price serves even when its commitment is too small. Otherwise a new
    // lot takes the release, and its commitment starts from 0 and becomes -q.
    if (chosen >= 0)
        at = lots[chosen];
    else if (lots.size() == 1 && priced)
        at = lots[0];
    else
        at = newLot(a, var, var1, all);
    const qlonglong sqz = all[at].sqz;
    c_.Execute(QStringLiteral("UPDATE %1 SET IMPEGNATO = IMPEGNATO - ? WHERE SQZ = ?").arg(lotsTable()), {q, sqz});
    all[at].committed -= q;
    // The target document's reservation is passed the same -q as the lot, so that the two stay in
    // step. This must come before cleanUp, which may delete the lot.
    if (BlockDB0(suffix_, a.number, long(sqz), QStringLiteral("C"), in_.target.document, QString(), c_, -q) != 0)
        throw std::runtime_error("the commitment's reservation was not released");
    cleanUp(all, at, a.number);
    writeLine(a, q, a.supplier.toInt(), var, var1);
}

void BomExplosionRun::post(const ExplosionPart &part)
{
    ExplosionArticle a;
    // An unknown component is reported and passed over without a line; the remaining parts are
    // still posted.
    if (!findArticle(part.code, a)) {
        ui::MsgBox(DizionMsg(253) + QStringLiteral(" [") + part.code + QStringLiteral("]"), ui::vbInformation,
                   zavroTitle);
        return;
    }
    if (in_.mode == 10) {
        // Mode 10 writes the line with the input quantity and supplier 0 and returns before lots
        // are read, so it leaves stock and totals as they are.
        writeLine(a, in_.quantity, 0, part.var, part.var1);
        return;
    }
    // The quantity per parent times the parents: 2 per unit for 5 units gives 10.
    const double q = part.perParent * in_.quantity;
    const bool unloading = causal_ == QLatin1String("S") && second_.isEmpty();
    QList<ExplosionLot> all = readLots(a);
    const QString articleTotals = QStringLiteral("tbArt") + suffix_;
    if (unloading) {
        unload(a, q, part.var, part.var1, all);
        // The totals drop once by the full q, which equals the sum of the portions unload() took,
        // for example 4 + 6 = 10.
        c_.Execute(
            QStringLiteral("UPDATE %1 SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?").arg(articleTotals),
            {q, dateValue(), qlonglong(a.number)});
        return;
    }
    // Causal S with a second causal lowers commitments instead of stock, in the lot and in the
    // article totals by the same q.
    if (causal_ == QLatin1String("S")) {
        release(a, part.perParent, q, part.var, part.var1, all);
        c_.Execute(QStringLiteral("UPDATE %1 SET IMPEGNATO = IMPEGNATO - ?, DATA_ULTSC = ? WHERE NUMERO = ?")
                       .arg(articleTotals),
                   {q, dateValue(), qlonglong(a.number)});
        return;
    }
    // the first lot of the variants, or one made for the line
    const QList<int> lots = ofVariants(all, part.var, part.var1);
    const int first = lots.isEmpty() ? newLot(a, part.var, part.var1, all) : lots.first();
    if (causal_ == QLatin1String("C")) {
        // The load goes into the oldest lot of the variants, whatever its price. It can also empty
        // one: 3 loaded into a lot at -3 give 0, and cleanUp then deletes it if nothing is ordered
        // or committed.
        c_.Execute(QStringLiteral("UPDATE %1 SET QUANTITA = QUANTITA + ?, DATA = ? WHERE SQZ = ?").arg(lotsTable()),
                   {q, dateValue(), all[first].sqz});
        all[first].quantity += q;
        cleanUp(all, first, a.number);
        writeLine(a, q, a.supplier.toInt(), part.var, part.var1);
        c_.Execute(
            QStringLiteral("UPDATE %1 SET QUANTITA = QUANTITA + ?, DATA_ULTCR = ? WHERE NUMERO = ?").arg(articleTotals),
            {q, dateValue(), qlonglong(a.number)});
    } else {
        // no stock effect: a lot made for the line and left empty goes again
        cleanUp(all, first, a.number);
        writeLine(a, q, a.supplier.toInt(), part.var, part.var1);
    }
}

int BomExplosionRun::run()
{
    suffix_ = in_.suffix.trimmed();
    // The suffix becomes part of table names, which cannot be bound as placeholders, so anything
    // but digits is refused before the first statement. An empty suffix passes.
    for (const QChar ch : suffix_)
        if (!ch.isDigit())
            throw std::invalid_argument("warehouse suffix is not a number: " + suffix_.toStdString());
    causal_ = in_.causal.trimmed().toUpper();
    second_ = in_.second.trimmed().toUpper();
    lines_ = jobLinesTableName(in_.target.linesTable);
    date_ = in_.date;
    // Without a valid input date the session's working date is used, and if that text gives no
    // date, today's.
    if (!date_.isValid())
        date_ = dateOfStoredText(GSession().DataLavoro).value_or(QDate::currentDate());
    if (in_.mode == 10) {
        // In mode 10 the reference is an article code; in the other modes it is the number of a
        // bill and must be numeric.
        post(ExplosionPart{in_.reference.trimmed(), 1, in_.var.trimmed(), in_.var1.trimmed()});
        return written_;
    }
    if (in_.mode != 2 && in_.mode != 11)
        throw std::invalid_argument("bill of materials explosion: mode " + std::to_string(in_.mode));
    bool numeric = false;
    in_.reference.trimmed().toLongLong(&numeric);
    if (!numeric)
        throw std::invalid_argument("not the number of a bill: " + in_.reference.toStdString());
    // Assemblies are broken up for a plain unload; with the other causals they are posted as
    // articles themselves.
    const bool expand = causal_ == QLatin1String("S") && second_.isEmpty();
    for (const ExplosionPart &part : components(in_.reference.trimmed(), expand))
        post(part);
    return written_;
}

} // namespace

int EsegueDist(db::Connection &articoli, const BomExplosionInput &input, int *lines, PostingNotices *outer)
{
    int written = 0;
    const int result = runPosting(
        articoli, outer, QStringLiteral("Sect. EsegueDist() (") + QString::number(input.mode) + QStringLiteral(")"),
        [&](PostingNotices &) {
            BomExplosionRun run(articoli, input);
            written = run.run();
        });
    // `written` may already hold a count when the posting fails afterwards, so the result decides
    // whether the caller sees it or 0.
    if (lines)
        *lines = result == 0 ? written : 0;
    return result;
}
