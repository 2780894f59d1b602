/*
 * Shows deviation figures month by month: the constructor lays out the grid and the budget-only
 * tick, and run() passes the tick and the chosen period to ElaboraACB on the work connection.
 */
#include "treasury/frmTesAnC.h"

#include "treasury/engine/TreasuryAnalyses.h"

#include <QCheckBox>
#include <QComboBox>

frmTesAnC::frmTesAnC(QWidget *parent)
    : TreasuryAnalysisWindow(
          QStringLiteral("frmTesAnC"), QStringLiteral("Analisi Consuntivi/Budget"),
          QList<Column>{{QStringLiteral("SCOSTAM"), QStringLiteral("Scostamenti")}} + monthColumns(),
          {QStringLiteral("Uscita"), QStringLiteral("Elabora"), QStringLiteral("Stampa"), QStringLiteral("BI")}, parent)
{
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Sole Causali con valori di Budget impostati"));
}

void frmTesAnC::run()
{
    const db::ConnectionPtr work = workConnection();
    // SCOSTAM takes column 0, so the months start at 1.
    showPeriodColumns(1);
    ElaboraACB(*work, Combo3->currentText(), fromMonth(), toMonth(), Check1->isChecked());
}
