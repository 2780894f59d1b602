// The openers of the band "Impostazioni" and of the custom prints, and the rights areas of
// the commands that serve both halves of the program.
#include "core/BoundData.h"
#include "core/CommonRoutines.h"
#include "core/DatabaseServices.h"
#include "core/Globals.h"
#include "core/GridRoutines.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/TaskMonitor.h"
#include "core/WindowFrame.h"
#include "core/WindowOpening.h"
#include "maintenance/frmSistmz.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/MousePointer.h"
#include "printing/frmSModuli.h"
#include "printing/frmSttp.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"
#include "shell/frmConf.h"
#include "shell/frmSUTT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace
{

const QString settingsBand = QStringLiteral("Impostazioni");

bool bandVisible(const QString &name)
{
    MainWindowLink *main = mainWindowLink();
    const ui::Band *band = main && main->commandBar() ? main->commandBar()->findBand(name) : nullptr;
    return band && band->Visible();
}

} // namespace

QList<int> bandDependentAreas(int analytic, int treasury, const QList<int> &neither)
{
    // The rule holds for this program's main window, whose caption always begins so.
    if (!mainCaptionIsThisProgram())
        return {};
    if (bandVisible(QStringLiteral("zToolbarC")))
        return {analytic};
    if (bandVisible(QStringLiteral("zToolbarT")))
        return {treasury};
    return neither;
}

bool rightsGranted(const QList<int> &areas)
{
    for (int area : areas)
        if (!VerifAbilUt(area))
            return false;
    return true;
}

