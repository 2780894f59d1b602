#pragma once
// The actual-against-budget analysis ("Analisi Consuntivi/Budget"; not registered): per
// treasury causal and month, the deviation, the budget and the actual amounts, then the
// totals, from the user's rows of the work table `tbTConsBud` (ElaboraACB). Tools: "Uscita"
// 0, "Elabora" 1, "Stampa" 2 (AnalisiCB.rpt), "BI" 3.

#include "treasury/TreasuryAnalysisWindow.h"

class QCheckBox;

class frmTesAnC : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnC(QWidget *parent = nullptr);

    QCheckBox *Check1; // "Sole Causali con valori di Budget impostati"

protected:
    void run() override;
    QString reportName() const override { return QStringLiteral("AnalisiCB.rpt"); }
};
