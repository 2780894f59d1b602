// The jobs' routines that the windows of other subsystems run by key
// (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "jobs/WorkCentreLines.h"

ZAVRO_WINDOW_REQUESTS(zavro_jobs)
{
    // the production operators' list for a processing row: mode 2 writes the chosen operator
    // into the row's CODICE_OPER
    declareWindowRequest<void(int, QWidget *, const db::RecordsetPtr &)>(QStringLiteral("OperProduz"), OperProduz);
}
