/*
 * Builds the list statement for a party kind and caller code, then runs the party search window on
 * it. `partyListStatement` takes its filter from `partyListCondition`, and `SeekCF` opens the
 * result on the window's data control. Further lists are opened for some kinds and codes, and the
 * window is shown only if each of these opens succeeded. `SeekCF` returns nothing and reads no row
 * back: the kind and caller code left in `vrf1` and `vrf` tell the window whom it serves.
 */
#include "lookup/SeekCF.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "lookup/CallerKeys.h"
#include "lookup/frmSeekCF.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QCoreApplication>
#include <QLabel>
#include <memory>

namespace
{

bool customersOrSuppliers(const QString &kind)
{
    return kind == QLatin1String("C") || kind == QLatin1String("F");
}

} // namespace

// The caller codes are tested before the kind, so 70, 71 and 211 replace the company's extra
// condition instead of adding to it.
QString partyListCondition(const QString &kind, const QString &callerCode)
{
    if (callerCode == QLatin1String("70") || callerCode == QLatin1String("71"))
        return QStringLiteral("ISO IS NOT NULL And RTrim(ISO) <> 'IT'");
    if (callerCode == QLatin1String("211"))
        return QStringLiteral("RicarScon = 1");
    if (customersOrSuppliers(kind))
        return GOptions().QryIntegrCF.trimmed();
    return {};
}

// The condition is joined for customers and suppliers alone; the carrier and withholding branches
// already carry a WHERE of their own, and agents are listed whole. For kind "C" and code "211",
// without the empty-list options, the result is "SELECT * FROM tbClienti WHERE RicarScon = 1 ORDER
// BY NOMINATIVO". A kind that is none of C, F, A or V falls into the withholding branch.
QString partyListStatement(const QString &kind, const QString &callerCode)
{
    QString statement = GOptions().FastExe && GOptions().QrySelCF ? QStringLiteral("SELECT TOP(0) * FROM ")
                                                                  : QStringLiteral("SELECT * FROM ");
    const QString condition = partyListCondition(kind, callerCode);
    if (kind == QLatin1String("C") || kind == QLatin1String("F")) {
        statement += kind == QLatin1String("C") ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
        if (!condition.isEmpty())
            statement += QStringLiteral(" WHERE ") + condition;
    } else if (kind == QLatin1String("A")) {
        statement += QStringLiteral("tbAgenti");
    } else if (kind == QLatin1String("V")) {
        statement += QStringLiteral("tbFornitori WHERE Vettore = 1");
    } else {
        statement += QStringLiteral("tbFornitori WHERE RITENUTA = 1");
    }
    return statement + QStringLiteral(" ORDER BY NOMINATIVO");
}

void SeekCF(const QString &kind, const QString &callerCode)
{
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekCF>();
    atRoutineExit(QString(), [&] {
        window->setWindowTitle(DizionMsg(kind == QLatin1String("C") ? 939 : kind == QLatin1String("A") ? 1112 : 940));
        window->vrf->setText(callerCode);
        window->vrf1->setText(kind);

        QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        // `opened` links the steps: after one failed open the later ones are skipped and the
        // window is not shown, but the unload at the end is still reached.
        bool opened = ApriDBAdo(window.get(), window->DatSeekCF, file, partyListStatement(kind, callerCode), connection,
                                list) == 0;
        if (opened)
            window->DatSeekCF->setConnectionString(connection->ConnectionString);
        if (opened && customersOrSuppliers(kind)) {
            QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
            ConnectionPtr currencyConnection;
            db::RecordsetPtr currencies;
            opened = ApriDBAdo(window.get(), window->DatValut, varie, QStringLiteral("SELECT CODICE FROM tbValute"),
                               currencyConnection, currencies) == 0;
        }
        const long code = long(vb::Val(callerCode));
        // TOP(0) opens the e-mail control with its column and no rows, and just for caller code
        // 801.
        if (opened && code == 801) {
            QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
            ConnectionPtr emailConnection;
            db::RecordsetPtr emails;
            opened = ApriDBAdo(window.get(), window->DatEmail, clienti,
                               QStringLiteral("SELECT TOP(0) SQZ FROM tbEmailC"), emailConnection, emails) == 0;
        }
        if (opened) {
            QCoreApplication::processEvents();
            // The agents' code is in CODICE_AG, so the first grid column is bound to that field
            // before the show.
            if (kind == QLatin1String("A")) {
                window->GridSeekCF->Columns(0).setDataField(QStringLiteral("CODICE_AG"));
                window->GridSeekCF->setHoldLayout(true);
            }
            ui::Band &band = window->ActiveBar21->Bands(QStringLiteral("Principale"));
            // The two code lists do not overlap, so a caller either loses "Altra Sede", gains
            // "Scadenzario", or keeps the toolbar as the window built it.
            if (callerCodeIn(code,
                             {1, 2, 15, 20, 30, 40, 41, 42, 44, 55, 56, 64, 68, 72, 155, 1002, 1003, 1006, 3000, 3001}))
                band.Tools(QStringLiteral("Altra Sede")).setVisible(false);
            if (callerCodeIn(code, {5, 6, 7, 8, 10, 11, 12, 13, 33}))
                band.Tools(QStringLiteral("Scadenzario")).setEnabled(true);
            window->ActiveBar21->RecalcLayout();
            ui::setMousePointerDefault();
            window->showModal();
        }
    });
    window->Unload();
}
