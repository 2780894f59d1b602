/*
 * Posts the article rows of a fulfilment run to stock: the article's totals in tbArt, its lots in
 * tbSituaz and the reservations that documents hold on those lots. postStock is the entry for each
 * pass of a row; the first pass finds the article, moves the totals and reads the lots, and each
 * stock pass then chooses or makes a lot, updates it and removes what is left empty. A quantity
 * that one lot cannot give goes back in pass.carried for another pass. The RunState shared by
 * these steps holds the open recordsets and the lot choice between passes, so the passes of a row
 * must follow one another.
 */
#include "articles/engine/FulfilmentStockSteps.h"

#include "articles/engine/StockReservations.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/FiscalWarehouse.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Dates.h"

#include <QDateTime>

namespace
{

bool isOneOf(int value, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == value)
            return true;
    return false;
}

// The working date as the stock tables store it.
QVariant stockDate()
{
    // The date is stored as midnight UTC, with no time of day; a working date that cannot be read
    // gives Null.
    const std::optional<QDate> date = dateOfStoredText(GSession().DataLavoro);
    return date ? QVariant(QDateTime(*date, QTime(0, 0), Qt::UTC)) : QVariant();
}

// A reservation of the lot; a failure (told by the data layer) ends the run.
void reserve(FulfilmentRun &run, const QString &prefix, long article, long long lot, const QString &kind, long document,
             const QString &date, double quantity)
{
    // The quantity is signed: positive holds stock for the document, negative releases it. The
    // form with an empty kind, document 0 and quantity 0 is used just before a lot is deleted.
    if (BlockDB0(run.warehouseSuffix(), article, long(lot), kind, document, date, run.connection(), quantity, prefix) !=
        0)
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("BlockDB0"), QStringLiteral("MovInvv()"));
}

double lotNumber(db::Recordset &lots, const char *field)
{
    return numberOf(lots, QLatin1String(field));
}

} // namespace

FulfilmentStockSteps::FulfilmentStockSteps() = default;
FulfilmentStockSteps::~FulfilmentStockSteps() = default;

// The reference is good until the state is remade for another run or head, or dropped by
// targetTotals, so it must not be kept beyond a step.
FulfilmentStockSteps::RunState &FulfilmentStockSteps::state(FulfilmentRun &run)
{
    const FulfilmentCall &call = run.call();
    // The state belongs to one run and one pair of heads. When any of the three pointers differs,
    // the lots and choices of the earlier document are discarded.
    if (!state_ || state_->run != &run || state_->sourceHead != call.sourceHead.get() ||
        state_->targetHead != call.targetHead.get()) {
        state_ = std::make_unique<RunState>();
        state_->run = &run;
        state_->sourceHead = call.sourceHead.get();
        state_->targetHead = call.targetHead.get();
        // When the run's connection is in another catalogue, the stock tables are reached by their
        // full name. The stock writes thus share the connection, and any transaction, of the
        // document rows.
        const QString articoli = catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
        if (run.connection().catalogue().compare(articoli, Qt::CaseInsensitive) != 0)
            state_->articoli = articoli + QStringLiteral(".dbo.");
        state_->headParty = run.head().party;
        state_->stockDate = stockDate();
        // the steps that read a written target row back: the fiscal mirror, the last sale
        // price, the traceability rows
        const QString kind = call.targetCode.trimmed();
        state_->mirrored = run.inventory() && !kind.isEmpty() && kind != QLatin1String("2") &&
                           kind != QLatin1String("60") && GOptions().FiscMg && run.movementCausal() != 0;
        const bool lastSale = call.picker.lastSaleCustomer.trimmed().toLong() > 0 && run.mode() < 100;
        const bool traces =
            (run.runCode() == -1 || run.runCode() == -11) && !call.targetTracesTable.trimmed().isEmpty();
        // Rows are not held when the last sale price or the traceability step applies, because
        // those steps need the target row as soon as it is written.
        state_->holdRows = !lastSale && !traces;
    }
    return *state_;
}

