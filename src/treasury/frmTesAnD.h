#pragma once
// The availability analysis ("Analisi Disponibilità Risorse", registry key "Settemiladue"): the
// running availability of one bank account or all of them, month by month, from the user's
// rows of the work table `tbTDisp` (ElaboraADR). Tools: "Uscita" 0, "Elabora" 1, "Stampa" 2
// (AnalisiDisp.rpt), "Statistica" 3 (the chart), "BI" 4.

#include "treasury/TreasuryAnalysisWindow.h"

class QRadioButton;
namespace ui
{
class DataCombo;
}

class frmTesAnD : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnD(QWidget *parent = nullptr);

    ui::DataControl *DatBanche;
    ui::DataCombo *DBCombo1; // "Risorsa"
    QRadioButton *Option1;   // "Disponibilità reale"
    QRadioButton *Option2;   // "Proiezione disponibilità (anche mov.ti non saldati)"

    void Statistica() override;

protected:
    void run() override;
    bool periodReversed() const override;
    QString reportName() const override { return QStringLiteral("AnalisiDisp.rpt"); }
};
