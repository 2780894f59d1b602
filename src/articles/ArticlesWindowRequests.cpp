// The articles' windows that the windows of other subsystems open by key
// (core/WindowRequests.h).
#include "articles/frmSeekAF.h"
#include "core/WindowRequests.h"

ZAVRO_WINDOW_REQUESTS(zavro_articles)
{
    // an article's supplier price list, from a document or job row: the caller code, the
    // causal type and party kind, the article, a supplier and the mark-up mode
    declareWindowRequest<void(const QString &, const QString &, const QString &, const QVariant &, const QVariant &,
                              bool)>(QStringLiteral("SeekArtForn"), SeekArtForn);
}
