/*
 * Stores an article's multiplying factors and works out a quantity from such factors; the two
 * functions share the three-place array and no state.
 */
#include "articles/engine/ArticleFactors.h"

#include "platform/db/Connection.h"

#include <QStringList>

void writeArticleFactors(db::Connection &connection, qlonglong article, const std::array<QVariant, 3> &factors)
{
    static const std::array<QString, 3> fields{QStringLiteral("VALORE1"), QStringLiteral("VALORE2"),
                                               QStringLiteral("PESONETTO")};
    QStringList sets;
    QVariantList values;
    for (std::size_t n = 0; n < factors.size(); ++n)
        if (!factors[n].isNull()) {
            // Field and value are added together, which keeps the placeholders in the order of the
            // values. A given 0 is written too.
            sets << fields[n] + QStringLiteral(" = ?");
            values << factors[n].toDouble();
        }
    // Without a factor the SET list would be empty and the statement invalid.
    if (sets.isEmpty())
        return;
    values << article;
    connection.Execute(QStringLiteral("UPDATE tbArticoli SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE NUMERO = ?"),
                       values);
}

double quantityOfFactors(double start, const std::array<QVariant, 3> &factors)
{
    double quantity = start;
    // Null, zero and negative factors are skipped: 1 with 2, null and 3 gives 6.
    for (const QVariant &factor : factors)
        if (!factor.isNull() && factor.toDouble() > 0)
            quantity *= factor.toDouble();
    return quantity;
}
