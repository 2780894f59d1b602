#include "treasury/frmTesAnP.h"

#include <QLineEdit>

frmTesAnP::frmTesAnP(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnP"), QStringLiteral("Analisi Ripartizioni per Causale"),
                             {{QStringLiteral("NUMCAUS"), QStringLiteral("Cod.")},
                              {QStringLiteral("CAUSALE"), QStringLiteral("Causali")},
                              {QStringLiteral("TOTALE"), QStringLiteral("Totale"), QStringLiteral("#,###.#0")}},
                             parent)
{
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
}