// Posts one pass of an article row: on its first pass the article (created when no article
// bears the code) and its totals in the run's warehouse; on every pass the lot the quantity
// comes from or goes to, its reservations, and the part of the quantity the lot cannot take
// (`pass.carried`), which the run brings back here for the next lot.
void FulfilmentStockSteps::postStock(FulfilmentRun &run, FulfilmentPass &pass)
{
    RunState &s = state(run);
    // Cleared before the early returns below, so that a code without stock effect does not ask for
    // another pass.
    pass.carried = 0;
    if (pass.firstPass) {
        // These are reset on the first pass alone: the fallback lot found in one pass may be
        // needed by chooseLot in the next.
        s.fallback = 0;
        s.firstLot = false;
        s.singleRow = false;
        s.lastSaleDone = false;
        findArticle(run, pass);
    }
    const int code = run.runCode();
    // The article has already been looked up, and created if needed, at this point, so these codes
    // can still add an article even though they move no stock.
    if (isOneOf(code, {-5, -4, -11}))
        return; // no stock effect: the row goes straight to its target row
    if (code == -9 || code == -89)
        return; // the assemblies of a supplier quote request post no stock
    if (pass.firstPass) {
        // quantities are posted as weight for a supplier order of an article sold by weight
        db::Recordset &a = *s.article;
        // The net weight turns pieces into the priced unit: 4 pieces of 2.5 are posted as 10. In
        // other cases the factor is 1, so the divisions by it never meet zero.
        pass.weightFactor = 1;
        const double net = numberOf(a, QStringLiteral("PESONETTO"));
        if (run.sourceType() == QLatin1String("X") && run.movementParty() == QLatin1String("F") &&
            !a.value(QStringLiteral("UNITA_MIS1")).isNull() &&
            trimmedOf(a, QStringLiteral("UNITA_MIS1")) == trimmedOf(a, QStringLiteral("UNITA_MISP")) && net > 0)
            pass.weightFactor = net;
        // The totals move once, by the whole quantity of the row, while the lots take it in
        // portions over the passes. Running this on a later pass would count the carried part
        // twice.
        articleTotals(run, pass);
        queryLots(run, pass);
        // From here the lots are matched against the row's own party, or against no party (0) for
        // codes -7 and -6. queryLots filters by party just for -1 and -3, which are not among
        // these codes, so it can run first.
        if (isOneOf(code, {10, 25, 0, 2, -2, -8, -88}))
            s.headParty = pass.rowParty;
        else if (code == -7 || code == -6)
            s.headParty = 0;
    }
    // Either way the recordset ends on the lot that updateLot must change: chooseLot moves to it,
    // and newLot leaves it on the row just added.
    if (s.lots->RecordCount() > 0 && chooseLot(run, pass))
        ; // a lot of the article takes the pass
    else
        newLot(run, pass);
    updateLot(run, pass);
    cleanUpLots(run, pass);
}

// The article of the row in the run's warehouse; created, with a totals row in every
// warehouse, when no article bears the code (its number read back on the same connection).
void FulfilmentStockSteps::findArticle(FulfilmentRun &run, const FulfilmentPass &pass, bool create)
{
    RunState &s = state(run);
    const QString &a = s.articoli;
    const QString w = run.warehouseSuffix();
    const QString query =
        QStringLiteral("SELECT A.NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, UNITA_MIS2, FATTMOLTP, VALUTA, "
                       "CODICE_IVA, PERC_IVA, CODICE_IV1, PERC_IV1, UNITA_MISP, PESONETTO, TARA, PESOLORDO, DIST, "
                       "IMPEGNATO, ORDINATO, QUANTITA, DATA_ULTCR, DATA_ULTSC, PREZZ_VEN1, SOGGCONAI, CODMATCONAI "
                       "FROM ") +
        a + QStringLiteral("tbArticoli A INNER JOIN ") + a + QStringLiteral("tbArt") + w +
        QStringLiteral(" W ON A.NUMERO = W.NUMERO WHERE CODICE = ?");
    const QString code = pass.code.trimmed();
    s.article = run.connection().OpenRecordset(query, {code});
    if (s.article->Eof() && create) {
        db::Recordset article;
        // TOP(0) gives the table's columns without reading its rows, which is enough for an
        // insert.
        article.Open(QStringLiteral("SELECT TOP(0) * FROM ") + a + QStringLiteral("tbArticoli"), run.connection(),
                     db::adOpenKeyset, db::adLockOptimistic);
        article.AddNew();
        const auto set = [&](const char *f, const QVariant &v) { article[QLatin1String(f)].setValue(v); };
        set("CODICE", code);
        // Under run code -1 a new article gets no second code.
        if (run.runCode() != -1)
            set("CODICE1", pass.secondCode.trimmed());
        set("DESCRIZION", pass.description.toUpper());
        set("UNITA_MIS1", pass.unit);
        set("FATTMOLTP", 1);
        set("UNITA_MIS2", pass.unit);
        set("VALUTA", pass.exchange);
        set("CODICE_IVA", qlonglong(pass.vatCode));
        set("CODICE_IV1", qlonglong(pass.vatCode));
        set("PERC_IVA", pass.vatRate);
        set("PERC_IV1", pass.vatRate);
        article.Update();
        // the identity of this insert, on this connection: another workstation's new article
        // cannot take its place
        const QVariant number = article.value(QStringLiteral("NUMERO"));
        article.Close();
        // The query above joins the totals table of one warehouse, so an article without a row
        // there would not be found. The new article therefore gets a row in each of them.
        const db::RecordsetPtr warehouses = run.connection().OpenRecordset(
            QStringLiteral("SELECT CODICE FROM ") + a + QStringLiteral("tbDepositi ORDER BY CODICE"));
        QStringList suffixes;
        for (; !warehouses->Eof(); warehouses->MoveNext())
            suffixes << warehouseSuffix(warehouses->value(QStringLiteral("CODICE")).toString());
        // With no warehouses listed, the empty suffix stands for the first one.
        if (suffixes.isEmpty())
            suffixes << QString();
        // The run's own warehouse must be included even when the list lacks it, or the second read
        // below would find nothing.
        if (!suffixes.contains(w))
            suffixes << w;
        for (const QString &suffix : suffixes)
            run.connection().Execute(QStringLiteral("INSERT INTO ") + a + QStringLiteral("tbArt") + suffix +
                                         QStringLiteral(" (NUMERO) VALUES (?)"),
                                     {number});
        // Read again through the join, so that the rest of the pass sees the same columns, totals
        // included, as for an article that already existed.
        s.article = run.connection().OpenRecordset(query, {code});
        if (s.article->Eof())
            throw db::DbException(db::adErrGeneralFailure, DizionMsg(12484) + u' ' + code, QStringLiteral("MovInvv()"));
        run.noteArticleCreated();
    }
    // The number is 0 when the article is missing and the caller asked for no creation.
    s.articleNumber = s.article->Eof() ? 0 : long(numberOf(*s.article, QStringLiteral("NUMERO")));
}

