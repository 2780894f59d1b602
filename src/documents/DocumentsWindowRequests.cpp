// The documents' window tools and routines that the windows of other subsystems, and the
// engines after their commit, run by key (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "documents/DocumentPurge.h"
#include "documents/DocumentWindowRefresh.h"
#include "documents/RowStateTools.h"
#include "documents/frmGestDocc.h"

ZAVRO_WINDOW_REQUESTS(zavro_documents)
{
    // the "Scarica" tool of a list window: the range asked, then deleted
    declareWindowRequest<void(short, QString &, ui::DataControl *)>(QStringLiteral("SelPeriodoMov"), SelPeriodoMov);
    // the row-state tools of a document window's toolbar ("Eseguito", "Escluso", "FE_Note")
    declareWindowRequest<void(int, ui::CommandBar *, ui::DataControl *, int &)>(QStringLiteral("VerifEsegEsclFE"),
                                                                                VerifEsegEsclFE);
    declareWindowRequest<int(int, ui::CommandBar *, ui::DataControl *, const QString &)>(
        QStringLiteral("VerifEsegEsclFEOnOff"), VerifEsegEsclFEOnOff);
    // after a document of a kind was written: its open window re-reads its list and takes the record
    declareWindowRequest<int(int, int &, const db::RecordsetPtr &)>(QStringLiteral("VrfFormDoc"), VrfFormDoc);
    // the "Allegati" tool of a window: the attached documents of its record
    declareWindowRequest<void(const QString &, const QString &, const QString &, const QString &, const QVariant &,
                              const QVariant &, short)>(QStringLiteral("ApriDocAllegati"), ApriDocAllegati);
}
