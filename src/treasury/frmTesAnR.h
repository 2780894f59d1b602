#pragma once
// The per-subject analysis ("Analisi Riepiloghi per Soggetto", registry key "Settemilaqua"):
// the net amount of each customer or supplier per month, from the work table `tbTRiep`. In
// this form the window shows the last result of the table.

#include "treasury/TreasuryAnalysisWindow.h"

class QLineEdit;

class frmTesAnR : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnR(QWidget *parent = nullptr);

    QLineEdit *Text1; // "Soggetto"
    QLineEdit *Text3; // "Causale"
    QLineEdit *Text7; // "Classificazione"
};
