#include "treasury/frmTesAnR.h"

#include <QLineEdit>

namespace
{

QList<WorkWindow::Column> columns()
{
    const QString amount = QStringLiteral("#,###.#0");
    QList<WorkWindow::Column> list{{QStringLiteral("SOGGETTI"), QStringLiteral("Soggetti")}};
    for (const char *month : {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
                              "Settembre", "Ottobre", "Novembre", "Dicembre"})
        list.append({QString::fromLatin1(month).toUpper(), QString::fromLatin1(month), amount});
    list.append({QStringLiteral("SOMMA"), QStringLiteral("Totale"), amount});
    list.append({QStringLiteral("MEDIA"), QStringLiteral("Media"), amount});
    return list;
}

} // namespace

frmTesAnR::frmTesAnR(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnR"), QStringLiteral("Analisi Riepiloghi per Soggetto"), columns(),
                             parent)
{
    Text1 = addControl<QLineEdit>(QStringLiteral("Text1"));
    Text3 = addControl<QLineEdit>(QStringLiteral("Text3"));
    Text7 = addControl<QLineEdit>(QStringLiteral("Text7"));
}
