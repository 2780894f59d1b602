/*
 * Writes one picked article as a line of a job-lines table and hands back the line's key.
 * writeJobLine drives the rest: it checks the table name, reads the article, settles unit,
 * packages, factors, delivery date and VAT, and passes the factor to jobLinePrices for the two
 * price figures. What it decides goes into two parallel lists, columns and values, which then feed
 * either an UPDATE of a waiting blank line or an INSERT. The levy, header, production and
 * bill-of-materials steps come after that, because they build on a line that already exists.
 * Global options steer much of the arithmetic, so the same pick can give different figures under
 * different settings.
 */
#include "articles/engine/JobLineFromPick.h"

#include "articles/engine/BomMaterialRows.h"
#include "articles/engine/PickedRowEffects.h"
#include "articles/engine/PriceListLabel.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "production/engine/ProductionCommitments.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace
{

// Keeps a null as null rather than turning it into an empty string, so the column it fills stays
// NULL.
QVariant jobLineText(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
}

// A box's number as typed (a decimal comma or point); 0 when blank.
double jobLineBoxNumber(const QString &text)
{
    // A comma marks the text as decimal-comma style, so points are then thousands separators and
    // are dropped: "1.234,5" gives 1234.5. Without a comma the point is the decimal mark, so
    // "1.234" gives 1.234. Text that is no number also gives 0, which callers cannot tell from a
    // typed zero.
    QString t = text.trimmed();
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return t.toDouble();
}

} // namespace

// Qualifies a bare table name with the COMMESSE prefix. The result is spliced into SQL as text,
// since a ? cannot stand for a table name, which is why the shape is tested first and a mismatch
// throws. The test is case-sensitive: "tbComm24" passes and "tbcomm24" throws.
QString jobLinesTableName(const QString &table)
{
    // only "tbComm" or "tbPrvv" and the two digits of a year name a table here
    static const QRegularExpression shape(QStringLiteral("^tb(Comm|Prvv)\\d\\d$"));
    if (!shape.match(table).hasMatch())
        throw std::invalid_argument("not a table of job lines: " + table.toStdString());
    return companyTables(QStringLiteral("COMMESSE")) + table;
}

