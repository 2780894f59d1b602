// The lookups that the print service's windows open without including them: the article
// lookup of the custom prints' conditions, the subject searches and the coded-table lookups
// of the print-choice dialog.
#include "core/WindowRequests.h"
#include "lookup/PartyForCondition.h"
#include "lookup/SeekArtXXX.h"
#include "lookup/SeekXXXSql.h"

ZAVRO_WINDOW_REQUESTS(zavro_lookup)
{
    declareWindowRequest<bool(QString &, QString &)>(QStringLiteral("SeekArtXXX"),
                                                     [](QString &code, QString &description) {
                                                         const auto article = chooseArticle();
                                                         if (!article)
                                                             return false;
                                                         code = article->code;
                                                         description = article->description;
                                                         return true;
                                                     });
    declareWindowRequest<bool(const QString &, QString &, QString &)>(
        QStringLiteral("Ricerca Soggetto"), [](const QString &kind, QString &code, QString &name) {
            const auto party = chooseParty(kind);
            if (!party)
                return false;
            code = party->code;
            name = party->name;
            return true;
        });
    // the coded-table lookup of a condition field: the list's kind, and the caller whose
    // named boxes receive the chosen row
    declareWindowRequest<void(QString &, QWidget *)>(QStringLiteral("SeekXXXSql"), SeekXXXSql);
}
