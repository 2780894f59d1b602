/*
 * Turns what an opener knows (caller code, warehouse position, typed filter) into a registry key,
 * a table suffix and a SELECT over the articles joined with that warehouse's stock. The statement
 * builders check the suffix before it reaches articleStockJoin, because a table name cannot be a
 * bound value. Typed text is bound instead, while a condition or a sort column goes into the
 * statement as given and so has to be a fixed text of the program.
 */
#include "articles/engine/PickerOpening.h"

#include "articles/engine/Warehouses.h"
#include "core/TextRoutines.h"

#include <QHash>
#include <stdexcept>

namespace
{

// Several codes share one key: 55 to 58, 606 and 2100 all give "Duecento", and 155 gives the same
// "Quindici" as 15. A key therefore cannot be turned back into a single code.
const QHash<int, QString> &pickerCallerKeys()
{
    // Filled once, on the first call, and only read afterwards.
    static const QHash<int, QString> keys = [] {
        QHash<int, QString> k;
        const std::pair<int, const char *> table[] = {{0, "Zero"},           {2, "Due"},
                                                      {5, "Cinque"},         {6, "Sei"},
                                                      {7, "Sette"},          {8, "Otto"},
                                                      {9, "Nove"},           {10, "Dieci"},
                                                      {11, "Undici"},        {12, "Dodici"},
                                                      {13, "Tredici"},       {14, "Quattordici"},
                                                      {15, "Quindici"},      {16, "Sedici"},
                                                      {33, "Trentatre"},     {36, "Trentasei"},
                                                      {37, "Trentasette"},   {38, "Trentaotto"},
                                                      {55, "Duecento"},      {56, "Duecento"},
                                                      {57, "Duecento"},      {58, "Duecento"},
                                                      {606, "Duecento"},     {2100, "Duecento"},
                                                      {60, "Sessanta"},      {66, "Millequattro"},
                                                      {67, "Millecinque"},   {155, "Quindici"},
                                                      {156, "Ventidue"},     {157, "Ventitre"},
                                                      {400, "Quattrocento"}, {401, "Quattrocento"},
                                                      {402, "Quattrocdue"},  {403, "Quattroctre"},
                                                      {602, "Seicentodue"},  {2000, "Duemila"},
                                                      {2001, "Duemilauno"},  {2002, "Duemiladue"},
                                                      {2003, "Duemilatre"},  {2005, "Duemilacinq"},
                                                      {2006, "Duemilasei"},  {3000, "Tremila"},
                                                      {3001, "Tremilauno"},  {3004, "Tremilaquatt"},
                                                      {4000, "Quattromila"}, {40000, "Quattromila"}};
        for (const auto &[code, key] : table)
            k.insert(code, QString::fromLatin1(key));
        return k;
    }();
    return keys;
}

QString pickerOrder(const ArticleListOptions &options)
{
    return QStringLiteral(" ORDER BY ") + articleSortColumn(options);
}

void requireSuffix(const QString &suffix)
{
    if (!isWarehouseSuffixText(suffix))
        throw std::invalid_argument("The warehouse suffix " + suffix.toStdString() + " is not a number");
}

} // namespace

// "000" and an empty text both end as code 0 and give "Zero"; "abc" is turned away before the
// lookup, and a number missing from the table gives the hash's default, an empty string.
QString pickerCallerKey(const QString &callerCode)
{
    bool number = false;
    const int code = callerCode.trimmed().toInt(&number);
    if (!number && !callerCode.trimmed().isEmpty())
        return {};
    return pickerCallerKeys().value(number ? code : 0);
}

// The plain range test admits only 0 to 9, where QChar::isDigit would also accept digits of other
// scripts. An empty text passes, as it stands for the first warehouse; "999" passes and "1000" is
// too long.
bool isWarehouseSuffixText(const QString &suffix)
{
    for (const QChar c : suffix)
        if (c < u'0' || c > u'9')
            return false;
    return suffix.size() <= 3;
}

QString pickerWarehouseSuffix(const QVariant &deposito)
{
    if (deposito.isNull() || !deposito.isValid())
        return {};
    return warehouseSuffixOfPosition(deposito.toInt());
}

BoundText seekAListStatement(const QString &suffix, const PickerFilter &filter, const ArticleListOptions &options)
{
    requireSuffix(suffix);
    const bool filtered = !filter.isBlank();
    // The field name becomes part of the statement's text, so only these two columns are let
    // through. With a blank prefix the field is not used and not checked.
    if (filtered && filter.field != QLatin1String("CODICE") && filter.field != QLatin1String("DESCRIZION"))
        throw std::invalid_argument("The picker cannot search the column " + filter.field.toStdString());
    // A filter lifts the TOP(0): a filtered search returns its rows even when both options are on.
    const QString columns =
        options.fastExe && options.qrySel && !filtered ? QStringLiteral("TOP(0) *") : QStringLiteral("*");
    BoundText statement;
    statement.text = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + articleStockJoin(suffix);
    if (filtered) {
        statement.text += QStringLiteral(" WHERE ") + filter.field + QStringLiteral(" LIKE ? ESCAPE '!'");
        // The prefix is trimmed and escaped before the % is added, so a typed "AB " searches for
        // "AB%" and only the closing % is meant as a wildcard.
        statement.values << escapedLikeText(filter.prefix.trimmed()) + u'%';
    }
    statement.text += pickerOrder(options);
    return statement;
}

QString seekAAListStatement(const QString &suffix, const QString &condition, const ArticleListOptions &options)
{
    // "1" has to become empty before the check and the join: it is all digits, so it would pass
    // the check and be used as a suffix, while the first warehouse's tables have none.
    const QString own = suffix.trimmed() == QLatin1String("1") ? QString() : suffix.trimmed();
    requireSuffix(own);
    QString statement = QStringLiteral("SELECT ");
    // Here TOP(0) applies even when there is a condition, unlike in seekAListStatement.
    if (options.fastExe && options.qrySel)
        statement += QStringLiteral("TOP(0) ");
    statement += QStringLiteral("tbArticoli.NUMERO, CODICE, DESCRIZION, QUANTITA, ORDINATO, IMPEGNATO, PREZZ_VEN1, "
                                "QTAPROD, VARVAR, DIST, SCORTA_MIN, UNITA_MIS1, UNITA_MIS2, PCPARTV, CODICE_MAT, "
                                "TRATT_SUP, TRATT_TER, REVV, CODICE_CAT FROM ") +
                 articleStockJoin(own);
    if (!condition.trimmed().isEmpty())
        statement += QStringLiteral(" WHERE ") + condition.trimmed();
    return statement + pickerOrder(options);
}

QString pickerSortStatement(const QString &suffix, const QString &callerCode, const QString &sortColumn,
                            const ArticleListOptions &options)
{
    requireSuffix(suffix);
    // A caller that is not a number converts to 0, which sets no bill-of-materials filter.
    const int code = callerCode.trimmed().toInt();
    QString filter;
    if (code == 400 || code == 402 || code == 403)
        filter = QStringLiteral(" WHERE DIST = 1");
    else if (code == 401)
        filter = QStringLiteral(" WHERE DIST = 0");
    // Sorting needs rows to show, so the fast options limit the list instead of emptying it. SQL
    // Server applies TOP after ORDER BY: with a limit of 500 these are the first 500 rows in the
    // chosen order.
    const QString columns =
        options.fastExe && options.qrySel ? QStringLiteral("TOP(%1) *").arg(options.limitTop) : QStringLiteral("*");
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + articleStockJoin(suffix) + filter +
           QStringLiteral(" ORDER BY ") + sortColumn;
}
