#pragma once
// The per-subject analysis ("Analisi Riepiloghi per Soggetto", registry key "Settemilaqua"):
// the net amount of each customer or supplier per month, with its sum and mean, then the
// year's receipts, payments and net, from the user's rows of the work table `tbTRiep`
// (ElaboraARS). Tools: "Uscita" 0, "Elabora" 1, "Stampa" 2 (AnalisiRiep.rpt), "BI" 3.
//
// The subject, causal and classification boxes are filled by their pickers; leaving a picker
// without a choice empties its box, which is how a filter is cleared.

#include "treasury/TreasuryAnalysisWindow.h"

class QLineEdit;
class QPushButton;

class frmTesAnR : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnR(QWidget *parent = nullptr);

    QLineEdit *Text1;      // "Soggetto"
    QLineEdit *Text3;      // "Causale"
    QLineEdit *Text7;      // "Classificazione"
    QPushButton *Command6; // subject picker
    QPushButton *Command5; // causal picker
    QPushButton *Command4; // classification picker

    void Command6_Click();
    void Command5_Click();
    void Command4_Click();

protected:
    void run() override;
    QString reportName() const override { return QStringLiteral("AnalisiRiep.rpt"); }
};
