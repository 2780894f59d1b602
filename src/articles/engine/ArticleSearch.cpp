/*
 * Composes the SQL of the picker's article lists from typed text, caller code and company options;
 * nothing here runs a statement. The statement builders share the warehouse join and the sort
 * column, and the bound ones carry their values in placeholder order. searchBoxStatement builds on
 * searchBoxCondition and adds the caller's filter, whereas conditionListStatement takes no caller
 * code and adds no such filter.
 */
#include "articles/engine/ArticleSearch.h"

#include "articles/engine/Warehouses.h"
#include "core/DescriptionSearch.h"
#include "core/GlobalOptions.h"

#include <QStringList>

namespace
{

bool callerIn(const QString &callerCode, std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (callerCode == QLatin1String(code))
            return true;
    return false;
}

QString listSelect(bool emptyBox, bool bareWildcard, const ArticleListOptions &options)
{
    // The row limit needs both options. With a limitTop of 200, "AB" then reads TOP(200) *, an
    // empty box TOP(0) * and a lone "%" plain *.
    if (!options.fastExe || !options.qrySel)
        return QStringLiteral("*");
    if (emptyBox)
        return QStringLiteral("TOP(0) *");
    if (bareWildcard)
        return QStringLiteral("*");
    return QStringLiteral("TOP(") + QString::number(options.limitTop) + QStringLiteral(") *");
}

} // namespace

ArticleListOptions ArticleListOptions::ofCompany()
{
    const CompanyOptionGlobals &o = GOptions();
    ArticleListOptions a;
    a.fastExe = o.FastExe;
    a.qrySel = o.QrySel;
    a.ricIA = o.RicIA;
    a.ordCD = o.OrdCD;
    a.limitTop = o.LimitMgTop;
    return a;
}

QString articleSortColumn(const ArticleListOptions &options)
{
    return options.ordCD == 1 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION");
}

QString callerArticleFilter(const QString &callerCode)
{
    // The filters begin with AND because they are appended to a WHERE that already holds a
    // condition. Codes are compared as exact text, so "0" is not "000".
    if (callerIn(callerCode, {"000", "400", "402", "403", "2000", "2003", "2020"}))
        return QStringLiteral(" AND DIST = 1");
    if (callerIn(callerCode, {"3000", "3001"}))
        return QStringLiteral(" AND ASSIEME = 0");
    return {};
}

BoundText searchBoxCondition(const QString &field, const QString &typed, const ArticleListOptions &options)
{
    QString first = typed.trimmed();
    QString rest;
    QVariantList restValues;
    // `first` goes in as the text to split and comes back as the first pattern; the further words
    // come back as SQL in `rest` and as patterns in `restValues`.
    if (field == QLatin1String("DESCRIZION") && !options.ricIA)
        SekkDescr(first, field, first, rest, restValues);
    BoundText c;
    c.text = field + QStringLiteral(" LIKE ?") + rest;
    // This value goes ahead of restValues because its placeholder stands ahead of those in `rest`.
    c.values << first + u'%';
    c.values += restValues;
    return c;
}

BoundText searchBoxStatement(const QString &field, const QString &typed, const QString &callerCode,
                             const QString &suffix, const ArticleListOptions &options)
{
    const QString text = typed.trimmed();
    const BoundText box = searchBoxCondition(field, text, options);
    const QString order = field == QLatin1String("CODDS") ? articleSortColumn(options) : field;
    BoundText s;
    s.text = QStringLiteral("SELECT ") + listSelect(text.isEmpty(), text == QLatin1String("%"), options) +
             QStringLiteral(" FROM ") + articleStockJoin(suffix) + QStringLiteral(" WHERE ") + box.text +
             callerArticleFilter(callerCode) + QStringLiteral(" ORDER BY ") + order;
    s.values = box.values;
    return s;
}

BoundText conditionListStatement(const BoundText &condition, const QString &suffix, const ArticleListOptions &options)
{
    const bool limited = options.fastExe && options.qrySel;
    BoundText s;
    s.text = QStringLiteral("SELECT ") +
             (limited ? QStringLiteral("TOP(") + QString::number(options.limitTop) + QStringLiteral(") *")
                      : QStringLiteral("*")) +
             QStringLiteral(" FROM ") + articleStockJoin(suffix);
    if (!condition.isEmpty())
        s.text += QStringLiteral(" WHERE ") + condition.text;
    s.text += QStringLiteral(" ORDER BY ") + articleSortColumn(options);
    s.values = condition.values;
    return s;
}

QString pickerListStatement(const QString &sql, int mode, const ArticleListOptions &options)
{
    QString statement = sql;
    if (statement.isEmpty())
        statement = QStringLiteral("SELECT TOP(1) NUMERO, VARVAR, DIST FROM tbArticoli");
    const QString prefix = options.fastExe && options.qrySel ? QStringLiteral("TOP(0) ") : QString();
    if (mode < 0) {
        // The columns are appended straight after QTAPROD, so a `sql` used this way must bring its
        // own leading comma.
        const QString columns =
            sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ? QString() : sql;
        statement = QStringLiteral("SELECT ") + prefix +
                    QStringLiteral("tbArticoli.NUMERO, CODICE, DESCRIZION, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD") +
                    columns + QStringLiteral(" FROM ") + articleStockJoin(QString());
        if (mode == -2 || mode == -22)
            statement += QStringLiteral(" WHERE DIST = 1");
        else if (mode == -3)
            statement += QStringLiteral(" WHERE ASSIEME = 0");
    }
    // A `sql` given with a positive mode gets this ORDER BY appended, so it must not end with one
    // of its own.
    if (mode != 0)
        statement += QStringLiteral(" ORDER BY ") + articleSortColumn(options);
    return statement;
}