void FulfilmentStockSteps::endOfRows(FulfilmentRun &run)
{
    // The state is tested directly instead of through state(), which would build a new one for a
    // run that has none.
    if (state_ && state_->run == &run)
        writeHeldRows(run);
}

void FulfilmentStockSteps::targetTotals(FulfilmentRun &run, int first, int second)
{
    FulfilmentSteps::targetTotals(run, first, second);
    // Dropped after the base step has run, so that the next document starts with fresh lots and
    // choices.
    state_.reset();
}

// The article's totals in the warehouse move by the run code.
void FulfilmentStockSteps::articleTotals(FulfilmentRun &run, FulfilmentPass &pass)
{
    RunState &s = state(run);
    db::Recordset &a = *s.article;
    const int code = run.runCode();
    // The planned quantity q releases orders and commitments, while moved, with the excess,
    // changes the stock. Receiving 12 against 10 ordered lowers ORDINATO by 10 and, at factor 1,
    // raises QUANTITA by 12.
    const double q = pass.quantity, moved = pass.quantity + pass.excess;
    // This is the stock read when the article was found, before the updates below.
    const double onHand = numberOf(a, QStringLiteral("QUANTITA"));
    const QString totals = s.articoli + QStringLiteral("tbArt") + run.warehouseSuffix();
    const QVariant number = qlonglong(s.articleNumber), date = s.stockDate;
    db::Connection &c = run.connection();
    // The change is made relative to the value in the table, not to the one read earlier, so
    // another posting in between is not overwritten. The article number is bound last, for the
    // WHERE.
    const auto update = [&](const QString &set, const QVariantList &values) {
        c.Execute(QStringLiteral("UPDATE ") + totals + QStringLiteral(" SET ") + set +
                      QStringLiteral(" WHERE NUMERO = ?"),
                  QVariantList(values) << number);
    };
    // The sale price and exchange are kept in tbArticoli, which has no warehouse suffix, so the
    // change shows in all warehouses.
    const auto articlePrice = [&](double price) {
        c.Execute(QStringLiteral("UPDATE ") + s.articoli +
                      QStringLiteral("tbArticoli SET VALUTA = ?, PREZZ_VEN1 = ? WHERE NUMERO = ?"),
                  {pass.exchange, price, number});
    };
    const int decimals = GOptions().NumDecPrz;
    // the commitments and orders a row releases are released on every row
    if (code == 9 || code == -46) {
        update(QStringLiteral("ORDINATO = ORDINATO - ?, QUANTITA = QUANTITA + ?, DATA_ULTCR = ?"),
               {q, moved * pass.weightFactor, date});
        // The price is brought to the unit of weight: 5.00 a piece at a net weight of 2.5 gives
        // 2.00.
        articlePrice(ArrotDec(pass.unitPrice / pass.weightFactor, decimals));
    } else if (code == 10 || code == 25) {
        // The run is told and the unload goes on, so the total can fall below zero.
        if (q > onHand)
            run.noteUnloadAboveStock();
        update(QStringLiteral("IMPEGNATO = IMPEGNATO - ?, QUANTITA = QUANTITA - ?, DATA_ULTSC = ?"), {q, moved, date});
    } else if (isOneOf(code, {-1, -8, -88, -45})) {
        update(QStringLiteral("ORDINATO = ORDINATO + ?, DATA_ULTSC = ?"), {moved, date});
    } else if (isOneOf(code, {0, -55, -6})) {
        update(QStringLiteral("IMPEGNATO = IMPEGNATO + ?, DATA_ULTSC = ?"), {moved, date});
    } else if (run.movementType() != QLatin1String("C")) {
        // Codes not named above arrive here by their movement type: whatever is not a load "C"
        // lowers the stock.
        if (q > onHand)
            run.noteUnloadAboveStock();
        update(QStringLiteral("QUANTITA = QUANTITA - ?, DATA_ULTSC = ?"), {moved, date});
    } else {
        update(QStringLiteral("QUANTITA = QUANTITA + ?, DATA_ULTCR = ?"), {moved, date});
        articlePrice(pass.unitPrice);
    }
}

