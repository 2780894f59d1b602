#include "accounting/frmCoCaus.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

frmCoCaus::frmCoCaus(QWidget *parent)
    : WorkWindow(QStringLiteral("frmCoCaus"), QStringLiteral("Causali Contabili"), parent)
{
    ActiveBarPrc =
        addToolbar(QStringLiteral("ActiveBarPrc"),
                   {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Stampa"),
                    QStringLiteral("Uscita"), QStringLiteral("Piano Conti"), QStringLiteral("Cancella Sottoconto")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox1 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"));
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(QStringLiteral("GridCaus"), DatCaus,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Num.")},
                        {QStringLiteral("CAUSALE"), QStringLiteral("Descrizione Causale")}});
    setPage(SSTab1, 1);
    DatReg = addDataControl(QStringLiteral("DatReg"));
    DatAna = addDataControl(QStringLiteral("DatAna"));
    MaskEdBox3 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"));
    MaskEdBox3->setDataSource(DatCaus);
    MaskEdBox3->setDataField(QStringLiteral("CAUSALE"));
    MaskEdBox4 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"));
    DBCombo1 = addControl<ui::DataCombo>(QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatReg);
    DBCombo2 = addControl<ui::DataCombo>(QStringLiteral("DBCombo2"));
    DBCombo2->setRowSource(DatReg);
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Soggetto "));
    Frame4 = addControl<QGroupBox>(QStringLiteral("Frame4"));
    Frame4->setTitle(QStringLiteral(" Partite "));
    VScroll1 = addControl<QScrollBar>(QStringLiteral("VScroll1"));
    Label4 = addControl<QLabel>(QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Causale Analitica"));
    Label4->hide();
    Command4 = addControl<QPushButton>(QStringLiteral("Command4"));
    Command4->hide();
    Text2 = addControl<ui::MaskEdBox>(QStringLiteral("Text2"));
    Text2->hide();
    Text3 = addControl<ui::MaskEdBox>(QStringLiteral("Text3"));
    Text3->hide();
    const QList<QPair<int, const char *>> boxes = {{1, "Richiede N°Doc."},
                                                   {2, "Richiede N°Prot."},
                                                   {3, "Richiede Pag.to"},
                                                   {4, "No Auto num."},
                                                   {5, "Nota Accredito"},
                                                   {6, "Fattura Professionista"},
                                                   {7, "Rettifica"},
                                                   {8, "Insoluto"},
                                                   {9, "Rif. Banca"},
                                                   {10, "IVA ad esigibilità differita (sosp. IVA)"},
                                                   {11, "Regime Agenzie Viaggi (IVA 74/Ter)"},
                                                   {13, "Disattiva"}};
    for (const auto &[number, caption] : boxes) {
        auto *box = addControl<QCheckBox>(QStringLiteral("Check") + QString::number(number));
        box->setText(QString::fromUtf8(caption));
        checks << box;
    }
    DatCauss = addDataControl(QStringLiteral("DatCauss"));
    GridCauss = addGrid(QStringLiteral("GridCauss"), DatCauss,
                        {{QStringLiteral("CODCONTO"), QStringLiteral("Conto")},
                         {QStringLiteral("DAREAVERE"), QStringLiteral("D/A")},
                         {QStringLiteral("NOTE"), QStringLiteral("Note")}});
    setPage(nullptr, 0);
}

QList<WorkWindow::MainTool> frmCoCaus::toolsToEnable() const
{
    if (Tag() == QLatin1String("Causali Contabili - Tesoreria"))
        return {{QStringLiteral("Piano dei Conti + Causali"), QStringLiteral("Causali Contabili")}};
    if (Tag() == QLatin1String("Causali Contabili - Analitica"))
        return {{QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Causali di Contabilità")}};
    return {};
}
