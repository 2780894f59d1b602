/*
 * Shows the party search modally and returns the picked row as a value, so nothing is written into
 * a caller window. The statement and the window's `vrf` and `vrf1` texts are set first, then the
 * list is opened and the window shown. `vrf` starts at "0" and must still be "0" afterwards for
 * the current row to count as a choice. The early returns leave just the inner function, so the
 * unload and the pointer reset after it still follow.
 */
#include "lookup/PartyForCondition.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "lookup/PartyData.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLabel>
#include <memory>

std::optional<ChosenParty> chooseParty(const QString &kind)
{
    std::optional<ChosenParty> chosen;
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekCF>();
    atRoutineExit(QString(), [&] {
        const bool customers = kind == QLatin1String("C");
        const bool agents = kind == QLatin1String("A");
        const bool carriers = kind == QLatin1String("V");
        window->setWindowTitle(DizionMsg(customers ? 939 : agents ? 1112 : carriers ? 1349 : 940));
        window->vrf->setText(QStringLiteral("0"));
        window->vrf1->setText(kind);
        QString statement;
        // Agents have a table of their own with the code in CODICE_AG, while carriers are rows of
        // tbFornitori and share the supplier statement, narrowed by Vettore = 1.
        if (agents) {
            statement = QStringLiteral("SELECT * FROM tbAgenti ORDER BY NOMINATIVO");
        } else {
            QString extra;
            statement = CFApreMin(extra, QStringLiteral("00"),
                                  customers ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori"));
            if (carriers)
                statement += QStringLiteral(" WHERE Vettore = 1");
            statement += QStringLiteral(" ORDER BY NOMINATIVO");
        }
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(window.get(), window->DatSeekCF, file, statement, connection, list) != 0)
            return;
        window->DatSeekCF->setConnectionString(connection->ConnectionString);
        if (agents) {
            window->GridSeekCF->Columns(0).setDataField(QStringLiteral("CODICE_AG"));
            window->GridSeekCF->setHoldLayout(true);
        }
        // the first tool ("Altra Sede") does not serve a condition
        window->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Altra Sede")).setVisible(false);
        window->ActiveBar21->RecalcLayout();
        ui::setMousePointerDefault();
        window->showModal();
        if (window->vrf->text() != QLatin1String("0"))
            return;
        // The row is copied before the window is unloaded, because the recordset is reached
        // through its data control.
        const db::RecordsetPtr rs = window->DatSeekCF->Recordset();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        ChosenParty party{rs->value(agents ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE")).toString(),
                          rs->value(QStringLiteral("NOMINATIVO")).toString()};
        // A carrier is identified by its VAT number when there is one: "123 " gives the code
        // "123", while a missing column or a blank value keeps CODICE.
        if (carriers && rs->fields().indexOf(QStringLiteral("PART_IVA")) >= 0 &&
            !rs->value(QStringLiteral("PART_IVA")).toString().trimmed().isEmpty())
            party.code = rs->value(QStringLiteral("PART_IVA")).toString().trimmed();
        chosen = party;
    });
    window->Unload();
    ui::setMousePointerDefault();
    return chosen;
}
