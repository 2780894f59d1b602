/*
 * Finds the register row that is the missing half of an entry, then links the two. The open rows
 * of the same CODICE_CF are read first; a single one with a matching amount is taken at once,
 * otherwise the registered window is asked. The link is written on the row and PREFATTOK on the
 * header, both through the journal connection, so they belong to the caller's transaction.
 */
#include "accounting/engine/GestRit1.h"

#include "accounting/engine/GestRit.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/WindowRequests.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

qint32 GestRit1(short afterPayment, db::Connection &journal, const db::RecordsetPtr &header, QString year,
                const GestRit1Options &options)
{
    if (year.isEmpty())
        year = GSession().AnnoTab;
    auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };
    const double dare = withholdingNumber(head("DARE"));
    // The window receives this same statement with its parameters, so it offers exactly the rows
    // tested here.
    const QString statement = QStringLiteral("SELECT * FROM tbRitAcc") + year + QStringLiteral(" WHERE CODICE_CF = ?") +
                              (afterPayment ? QStringLiteral(" AND MovPag <> 0 AND MovFatt = 0 ORDER BY NUMERO")
                                            : QStringLiteral(" AND MovPag = 0 AND MovFatt <> 0 ORDER BY NUMERO"));
    const QVariantList params{qint64(withholdingNumber(head("CODICE_CF")))};

    const db::RecordsetPtr candidates = journal.OpenRecordset(statement, params);
    if (candidates->Eof()) {
        const int message = afterPayment ? 405 : 404;
        auto tell = [message] { ui::MsgBox(DizionMsg(message), ui::vbQuestion | ui::vbOKOnly, zavroTitle); };
        // Inside a posting the message waits for the commit; without notices it is shown at once.
        if (options.notices)
            options.notices->afterCommit(tell);
        else
            tell();
        return 0;
    }
    qint32 chosen = 0;
    // One row with TOTF 850 against a DARE of 850 needs no question. Two rows go to the window
    // even if one of them matches.
    if (candidates->RecordCount() == 1 &&
        ArrotDec(withholdingNumber(candidates->value(QStringLiteral("TOTF")))) == ArrotDec(dare))
        chosen = qint32(withholdingNumber(candidates->value(QStringLiteral("NUMERO"))));
    else if (options.showWindow)
        if (const auto choose = windowRequest<WithholdingPickRequest>(withholdingPickKey()))
            chosen = choose(statement, params, dare);
    // Also reached when windows are off or no window is registered.
    if (chosen == 0)
        return 0;

    const db::RecordsetPtr row = journal.OpenRecordset(
        QStringLiteral("SELECT * FROM tbRitAcc") + year + QStringLiteral(" WHERE NUMERO = ?"), {chosen});
    if (row->Eof())
        return 0;
    auto set = [&row](const char *field, const QVariant &value) {
        row->fields().Item(QLatin1String(field)).setValue(value);
    };
    // DATA and NUMEROBIS are copied along with the number because GestRit later looks up a linked
    // invoice by all three.
    if (afterPayment) {
        set("MOVFATT", head("NUMREG"));
        set("DATFATT", head("DATAREG"));
        set("NUMFATT", vb::Val(head("FATTFORN").toString().trimmed()));
        set("DATA", head("DATADOC"));
        set("NUMEROBIS", head("NUMEROBIS").toString().trimmed());
    } else {
        set("MOVPAG", head("NUMREG"));
        set("DATPAG", head("DATAREG"));
    }
    row->Update();
    // With PREFATTOK set, the next run of GestRit searches by the link instead of asking again.
    if (withholdingNumber(head("PREFATTOK")) != 1) {
        header->fields().Item(QStringLiteral("PREFATTOK")).setValue(1);
        header->Update();
    }
    return chosen;
}
