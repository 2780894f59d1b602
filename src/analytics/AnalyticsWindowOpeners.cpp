// The openers of the analytical accounting's windows.
#include "analytics/frmBudget.h"
#include "analytics/frmCausAna.h"
#include "analytics/frmCdC.h"
#include "analytics/frmCoPCA.h"
#include "analytics/frmContratti.h"
#include "analytics/frmMovAna.h"
#include "analytics/frmMovBud.h"
#include "core/FieldChecks.h"
#include "core/Globals.h"
#include "core/GridRoutines.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/WindowOpening.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/MaskEdBox.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace
{

const QString pdscc = QStringLiteral("Piani dei Conti + Causali");
const QString analyticBand = QStringLiteral("Zavro Contabilità Analitica");

} // namespace

bool ApriCoPCA()
{
    if (!VerifAbilUt(AreaAnalyticSettings))
        return false;
    auto *w = new frmCoPCA;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Seimila"));
        w->setTag(QStringLiteral("Piano dei Conti Analitico"));
        w->setWindowTitle(DizionMsg(1171));
        w->StrAdo0 = CampiGrid(*w->GridPCA) + QStringLiteral(", SQZ");
        const QString contab = QStringLiteral("CONTAB.mdf");
        if (!opening.bind(w->DatPCA, contab,
                          QStringLiteral("SELECT ") + w->StrAdo0 +
                              QStringLiteral(" FROM tbXPConti ORDER BY CODCONTO")) ||
            !opening.bind(w->DatCdC, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCdC")))
            return false;
        QCoreApplication::processEvents();
        w->Text5->clear();
        w->MaskEdBox11->setFocus();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Analitico (Spese e Ricavi)"), false);
        DizionForm(3, w->objectName(), w);
        InsTextTTT(w->MaskEdBox1->ToolTipText(), w->MaskEdBox11);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriCausAna()
{
    // Guarded by the treasury settings' area (C1), as the treasury causals are by the
    // analytic settings' area: the rights stored in the users' rows were given on that rule.
    if (!VerifAbilUt(AreaTreasurySettings))
        return false;
    auto *w = new frmCausAna;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Causali Analitiche"));
        w->setWindowTitle(mainToolCaption(pdscc, QStringLiteral("Causali Analitiche")));
        w->StrAdo0 = CampiGrid(*w->GridCaus);
        if (!opening.bind(w->DatCaus, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbXCaus ORDER BY NUMERO")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Causali Analitiche"), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriCdC()
{
    if (!VerifAbilUt(AreaAnalyticSettings))
        return false;
    auto *w = new frmCdC;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Centri di Costo/Ricavo"));
        w->setWindowTitle(mainToolCaption(analyticBand, QStringLiteral("Centri di Costo/Ricavo")));
        w->StrAdo0 = CampiGrid(*w->GridCdC);
        if (!opening.bind(w->DatCdC, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbXCdC ORDER BY NUMERO")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption(), G().PathImmagini + QStringLiteral("Icon5.jpg")))
            return false;
        setMainToolEnabled({analyticBand, QStringLiteral("zToolbarC")}, QStringLiteral("Centri di Costo/Ricavo"),
                           false);
        DizionForm(3, w->objectName(), w);
        DizionCmbBx(210, 1, w->Combo1);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriMovAna()
{
    Globals &g = G();
    if (!VerifAbilUt(AreaAnalyticMovements))
        return false;
    auto *w = new frmMovAna;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Seimilauno"));
        w->setTag(QStringLiteral("Movimenti Analitici"));
        w->setWindowTitle(
            mainToolCaption(QStringLiteral("Movimenti Analitici"), QStringLiteral("Movimenti Analitici")) +
            QStringLiteral("  '") + g.AnnoTab);
        w->CaricaIcone();
        w->StrAdo0 = CampiGrid(*w->GridMov) + QStringLiteral(", DAANALIT, DATADOC, NUMCAUS");
        w->SqlFAD0 = g.Accesso ? QStringLiteral("SELECT TOP(26) ") + w->StrAdo0 + QStringLiteral(" FROM tbMov") +
                                     g.AnnoTab + QStringLiteral(" ORDER BY NUMERO DESC")
                               : QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbMov") + g.AnnoTab +
                                     QStringLiteral(" ORDER BY NUMERO");
        const QString contabpn = QStringLiteral("CONTABPN.mdf");
        if (!opening.bind(w->DatMov, contabpn, w->SqlFAD0) ||
            !opening.bind(w->DatMovv, contabpn, QStringLiteral("SELECT TOP(0) * FROM tbMovv") + g.AnnoTab))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({QStringLiteral("Movimenti Analitici"), QStringLiteral("zToolbarC")},
                           QStringLiteral("Movimenti Analitici"), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriMovBud()
{
    const Globals &g = G();
    if (!VerifAbilUt(AreaAnalyticMovements))
        return false;
    auto *w = new frmMovBud;
    WindowOpening opening(w, false);
    try {
        w->setTag(QStringLiteral("Auto-Movimenti Analitici ..."));
        w->setWindowTitle(mainToolCaption(QStringLiteral("Movimenti Analitici"), QStringLiteral("Auto-Movimenti ...")));
        w->Combo1->setCurrentIndex(1);
        w->Combo2->setCurrentIndex(0);
        w->MaskEdBox4->setText(QStringLiteral("0101") + g.DataLavoro.right(2));
        w->MaskEdBox5->setText(g.DataLavoro);
        if (!opening.show(mainPlacementOption(), g.PathImmagini + QStringLiteral("Icon8.jpg")))
            return false;
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriBudget()
{
    const Globals &g = G();
    if (!VerifAbilUt(AreaBudget))
        return false;
    auto *w = new frmBudget;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Seimilasei"));
        w->setTag(QStringLiteral("Gestione Budget"));
        w->setWindowTitle(mainToolCaption(QStringLiteral("Budget"), QStringLiteral("Budget Analitici")));
        DizionCmbBx(205, 1, w->Combo2);
        if (!opening.bind(w->DatBud, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT TOP(0) NUMERO FROM tbXBudget")))
            return false;
        QCoreApplication::processEvents();
        w->MaskEdBox5->setText(QStringLiteral("0101") + g.AnnoTab);
        w->MaskEdBox6->setText((g.Iso == QLatin1String("US") ? QStringLiteral("1231") : QStringLiteral("3112")) +
                               g.AnnoTab);
        w->MaskEdBox3->setText(QStringLiteral("12"));
        w->Combo2->setCurrentIndex(0);
        ui::Tool &costRevenue = w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("CR"));
        costRevenue.CBAddItem(DizionMsg(917));
        costRevenue.CBAddItem(DizionMsg(918));
        w->Esegui();
        if (!opening.show(mainPlacementOption(), g.PathImmagini + QStringLiteral("Icon2.jpg")))
            return false;
        setMainToolEnabled({QStringLiteral("Budget"), QStringLiteral("zToolbarC")}, QStringLiteral("Budget Analitici"),
                           false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriContratti()
{
    if (!VerifAbilUt(AreaBudget))
        return false;
    auto *w = new frmContratti;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Seimilasette"));
        w->setTag(QStringLiteral("Contratti"));
        w->setWindowTitle(mainToolCaption(QStringLiteral("Budget"), QStringLiteral("Contratti ...")));
        w->StrAdo0 = CampiGrid(*w->GridMov);
        const QString contab = QStringLiteral("CONTAB.mdf");
        if (!opening.bind(w->DatMovv, contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXContt")) ||
            !opening.bind(w->DatMov, contab,
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbXCont ORDER BY NUMERO")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled(QStringLiteral("Budget"), QStringLiteral("Contratti ..."), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
