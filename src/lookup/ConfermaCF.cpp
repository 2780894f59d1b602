// The confirmation of the party search: the chosen party passes the checks of its caller
// and is written into the window that asked for it, found through the caller code.
//
// 1. No current party: message 5; the window stays.
// 2. The caller: the window registered under the key of the caller code.
// 3. The re-choice checks of a document that already has a party and rows (not for the
//    SERVICE user): a different VAT code (1007) or missing fiscal numbers (196) are shown;
//    question 197; a different mark-up (198), open-items flag (199) or withholding flag
//    (200) refuses; a paid or settled open item, or a fulfilled document, refuses (88).
// 4. No code in the grid: unload, nothing written.
// 5. The handler of the first matching row of the dispatch table writes the party.
// 7. The common end copies the packaging-levy flags into document headers, then unloads.
// Every error ends in the error box and the window stays open; what was written stays.

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "lookup/CallerKeys.h"
#include "lookup/PartyConfirm.h"
#include "lookup/frmSeekCF.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLabel>

namespace
{

// the data controls of the calling document: its header and its rows
const QString choiceHeaderData = QStringLiteral("DatMov");
const QString choiceRowsData = QStringLiteral("DatMovv");

bool numberIn(const QString &code, std::initializer_list<long> codes)
{
    long value = 0;
    if (!callerCodeNumber(code, value))
        return false;
    for (long c : codes)
        if (c == value)
            return true;
    return false;
}

// Two stored values that differ; an empty (Null) value differs from nothing.
bool differs(const QVariant &a, const QVariant &b)
{
    return !a.isNull() && !b.isNull() && a.toDouble() != b.toDouble();
}

// The default accounting causal of the documents whose open item is looked at.
int defaultCausal(long code)
{
    switch (code) {
    case 10:
        return 1;
    case 13:
        return 8;
    case 14:
        return 7;
    default:
        return 0;
    }
}

// The checks when a document that already has a party and rows takes another.
// True when the choice may go on.
bool passesRechoiceChecks(const PartyChoice &c)
{
    const bool code600 = c.code.left(3) == QLatin1String("600");
    long code = 0;
    callerCodeNumber(c.code, code);
    const db::RecordsetPtr head = c.caller.recordset(choiceHeaderData);
    const db::RecordsetPtr lines = c.caller.recordset(choiceRowsData);
    const bool hasRows = lines->RecordCount() > 0;
    const bool hasParty = head->value(QStringLiteral("CODICE_CF")).toDouble() > 0;

    if (!code600 && hasRows && hasParty && partyHasVatCode(c) &&
        differs(c.field(QStringLiteral("ALIQCOD")), head->value(QStringLiteral("ALIQCOD"))))
        ui::MsgBox(DizionMsg(1007) + u'!', ui::vbExclamation, zavroTitle);
    if (c.field(QStringLiteral("ISO")).toString().trimmed() == QLatin1String("IT") &&
        !partyFlag(c.field(QStringLiteral("PRIVATO"))) && code != 600 &&
        (blankField(c.field(QStringLiteral("PART_IVA"))) || blankField(c.field(QStringLiteral("COD_FISC")))) &&
        GLocale().Iso != QLatin1String("US"))
        ui::MsgBox(DizionMsg(196), ui::vbExclamation, zavroTitle);
    if (!hasRows || !hasParty)
        return true;

    if (ui::MsgBox(DizionMsg(197), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
        return false;
    int refusal = 0;
    if (c.kind == QLatin1String("C") &&
        differs(c.field(QStringLiteral("RICARSCON")), head->value(QStringLiteral("RICARSCON"))))
        refusal = 198;
    if (code != 600 && differs(c.field(QStringLiteral("GESTPART")), head->value(QStringLiteral("GESTPART"))))
        refusal = 199;
    if (code != 600 && differs(c.field(QStringLiteral("RITENUTA")), head->value(QStringLiteral("RITENUTA"))))
        refusal = 200;
    if (refusal) {
        ui::MsgBox(DizionMsg(refusal), ui::vbExclamation, zavroTitle);
        return false;
    }
    if (code != 10 && code != 13 && code != 14)
        return true;

    // the open item of the document: paid or settled, the party can no longer change
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr item;
    const int opened =
        ApriDBAdo(nullptr, nullptr, file,
                  QStringLiteral("SELECT TOP(1) PAGATO, LIQUID FROM tbPartite WHERE NUMDOC = ? AND DATADOC = ? AND "
                                 "SOGGETTO = 0 AND NUMCAUS = ?"),
                  connection, item,
                  {head->value(QStringLiteral("NUMERO")), head->value(QStringLiteral("DATA")), defaultCausal(code)});
    if (opened != 0)
        return false;
    const bool settled = !item->Eof() && (partyFlag(item->value(QStringLiteral("PAGATO"))) ||
                                          partyFlag(item->value(QStringLiteral("LIQUID"))));
    item->Close();
    const bool fulfilled = (code == 10 || code == 13) && head->value(QStringLiteral("RUNDOC")).toDouble() == 1;
    if (settled || fulfilled) {
        ui::MsgBox(DizionMsg(88), ui::vbOKOnly | ui::vbQuestion, zavroTitle);
        return false;
    }
    return true;
}

// A party subject to the packaging levy passes its flags to a document header.
void copyPackagingLevy(const PartyChoice &c)
{
    if (!GSession().ConfAnniOK || c.kind == QLatin1String("F") ||
        !numberIn(c.code, {2, 5, 6, 10, 12, 13, 14, 33, 36, 37}))
        return;
    if (numberIn(c.code, {36, 37}) &&
        c.caller.field(choiceHeaderData, QStringLiteral("TIPO_CAUS")).toString() != QLatin1String("S"))
        return;
    if (!partyFlag(c.field(QStringLiteral("SOGGCONAI"))))
        return;
    c.caller.setField(choiceHeaderData, QStringLiteral("SOGGCONAI"), c.field(QStringLiteral("SOGGCONAI")));
    c.caller.setField(choiceHeaderData, QStringLiteral("ESENCONAI"), c.field(QStringLiteral("ESENCONAI")));
}

} // namespace

bool partyFlag(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toDouble() != 0;
}

bool blankField(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

bool partyHasVatCode(const PartyChoice &choice)
{
    return choice.field(QStringLiteral("ALIQCOD")).toDouble() > 0;
}

QString PartyChoice::column(int index) const
{
    return search.GridSeekCF->Columns(index).Text();
}

void frmSeekCF::ConfermaCF()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        const db::RecordsetPtr list = DatSeekCF->Recordset();
        if (!list || list->State() != db::adStateOpen || list->Eof() || list->Bof()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return false;
        }
        const QString code = vrf->text();
        // code "0" asks for no window: the search only hides
        QWidget *window = code == QLatin1String("0") ? nullptr : partyCallerWindowOf(code);
        const PartyChoice choice{*this, LookupCaller(window, code), list, code, vrf1->text(), altraSede()};

        if (numberIn(code, {2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 33, 36, 600, 4000}) && !GSession().UtenteService &&
            !passesRechoiceChecks(choice))
            return false;
        if (GridSeekCF->Columns(0).Text().trimmed().isEmpty()) {
            Unload();
            return false;
        }
        switch (partyDispatchRow(code, choice.kind).handler(choice)) {
        case PartyConfirmEnd::Stay:
            return false;
        case PartyConfirmEnd::Hide:
            hide();
            return false;
        case PartyConfirmEnd::Unload:
            Unload();
            return false;
        case PartyConfirmEnd::CommonEnd:
            copyPackagingLevy(choice);
            Unload();
            return false;
        }
        return true;
    });
}
