#pragma once
// The statements of the sales extractions on one year's invoice tables: the sales lines with
// customer, agent and categories (1), and by sub-category with their costs (12). `s` is the
// tables' suffix (kind and two-digit year), `year` the year written in the first column;
// `articles` and `customers` are the company's ARTICOLI and CLIENTI catalogues.

#include <QString>

namespace bi
{

QString salesLinesByCustomerStatement(const QString &s, int year, const QString &articles, const QString &customers);
QString salesLinesBySubCategoryStatement(const QString &s, int year, const QString &articles);

// The description (XXX) of the category whose code is the article's `column`, named `name`:
// CT1, CT2, CT3 of the sales extractions.
QString categoryNameColumn(const QString &column, const QString &name);

} // namespace bi
