/*
 * Resolves typed text to an article code, or to an article code followed by a variant. The whole
 * text is tried first as the start of a code; if that fails, characters are cut from the end until
 * an article is found, and what follows its code is looked up among its variants.
 */
#include "articles/engine/VariantSearch.h"

#include "articles/engine/PickerOpening.h"
#include "articles/engine/Warehouses.h"
#include "core/TextRoutines.h"
#include "platform/db/Session.h"

#include <stdexcept>

VariantSearchResult searchArticleVariant(const QString &connectionString, const QString &suffix, const QString &typed,
                                         QVariant &lastFound)
{
    // Checked before the suffix becomes part of the query text.
    if (!isWarehouseSuffixText(suffix))
        throw std::invalid_argument("The warehouse suffix " + suffix.toStdString() + " is not a number");
    const std::shared_ptr<db::Session> session = db::pooledSession(connectionString);
    const QString whole = typed.trimmed();
    const QString byCode = QStringLiteral("SELECT TOP(1) tbArticoli.NUMERO FROM ") + articleStockJoin(suffix) +
                           QStringLiteral(" WHERE CODICE LIKE ? ESCAPE '!' ORDER BY CODICE");
    VariantSearchResult result;
    QString text = whole;
    bool firstPass = true;
    while (!text.isEmpty()) {
        const db::QueryResult found = session->execute(byCode, {escapedLikeText(text) + u'%'});
        if (found.rowCount > 0) {
            lastFound = found.cells.value(0);
            if (firstPass) {
                result.codePrefix = text;
                return result;
            }
        }
        firstPass = false;
        // `lastFound` survives between calls, so an article found earlier is used at once when the
        // whole text matches no code, without any shortening.
        if (lastFound.toInt() != 0) {
            result.article = lastFound;
            const QString code =
                session->execute(QStringLiteral("SELECT CODICE FROM tbArticoli WHERE NUMERO = ?"), {lastFound})
                    .cells.value(0)
                    .toString()
                    .trimmed();
            if (whole.size() < code.size()) {
                result.message = 224;
                return result;
            }
            // Cut by length: with code AB1, typing AB1RED leaves RED as the start of the variant.
            const QString variant = whole.mid(code.size());
            const db::QueryResult v =
                session->execute(QStringLiteral("SELECT TOP(1) NUMERO, CODICE FROM tbVarianti WHERE NUMERO = ? AND "
                                                "RTRIM(CAST(CODICE AS NVARCHAR(20))) LIKE ? ESCAPE '!'"),
                                 {lastFound, escapedLikeText(variant) + u'%'});
            if (v.rowCount > 0)
                result.variantCode = v.cells.value(1);
            else
                result.message = 191;
            return result;
        }
        // One character that matched nothing cannot be shortened further.
        if (whole.size() <= 1) {
            result.message = 224;
            return result;
        }
        text.chop(1);
    }
    return result;
}
