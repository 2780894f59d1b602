// The openers of the production's work centres and operators.
#include "core/FieldChecks.h"
#include "core/GridRoutines.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/WindowOpening.h"
#include "platform/ui/MaskEdBox.h"
#include "production/frmOper.h"
#include "production/frmPrdCC.h"
#include "shell/MainWindowOpeners.h"
#include "shell/MdMainXJ.h"

#include <QCoreApplication>

namespace
{
const QString analyticBand = QStringLiteral("Zavro Contabilità Analitica");
}

bool ApriPrdCC()
{
    if (!VerifAbilUt(AreaAnalyticSettings))
        return false;
    auto *w = new frmPrdCC;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Quattroccin"));
        w->setTag(QStringLiteral("Centri di Lavoro"));
        w->setWindowTitle(mainToolCaption(analyticBand, QStringLiteral("Centri di Lavoro")));
        for (ui::MaskEdBox *box : {w->MaskEdBox6, w->MaskEdBox8, w->MaskEdBox10, w->MaskEdBox12, w->MaskEdBox14}) {
            QString text;
            GestNumDecD(*box, text);
        }
        w->StrAdo0 = CampiGrid(*w->GridCC) + QStringLiteral(", TIPOLAV1, COSTOL1, RETE, PATHH");
        const QString articoli = QStringLiteral("ARTICOLI.mdf");
        if (!opening.bind(w->DatCC, articoli,
                          QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbCC ORDER BY Codice")) ||
            !opening.bind(w->DatMov, articoli, QStringLiteral("SELECT TOP(0) CODICE FROM tbCCSc")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        DizionForm(0, w->objectName(), w);
        InsTextTTT(w->MaskEdBox25->ToolTipText(), w->MaskEdBox26);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}

bool ApriOperatori()
{
    if (!VerifAbilUt(AreaAnalyticSettings))
        return false;
    auto *w = new frmOper;
    WindowOpening opening(w);
    try {
        w->setTag(QStringLiteral("Operatori"));
        w->setWindowTitle(mainToolCaption(analyticBand, QStringLiteral("Operatori")));
        QString text;
        GestNumDecD(*w->MaskEdBox1, text);
        w->StrAdo0 = CampiGrid(*w->GridOper) + QStringLiteral(", PATHH");
        if (!opening.bind(w->DatOper, QStringLiteral("ARTICOLI.mdf"),
                          QStringLiteral("SELECT ") + w->StrAdo0 +
                              QStringLiteral(" FROM tbOperat ORDER BY Nominativo")))
            return false;
        QCoreApplication::processEvents();
        if (!opening.show(mainPlacementOption()))
            return false;
        DizionForm(0, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
    return opening.shown();
}