// The article's lots in the warehouse that may serve the row, oldest (lowest SQZ) first: the
// choice below takes the first that fits.
void FulfilmentStockSteps::queryLots(FulfilmentRun &run, const FulfilmentPass &pass)
{
    RunState &s = state(run);
    const CompanyOptionGlobals &o = GOptions();
    const int code = run.runCode();
    QString condition = QStringLiteral("NUMERO = ?");
    QVariantList values{qlonglong(s.articleNumber)};
    // These two codes accept lots of the head's party or of no party (0). A row cost of 0 or less
    // puts no condition on the price.
    if (code == -1 || code == -3) {
        if (pass.rowCost > 0) {
            condition += QStringLiteral(" AND PREZZ_ACQU = ?");
            values << pass.rowCost;
        }
        condition += QStringLiteral(" AND (CODICE_CF = ? OR CODICE_CF = 0)");
        values << qlonglong(s.headParty);
    }
    const QString type = run.sourceType();
    // With VarSet 4 the variants are ignored, except for source type "S" and supplier orders.
    if (o.VarSet != 4 || type == QLatin1String("S") ||
        (type == QLatin1String("X") && run.movementParty() == QLatin1String("F"))) {
        // A blank variant does not restrict the lots; it does not mean lots without a variant.
        if (!pass.variant.trimmed().isEmpty()) {
            condition += QStringLiteral(" AND RTRIM(VAR) = ?");
            values << pass.variant.trimmed();
        }
        if (!pass.variant1.trimmed().isEmpty() && o.VarSet < 5) {
            condition += QStringLiteral(" AND RTRIM(VAR1) = ?");
            values << pass.variant1.trimmed();
        }
    }
    const double lotOfRow = optionalNumber(*run.call().sourceRows, QStringLiteral("SQZART"));
    // With frozen lots the row names its lot, and that lot number replaces the whole condition,
    // article and variants included.
    if (o.FrzMovOrd && isOneOf(code, {9, 25, -46}) && lotOfRow > 0) {
        condition = QStringLiteral("SQZ = ?");
        values = {qlonglong(lotOfRow)};
    }
    // The same recordset serves the later passes and is edited and deleted from in place, hence
    // the keyset cursor and optimistic locking.
    s.lots = std::make_shared<db::Recordset>();
    s.lots->Open(QStringLiteral("SELECT * FROM ") + s.articoli + QStringLiteral("tbSituaz") + run.warehouseSuffix() +
                     QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY SQZ"),
                 run.connection(), db::adOpenKeyset, db::adLockOptimistic, values);
    run.logLots(*s.lots, pass);
}