bool ApriSttp(const QString &areaText, const QString &caption)
{
    ui::setMousePointerHourglass();
    const bool analytic = areaText == QStringLiteral("(Contabilità Analitica)");
    if (!rightsGranted(bandDependentAreas(AreaAnalyticAnalyses, AreaTreasuryAnalyses,
                                          {analytic ? AreaAnalyticAnalyses : AreaTreasuryAnalyses}))) {
        ui::setMousePointerDefault();
        return false;
    }
    auto *w = new frmSttp;
    WindowOpening opening(w);
    try {
        const QString program = analytic ? QStringLiteral("4") : QStringLiteral("3");
        w->setTag(QStringLiteral("Stampe Personalizzate ") + areaText);
        w->setWindowTitle(caption);
        w->StrAdo0 = CampiGrid(*w->GridSttp) + QStringLiteral(", NUMERO, FILERPT, DATESTAMP, NOSTMPPRS");
        const QString ximpostaz = QStringLiteral("XIMPOSTAZ.mdf");
        if (!opening.bind(w->DatSttp, ximpostaz,
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbStamp WHERE TIPOSW = ") +
                              program + QStringLiteral(" ORDER BY TIPOMOD, NOME")) ||
            !opening.bind(w->DatSttpp, ximpostaz, QStringLiteral("SELECT TOP(0) TIPO FROM tbStampp")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        DizionForm(0, w->objectName(), w);
        DizionCmbBx(137, 1, w->Combo2);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriSistmz()
{
    if (VerifPcUt(1, G().ConnDitte) != 0)
        return false;
    auto *w = new frmSistmz;
    WindowOpening opening(w, false);
    try {
        w->setTag(QStringLiteral("@/ZAVRO XJ"));
        w->setWindowTitle(mainToolCaption(settingsBand, QStringLiteral("Sistemazioni")));
        for (QCheckBox *box : {w->Check2, w->Check3, w->Check4}) {
            box->setText(QStringLiteral("....."));
            box->setEnabled(false);
        }
        DizionForm(0, w->objectName(), w);
        if (!opening.show(0, G().PathImmagini + QStringLiteral("Icon1.jpg")))
            return false;
        if (G().UtenteService) {
            w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(3).setEnabled(true);
            w->Check1->setEnabled(true);
        }
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriUtenti()
{
    ui::setMousePointerHourglass();
    if (VerifPcUt(1, G().ConnDitte) != 0)
        return false;
    auto *w = new frmSUTT;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Utenti e Password"));
        w->setWindowTitle(mainToolCaption(settingsBand, QStringLiteral("Utenti e Password")));
        // The list never carries the passwords: the window reads a user's hash only to check
        // his current password, and writes only new hashes.
        if (!opening.bind(w->DatSUTT, QStringLiteral("DITTE.mdf"), frmSUTT::listStatement(), G().PathAltro))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption(), G().PathImmagini + QStringLiteral("Icon30.gif")))
            return false;
        setMainToolEnabled(settingsBand, QStringLiteral("Utenti e Password"), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriSModuli()
{
    const Globals &g = G();
    if (!rightsGranted(bandDependentAreas(AreaAnalyticSettings, AreaTreasurySettings,
                                          {AreaTreasurySettings, AreaAnalyticSettings})))
        return false;
    auto *w = new frmSModuli;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Imposta Moduli"));
        w->setWindowTitle(mainToolCaption(settingsBand, QStringLiteral("Imposta Moduli")));
        setWindowTag(w->ActiveBarPrc, QString::number(w->windowTitle().size()));
        const QString ximpostaz = QStringLiteral("XIMPOSTAZ.mdf");
        const QString caption = QStringLiteral("Stringa") + g.LinguaCol;
        if (!opening.bind(w->DatConf, ximpostaz,
                          QStringLiteral("SELECT TOP(1) POLLICI, LOGOAZIEND, LOGOAZIEND1 FROM tbMConf")) ||
            !opening.bind(w->DatConf1, ximpostaz,
                          QStringLiteral("SELECT CNT1, TOTMOD, ") + caption +
                              QStringLiteral(" FROM tbMConf1 ORDER BY ") + caption) ||
            !opening.bind(w->DatModuli, ximpostaz,
                          QStringLiteral("SELECT TOP(0) SQZ FROM tbModuli WHERE Cnt1 = ' '")) ||
            !opening.bind(w->DatQL, ximpostaz, QStringLiteral("SELECT * FROM tbMQtaLett ORDER BY Sqz")))
            return false;
        QCoreApplication::processEvents();
        const QString field = QStringLiteral("STRINGA") + g.LinguaCol;
        w->GridModuli->Columns(1).setDataField(field);
        w->DBCombo1->setListField(field);
        w->DBCombo1->setBoundColumn(field);
        w->ActiveBarPrc->setEnabled(false);
        if (!opening.show(0))
            return false;
        setMainToolEnabled(settingsBand, QStringLiteral("Imposta Moduli"), false);
        DizionForm(0, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriConf(short mode, const QString &caption)
{
    if (!rightsGranted(bandDependentAreas(AreaAnalyticSettings, AreaTreasurySettings,
                                          {AreaTreasurySettings, AreaAnalyticSettings})))
        return false;
    auto *w = new frmConf;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Configurazione"));
        w->setWindowTitle(caption);
        w->SSTab1->setTabVisible(1, false);
        SettaDataField(w->MaskEdBox1, QString(), false);
        for (QWidget *control :
             std::initializer_list<QWidget *>{w->MaskEdBox1, w->Label10, w->Label1, w->Check5, w->Check6})
            control->hide();
        if (!opening.bind(w->DatAZ, QStringLiteral("DITTE.mdf"),
                          QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"), G().PathAltro) ||
            !opening.bind(w->DatConf, QStringLiteral("CONTAB.mdf"), QStringLiteral("SELECT * FROM tbTConf")) ||
            !opening.bind(w->DatAnni, QStringLiteral("ANNI.mdf"), QStringLiteral("SELECT * FROM tbAnni ORDER BY ANNO")))
            return false;
        QCoreApplication::processEvents();
        w->showBackColour();
        if (mode == 2) {
            w->ActiveBarPrc->Bands(QStringLiteral("Principale"))
                .Tools(QStringLiteral("Info Tecniche"))
                .setVisible(false);
            w->ActiveBarPrc->RecalcLayout();
            w->SSTab1->setTabVisible(1, false);
        }
        if (!opening.show(mainPlacementOption()))
            return false;
        DizionForm(2, w->objectName(), w, QStringLiteral("3"));
        setMainToolEnabled(settingsBand, QStringLiteral("Configura"), false);
        if (mode != 2)
            Tasks_Manager_Close();
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
