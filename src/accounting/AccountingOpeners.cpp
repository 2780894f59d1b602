// The openers of the general chart of accounts and of the accounting causals.
#include "accounting/frmCoCaus.h"
#include "accounting/frmCoPCC.h"
#include "core/FieldChecks.h"
#include "core/GridRoutines.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/WindowOpening.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/MaskEdBox.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

const QString pdcc = QStringLiteral("Piano dei Conti + Causali");
const QString pdscc = QStringLiteral("Piani dei Conti + Causali");

// The chart of accounts from either band: `analytic` binds the analytic split instead of the
// bank list.
bool openChartOfAccounts(bool analytic)
{
    if (!VerifAbilUt(analytic ? AreaAnalyticSettings : AreaTreasurySettings))
        return false;
    auto *w = new frmCoPCC;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Trecento"));
        w->setTag(QStringLiteral("Piano dei Conti Contabile"));
        w->setWindowTitle(analytic ? DizionMsg(1491) : mainToolCaption(pdcc, QStringLiteral("Piano dei Conti")));
        w->StrAdo0 = CampiGrid(*w->GridPC) + QStringLiteral(", SQZ");
        const QString contab = QStringLiteral("CONTAB.mdf");
        if (!analytic) {
            w->SSTab1->setTabVisible(2, false);
            w->Label3->setText(DizionMsg(924));
            w->Label3->show();
            w->DBCombo1->show();
        }
        if (!opening.bind(w->DatPC, contab,
                          QStringLiteral("SELECT ") + w->StrAdo0 +
                              QStringLiteral(" FROM tbPConti WHERE CODCONTO <> '999999' ORDER BY CODCONTO")) ||
            !opening.bind(w->DatBil, contab, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil")))
            return false;
        if (analytic
                ? !opening.bind(w->DatAna, contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXPContiR ORDER BY SQZ"))
                : !opening.bind(w->DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                                QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche ORDER BY RIFBANCA")))
            return false;
        QCoreApplication::processEvents();
        w->MaskEdBox11->setFocus();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Piano dei Conti"), false);
        setMainToolEnabled({pdscc, QStringLiteral("zToolbarC")}, QStringLiteral("Contabile"), false);
        DizionForm(3, w->objectName(), w);
        InsTextTTT(w->MaskEdBox1->ToolTipText(), w->MaskEdBox11);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

// The accounting causals in one of their link modes: the treasury causal (CAUSTES) or the
// analytic causal (CAUSANA) of each accounting causal.
bool openCausals(bool analytic)
{
    if (!VerifAbilUt(analytic ? AreaAnalyticSettings : AreaTreasurySettings))
        return false;
    auto *w = new frmCoCaus;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Trecentouno"));
        w->setTag(analytic ? QStringLiteral("Causali Contabili - Analitica")
                           : QStringLiteral("Causali Contabili - Tesoreria"));
        w->setWindowTitle(analytic ? mainToolCaption(pdscc, QStringLiteral("Causali di Contabilità"))
                                   : mainToolCaption(pdcc, QStringLiteral("Causali Contabili")));
        ui::Band &tools = w->ActiveBarPrc->Bands(QStringLiteral("Principale"));
        tools.Tools(0).setVisible(false);
        tools.Tools(1).setVisible(false);
        for (QWidget *control :
             std::initializer_list<QWidget *>{w->MaskEdBox3, w->MaskEdBox4, w->DBCombo1, w->DBCombo2, w->Frame1})
            control->setEnabled(false);
        w->Frame4->hide();
        w->VScroll1->hide();
        if (!analytic)
            w->Label4->setText(DizionMsg(916));
        w->Label4->show();
        w->Command4->show();
        w->Text2->show();
        w->Text3->show();
        w->Text2->setDataSource(w->DatCaus);
        w->Text2->setDataField(analytic ? QStringLiteral("CAUSANA") : QStringLiteral("CAUSTES"));
        for (QCheckBox *box : w->findChildren<QCheckBox *>())
            if (box->objectName().startsWith(QLatin1String("Check")))
                box->setEnabled(false);

        const QString contab = QStringLiteral("CONTAB.mdf");
        w->StrAdo0 = CampiGrid(*w->GridCaus) + QStringLiteral(", SQZ");
        if (!opening.bind(w->DatReg, contab, QStringLiteral("SELECT * FROM tbRegistri ORDER BY RegIva1")) ||
            !opening.bind(w->DatCauss, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCauss")) ||
            !opening.bind(w->DatCaus, contab,
                          QStringLiteral("SELECT ") + w->StrAdo0 +
                              (analytic ? QStringLiteral(" FROM tbCaus ORDER BY NUMERO")
                                        : QStringLiteral(" FROM tbCaus ORDER BY Numero"))) ||
            !opening.bind(w->DatAna, contab,
                          analytic ? QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCaus")
                                   : QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCaus")))
            return false;
        QCoreApplication::processEvents();
        w->MaskEdBox1->setFocus();
        if (!opening.show(mainPlacementOption()))
            return false;
        if (analytic)
            setMainToolEnabled(pdscc, QStringLiteral("Causali di Contabilità"), false);
        else
            setMainToolEnabled(pdcc, QStringLiteral("Causali Contabili"), false);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

} // namespace

bool ApriCoPCC()
{
    return openChartOfAccounts(false);
}

bool ApriCoPCCA()
{
    return openChartOfAccounts(true);
}

bool ApriCoCausT()
{
    return openCausals(false);
}

bool ApriCoCausA()
{
    return openCausals(true);
}
