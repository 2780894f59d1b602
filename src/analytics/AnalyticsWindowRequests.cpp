// The analytic windows that other libraries open by key (core/WindowRequests.h).
#include "analytics/AnalyticsOpeners.h"
#include "analytics/engine/GestAnalit.h"
#include "analytics/frmAAnalisi.h"
#include "analytics/frmMovAna.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/WindowRequests.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/WindowOpening.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace
{

const QString engineSection = QStringLiteral("Sect. GestAnalit() - Sect. ");

// Opens the analytic movements window on the entry's movement, on its detail tab alone. The
// window is registered as "Seimilauno": with the analytic movements already open under that
// key the registration fails and the error box tells it; the movement stays written.
void showEntryMovement(const QVariant &numReg, const QString &year, bool editable)
{
    editable = editable && areaGrantedSilently(AreaAnalyticMovements);
    auto *w = new frmMovAna;
    WindowOpening opening(w);
    opening.setSection(engineSection + QStringLiteral("Displaying Analytical Movement ... (1)"));
    try {
        opening.registerAs(QStringLiteral("Seimilauno"));
        w->setTag(QStringLiteral("Analitica"));
        w->setWindowTitle(DizionMsg(1196));
        w->CaricaIcone();
        if (ui::Tool *print = w->ActiveBar22->findTool(QStringLiteral("Stampa")))
            print->setVisible(false);
        if (GLocale().Iso == QLatin1String("US"))
            if (QObject *spread = w->findChild<QObject *>(QStringLiteral("Text10")))
                spread->setProperty("text", QStringLiteral("0.00"));

        w->StrAdo0 = CampiGrid(*w->GridMov) + QStringLiteral(", DAANALIT, DATADOC, NUMCAUS");
        w->SqlFAD0 = QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbMov") + year +
                     QStringLiteral(" WHERE NUMREG = ?");
        if (!opening.bind(w->DatMov, QStringLiteral("CONTABPN.mdf"), w->SqlFAD0, {}, {numReg}))
            return;
        QCoreApplication::processEvents();
        const db::RecordsetPtr list = w->DatMov->Recordset();
        const QVariant numero = list && !list->Eof() ? list->value(QStringLiteral("NUMERO")) : QVariant();
        opening.setSection(engineSection + QStringLiteral("Displaying Analytical Movement ... (2)"));
        if (!opening.bind(w->DatMovv, QStringLiteral("CONTABPN.mdf"),
                          QStringLiteral("SELECT * FROM tbMovv") + year +
                              QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
                          {}, {numero.isNull() ? QVariant(0) : numero}))
            return;
        if (!numero.isNull()) {
            // line changes made here do not block the movement against the next posting
            w->GridMov->setTag(QStringLiteral("X"));
            w->SSTab1->setCurrentIndex(1);
            w->SSTab1->setTabVisible(0, false);
        }
        if (!editable) {
            for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (child != w->ActiveBar22)
                    child->setEnabled(false);
        }
        if (!opening.show(mainPlacementOption()))
            return;
        DizionForm(0, w->objectName(), w);
        DizionForm(3, w->objectName(), w);
    } catch (const std::exception &e) {
        opening.fail(e);
    }
}

} // namespace

ZAVRO_WINDOW_REQUESTS(zavro_analytics)
{
    declareWindowRequest<AnalyticMovementWindowRequest>(analyticMovementWindowKey(), showEntryMovement);
    // the analytic analyses in a mode ("Analisi Bilanci", "Analisi Budget") on the tables of a
    // two-digit year, from outside the analytic tools; true when shown
    declareWindowRequest<bool(MainWindowLink *, const QString &, const QString &)>(
        QStringLiteral("ApriAnalisiAna"), [](MainWindowLink *main, const QString &mode, const QString &year) {
            return ApriAnalisiAna(new frmAAnalisi, main, mode, -1, year);
        });
}
