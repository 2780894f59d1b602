// The jobs window's "Lista Prelievo": the picking lists of the current job (frmLista).
#include "core/MainWindowLink.h"
#include "jobs/frmComm.h"
#include "jobs/frmLista.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

void frmComm::ListaPrelievo()
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
        return;
    auto *lists = new frmLista;
    const QString year = ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno")).Text();
    if (!ElabListaPrel(*lists, mainWindowLink(), this, year, QString(), header->value(QStringLiteral("NUMERO_DOC"))))
        lists->Uscita();
}
