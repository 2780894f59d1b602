/*
 * Proposes a code for a new article and creates the article with its default values.
 * generatedArticleCode only reads, and createArticle uses whatever code the caller passes. The
 * tbArticoli row is written first, because its NUMERO keys the rows then added to the table of
 * each given warehouse, all inside one transaction.
 */
#include "articles/engine/NewArticles.h"

#include "articles/engine/Warehouses.h"
#include "core/DateTexts.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Dates.h"

#include <QDateTime>

QString generatedArticleCode(db::Connection &articoli)
{
    db::Recordset highest;
    highest.Open(QStringLiteral("SELECT MAX(NUMERO) AS MAXNUMERO FROM tbArticoli"), articoli, db::adOpenForwardOnly,
                 db::adLockReadOnly);
    // On an empty table MAX still returns one row, holding Null, which reads as 0 and gives 1.
    // With a highest number of 41 and the prefix "A" the code is "A42". Nothing reserves the
    // number, so two calls before an insert give the same code.
    const long next = highest.Eof() ? 1 : highest.value(QStringLiteral("MAXNUMERO")).toLongLong() + 1;
    highest.Close();
    return GOptions().AutoCda.trimmed() + QString::number(next);
}

long createArticle(db::Connection &articoli, const NewArticle &article, const QStringList &warehouseCodes)
{
    return db::inOwnTransaction(articoli, [&]() -> long {
        db::Recordset record;
        // TOP(0) loads no article, only the columns that AddNew needs.
        record.Open(QStringLiteral("SELECT TOP(0) * FROM tbArticoli"), articoli, db::adOpenKeyset,
                    db::adLockOptimistic);
        record.AddNew();
        const auto set = [&record](const char *field, const QVariant &value) {
            record[QString::fromLatin1(field)].setValue(value);
        };
        const QString unit = GOptions().UmArt.left(4);
        const std::optional<QDate> working = dateOfStoredText(GSession().DataLavoro);
        set("CODICE", article.code);
        set("DESCRIZION", article.description.isEmpty() ? DizionMsg(880) : article.description);
        set("DATA_ACQUI", working ? QVariant(QDateTime(*working, QTime(0, 0), Qt::UTC)) : QVariant());
        set("QUANT_RIOR", 1);
        set("VALUTA_TIP", GCurrency().ValutaDes.left(12).trimmed());
        set("INVENTARIO", true);
        set("DIST", article.billOfMaterials);
        set("UNITA_MIS0", unit);
        set("UNITA_MIS1", unit);
        set("UNITA_MIS2", unit);
        set("FATTMOLTP", 1);
        set("CODICE_IVA", GCurrency().CodIvaDef.toInt());
        set("CODICE_IV1", GCurrency().CodIvaDef.toInt());
        set("PERC_IVA", GCurrency().PercIvaDef);
        set("PERC_IV1", GCurrency().PercIvaDef);
        set("VALUTA", 1);
        set("CODDS", article.drawingCode);
        set("REVV", article.revision);
        record.Update();
        // NUMERO is not set above; it is read back after Update and before the recordset closes.
        const long number = record.value(QStringLiteral("NUMERO")).toLongLong();
        record.Close();
        for (const QString &code : warehouseCodes)
            articoli.Execute(QStringLiteral("INSERT INTO tbArt") + warehouseSuffix(code) +
                                 QStringLiteral(" (NUMERO) VALUES (?)"),
                             {static_cast<qlonglong>(number)});
        return number;
    });
}
