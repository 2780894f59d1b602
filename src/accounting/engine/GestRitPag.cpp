/*
 * Spreads the net amount of an invoice over the rows that schedule its payment. Two sets of rows
 * are treated alike: the document's instalments, when the causal and the invoice number allow it,
 * and then the entry's open items. For each set the present amounts are read as weights, the total
 * is divided by them and every row is updated by its key.
 */
#include "accounting/engine/GestRitPag.h"

#include "accounting/engine/GestRit.h"
#include "core/AmountSpread.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"

#include <numeric>

namespace
{

// Rewrites `column` of the rows (SQZ, amount) of `table` with their parts of `total`.
void spreadOver(db::Connection &journal, const QString &table, const char *column, const db::RecordsetPtr &found,
                double total)
{
    // Keys and amounts are read to the end before the first update, because the division needs the
    // sum of all rows.
    std::vector<QVariant> keys;
    std::vector<double> shares;
    for (; !found->Eof(); found->MoveNext()) {
        keys.push_back(found->value(QStringLiteral("SQZ")));
        shares.push_back(withholdingNumber(found->value(QLatin1String(column))));
    }
    const std::vector<double> parts = spreadByShares(total, shares);
    const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + QLatin1String(column) +
                           QStringLiteral(" = ? WHERE SQZ = ?");
    // Parts come back in the order of the shares, so the index joins each part to its row. Without
    // rows nothing is written.
    for (size_t i = 0; i < keys.size(); ++i)
        journal.Execute(update, {parts[i], keys[i]});
}

} // namespace

std::vector<double> spreadByShares(double total, const std::vector<double> &shares)
{
    if (shares.empty())
        return {};
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    QList<double> weights;
    // Weights that sum to 0 give no proportion, so each row then counts as 1. Otherwise 1068.80
    // over shares of 600 and 400 gives 641.28 and 427.52.
    for (double share : shares)
        weights << (sum != 0 ? share : 1.0);
    const QList<double> parts = spreadAmount(total, weights);
    return std::vector<double>(parts.begin(), parts.end());
}

// The amount is only read here, although it is passed by reference.
void GestRitPag(db::Connection &journal, const db::RecordsetPtr &header, double &amount)
{
    auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };
    const QString anni = companyTables(QStringLiteral("ANNI"));
    const QString invoice = head("FATTFORN").isNull() ? QString() : head("FATTFORN").toString().trimmed();

    const int lastSystemCausal = GLocale().Iso == QLatin1String("US") ? 34 : 37;
    if (withholdingNumber(head("NUMCAUS")) <= lastSystemCausal && !invoice.isEmpty()) {
        // The invoice number is compared as a whole number; any other text names no instalment.
        bool whole = false;
        const qlonglong invoiceNumber = invoice.toLongLong(&whole);
        QVariantList params;
        QString condition;
        if (whole) {
            condition = QStringLiteral("NUMERO = ?");
            params << invoiceNumber;
        } else {
            // A condition that is never true keeps the statement valid and selects no instalment,
            // so the open items below are still reached.
            condition = QStringLiteral("1 = 0");
        }
        condition += QStringLiteral(" AND CODICE_CF = ? AND DATA = ?");
        // Values are bound by position, so they are appended in the order in which their
        // conditions join the text.
        params << qlonglong(withholdingNumber(head("CODICE_CF")))
               << (head("DATADOC").isNull() ? QString() : head("DATADOC").toString());
        condition += withholdingSuffixCondition(head("NUMEROBIS"), params);
        // the document's own instalments, when it has them; the entry's open items are restated
        // in any case, so that they schedule what the supplier is owed
        const db::RecordsetPtr instalments =
            journal.OpenRecordset(QStringLiteral("SELECT SQZ, TOTXXX FROM ") + anni + QStringLiteral("tbSospA WHERE ") +
                                      condition + QStringLiteral(" ORDER BY SQZ"),
                                  params);
        if (!instalments->Eof())
            spreadOver(journal, anni + QStringLiteral("tbSospA"), "TOTXXX", instalments, amount);
    }

    // Only the supplier's items of this entry and payment code with SOSPESA at 0 share the amount;
    // others keep theirs.
    const db::RecordsetPtr openItems = journal.OpenRecordset(
        QStringLiteral("SELECT SQZ, AVERE FROM ") + anni +
            QStringLiteral("tbPartite WHERE SOGGETTO = 1 AND CODICE_CF = ? AND CODICE_PAG = ? AND SOSPESA = 0 AND "
                           "NUMREG = ? ORDER BY SQZ"),
        {qlonglong(withholdingNumber(head("CODICE_CF"))), qlonglong(withholdingNumber(head("CODICE_PAG"))),
         head("NUMREG")});
    spreadOver(journal, anni + QStringLiteral("tbPartite"), "AVERE", openItems, amount);
}
