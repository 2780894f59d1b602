#pragma once
// The per-causal breakdown ("Analisi Ripartizioni per Causale", registry key "Settemilatre"):
// the receipts less the payments of each treasury causal, listed by description, from the
// user's rows of the work table `tbTRipart` (ElaboraARC). Tools: "Uscita" 0, "Elabora" 1,
// "Stampa" 2 (AnalisiRip.rpt), "Statistica" 3 (the bar chart).
//
// The classification and subject boxes are filled by their pickers; leaving a picker without
// a choice empties its box, which is how a filter is cleared.

#include "treasury/TreasuryAnalysisWindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmTesAnP : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnP(QWidget *parent = nullptr);

    QLineEdit *Text1;      // "Soggetto"
    QLineEdit *Text2;      // "Classificazione"
    QPushButton *Command6; // subject picker
    QPushButton *Command4; // classification picker
    QRadioButton *Option6; // "Entrate"
    QRadioButton *Option5; // "Uscite"
    QRadioButton *Option4; // "Tutti"

    void Command6_Click();
    void Command4_Click();
    void Statistica() override;

protected:
    void run() override;
    QString reportName() const override { return QStringLiteral("AnalisiRip.rpt"); }
};
