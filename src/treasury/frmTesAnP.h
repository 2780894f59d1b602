#pragma once
// The per-causal breakdown ("Analisi Ripartizioni per Causale", registry key "Settemilatre"):
// the receipts less the payments of each treasury causal, from the work table `tbTRipart`.
// In this form the window shows the last result of the table.

#include "treasury/TreasuryAnalysisWindow.h"

class QLineEdit;

class frmTesAnP : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnP(QWidget *parent = nullptr);

    QLineEdit *Text1; // "Soggetto"
    QLineEdit *Text2; // "Classificazione"
};
