// The treasury windows that other libraries open by key (core/WindowRequests.h).
#include "core/DataAccess.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RightsAreas.h"
#include "core/WindowRequests.h"
#include "core/windows/GridRoutines.h"
#include "core/windows/WindowOpening.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "treasury/TreasuryOpeners.h"
#include "treasury/engine/BankCostKinds.h"
#include "treasury/engine/GestTesor.h"
#include "treasury/frmClientiDE.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesMov.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

namespace
{

// Opens the bank movements window on the entry's movements ("NUMREG = n", with the bank
// when given). The window is registered as "Settemila"; while a bank movements window is
// open under that key, the movements are already in reach there and nothing is opened.
void showEntryMovements(int numReg, const QString &bankName, const QString &year, bool editable)
{
    if (GWindows().Finestre.contains(QStringLiteral("Settemila")))
        return;
    editable = editable && areaGrantedSilently(AreaTreasuryMovements);
    auto *w = new frmTesMov;
    WindowOpening opening(w);
    try {
        opening.registerAs(QStringLiteral("Settemila"));
        w->setTag(QStringLiteral("Tesoreria"));
        w->setWindowTitle(DizionMsg(1197));
        w->CaricaIcone();
        QString banks = QStringLiteral("SELECT RIFBANCA, NOMINATIVO, CC");
        for (const QString &field : bankCostColumns())
            banks += QStringLiteral(", ") + field;
        if (!opening.bind(w->DatBanche, QStringLiteral("XIMPOSTAZ.mdf"),
                          banks + QStringLiteral(" FROM tbBanche ORDER BY RIFBANCA")))
            return;
        w->StrAdo0 = CampiGrid(*w->GridMov) + QStringLiteral(", NUMERO_DOC");
        QString filter = QStringLiteral("NumReg = ?");
        QVariantList params{numReg};
        if (!bankName.isEmpty()) {
            filter += QStringLiteral(" AND BANCA = ?");
            params << bankName;
        }
        w->SqlFAD0 = QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbTesor") + year +
                     QStringLiteral(" WHERE ") + filter;
        if (!opening.bind(w->DatMov, QStringLiteral("CONTABPN.mdf"), w->SqlFAD0, {}, params))
            return;
        QCoreApplication::processEvents();
        const db::RecordsetPtr list = w->DatMov->Recordset();
        if (list && list->RecordCount() > 0) {
            const QString fullYear = GSession().DataLavoro.size() >= 6
                                         ? QStringLiteral("20") + GSession().DataLavoro.mid(4, 2)
                                         : QStringLiteral("20") + year;
            if (w->Combo1->findText(fullYear) < 0)
                w->Combo1->addItem(fullYear);
            w->Combo1->setCurrentIndex(w->Combo1->findText(fullYear));
            w->SSTab1->setCurrentIndex(1);
            w->SSTab1->setTabVisible(0, false);
        }
        if (!editable) {
            for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (child != w->ActiveBar21)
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

ZAVRO_WINDOW_REQUESTS(zavro_treasury)
{
    declareWindowRequest<MovementsWindowRequest>(movementsWindowKey(), showEntryMovements);
    // the further data of a movement's row set, in the dialog of its own (mode, rows, editable, caller code)
    declareWindowRequest<void(int, const db::RecordsetPtr &, bool, const QString &)>(
        QStringLiteral("SettaDatiAgg"),
        [](int mode, const db::RecordsetPtr &rows, bool editable, const QString &caller) {
            frmClientiDE dialog;
            SettaDatiAgg(dialog, mode, rows, editable, caller);
        });
    // the availability analysis of a year (0: the years of the company) from outside the
    // treasury's own tools, registered as "Settemiladue"; true when shown
    declareWindowRequest<bool(MainWindowLink *, int)>(
        QStringLiteral("ApriAnalisiTes"), [](MainWindowLink *main, int year) {
            return ApriAnalisiTes(new frmTesAnD, QStringLiteral("Settemiladue"),
                                  QStringLiteral("Analisi Disponibilità Risorse"), main, -1, year);
        });
}