// Walks the lots for the pass; true when a lot was chosen (the recordset stands on it), false
// when a new lot must be made.
bool FulfilmentStockSteps::chooseLot(FulfilmentRun &run, FulfilmentPass &pass)
{
    // The walk can end in three ways. `taken` stops on the current lot at once; `chosen` remembers
    // a candidate while the walk goes on; `fallback` keeps the first lot worth returning to,
    // whatever its party, for use when nothing better turns up or on a later pass.
    RunState &s = state(run);
    db::Recordset &lots = *s.lots;
    const int code = run.runCode();
    const QString type = run.movementType(), party = run.movementParty();
    const bool unload = type == QLatin1String("S");
    const bool customerOrder = type == QLatin1String("X") && party == QLatin1String("C");
    const bool exact = run.call().exactLots;
    const double q = pass.quantity;
    const long long none = 0;
    bool taken = false;
    const auto sqz = [&] { return lots.value(QStringLiteral("SQZ")).toLongLong(); };
    const double lotOfRow = optionalNumber(*run.call().sourceRows, QStringLiteral("SQZART"));
    // The walk goes on from where the recordset stands. A lot of 10 with 4 committed that gave its
    // free 6 now has none free, so it is passed over.
    if (s.fallback == none || !lots.Eof()) {
        s.chosen = none;
        // The lot named by the row is taken without testing price or quantity, since queryLots
        // read just that one.
        if (GOptions().FrzMovOrd && isOneOf(code, {9, 25, -46}) && lotOfRow > 0 && !lots.Eof()) {
            taken = true;
        } else {
            for (; !lots.Eof(); lots.MoveNext()) {
                const double quantity = lotNumber(lots, "QUANTITA"), committed = lotNumber(lots, "IMPEGNATO"),
                             ordered = lotNumber(lots, "ORDINATO");
                const long supplier = long(lotNumber(lots, "CODICE_CF"));
                double free = quantity - committed;
                // Lots at the row's own cost come first; comparing the rounded difference keeps
                // tiny floating-point differences from spoiling a match.
                if (ArrotDec(lotNumber(lots, "PREZZ_ACQU") - pass.rowCost, 6) == 0) {
                    if (type != QLatin1String("C")) {
                        bool preferred = false;
                        if (supplier == s.headParty) {
                            if (free > 0) {
                                // For a lot of the same party the commitments are disregarded in
                                // this choice: with 10 on hand and 4 committed, 10 count as free.
                                // updateLot works out the free quantity again and still leaves the
                                // 4 untouched.
                                free = quantity;
                                preferred = code == 0 || code == -6;
                            } else if (code == 0 || code == -6) {
                                // Remembered without stopping, so a later lot with free stock can
                                // still be taken instead.
                                s.chosen = sqz();
                            }
                        }
                        const bool orders = isOneOf(code, {-1, -8, -88});
                        // a quantity spread over several lots passes over a lot with nothing
                        // free: taken, it would give nothing and be taken again on every pass
                        const bool needsFree =
                            (unload || customerOrder) && lots.RecordCount() > 1 && code != 10 && code != 25;
                        // Orders to suppliers look at the lot's party and not at its stock. Where
                        // the quantity cannot be spread, a lot with exactly 0 free is also
                        // accepted.
                        if ((!orders && (needsFree ? free > 0 : free >= 0)) ||
                            (orders && (supplier == 0 || supplier == s.headParty))) {
                            if (code == 10 || code == 25) {
                                // Remembered even when its commitment is too small, so that the
                                // unload has a lot to go to if none covers the quantity.
                                s.chosen = sqz();
                                taken = committed >= q;
                            } else {
                                taken = code != 0 || preferred || free > 0;
                            }
                        }
                    } else if (!isOneOf(code, {-3, 9, -46})) {
                        // An ordinary load joins the first lot with the same cost, whoever its
                        // party is.
                        taken = true;
                    } else {
                        // These loads also need the same exchange and party, and codes 9 and -46
                        // an open order on the lot, so that the order can be released there.
                        taken = ArrotDec(lotNumber(lots, "VALUTA") - pass.exchange, 6) == 0 &&
                                supplier == s.headParty && (code == -3 || ordered > 0);
                    }
                }
                if (taken)
                    break;
                // With exact lots, a lot at another cost is not even remembered.
                if (!exact) {
                    // Here the cost no longer counts, but the lot must cover the whole quantity:
                    // by free stock, by commitment, by an untouched lot of exactly that quantity,
                    // or by an order with nothing on hand.
                    const bool candidate = (isOneOf(code, {0, -2, -7, -6}) && free >= q) ||
                                           ((code == 10 || code == 25) && committed >= q) ||
                                           (code == 13 && run.priceListMark() == QLatin1String("F") && quantity == q &&
                                            ordered == 0 && committed == 0) ||
                                           ((code == 9 || code == -46) && quantity <= 0 && ordered >= q);
                    if (candidate) {
                        if (s.headParty == 0 || supplier == 0 || supplier == s.headParty)
                            s.chosen = sqz();
                        // The first candidate stays the fallback, while `chosen` above is
                        // overwritten by each later candidate of a fitting party.
                        if (s.fallback == none)
                            s.fallback = sqz();
                    }
                    if (run.markUp() && (unload || (customerOrder && committed > 0)) &&
                        (pass.rowParty == 0 || supplier == 0 || supplier == pass.rowParty)) {
                        taken = true;
                        break;
                    }
                    // No lot has covered the quantity so far, so a partial one will do. If 8 are
                    // wanted and two lots at other costs have 5 and 4 free, the first gives 5 and
                    // the next pass takes 3 from the second.
                    if (free > 0 && s.chosen == none && s.fallback == none) {
                        if (unload || customerOrder)
                            s.fallback = sqz();
                        // This lot holds the supplier's order but also has stock at another cost.
                        // It is noted so that cleanUpLots can release the order when the load goes
                        // into a new lot.
                        if ((code == 9 || code == -46) && ordered > 0 &&
                            (supplier == 0 || pass.rowParty == 0 || supplier == pass.rowParty))
                            s.supplierOrder = sqz();
                    }
                }
            }
        }
    } else {
        // a later pass at the end of the lots: the fallback lot takes it
        s.chosen = s.fallback;
        s.fallback = none;
        taken = true;
    }
    // Nothing was found in the walk. With several lots and a positive quantity the first lot takes
    // it all, and firstLot keeps updateLot from splitting it; otherwise false sends postStock to
    // newLot.
    if (!taken && s.chosen == none && s.fallback == none) {
        if (q > 0 && lots.RecordCount() > 1 && code != -3 && code != 9 && !exact) {
            lots.MoveFirst();
            s.firstLot = true;
            taken = true;
        } else {
            run.noteLotNotice();
            pass.carried = 0;
            return false;
        }
    }
    // A walk that stopped early stands on the taken lot, which overrides any candidate noted on
    // the way. A walk that reached the end uses the candidate, then the fallback.
    if (!lots.Eof()) {
        s.chosen = sqz();
    } else if (s.chosen == none) {
        s.chosen = s.fallback;
        s.fallback = none;
    }
    lots.MoveFirst();
    while (!lots.Eof() && sqz() != s.chosen)
        lots.MoveNext();
    // The chosen lot came from this same set, so not finding it again means that the set has
    // changed; the run is stopped.
    if (lots.Eof())
        throw db::DbException(db::adErrGeneralFailure, DizionMsg(12485), QStringLiteral("MovInvv()"));
    if ((code == 10 || code == 25) && lotNumber(lots, "QUANTITA") == 0 && lotNumber(lots, "ORDINATO") == 0 &&
        lotNumber(lots, "IMPEGNATO") == q && lots.RecordCount() > 1) {
        // the commitment moves from an empty lot to the first lot
        const QVariant empty = lots.value(QStringLiteral("SQZ"));
        reserve(run, s.articoli, s.articleNumber, empty.toLongLong(), QString(), 0, QString(), 0);
        // The count tested above guarantees that another lot remains to receive the commitment.
        lots.Delete();
        lots.Requery();
        lots.MoveFirst();
        lots[QStringLiteral("IMPEGNATO")].setValue(q);
        lots.Update();
        db::Recordset &head = *run.call().sourceHead;
        reserve(run, s.articoli, s.articleNumber, sqz(), QStringLiteral("C"),
                long(optionalNumber(head, QStringLiteral("NUMERO_DOC"))),
                optionalText(head, QStringLiteral("DATACONS")), q);
        s.chosen = sqz();
    }
    // Outside loads the row takes over the cost and party of its lot, and later passes look for
    // lots at that cost. A load keeps its own cost, which updateLot writes into the lot.
    if (type != QLatin1String("C") && code != -55) {
        pass.rowCost = lotNumber(lots, "PREZZ_ACQU");
        const long supplier = long(lotNumber(lots, "CODICE_CF"));
        pass.rowParty = supplier > 0 ? supplier : 0;
    }
    // When a lot of the set takes the load, updateLot releases the order on that lot itself. The
    // noted order lot survives only the false return above, when a new lot is made.
    if (s.chosen != none || s.fallback != none)
        s.supplierOrder = none;
    return true;
}

