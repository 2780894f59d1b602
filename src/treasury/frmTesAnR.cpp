#include "treasury/frmTesAnR.h"

#include <QLineEdit>

frmTesAnR::frmTesAnR(QWidget *parent)
    : TreasuryAnalysisWindow(
          QStringLiteral("frmTesAnR"), QStringLiteral("Analisi Riepiloghi per Soggetto"),
          QList<Column>{{QStringLiteral("SOGGETTI"), QStringLiteral("Soggetti")}} + monthColumns() +
              QList<Column>{{QStringLiteral("SOMMA"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")},
                            {QStringLiteral("MEDIA"), QStringLiteral("Media"), QStringLiteral("#,###.#0")}},
          parent)
{
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Text3 = addControl<QLineEdit>(QStringLiteral("Text3"));
    Text7 = addControl<QLineEdit>(QStringLiteral("Text7"));
}
