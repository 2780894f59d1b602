// The openers of the treasury's settings windows and of the treasury contracts.
#include "core/DataAccess.h"
#include "core/Globals.h"
#include "core/GridRoutines.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/WindowOpening.h"
#include "platform/ui/DataCombo.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/Prompt.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"
#include "treasury/frmCausTes.h"
#include "treasury/frmClasTes.h"
#include "treasury/frmTesCond.h"
#include "treasury/frmTesMovC.h"

#include <QComboBox>
#include <QCoreApplication>

namespace
{

const QString pdcc = QStringLiteral("Piano dei Conti + Causali");

// The company's default bank account (tbConf.RIFBANCA of ANNI, 1 when null), read on a
// connection of its own; -1 when it cannot be read (the data layer has said why).
int defaultBankAccount()
{
    QString file = G().PathDitta + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr conf;
    int number = -1;
    if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT RIFBANCA FROM tbConf"), connection, conf) == 0) {
        number = 1;
        if (!conf->Eof() && !conf->value(QStringLiteral("RIFBANCA")).isNull())
            number = conf->value(QStringLiteral("RIFBANCA")).toInt();
        conf->Close();
    }
    if (connection)
        connection->Close();
    return number;
}

} // namespace

bool ApriCausTes()
{
    // The treasury causals are guarded by the analytic settings' area (C4), the analytic
    // causals by the treasury settings' area (C1): the rights stored in the users' rows were
    // given on that rule.
    if (!VerifAbilUt(AreaAnalyticSettings))
        return false;
    auto *w = new frmCausTes;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Causali Tesoreria"));
        w->setWindowTitle(mainToolCaption(pdcc, QStringLiteral("Causali Tesoreria")));
        w->StrAdo0 = CampiGrid(*w->GridCaus);
        const QString contab = QStringLiteral("CONTAB.mdf");
        if (!opening.bind(w->DatCaus, contab,
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbTCaus ORDER BY NUMERO")) ||
            !opening.bind(w->DatCauss, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCauss")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Causali Tesoreria"), false);
        DizionForm(3, w->objectName(), w);
        w->MaskEdBox11->setFocus();
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriClasTes()
{
    if (!VerifAbilUt(AreaTreasurySettings))
        return false;
    auto *w = new frmClasTes;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Classificazioni"));
        w->setWindowTitle(mainToolCaption(pdcc, QStringLiteral("Classificazioni")));
        w->StrAdo0 = CampiGrid(*w->GridClas);
        if (!opening.bind(w->DatClas, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbTClas ORDER BY Numero")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption(), G().PathImmagini + QStringLiteral("Icon21.jpg")))
            return false;
        setMainToolEnabled({pdcc, QStringLiteral("zToolbarT")}, QStringLiteral("Classificazioni"), false);
        DizionForm(3, w->objectName(), w);
        DizionCmbBx(215, 1, w->Combo1);
        DizionCmbBx(216, 1, w->Combo2);
        DizionCmbBx(217, 1, w->Combo3);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriTesCond()
{
    if (!VerifAbilUt(AreaTreasurySettings))
        return false;
    auto *w = new frmTesCond;
    WindowOpening opening(w);
    try {
        const int bank = defaultBankAccount();
        if (bank < 0)
            return false;
        w->setTag(QStringLiteral("Condizioni"));
        w->setWindowTitle(mainToolCaption(QStringLiteral("Zavro Tesoreria"), QStringLiteral("Condizioni")));
        if (!opening.bind(w->DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                          QStringLiteral("SELECT * FROM tbBanche ORDER BY RIFBANCA")))
            return false;
        db::RecordsetPtr banks = w->DatBanche->Recordset();
        if (banks->RecordCount() > 0)
            banks->Find(QStringLiteral("RIFBANCA = ") + QString::number(bank), 0, db::adSearchForward,
                        db::adBookmarkFirst);
        if (banks->Eof()) {
            // The company's default account is not among the accounts: no window.
            ui::MsgBox(DizionMsg(10), ui::vbInformation, QStringLiteral("Zavro"));
            return false;
        }
        if (!opening.bind(w->DatConf, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT CASSA, CASSAASS FROM tbTConf")))
            return false;
        QCoreApplication::processEvents();
        DizionCmbBx(85, 1, w->Combo3);
        const QVariant name = banks->value(QStringLiteral("NOMINATIVO"));
        if (!name.isNull())
            w->DBCombo1->setText(name.toString());
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled({QStringLiteral("Zavro Tesoreria"), QStringLiteral("zToolbarT")},
                           QStringLiteral("Condizioni"), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriTesMovC()
{
    if (!VerifAbilUt(AreaTreasuryMovements))
        return false;
    auto *w = new frmTesMovC;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Contratti"));
        w->setWindowTitle(mainToolCaption(QStringLiteral("Movimenti Bancari"), QStringLiteral("Contratti")));
        w->StrAdo0 = CampiGrid(*w->GridMov);
        if (!opening.bind(w->DatMov, QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbTCont ORDER BY NUMERO")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        setMainToolEnabled(QStringLiteral("Movimenti Bancari"), QStringLiteral("Contratti"), false);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