// A new lot of the article for the pass, at the row's cost; it becomes the chosen lot.
void FulfilmentStockSteps::newLot(FulfilmentRun &run, const FulfilmentPass &pass)
{
    RunState &s = state(run);
    db::Recordset &lots = *s.lots;
    const int code = run.runCode();
    // For other codes the lot is stored with party 0, which the lot choice treats as open to any
    // party.
    const bool supplierLot = (code >= -3 && code <= 0) || isOneOf(code, {-8, -88, 9, -46, 10, 25, 17, 19}) ||
                             (isOneOf(code, {7, 13, 15}) && run.priceListMark() == QLatin1String("F"));
    lots.AddNew();
    const auto set = [&](const char *f, const QVariant &v) { lots[QLatin1String(f)].setValue(v); };
    set("NUMERO", qlonglong(s.articleNumber));
    set("DATA", s.stockDate);
    set("PREZZ_ACQU", pass.rowCost);
    set("VALUTA", pass.exchange);
    set("UNITA_MIS1", pass.unit);
    set("CODICE_CF", qlonglong(supplierLot ? s.headParty : 0));
    set("VAR", pass.variant);
    set("VAR1", pass.variant1);
    // No quantity is set here: the lot starts empty and updateLot posts the pass into it. SQZ is
    // read after the Update, once the row exists.
    lots.Update();
    s.chosen = lots.value(QStringLiteral("SQZ")).toLongLong();
}

