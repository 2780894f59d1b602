#include "articles/engine/JobLineFromPick.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "production/engine/ProductionCommitments.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace
{

// The lines table names a table: only "tbComm" or "tbPrvv" and the two digits of a year.
QString jobLinesTable(const QString &table)
{
    static const QRegularExpression shape(QStringLiteral("^tb(Comm|Prvv)\\d\\d$"));
    if (!shape.match(table).hasMatch())
        throw std::invalid_argument("not a table of job lines: " + table.toStdString());
    return catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf")) + QStringLiteral(".dbo.") +
           table;
}

QVariant jobLineText(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
}

} // namespace

JobLinePrices jobLinePrices(double purchase, double currency, double quantity, double first, double second,
                            double third, bool ricarScon)
{
    const int decimals = GOptions().NumDecPrz;
    const bool onTotal = GOptions().GestDC && GOptions().NoFatMlt != 4;
    double price = purchase * currency;
    if (onTotal)
        price *= quantity;
    if (ricarScon) {
        price -= price * first / 100;
        price -= price * second / 100;
        price -= price * third / 100;
    } else {
        price += price * first / 100;
    }
    JobLinePrices p;
    p.net = ArrotDec(price, decimals);
    p.amount = p.net;
    if (GOptions().NoFatMlt != 4 && !GOptions().GestDC)
        p.amount = ArrotDec(p.net * quantity, decimals);
    if (GOptions().GestDC && quantity != 0)
        p.net = ArrotDec(p.amount / quantity, decimals);
    return p;
}

qlonglong writeJobLine(db::Connection &articoli, long article, const JobLinePick &pick, const StockPostingRow &row,
                       double przzorig)
{
    const QString lines = jobLinesTable(pick.linesTable);
    const std::shared_ptr<db::Session> s = articoli.session();
    const db::QueryResult a = s->execute(
        QStringLiteral("SELECT CODICE, CODICE1, DESCRIZION, UNITA_MIS2, PESONETTO, CODICE_IV1, PERC_IV1, PCPARTV, "
                       "CODDS, CODDSSP, CODDSVR, ANALIT FROM tbArticoli WHERE NUMERO = ?"),
        {qlonglong(article)});
    if (a.rowCount == 0)
        throw db::DbException(3021, QStringLiteral("Articolo non trovato: ") + QString::number(article),
                              QStringLiteral("EsegueMg"));
    const auto field = [&](int i) { return a.cells.value(i); };
    const int decimals = GOptions().NumDecPrz;
    const double quantity = row.quantity;

    QString reference = pick.reference;
    if (GOptions().CodPadr > 1)
        reference = field(1).toString();
    QVariant unit = row.unit;
    if (row.factor != 1 && !field(3).isNull())
        unit = field(3);
    double packages = quantity;
    if (field(4).toDouble() > 0)
        packages = quantity * field(4).toDouble();
    QString delivery = pick.headerDate;
    if (!pick.deliveryBox.trimmed().isEmpty())
        delivery = pick.deliveryBox.trimmed();

    // VAT: the company's rate, the article's sale rate with IvaArt, the header's when forced
    QVariant vatRate = GCurrency().PercIvaDef, vatCode = GCurrency().CodIvaDef, nonDeductible;
    if (!field(5).isNull() && !field(6).isNull() && GOptions().IvaArt) {
        vatRate = field(6);
        vatCode = field(5);
    }
    if (!pick.headerVatRate.isNull() && (pick.forceHeaderVat || !GOptions().IvaArt)) {
        vatRate = pick.headerVatRate;
        vatCode = pick.headerVatCode;
        nonDeductible = pick.headerNonDeductible;
    }

    const double purchase = pick.ricarScon ? pick.listBox : row.listPrice;
    const double currency = row.currency == 0 ? 1 : row.currency;
    const JobLinePrices prices =
        jobLinePrices(purchase, currency, quantity, pick.discount1, pick.discount2, pick.discount3, pick.ricarScon);
    const double vat = vatRate.toDouble();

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
                        QStringLiteral("CODDS"),      QStringLiteral("CODDSSP"),     QStringLiteral("CODDSVR")};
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
                        przzorig,
                        ArrotDec(prices.amount + prices.amount * vat / 100, decimals),
                        qlonglong(row.party),
                        row.var.isEmpty() ? QVariant() : QVariant(row.var),
                        row.var1.isEmpty() ? QVariant() : QVariant(row.var1),
                        field(8),
                        field(9),
                        field(10)};

    // the analytic account: the first six characters of ANALIT, with the class and centre
    // that the analytic chart gives that same code
    if (pick.analytic && !field(11).isNull()) {
        const QString account = field(11).toString().left(6).trimmed();
        const QString contab =
            catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")) + QStringLiteral(".dbo.");
        const db::QueryResult chart =
            s->execute(QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM %1tbXPConti WHERE "
                                      "CODCONTO = ?")
                           .arg(contab),
                       {account});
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
    if (row.pass == 0 && pick.blankLine > 0) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        articoli.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE SQZ = ?").arg(lines, sets.join(QStringLiteral(", "))),
                         values + QVariantList{pick.blankLine});
        line = pick.blankLine;
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        articoli.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(lines, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         values);
        line = s->execute(QStringLiteral("SELECT MAX(SQZ) FROM %1 WHERE NUMERO_DOC = ?").arg(lines),
                          {qlonglong(pick.document)})
                   .cells.value(0)
                   .toLongLong();
    }
    // a job's line commits its article to the job's open production, by its ordered quantity
    if (pick.caller == QLatin1String("3000"))
        ElabSitProdDC(articoli, QStringLiteral("C"), pick.document, article, quantity, false);
    return line;
}
