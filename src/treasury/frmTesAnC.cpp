#include "treasury/frmTesAnC.h"

namespace
{

QList<WorkWindow::Column> columns()
{
    QList<WorkWindow::Column> list{{QStringLiteral("SCOSTAM"), QStringLiteral("Scostamenti")}};
    for (const char *month : {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
                              "Settembre", "Ottobre", "Novembre", "Dicembre"})
        list.append({QString::fromLatin1(month).toUpper(), QString::fromLatin1(month), QStringLiteral("#,###.#0")});
    return list;
}

} // namespace

frmTesAnC::frmTesAnC(QWidget *parent)
    : TreasuryAnalysisWindow(QStringLiteral("frmTesAnC"), QStringLiteral("Analisi Consuntivi/Budget"), columns(),
                             parent)
{
}