// Finds the first job-lines table named in an SQL text and returns its bare name in the spelling
// jobLinesTableName accepts, so "FROM TBCOMM24" gives "tbComm24". The word boundaries rule out
// longer names such as tbComm2024. With no match the result is empty, and jobLinesTableName throws
// on that.
QString jobLinesTableOf(const QString &statement)
{
    static const QRegularExpression table(QStringLiteral("\\btb(Comm|Prvv)\\d\\d\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = table.match(statement);
    if (!found.hasMatch())
        return {};
    const QString kind = found.captured(1).compare(QLatin1String("comm"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Comm")
                             : QStringLiteral("Prvv");
    return QStringLiteral("tb") + kind + found.captured(0).right(2);
}

// The tag is tested first, so a label tagged "Lis.Cli." gives 99 whatever its text says; otherwise
// the number comes from the label.
int jobLineListNumber(const QString &label2, const QString &label2Tag)
{
    if (label2Tag == QLatin1String("Lis.Cli."))
        return 99;
    return priceListOfLabel(label2);
}

// Works out a line's unit price (net) and its amount. With GestDC the amount is computed and
// rounded first and net is divided back out of it; without it net is rounded first and then
// multiplied. The order shows in the cents: 0.333 by 3 at two decimals, with no markup, gives
// amount 1.00 with GestDC and 0.99 without.
JobLinePrices jobLinePrices(double purchase, double currency, double quantity, double first, double second,
                            double third, bool ricarScon, const QVariant &factor)
{
    const int decimals = GOptions().NumDecPrz;
    const short pricing = GOptions().NoFatMlt;
    // Mode 4 never multiplies by the quantity, here or below: its amount is the price times the
    // factor.
    const bool onTotal = GOptions().GestDC && pricing != 4;
    // A null factor becomes 0, which the f > 0 test below treats as no factor, so the price is
    // left as it is instead of being wiped out.
    const double f = factor.isNull() ? 0 : factor.toDouble();
    double price = purchase * currency;
    if (onTotal)
        price *= quantity;
    if (pricing == 6)
        price = ElabFatMlt6(price, factor, quantity);
    // Discounts cascade, each taken from what the one before left: 100 with 10 and 5 becomes 90,
    // then 85.5, not 85. As a markup only the first percentage counts; second and third are
    // ignored.
    if (ricarScon) {
        price -= price * first / 100;
        price -= price * second / 100;
        price -= price * third / 100;
    } else {
        price += price * first / 100;
    }
    if ((pricing == 1 || pricing == 4) && f > 0)
        price *= f;
    JobLinePrices p;
    p.net = ArrotDec(price, decimals);
    p.amount = p.net;
    if (pricing != 4 && !GOptions().GestDC)
        p.amount = ArrotDec(p.net * quantity, decimals);
    // Brings the amount back to a unit price. For purchase 10, quantity 3 and a 10 percent markup,
    // the price runs 30, then 33, and net becomes 11. In mode 4 the divisor is the factor instead.
    // A zero divisor skips the division and net stays equal to the amount.
    if (GOptions().GestDC) {
        const double divisor = pricing == 4 ? f : quantity;
        if (divisor != 0)
            p.net = ArrotDec(p.amount / divisor, decimals);
    }
    return p;
}

// Returns the SQZ of the line written. No transaction is opened here, so if a later step throws
// after the line is in, undoing it is up to the caller's transaction.
qlonglong writeJobLine(db::Connection &articoli, long article, const JobLinePick &pick, const StockPostingRow &row)
{
    // Checked before any query runs, so a bad table name throws with nothing read or written.
    const QString lines = jobLinesTableName(pick.linesTable);
    const std::shared_ptr<db::Session> s = articoli.session();
    // The columns are read by position through field(i) below, for example 4 is PESONETTO, 11 is
    // ANALIT, 15 is QTAPL and 18 is TARA. Add new columns at the end, or every later index shifts.
    const db::QueryResult a = s->execute(
        QStringLiteral(
            "SELECT CODICE, CODICE1, DESCRIZION, UNITA_MIS2, PESONETTO, CODICE_IV1, PERC_IV1, PCPARTV, "
            "CODDS, CODDSSP, CODDSVR, ANALIT, NOMENCL, NOFATT, GARANZIA, QTAPL, VALORE1, VALORE2, TARA FROM tbArticoli "
            "WHERE NUMERO = ?"),
        {qlonglong(article)});
    if (a.rowCount == 0)
        throw db::DbException(3021, DizionMsg(12482) + u' ' + QString::number(article), QStringLiteral("EsegueMg"));
    const auto field = [&](int i) { return a.cells.value(i); };
    const int decimals = GOptions().NumDecPrz;
    const double quantity = row.quantity;

    QString reference = pick.reference;
    if (GOptions().CodPadr > 1)
        reference = field(1).toString();
    // A factor other than 1 switches the line to the article's second unit, if it has one;
    // otherwise the picked row's unit stays.
    QVariant unit = row.unit;
    if (row.factor != 1 && !field(3).isNull())
        unit = field(3);
    // packages or weight: the quantity, by the net weight, in packs of QTAPL, or as typed
    const short pricing = GOptions().NoFatMlt;
    // Each rule starts again from the quantity and the last that applies wins. Quantity 12 with
    // net weight 0.5 gives 6; with ColPesCnf at 1 and QTAPL 6 it gives 2 instead; in mode 2 a
    // filled factor box replaces either.
    double packages = quantity;
    if (field(4).toDouble() > 0)
        packages = quantity * field(4).toDouble();
    if (GOptions().ColPesCnf == 1 && field(15).toDouble() > 0)
        packages = ArrotDec(quantity / field(15).toDouble(), decimals);
    if (pricing == 2 && !pick.factorBox.trimmed().isEmpty())
        packages = jobLineBoxNumber(pick.factorBox);
    // the multiplying factors: the typed one, or the article's values
    QVariant factor1, factor2, factor3;
    // In these modes a blank or zero box leaves factor1 at 0.0, not null, and jobLinePrices then
    // applies no factor in modes 1 and 4. In modes outside this group and the next, all three
    // factors are stored as NULL.
    if (pricing == 1 || pricing == 4 || pricing == 6) {
        factor1 = 0.0;
        const double typed = jobLineBoxNumber(pick.factorBox);
        if (!pick.factorBox.trimmed().isEmpty() && typed != 0)
            factor1 = typed;
    }
    if (pricing == 2 || pricing == 3 || pricing == 5) {
        factor1 = field(16);
        factor2 = field(17);
        factor3 = field(4);
    }
    // the delivery date in the lines' stored form, whatever form the box shows it in
    QString delivery = pick.headerDate;
    if (const QString typed = storedDateTextOf(pick.deliveryBox); !typed.isEmpty())
        delivery = typed;

    // VAT: the company's rate, the article's sale rate with IvaArt, the header's when forced
    QVariant vatRate = GCurrency().PercIvaDef, vatCode = GCurrency().CodIvaDef, nonDeductible;
    // The article's VAT counts only when both its code and its rate are filled, so the two always
    // come from the same source.
    if (!field(5).isNull() && !field(6).isNull() && GOptions().IvaArt) {
        vatRate = field(6);
        vatCode = field(5);
    }
    // With IvaArt on and nothing forced, the header is ignored even if the article has no VAT of
    // its own, and the company default stands. For a default of 22, an article at 10 and a header
    // at 4: IvaArt on gives 10, forcing gives 4, and IvaArt off gives 4. The non-deductible share
    // is taken from the header alone.
    if (!pick.headerVatRate.isNull() && (pick.forceHeaderVat || !GOptions().IvaArt)) {
        vatRate = pick.headerVatRate;
        vatCode = pick.headerVatCode;
        nonDeductible = pick.headerNonDeductible;
    }

    const double purchase = pick.ricarScon ? pick.listBox : row.listPrice;
    // A currency rate of 0 is read as 1, since multiplying by it would bring the price to zero.
    const double currency = row.currency == 0 ? 1 : row.currency;
    const JobLinePrices prices = jobLinePrices(purchase, currency, quantity, pick.discount1, pick.discount2,
                                               pick.discount3, pick.ricarScon, factor1);
    const double vat = vatRate.toDouble();

    // Matched to values by position, so a column added here needs its value at the same place in
    // the list below. Names do not always line up with the sources: UNITA_MIS2 takes the row's
    // factor as text, and SCON_RICAR, SCONTO1 and SCONTO2 take discount1, discount2 and discount3.
    QStringList columns{QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"),      QStringLiteral("CODICE"),
                        QStringLiteral("CODICE1"),    QStringLiteral("DESCRIZION"),  QStringLiteral("UNITA_MIS1"),
                        QStringLiteral("UNITA_MIS2"), QStringLiteral("COLLPES"),     QStringLiteral("QUANTITA"),
                        QStringLiteral("QUANTITA1"),  QStringLiteral("QUANTITA2"),   QStringLiteral("DATACONS"),
                        QStringLiteral("TIPO"),       QStringLiteral("VALUTA"),      QStringLiteral("SCON_RICAR"),
                        QStringLiteral("SCONTO1"),    QStringLiteral("SCONTO2"),     QStringLiteral("PREZZ_ACQU"),
                        QStringLiteral("CODICE_IVA"), QStringLiteral("ALIQCOD"),     QStringLiteral("PERC_IND"),
                        QStringLiteral("PCPART"),     QStringLiteral("PREZZ_SCONT"), QStringLiteral("PREZZ_VEND"),
                        QStringLiteral("PREZZ_SCRC"), QStringLiteral("PREZZ_ORIG"),  QStringLiteral("PREZZ_IVATO"),
                        QStringLiteral("CODICE_CF"),  QStringLiteral("VAR"),         QStringLiteral("VAR1"),
                        QStringLiteral("CODDS"),      QStringLiteral("CODDSSP"),     QStringLiteral("CODDSVR"),
                        QStringLiteral("NOMENCL"),    QStringLiteral("LISTT"),       QStringLiteral("NOFATT"),
                        QStringLiteral("FATMLT1"),    QStringLiteral("FATMLT2"),     QStringLiteral("FATMLT3")};
    // PREZZ_SCRC holds what the discounts or markup added to the line: amount 33 less 3 by 10
    // gives 3. Mode 4 stores 0 there, as its amount is not built on the quantity.
    QVariantList values{qlonglong(pick.document),
                        qlonglong(article),
                        field(0),
                        reference,
                        field(2),
                        unit,
                        QString::number(row.factor),
                        packages,
                        quantity,
                        quantity,
                        quantity,
                        delivery,
                        QStringLiteral("A"),
                        currency,
                        pick.discount1,
                        pick.discount2,
                        pick.discount3,
                        purchase,
                        QString::number(vat),
                        vatCode.toInt(),
                        nonDeductible.isNull() ? QVariant(0.0) : nonDeductible,
                        jobLineText(field(7)),
                        prices.net,
                        prices.amount,
                        GOptions().NoFatMlt != 4 ? QVariant(ArrotDec(prices.amount - quantity * purchase, decimals))
                                                 : QVariant(0.0),
                        row.przzorig,
                        CalcTotIvato(0, prices.amount, vat, decimals),
                        qlonglong(row.party),
                        row.var.isEmpty() ? QVariant() : QVariant(row.var),
                        row.var1.isEmpty() ? QVariant() : QVariant(row.var1),
                        field(8),
                        field(9),
                        field(10),
                        field(12),
                        jobLineListNumber(pick.label2, pick.label2Tag),
                        field(13).toInt() != 0 ? 1 : 0,
                        factor1,
                        factor2,
                        factor3};
    // the note: the article's guarantee text, or the measures of a made-to-measure row
    QVariant note;
    if (!field(14).isNull())
        note = field(14).toString().trimmed();
    // In mode 5 the measures replace the guarantee text, cut to 25 characters.
    if (pricing == 5 && pick.command1Tip.contains(u'x'))
        note = pick.command1Tip.left(25);
    // Columns from here on are added only when there is something to store. On an insert they are
    // left out of the statement; on an update of a blank line they keep what that line already
    // holds.
    if (!note.isNull()) {
        columns << QStringLiteral("NOTE");
        values << note;
    }
    // the line's weights: the article's net weight and tare by the quantity
    if (field(4).toDouble() > 0) {
        columns << QStringLiteral("PESONETTO");
        values << quantity * field(4).toDouble();
    }
    if (!field(18).isNull()) {
        columns << QStringLiteral("TARA");
        values << quantity * field(18).toDouble();
    }
    // The position sets the column, index 0 going to VX1 and index 9 to VX10. A null is skipped
    // without shifting the later ones, and entries past the tenth are not stored.
    for (qsizetype i = 0; i < pick.variantQuantities.size() && i < 10; ++i)
        if (!pick.variantQuantities[i].isNull()) {
            columns << QStringLiteral("VX") + QString::number(i + 1);
            values << pick.variantQuantities[i];
        }

    // the analytic account: the first six characters of ANALIT, with the class and centre
    // that the analytic chart gives that same code
    if (pick.analytic && !field(11).isNull()) {
        const QString account = field(11).toString().left(6).trimmed();
        const QString contab = companyTables(QStringLiteral("CONTAB"));
        const db::QueryResult chart =
            s->execute(QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM %1tbXPConti WHERE "
                                      "CODCONTO = ?")
                           .arg(contab),
                       {account});
        // The account is stored even when the chart has no such code; only the class and centre
        // columns are then left out.
        columns << QStringLiteral("CODCONTO");
        values << account;
        if (chart.rowCount > 0) {
            columns << QStringLiteral("TIPOCONTO") << QStringLiteral("TIPOCOSTO") << QStringLiteral("SPECIFCOSTO")
                    << QStringLiteral("CODCENTROC");
            for (int i = 0; i < 4; ++i)
                values << chart.cells.value(i);
        }
    }

    qlonglong line = 0;
    // Only the row of pass 0 may fill the blank line. Later passes insert, or they would overwrite
    // the line just filled.
    if (row.pass == 0 && pick.blankLine > 0) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        // The key is appended last because its ? follows all those of the SET list.
        articoli.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE SQZ = ?").arg(lines, sets.join(QStringLiteral(", "))),
                         values + QVariantList{pick.blankLine});
        line = pick.blankLine;
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // the line's key from its own insert: another clerk's line may follow it at once
        line = articoli
                   .ExecuteInsert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(lines, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                  values, QStringLiteral("SQZ"))
                   .toLongLong();
    }
    // the levy on the line, then the line's weights into the header and its fiscal movement row
    if (pick.header) {
        db::Recordset record;
        record.Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), articoli, db::adOpenStatic,
                    db::adLockReadOnly, {qlonglong(article)});
        // The line is read back by its key, so the levy works on the row as stored, whether it was
        // updated or inserted.
        db::Recordset written;
        written.Open(QStringLiteral("SELECT * FROM %1 WHERE SQZ = ?").arg(lines), articoli, db::adOpenKeyset,
                     db::adLockOptimistic, {line});
        pickedRowLevy(pick.caller, record, *pick.header, written);
        // Edits left pending by the levy are saved before the header and movement step receives
        // the same recordset.
        if (written.EditMode() != db::adEditNone)
            written.Update();
        // the connection is the caller's: the movement row joins its transaction
        const std::shared_ptr<db::Connection> same(std::shared_ptr<db::Connection>(), &articoli);
        // The shared pointer passed here owns nothing: it is built on an empty owner, so dropping
        // it does not destroy the caller's connection. It must not be kept beyond the life of
        // articoli.
        pickedRowHeaderAndMirror(same, pick.caller, record, *pick.header, written, quantity);
    }
    // a job's line commits its article to the job's open production, by its ordered quantity
    if (pick.caller == QLatin1String("3000"))
        ElabSitProdDC(articoli, QStringLiteral("C"), pick.document, article, quantity, false);
    // "Materiali": the bill's components follow the line, in the same transaction
    if (pick.materials) {
        // The target takes the bare table name from the pick, not the qualified one in lines.
        BomRowsTarget target;
        target.caller = pick.caller;
        target.linesTable = pick.linesTable;
        target.document = pick.document;
        target.headerDate = pick.headerDate;
        target.headerDeliveryDate = pick.headerDeliveryDate;
        MaterDist(articoli, field(0).toString(), quantity, target);
    }
    // This is the article's own line, also when components were added after it.
    return line;
}
