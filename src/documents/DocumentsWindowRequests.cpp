// The documents' window tools that the list windows of other subsystems run by key
// (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "documents/DocumentPurge.h"

ZAVRO_WINDOW_REQUESTS(zavro_documents)
{
    // the "Scarica" tool of a list window: the range asked, then deleted
    declareWindowRequest<void(short, QString &, ui::DataControl *)>(QStringLiteral("SelPeriodoMov"), SelPeriodoMov);
}
