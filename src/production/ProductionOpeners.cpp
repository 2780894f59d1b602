// The openers of the production's work centres and operators.
#include "production/ProductionOpeners.h"

#include "core/MainWindowLink.h"
#include "core/RightsAreas.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/GridRoutines.h"
#include "platform/widgets/MaskEdBox.h"
#include "production/frmOper.h"
#include "production/frmPrdCC.h"

namespace
{

// These two constants must stay above the openers: objects at namespace scope in one source file
// are initialised in the order written, and mainToolIn receives analyticBand while the openers are
// being built.
const QString analyticBand = QStringLiteral("Zavro Contabilità Analitica");
const QString articoli = QStringLiteral("ARTICOLI.mdf");

const WindowOpener workCentres{
    .create = createWindow<frmPrdCC>(),
    .key = QStringLiteral("Quattroccin"),
    .tag = QStringLiteral("Centri di Lavoro"),
    .caption = [] { return mainToolCaption(analyticBand, QStringLiteral("Centri di Lavoro")); },
    .binds = bindsOf<frmPrdCC>([](frmPrdCC &w) -> QList<OpenerBind> {
        // The call needs a text argument, but what it leaves there is not used.
        for (ui::MaskEdBox *box : {w.MaskEdBox6, w.MaskEdBox8, w.MaskEdBox10, w.MaskEdBox12, w.MaskEdBox14}) {
            QString text;
            GestNumDecD(*box, text);
        }
        // The extra fields follow a comma, so the grid must yield at least one field. StrAdo0 has
        // to be set before the list below, which builds its SELECT from it.
        w.StrAdo0 = CampiGrid(*w.GridCC) + QStringLiteral(", TIPOLAV1, COSTOL1, RETE, PATHH");
        // TOP(0) gives the second control the column of tbCCSc without any row.
        return {
            {w.DatCC, articoli, QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbCC ORDER BY Codice")},
            {w.DatMov, articoli, QStringLiteral("SELECT TOP(0) CODICE FROM tbCCSc")}};
    }),
    .mainTools = mainToolIn({analyticBand}, QStringLiteral("Centri di Lavoro")),
    .translationGroup = 0,
    .shown = shownAs<frmPrdCC>([](frmPrdCC &w) { InsTextTTT(w.MaskEdBox25->ToolTipText(), w.MaskEdBox26); }),
};

// The members not named here, such as the key and the shown step, keep their defaults. Designated
// initialisers must follow the order in which WindowOpener declares its members.
const WindowOpener operators{
    .create = createWindow<frmOper>(),
    .tag = QStringLiteral("Operatori"),
    .caption = [] { return mainToolCaption(analyticBand, QStringLiteral("Operatori")); },
    .binds = bindsOf<frmOper>([](frmOper &w) -> QList<OpenerBind> {
        QString text;
        GestNumDecD(*w.MaskEdBox1, text);
        w.StrAdo0 = CampiGrid(*w.GridOper) + QStringLiteral(", PATHH");
        return {{w.DatOper, articoli,
                 QStringLiteral("SELECT ") + w.StrAdo0 + QStringLiteral(" FROM tbOperat ORDER BY Nominativo")}};
    }),
    .mainTools = mainToolIn({analyticBand}, QStringLiteral("Operatori")),
    .translationGroup = 0,
};

} // namespace

QList<MainCommand> productionCommands()
{
    return {
        opens(QStringLiteral("Centri di Lavoro"), areas({AreaAnalyticSettings}), workCentres),
        opens(QStringLiteral("Operatori"), areas({AreaAnalyticSettings}), operators),
    };
}