// The chosen lot takes the pass by movement type, with the reservations of the documents
// that hold its commitments and orders; a quantity the lot cannot give is carried over.
void FulfilmentStockSteps::updateLot(FulfilmentRun &run, FulfilmentPass &pass)
{
    RunState &s = state(run);
    db::Recordset &lots = *s.lots;
    const int code = run.runCode();
    const QString type = run.movementType(), party = run.movementParty();
    db::Recordset &source = *run.call().sourceHead;
    const long sourceDocument = long(optionalNumber(source, QStringLiteral("NUMERO_DOC")));
    const QString sourceDate = optionalText(source, QStringLiteral("DATACONS"));
    const long long lot = lots.value(QStringLiteral("SQZ")).toLongLong();
    const auto set = [&](const char *f, double v) { lots[QLatin1String(f)].setValue(v); };
    const double quantity = lotNumber(lots, "QUANTITA"), committed = lotNumber(lots, "IMPEGNATO");
    const double free = quantity - committed;
    // With a single lot, or when the first lot was taken for want of a better one, there is
    // nowhere to carry a remainder, so the lot gives the full quantity and may go below zero.
    const bool several = lots.RecordCount() > 1 && !s.firstLot;
    // For example, 10 asked with 6 to keep leaves quantity 6 and carried 4. The carried part must
    // be worked out first, from the quantity before it is cut.
    const auto split = [&](double keep) {
        pass.carried = pass.quantity - keep;
        pass.quantity = keep;
        pass.partialRow = true;
    };
    if (type == QLatin1String("C")) {
        // The order is released here if it is held on this lot; when supplierOrder is set it is on
        // another lot, and cleanUpLots releases it there.
        if (run.movementCausal() == 3 && code != -3 && s.supplierOrder == 0) {
            set("ORDINATO", lotNumber(lots, "ORDINATO") - pass.quantity);
            reserve(run, s.articoli, s.articleNumber, lot, QStringLiteral("F"), sourceDocument, sourceDate,
                    -pass.quantity);
        }
        // a weight factor posts the quantity moved as weight, added to what the lot holds
        set("QUANTITA", quantity + (pass.quantity + pass.excess) * pass.weightFactor);
        set("PREZZ_ACQU", ArrotDec(pass.rowCost / pass.weightFactor, GOptions().NumDecPrz));
        set("VALUTA", pass.exchange);
        // With a weight factor the lot is kept in the article's unit, otherwise in the unit of the
        // row.
        lots[QStringLiteral("UNITA_MIS1")].setValue(
            pass.weightFactor != 1 ? s.article->value(QStringLiteral("UNITA_MIS1")) : QVariant(pass.unit));
    } else if (type == QLatin1String("S")) {
        // Codes 10 and 25 draw on the lot's commitment, other unloads on what is not committed.
        // With 10 on hand and 4 committed, an order row of 6 gives 4 and carries 2, while another
        // unload of 8 gives 6 and carries 2.
        if (several) {
            if ((code == 10 || code == 25) && pass.quantity > committed && committed > 0)
                split(committed);
            else if (code != 10 && code != 25 && quantity > 0 && pass.quantity > free)
                split(free);
        }
        // This follows the split, so the commitment and its reservation fall by the part this lot
        // really gives.
        if (code == 10 || code == 25) {
            set("IMPEGNATO", committed - pass.quantity);
            reserve(run, s.articoli, s.articleNumber, lot, QStringLiteral("C"), sourceDocument, sourceDate,
                    -pass.quantity);
        }
        set("QUANTITA", lotNumber(lots, "QUANTITA") - pass.quantity - pass.excess);
    } else if (type == QLatin1String("X")) {
        // the document that holds the commitment or order: the target, or the source itself
        // when the run writes no target (a job committing its own stock)
        db::Recordset &target = run.call().targetHead ? *run.call().targetHead : source;
        const long targetDocument = long(optionalNumber(target, QStringLiteral("NUMERO_DOC")));
        const QString targetDate = optionalText(target, QStringLiteral("DATACONS"));
        const double moved = pass.quantity + pass.excess;
        if (party == QLatin1String("C")) {
            if (several && quantity > 0 && pass.quantity > free)
                split(free);
            // Worked out again after the split, unlike `moved` above, so that the lot is committed
            // for just the part kept here.
            const double committedNow = pass.quantity + pass.excess;
            set("IMPEGNATO", committed + committedNow);
            reserve(run, s.articoli, s.articleNumber, lot, QStringLiteral("C"), targetDocument, targetDate,
                    committedNow);
        } else if (party == QLatin1String("F")) {
            set("ORDINATO", lotNumber(lots, "ORDINATO") + moved);
            reserve(run, s.articoli, s.articleNumber, lot, QStringLiteral("F"), targetDocument, targetDate, moved);
            // A lot without a party becomes the supplier's once an order is placed on it.
            if (isOneOf(code, {-1, -8, -88}))
                lots[QStringLiteral("CODICE_CF")].setValue(qlonglong(s.headParty));
        }
    }
    lots[QStringLiteral("DATA")].setValue(s.stockDate);
    lots.Update();
    // The mark holds for one pass; the next may split quantities again.
    s.firstLot = false;
    // A lot without a cost leaves the starting price as it was.
    if (const double cost = lotNumber(lots, "PREZZ_ACQU"); cost > 0)
        pass.startingPrice = cost;
}

