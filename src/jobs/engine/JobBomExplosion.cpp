/*
 * Explodes a product's bill of materials into job lines: one per component whose article exists,
 * one per work phase. A plan is read first from the product's bill and fixes the phase schema and
 * the row order, and the explosion then runs the same two queries again to write the lines.
 * Articles and bills are only read, through one connection, while the lines go through another in
 * a single transaction. The job's header supplies price mode, warehouse, dates and VAT, and
 * receives the components' weights once the lines are committed.
 */
#include "jobs/engine/JobBomExplosion.h"

#include "articles/engine/Warehouses.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"
#include "jobs/engine/JobBomPricing.h"
#include "platform/db/Connection.h"

#include <vector>

namespace
{

// Zero counts as not set, just like Null and blank text, because codes, percentages and factors
// here use 0 for "none". The test is on the text, so "0" is unset but the string "0.00" is set.
bool bomIsSet(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty() && v.toString().trimmed() != u'0';
}

// Null and text that is not a number both give 0, so a missing quantity or price yields a zero
// line instead of an error.
double bomNum(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// Tests that the column exists, not that it holds a value.
bool bomHasField(db::Recordset &header, const QString &field)
{
    return header.fields().indexOf(field) >= 0;
}

// The bill's own ORD flag wins over the ordCD setting. The column carries its table name because
// the component query joins two tables.
QString bomComponentOrder(const BomPlan &plan, const BomExplosionSettings &settings)
{
    if (plan.byOrd)
        return QStringLiteral("tbDistt.ORD");
    return settings.ordCD == 1 ? QStringLiteral("tbDistt.CODICE") : QStringLiteral("tbDistt.SQZ");
}

// Same choice as for the components, so both groups of lines follow one rule; the columns stay
// bare since only one table is read.
QString bomPhaseOrder(const BomPlan &plan, const BomExplosionSettings &settings)
{
    if (plan.byOrd)
        return QStringLiteral("ORD");
    return settings.ordCD == 1 ? QStringLiteral("Codice") : QStringLiteral("SQZ");
}

// The inner join with tbDist means a product without a bill head gives no components, even if
// detail rows exist. Rows come in the order the job lines will be added.
db::RecordsetPtr bomComponents(db::Connection &articoli, const BomPlan &plan, const BomExplosionSettings &settings)
{
    return articoli.OpenRecordset(
        QStringLiteral(
            "SELECT NUMERO1, tbDistt.CODICE AS CODICE, tbDistt.DESCRIZION AS DESCRIZION, "
            "tbDistt.UNITA_MIS1, QUANTITA, tbDistt.VAR AS VAR, tbDistt.VAR1 AS VAR1, VX00, VX1, VX2, VX3, "
            "VX4, VX5, VX6, VX7, VX8, VX9, VX10, tbDistt.CODDS, tbDistt.CODDSSP, tbDistt.CODDSVR FROM "
            "tbDistt INNER JOIN tbDist ON tbDistt.NUMERO = tbDist.NUMERO WHERE tbDistt.NUMERO = ? ORDER BY ") +
            bomComponentOrder(plan, settings),
        {plan.product});
}

// Phases hang on the bill's schema (CODSCH), not on the product number, so products that share a
// schema share their phases.
db::RecordsetPtr bomPhases(db::Connection &articoli, const BomPlan &plan, const BomExplosionSettings &settings)
{
    return articoli.OpenRecordset(
        QStringLiteral("SELECT CODICE_CC, NUMLAV_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC, COSTUNIT_CC, FI FROM tbFass "
                       "WHERE CODICE = ? ORDER BY ") +
            bomPhaseOrder(plan, settings),
        {plan.schema});
}

// Counts by walking to the end, so the recordset is used up afterwards; callers open a fresh one
// to read the rows.
int bomCountRows(const db::RecordsetPtr &rs)
{
    int n = 0;
    if (!rs)
        return 0;
    for (; !rs->Eof(); rs->MoveNext())
        ++n;
    return n;
}

// The article's price by the job's price mode; the first stock row by SQZ gives the cost.
BomPrice bomPriceOf(db::Connection &articoli, db::Recordset &article, db::Recordset &header, const QString &suffix)
{
    // A RICARSCON other than 0 selects the mode that works without the stock cost. The same test
    // picks the columns in bomArticleColumns, so both must see the same header.
    const bool listLess = bomNum(header.value(QStringLiteral("RICARSCON"))) != 0;
    const int list = bomPriceList(header.value(QStringLiteral("PREZZ_LIST")));
    QVariant stock;
    if (!listLess) {
        const db::RecordsetPtr lot =
            articoli.OpenRecordset(QStringLiteral("SELECT TOP(1) PREZZ_ACQU FROM tbSituaz") + suffix +
                                       QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
                                   {article.value(QStringLiteral("NUMERO"))});
        // With no stock row the cost stays an invalid value, which differs from a cost of 0.
        if (lot && !lot->Eof())
            stock = lot->value(QStringLiteral("PREZZ_ACQU"));
    }
    // The price rule asks for fields by name, and a column the article query did not select comes
    // back as an invalid value instead of failing.
    return bomArticlePrice(
        listLess, list,
        [&](const QString &field) { return article.fields().indexOf(field) >= 0 ? article.value(field) : QVariant(); },
        stock);
}

QString bomArticleColumns(db::Recordset &header)
{
    return bomPriceColumns(bomNum(header.value(QStringLiteral("RICARSCON"))) != 0,
                           bomPriceList(header.value(QStringLiteral("PREZZ_LIST"))));
}

// The company's default VAT code as the number the lines store (Null when the company has none).
QVariant bomDefaultVatCode(const BomExplosionSettings &settings)
{
    const QString code = settings.defaultVatCode.trimmed();
    // A code that is not a number becomes 0, not Null.
    return code.isEmpty() ? QVariant() : QVariant(code.toLongLong());
}

} // namespace

// Schema and order flag must be in the plan before the rows are counted, since both queries depend
// on them. The component count includes rows whose article is gone, so it can exceed the lines
// explodeBom writes.
BomPlan planBomExplosion(db::Connection &articoli, qlonglong product, const BomExplosionSettings &settings)
{
    BomPlan plan;
    plan.product = product;
    const db::RecordsetPtr bill =
        articoli.OpenRecordset(QStringLiteral("SELECT CODSCH, ORD, PEZZI FROM tbDist WHERE NUMERO = ?"), {product});
    if (bill && !bill->Eof()) {
        plan.hasBill = true;
        plan.schema = int(bomNum(bill->value(QStringLiteral("CODSCH"))));
        plan.byOrd = bomNum(bill->value(QStringLiteral("ORD"))) != 0;
        // Kept as read, so a Null PEZZI can still be told from 0.
        plan.pieces = bill->value(QStringLiteral("PEZZI"));
    }
    plan.componentCount = bomCountRows(bomComponents(articoli, plan, settings));
    plan.phaseCount = bomCountRows(bomPhases(articoli, plan, settings));
    return plan;
}

// Prices the product by the same rule as its components, but with the warehouse suffix given by
// the caller. A missing article gives 0, which the caller cannot tell from a real price of 0.
double bomProductPrice(db::Connection &articoli, qlonglong product, db::Recordset &header, const QString &stockSuffix)
{
    const db::RecordsetPtr article =
        articoli.OpenRecordset(QStringLiteral("SELECT NUMERO, PREZZ_VEN1") + bomArticleColumns(header) +
                                   QStringLiteral(" FROM tbArticoli WHERE NUMERO = ?"),
                               {product});
    if (!article || article->Eof())
        return 0;
    return bomPriceOf(articoli, *article, header, stockSuffix).price;
}

// The plan's pieces are not applied here: quantityRequired multiplies each row's quantity as it
// stands. A failure rolls back all the lines and is thrown on to the caller, with no weight added
// to the header.
BomExplosionResult explodeBom(db::Connection &articoli, db::Connection &commesse, const QString &linesTable,
                              const BomPlan &plan, double quantityRequired, bool withComponents, bool withPhases,
                              db::Recordset &header, const BomExplosionSettings &settings,
                              const db::RecordsetPtr &levies)
{
    BomExplosionResult result;
    const QVariant job = header.value(QStringLiteral("NUMERO_DOC"));
    const bool listLess = bomNum(header.value(QStringLiteral("RICARSCON"))) != 0;
    const QString suffix = warehouseSuffixOfPosition(int(bomNum(header.value(QStringLiteral("DEPOSITO")))));
    // Component lines take this date even when it is Null, while phase lines fall back to the
    // header's DATA.
    const QVariant planned = header.value(QStringLiteral("DATACONS"));
    // the articles whose weights go to the header once the lines are in, with their quantities
    std::vector<std::pair<db::RecordsetPtr, double>> weights;

    // one engine transaction: the explosion waits on nobody, its lines go in one write
    commesse.BeginEngineTrans();
    try {
        auto lines = std::make_shared<db::Recordset>();
        lines->Open(QStringLiteral("SELECT * FROM ") + linesTable + QStringLiteral(" WHERE SQZ IS NULL"), commesse);
        // Writes to the current row, so it is valid only between AddNew and Update.
        const auto set = [&](const char *field, const QVariant &value) {
            lines->fields()[QString::fromLatin1(field)].setValue(value);
        };
        if (withComponents) {
            const db::RecordsetPtr parts = bomComponents(articoli, plan, settings);
            for (; parts && !parts->Eof(); parts->MoveNext()) {
                const db::RecordsetPtr article = articoli.OpenRecordset(
                    QStringLiteral("SELECT NUMERO, CODICE, FATTMOLTP, VALUTA, CODICE_IV1, PERC_IV1, PERC_IN1, "
                                   "PREZZ_VEN1, CODICE_CF, PCPARTV, NOMENCL, ANALIT, SOGGCONAI, CODMATCONAI, "
                                   "PESONETTO, UNITA_MISP, TARA, PESOLORDO") +
                        bomArticleColumns(header) + QStringLiteral(" FROM tbArticoli WHERE NUMERO = ?"),
                    {parts->value(QStringLiteral("NUMERO1"))});
                // a component whose article no longer exists is left out
                if (!article || article->Eof())
                    continue;
                // For 10 products and a QUANTITA of 2.5 the line gets 25. A Null QUANTITA still
                // makes a line, with quantity 0.
                const double quantity = quantityRequired * bomNum(parts->value(QStringLiteral("QUANTITA")));
                lines->AddNew();
                set("NUMERO_DOC", job);
                set("TIPO", QStringLiteral("A"));
                set("CODICE", parts->value(QStringLiteral("CODICE")));
                set("DESCRIZION", parts->value(QStringLiteral("DESCRIZION")));
                set("UNITA_MIS1", parts->value(QStringLiteral("UNITA_MIS1")));
                set("UNITA_MIS2", article->value(QStringLiteral("FATTMOLTP")));
                set("QUANTITA", quantity);
                set("QUANTITA1", quantity);
                set("QUANTITA2", quantity);
                set("NUMERO", parts->value(QStringLiteral("NUMERO1")));
                set("VALUTA", article->value(QStringLiteral("VALUTA")));
                set("PREZZ_ACQU", 0);
                set("SCON_RICAR", 0);
                if (settings.noFatMlt == 1)
                    set("FATMLT1", header.value(QStringLiteral("FATMLT")));
                // The base price and first percentage replace the zeros set above; the second and
                // third percentages are stored only in the mode without stock cost.
                const BomPrice price = bomPriceOf(articoli, *article, header, suffix);
                set("PREZZ_ACQU", price.base);
                set("SCON_RICAR", price.first);
                if (listLess) {
                    set("SCONTO1", price.second);
                    set("SCONTO2", price.third);
                }
                double unit = price.price;
                const QVariant factor = lines->value(QStringLiteral("FATMLT1"));
                // An unset or zero factor is skipped, as multiplying by it would wipe out the
                // price. With mode 1 the factor is the header's FATMLT, copied to the line above:
                // a price of 10 and a factor of 1.5 give 15.
                if ((settings.noFatMlt == 1 || settings.noFatMlt == 4 || settings.noFatMlt == 6) && bomIsSet(factor))
                    unit *= factor.toDouble();
                // The unit price is rounded before it is multiplied, so the amount agrees with the
                // price stored on the line: with two decimals, 1.234 becomes 1.23 and 3 pieces
                // make 3.69, not 3.702.
                unit = ArrotDec(unit, int(settings.priceDecimals));
                const double amount = quantity * unit;
                set("PREZZ_SCONT", unit);
                set("PREZZ_VEND", amount);
                double vat = settings.defaultVatPercent;
                QVariant vatCode = bomDefaultVatCode(settings);
                // The article's VAT is taken only when code and percentage are both set, so the
                // two never come from different sources. A percentage of 0 counts as unset and
                // leaves the company default.
                if (bomIsSet(article->value(QStringLiteral("CODICE_IV1"))) &&
                    bomIsSet(article->value(QStringLiteral("PERC_IV1")))) {
                    vat = bomNum(article->value(QStringLiteral("PERC_IV1")));
                    vatCode = article->value(QStringLiteral("CODICE_IV1"));
                    set("PERC_IND", article->value(QStringLiteral("PERC_IN1")));
                }
                set("CODICE_IVA", QString::number(vat));
                set("PERC_IVA", vat);
                set("ALIQCOD", vatCode);
                set("PREZZ_IVATO", CalcTotIvato(0, amount, vat, settings.priceDecimals));
                set("PREZZ_ORIG", article->value(QStringLiteral("PREZZ_VEN1")));
                set("CODICE_CF", article->value(QStringLiteral("CODICE_CF")));
                set("DATACONS", planned);
                set("VAR", parts->value(QStringLiteral("VAR")));
                set("VAR1", parts->value(QStringLiteral("VAR1")));
                ElabVarVx(*lines, *parts);
                set("CODDS", parts->value(QStringLiteral("CODDS")));
                set("CODDSSP", parts->value(QStringLiteral("CODDSSP")));
                set("CODDSVR", parts->value(QStringLiteral("CODDSVR")));
                set("PCPART", article->value(QStringLiteral("PCPARTV")));
                set("NOMENCL", article->value(QStringLiteral("NOMENCL")));
                const QString account = article->value(QStringLiteral("ANALIT")).toString().trimmed();
                // Only the first six characters are kept: "12345678" is stored as "123456".
                // Without an account CODCONTO is not written.
                if (!account.isEmpty())
                    set("CODCONTO", account.left(6));
                // Needs both the levies recordset and a header with that column; otherwise the
                // line goes in without the levy step.
                if (levies && bomHasField(header, QStringLiteral("SOGGCONAI")))
                    ElabConai(levies, *article, header, *lines);
                lines->Update();
                ++result.componentLines;
                // The pointer keeps the article's recordset alive and on its row until the weights
                // are added after the commit.
                weights.emplace_back(article, quantity);
            }
        }
        if (withPhases) {
            // An ALIQCOD of 7 makes the phases use the company's default VAT; otherwise they take
            // the header's code, percentage and PERC_IND.
            const bool headerVat = bomNum(header.value(QStringLiteral("ALIQCOD"))) != 7;
            const db::RecordsetPtr steps = bomPhases(articoli, plan, settings);
            for (; steps && !steps->Eof(); steps->MoveNext()) {
                const double quantity = quantityRequired * bomNum(steps->value(QStringLiteral("QUANT_CC")));
                const double cost = bomNum(steps->value(QStringLiteral("COSTUNIT_CC")));
                // The phase cost is used as read, with no price mode, factor or rounding: 5
                // products at QUANT_CC 0.5 and cost 20 give quantity 2.5 and amount 50.
                const double amount = cost * quantity;
                // Phase lines have type "L", an empty CODICE and article number 0, and take no
                // part in the weights.
                lines->AddNew();
                set("NUMERO_DOC", job);
                set("TIPO", QStringLiteral("L"));
                set("CODCENTRO", steps->value(QStringLiteral("CODICE_CC")));
                set("NUMLAV", steps->value(QStringLiteral("NUMLAV_CC")));
                set("CODICE", QString());
                set("DESCRIZION", steps->value(QStringLiteral("DESCRIZ_CC")));
                set("UNITA_MIS1", steps->value(QStringLiteral("UNITA_MIS1")));
                set("UNITA_MIS2", 1);
                set("QUANTITA", quantity);
                set("QUANTITA1", quantity);
                set("QUANTITA2", quantity);
                set("NUMERO", 0);
                set("VALUTA", 1);
                set("SCON_RICAR", 0);
                set("PREZZ_ACQU", cost);
                set("PREZZ_SCONT", cost);
                set("PREZZ_ORIG", cost);
                set("PREZZ_VEND", amount);
                double vat = settings.defaultVatPercent;
                QVariant vatCode = bomDefaultVatCode(settings);
                if (headerVat) {
                    vat = bomNum(header.value(QStringLiteral("PERC_IVA")));
                    vatCode = header.value(QStringLiteral("ALIQCOD"));
                    set("PERC_IND", header.value(QStringLiteral("PERC_IND")));
                }
                set("CODICE_IVA", QString::number(vat));
                set("PERC_IVA", vat);
                set("ALIQCOD", vatCode);
                set("PREZZ_IVATO", CalcTotIvato(0, amount, vat, settings.priceDecimals));
                set("CODICE_CF", 0);
                set("DATACONS", planned.isNull() ? header.value(QStringLiteral("DATA")) : planned);
                set("FI", steps->value(QStringLiteral("FI")));
                lines->Update();
                ++result.phaseLines;
            }
        }
        lines->Close();
        commesse.CommitTrans();
    } catch (...) {
        // The transaction may already be closed when the error arrives, for instance from a failed
        // commit, so its state is checked before the rollback.
        if (commesse.inTransaction())
            commesse.RollbackTrans();
        throw;
    }
    // the weights of what was written, for the quantity required
    for (auto &[article, quantity] : weights) {
        double q = quantity;
        // Lines with a zero or negative quantity leave the header's weights alone.
        if (q > 0)
            AggiornaPesoTara(QStringLiteral("+"), header, *article, q);
    }
    return result;
}
