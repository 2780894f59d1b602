#include "treasury/TreasuryAnalysisWindow.h"

#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>

namespace
{

const QStringList monthNames = {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                                QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
                                QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
                                QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

} // namespace

TreasuryAnalysisWindow::TreasuryAnalysisWindow(const QString &name, const QString &caption,
                                               const QList<Column> &columns, QWidget *parent)
    : WorkWindow(name, caption, parent)
{
    // Tool ids 0 to 4, in this order.
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Uscita"), QStringLiteral("Elabora"), QStringLiteral("Stampa"),
                              QStringLiteral("Statistica"), QStringLiteral("BI")});
    Combo1 = addControl<QComboBox>(QStringLiteral("Combo1"));
    Combo1->addItems(monthNames);
    Combo3 = addControl<QComboBox>(QStringLiteral("Combo3"));
    Combo2 = addControl<QComboBox>(QStringLiteral("Combo2"));
    Combo2->addItems(monthNames);
    Combo4 = addControl<QComboBox>(QStringLiteral("Combo4"));
    DatAn = addDataControl(QStringLiteral("DatAn"));
    GridAn = addGrid(QStringLiteral("GridAn"), DatAn, columns);
    // The analyses' runs, prints and charts come with the treasury's own work.
    toolsNotAvailable(ActiveBar21);
}

QList<WorkWindow::Column> TreasuryAnalysisWindow::monthColumns()
{
    QList<Column> list;
    for (const QString &month : monthNames)
        list.append({month.toUpper(), month, QStringLiteral("#,###.#0")});
    return list;
}

QString TreasuryAnalysisWindow::mainToolOfTag(const QString &tag)
{
    if (tag == QStringLiteral("Analisi Disponibilità Risorse"))
        return QStringLiteral("Disponibilità");
    if (tag == QLatin1String("Analisi Consuntivi/Budget"))
        return QStringLiteral("Consuntivi/Budget");
    if (tag == QLatin1String("Analisi Riepiloghi per Soggetto"))
        return QStringLiteral("Riepiloghi per Soggetto");
    if (tag == QLatin1String("Analisi Ripartizioni per Causale"))
        return QStringLiteral("Ripartizioni per Causale");
    return {};
}

QList<WorkWindow::MainTool> TreasuryAnalysisWindow::toolsToEnable() const
{
    const QString tool = mainToolOfTag(Tag());
    if (tool.isEmpty())
        return {};
    return {{QStringLiteral("Analisi"), tool}, {QStringLiteral("zToolbarT"), tool}};
}
