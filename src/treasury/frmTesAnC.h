#pragma once
// The actual-against-budget analysis ("Analisi Consuntivi/Budget"; not registered): per
// treasury causal and month, the budget and actual amounts and their deviation, from the
// work table `tbTConsBud`. In this form the window shows the last result of the table.

#include "treasury/TreasuryAnalysisWindow.h"

class frmTesAnC : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnC(QWidget *parent = nullptr);
};
