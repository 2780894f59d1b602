#include "treasury/frmTesAnC.h"

frmTesAnC::frmTesAnC(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnC"), QStringLiteral("Analisi Consuntivi/Budget"),
                             QList<Column>{{QStringLiteral("SCOSTAM"), QStringLiteral("Scostamenti")}} + monthColumns(),
                             parent)
{
}