// A lot left with nothing on hand, ordered or committed goes, with its reservations; a
// supplier-order lot gives up what the load has delivered.
void FulfilmentStockSteps::cleanUpLots(FulfilmentRun &run, const FulfilmentPass &pass)
{
    // The loop runs at most twice: first for the lot just posted, then, if an order lot was noted,
    // for that lot after its order has been lowered. supplierOrder is cleared on the way, which
    // ends the second round.
    RunState &s = state(run);
    db::Recordset &lots = *s.lots;
    for (;;) {
        if (!lots.Eof() && lotNumber(lots, "QUANTITA") == 0 && lotNumber(lots, "ORDINATO") == 0 &&
            lotNumber(lots, "IMPEGNATO") == 0) {
            // The reservations go first, while the row still gives its SQZ.
            reserve(run, s.articoli, s.articleNumber, lots.value(QStringLiteral("SQZ")).toLongLong(), QString(), 0,
                    QString(), 0);
            lots.Delete();
            // The set is read again so that the deleted lot leaves the record count, which
            // postStock, chooseLot and updateLot use in their decisions.
            lots.Requery();
        }
        if (s.supplierOrder == 0)
            return;
        lots.MoveFirst();
        while (!lots.Eof() && lots.value(QStringLiteral("SQZ")).toLongLong() != s.supplierOrder)
            lots.MoveNext();
        s.supplierOrder = 0;
        if (lots.Eof())
            return;
        // The new lot has received the goods, so this lot's order falls by the quantity loaded: 12
        // on order and 5 loaded leave 7. The supplier's reservation falls by the same amount.
        lots[QStringLiteral("ORDINATO")].setValue(lotNumber(lots, "ORDINATO") - pass.quantity);
        lots.Update();
        db::Recordset &head = *run.call().sourceHead;
        reserve(run, s.articoli, s.articleNumber, lots.value(QStringLiteral("SQZ")).toLongLong(), QStringLiteral("F"),
                long(optionalNumber(head, QStringLiteral("NUMERO_DOC"))),
                optionalText(head, QStringLiteral("DATACONS")), -pass.quantity);
    }
}
