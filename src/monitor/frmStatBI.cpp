#include "monitor/frmStatBI.h"

#include "core/GlobalSession.h"
#include "core/NotAvailable.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

frmStatBI::frmStatBI(QWidget *parent)
    : WorkWindow(QStringLiteral("frmStatBI"), QStringLiteral("Business Intelligence"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Run"), QStringLiteral("Simulazione"), QStringLiteral("SQL"),
                              QStringLiteral("Demo"), QStringLiteral("Anteprima")});
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    ui::Tool &sw = band.addTool(QStringLiteral("Sw"), ui::ComboBoxTool);
    for (const char *program : {"@/Zavro", "@/Zavro ERP", "@/Zavro Job Order", "@(Zavro XJ", "@/Zavro KQ"})
        sw.CBAddItem(QString::fromLatin1(program));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Config."));
    band.addTool(QStringLiteral("Uscita"));
    DatBI = addDataControl(QStringLiteral("DatBI"));
    GridBI = addGrid(QStringLiteral("GridBI"), DatBI,
                     {{QStringLiteral("RIFBI"), QStringLiteral("Rif.")},
                      {QStringLiteral("BI"), QStringLiteral("Business Intelligence")},
                      {QStringLiteral("NOTE"), QStringLiteral("Note")},
                      {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                      {QStringLiteral("ORD"), QStringLiteral("Ordinam.")},
                      {QStringLiteral("MAXREC"), QStringLiteral("Max. Rec."), QStringLiteral("#,##0")}});
    Combo3 = addControl<QComboBox>(QStringLiteral("Combo3"));
    Combo4 = addControl<QComboBox>(QStringLiteral("Combo4"));
    for (const QString &year : GSession().ElencoAnni) {
        if (year.isEmpty())
            break;
        Combo3->addItem(year);
        Combo4->addItem(year);
    }
    DatCateg = addDataControl(QStringLiteral("DatCateg"));
    DatCateg->hide();
    DBCombo5 = addControl<ui::DataCombo>(QStringLiteral("DBCombo5"));
    DBCombo5->setRowSource(DatCateg);
    DBCombo5->setListField(QStringLiteral("XXX"));
    DBCombo5->setBoundColumn(QStringLiteral("CODICE"));
    DatCateg1 = addDataControl(QStringLiteral("DatCateg1"));
    DatCateg1->hide();
    DBCombo6 = addControl<ui::DataCombo>(QStringLiteral("DBCombo6"));
    DBCombo6->setRowSource(DatCateg1);
    DBCombo6->setListField(QStringLiteral("XXX"));
    DBCombo6->setBoundColumn(QStringLiteral("CODICE"));
    Label11 = addControl<QLabel>(QStringLiteral("Label11"));
    Label11->hide();
    Text3 = addControl<QLineEdit>(QStringLiteral("Text3"));
    Text3->hide();
    Text29 = addControl<QLineEdit>(QStringLiteral("Text29"));
    toolsNotAvailable(ActiveBar21);
}

QPair<QString, QString> frmStatBI::biBands(const QString &programCode)
{
    if (programCode.left(10) == QLatin1String("@/ZAVRO VQ"))
        return {QStringLiteral("Riassunti e Saldi"), QString()};
    if (programCode.left(10) == QLatin1String("@/ZAVRO XJ"))
        return {QStringLiteral("Zavro Tesoreria"), QStringLiteral("zToolbarT")};
    if (programCode.left(10) == QLatin1String("@/ZAVRO KQ"))
        return {QStringLiteral("Contratti"), QStringLiteral("zToolbar1")};
    if (programCode.left(11) == QLatin1String("@/ZAVRO ERP"))
        return {QStringLiteral("Analisi"), QString()};
    return {QStringLiteral("Statistica"), QStringLiteral("zToolbar1")};
}

QList<WorkWindow::MainTool> frmStatBI::toolsToEnable() const
{
    const auto [first, second] = biBands(Tag());
    QList<MainTool> tools{{first, QStringLiteral("BI")}};
    if (!second.isEmpty())
        tools.append({second, QStringLiteral("BI")});
    return tools;
}
