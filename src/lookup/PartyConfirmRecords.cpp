// The party confirmed into the callers that are not document headers: rows of the lists
// they keep, the record they edit (through the shared filler ElabDatiAnagr or field by
// field), and the controls of search-condition and report dialogs.

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/windows/BoundData.h"
#include "documents/engine/DocumentHeaderServices.h"
#include "lookup/CallerKeys.h"
#include "lookup/PartyConfirm.h"
#include "lookup/PartyData.h"
#include "lookup/frmSeekCF.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QDate>
#include <QTableWidget>
#include <optional>
#include <stdexcept>

namespace
{

// Code starts at 0, so a caller code from which callerCodeNumber stores no number compares as 0.
// None of the numbers tested by the handlers below is 0, so such a caller ends in their default
// path.
long codeOf(const PartyChoice &c)
{
    long code = 0;
    callerCodeNumber(c.code, code);
    return code;
}

// The pending edit of the current row written (BlockDBAdo mode 1 without a field).
bool saveRow(const db::RecordsetPtr &rs)
{
    short noLock = 0;
    return BlockDBAdo(BlockWrite, rs, QString(), noLock) == 0;
}

// A new row appended for the handler to fill (BlockDBAdo mode 2).
bool appendRow(const db::RecordsetPtr &rs)
{
    short noLock = 0;
    return BlockDBAdo(BlockAppend, rs, QString(), noLock) == 0;
}

// Searches the list from its first row for the party's code in CODICE_CF; found: the list
// stands on it.
bool listHoldsParty(const db::RecordsetPtr &list, const QVariant &code)
{
    // An empty list is answered here because MoveFirst on a recordset without records is an error
    // in ADO.
    if (list->RecordCount() == 0)
        return false;
    list->MoveFirst();
    // Codes are compared as numbers, so a text "0125" and a number 125 are the same party. Null
    // rows are skipped first, since a Null converted to a number would read as 0 and match a party
    // with code 0.
    for (; !list->Eof(); list->MoveNext())
        if (!list->value(QStringLiteral("CODICE_CF")).isNull() &&
            list->value(QStringLiteral("CODICE_CF")).toDouble() == code.toDouble())
            return true;
    // After a miss the list stands past its last row. Both callers then append a row, so they
    // don't depend on the position left here.
    return false;
}

void partyRecordInformation(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

// The working date as a date (its text read through the mask "0#-##-##").
QVariant workingDate()
{
    // A stored text that gives no date becomes an invalid QVariant, so the field receives no value
    // rather than a made-up date.
    const std::optional<QDate> date = dateOfStoredText(GSession().DataLavoro);
    return date ? QVariant(*date) : QVariant();
}

} // namespace

// ---- list rows

PartyConfirmEnd confirmArticleSupplier(const PartyChoice &c)
{
    // The current row is reused for the new party: code and name are replaced, and what was
    // entered for the previous one is reset. The row must therefore already exist, as nothing is
    // appended here.
    const db::RecordsetPtr rs = c.caller.recordset(QStringLiteral("DatSeekAF"));
    // The pending edit is written before any field is touched. If that fails, the handler ends
    // with the row's fields still as the user left them.
    if (!saveRow(rs))
        return PartyConfirmEnd::Unload;
    db::Recordset &r = *rs;
    r[QStringLiteral("CODICE1")].setValue(QString());
    r[QStringLiteral("CODICE_CF")].setValue(c.column(0));
    r[QStringLiteral("NOMINATIVO")].setValue(c.column(1));
    // Prices, discounts and quantities go back to 0, so that no figure agreed with the previous
    // party remains under the new code.
    for (const char *price :
         {"PREZZ_LIST", "SCONTO", "PREZZ_ACQU", "ACQ2B", "PREZZ_LIS2", "SCONTO2", "PREZZ_ACQ2", "QUANT_RIOR", "DISP"})
        r[QLatin1String(price)].setValue(0);
    // Only DATA receives the working date; DATA1 and DATA2 are emptied just below together with
    // the note.
    r[QStringLiteral("DATA")].setValue(workingDate());
    for (const char *text : {"DATA1", "NOTE", "DATA2"})
        r[QLatin1String(text)].setValue(QString());
    // CNT is set to a single blank only when the list has more than one row. In a list of one row
    // the field keeps its value.
    if (r.RecordCount() > 1)
        r[QStringLiteral("CNT")].setValue(QStringLiteral(" "));
    if (!saveRow(rs))
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

// Writes to CODICE_CFC, not to the CODICE_CF that confirmArticleSupplier fills in the same
// DatSeekAF row, so one row can carry both parties. A result other than 0 from AggRecAdo counts as
// failure and ends with Unload.
PartyConfirmEnd confirmArticleSupplierCustomer(const PartyChoice &c)
{
    if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatSeekAF")), QStringLiteral("CODICE_CFC"), c.column(0)) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmStockSituation(const PartyChoice &c)
{
    if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatSituaz")), QStringLiteral("CODICE_CF"), c.column(0)) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmWorkCentre(const PartyChoice &c)
{
    // The check comes before the write: when VerifSosp answers true the handler ends with Stay and
    // DatMov is unchanged.
    if (c.search.VerifSosp())
        return PartyConfirmEnd::Stay;
    // Caller 405 writes with mode 1. Any other caller of this handler uses mode 11, including one
    // whose code yields no number.
    const int mode = codeOf(c) == 405 ? 1 : 11;
    if (AggRecAdo(mode, c.caller.recordset(QStringLiteral("DatMov")), QStringLiteral("CODICE_CF"), c.column(0)) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

// Only two controls of the caller are set. No record is written, so this handler has no failure
// path of its own.
PartyConfirmEnd confirmMaskedCodeAndName(const PartyChoice &c)
{
    c.caller.setText(QStringLiteral("MaskCF1"), c.column(0));
    c.caller.setText(QStringLiteral("MaskCF2"), c.column(1));
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmPickingList(const PartyChoice &c)
{
    if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatLP")), QStringLiteral("CODICE_CF"), c.column(0)) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmAlternativeCodes(const PartyChoice &c)
{
    // A party may stand only once in this list. A repeated code gives a message and ends with
    // Unload before anything is appended, leaving the list on the row that already holds the
    // party.
    const db::RecordsetPtr codes = c.caller.recordset(QStringLiteral("DatCodA"));
    if (listHoldsParty(codes, c.field(QStringLiteral("CODICE")))) {
        partyRecordInformation(159);
        return PartyConfirmEnd::Unload;
    }
    // The append must come before the field writes below, which go to the current row and would
    // otherwise overwrite an existing one.
    if (!appendRow(codes))
        return PartyConfirmEnd::Unload;
    (*codes)[QStringLiteral("NUMERO")].setValue(c.caller.field(QStringLiteral("DatArt"), QStringLiteral("NUMERO")));
    // Mode 1 makes the filler write into the row appended above. Mode 2 would make it append a
    // second row and save it itself, so here the save follows as a separate step.
    ElabDatiAnagr(c.code, c.kind, 1, codes, c.party, QString());
    if (!saveRow(codes))
        return PartyConfirmEnd::Unload;
    // Moves to the last row once the save has succeeded, the place where an appended row normally
    // stands.
    codes->MoveLast();
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmCustomerPriceList(const PartyChoice &c)
{
    const db::RecordsetPtr prices = c.caller.recordset(QStringLiteral("DatListP"));
    // Unlike the alternative codes, a price list may hold the same party twice if the user agrees.
    // The question is asked only when the code was found, and only the answer No ends the handler.
    if (listHoldsParty(prices, c.field(QStringLiteral("CODICE"))) &&
        ui::MsgBox(DizionMsg(201), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
        return PartyConfirmEnd::Unload;
    // After a Yes the list still stands on the row found by the search. Appending moves the writes
    // to a new row, so the existing prices of that party are kept.
    if (!appendRow(prices))
        return PartyConfirmEnd::Unload;
    (*prices)[QStringLiteral("NUMERO")].setValue(c.caller.field(QStringLiteral("DatArt"), QStringLiteral("NUMERO")));
    (*prices)[QStringLiteral("CODICE")].setValue(c.caller.field(QStringLiteral("DatArt"), QStringLiteral("CODICE")));
    ElabDatiAnagr(c.code, c.kind, 1, prices, c.party, QString());
    if (!saveRow(prices))
        return PartyConfirmEnd::Unload;
    prices->MoveLast();
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmPartyListLine(const PartyChoice &c)
{
    // The cast gives null when the control is of another class. Throwing then stops the
    // confirmation instead of letting it end normally with nothing added.
    auto *grid = qobject_cast<QTableWidget *>(&c.caller.control(QStringLiteral("FGridFA")));
    if (!grid)
        throw std::runtime_error("FGridFA is not a list grid");
    // The code is trimmed once and used both for the search and for the new cell, so later
    // searches compare like with like. The comparison is on text: "7" and "07" are different here,
    // while listHoldsParty would take them as equal.
    const QString code = c.field(QStringLiteral("CODICE")).toString().trimmed();
    // The search starts at row 1, so the content of row 0 never counts as a duplicate.
    if (grid->rowCount() > 1)
        for (int row = 1; row < grid->rowCount(); ++row)
            if (const QTableWidgetItem *item = grid->item(row, 0); item && item->text() == code) {
                partyRecordInformation(159);
                // A duplicate ends with CommonEnd, not with Unload as in confirmAlternativeCodes;
                // only the message tells the user that no row was added.
                return PartyConfirmEnd::CommonEnd;
            }
    // The count before the insertion is the index of the new last row: with 3 rows, numbered 0 to
    // 2, the party goes into row 3.
    const int row = grid->rowCount();
    grid->insertRow(row);
    // The table takes ownership of the items handed to setItem, so they are not deleted here.
    grid->setItem(row, 0, new QTableWidgetItem(code));
    grid->setItem(row, 1, new QTableWidgetItem(c.field(QStringLiteral("NOMINATIVO")).toString()));
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmAddressBook(const PartyChoice &c)
{
    ui::DataControl &book = c.caller.dataControl(QStringLiteral("DatRubr"));
    // The whole table is read again before the search, and the recordset is taken only after that,
    // so the loop runs over the current entries.
    QueryDB2(&book, QStringLiteral("tbRubr"), QStringLiteral("SELECT * FROM tbRubr"), QString());
    const db::RecordsetPtr rs = c.caller.recordset(QStringLiteral("DatRubr"));
    // Entries are matched by name, not by party code, and the comparison is exact, including upper
    // and lower case. Two parties with the same name therefore share one entry, and the later
    // confirmation replaces its numbers.
    const QString name = c.column(1).trimmed();
    bool found = false;
    if (rs->RecordCount() > 0)
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("NOMINATIVO")).toString() == name) {
                // Leaving the loop here keeps the recordset on the matching entry, which the field
                // writes below rely on.
                found = true;
                break;
            }
    // A new entry gets its name and, in CNT0, the first character of that name: "Alfa" gives "A".
    // For an existing entry only the pending edit is saved, and its name and CNT0 stay as they
    // are.
    if (!found) {
        if (!appendRow(rs))
            return PartyConfirmEnd::Unload;
        (*rs)[QStringLiteral("CNT0")].setValue(c.column(1).left(1));
        (*rs)[QStringLiteral("NOMINATIVO")].setValue(c.column(1));
    } else if (!saveRow(rs)) {
        return PartyConfirmEnd::Unload;
    }
    (*rs)[QStringLiteral("TELEFONO")].setValue(c.field(QStringLiteral("TELEFONO")));
    (*rs)[QStringLiteral("TELEFONO1")].setValue(c.field(QStringLiteral("TELEFONOO")).toString().left(30));
    (*rs)[QStringLiteral("FAX")].setValue(c.field(QStringLiteral("FAX")));
    (*rs)[QStringLiteral("FAX1")].setValue(c.field(QStringLiteral("FAXX")).toString().left(30));
    // This save covers both cases, the appended entry and the one found. The second phone and fax
    // numbers have been cut to 30 characters; the first ones are stored at full length.
    if (!saveRow(rs))
        return PartyConfirmEnd::Unload;
    // Only a new entry needs the move. A found one is already the current row and must stay so.
    if (!found)
        rs->MoveLast();
    return PartyConfirmEnd::CommonEnd;
}

// ---- records filled by the shared filler

PartyConfirmEnd confirmThroughFiller(const PartyChoice &c)
{
    const db::RecordsetPtr record = c.caller.recordset(QStringLiteral("DatMov"));
    // The filler goes first with the code, the name and the fields common to several callers; the
    // branches below add what it does not copy for 801 and 600. The record is left edited and is
    // not saved here.
    ElabDatiAnagr(c.code, c.kind, 1, record, c.party, QString());
    db::Recordset &r = *record;
    // This compares the whole text, while the filler works with the number read from it. For 801
    // the filler stops after code and name, so the contact data has to come from this branch.
    if (c.code == QLatin1String("801")) {
        r[QStringLiteral("PERS_RIF")].setValue(c.field(QStringLiteral("PERS_RIF")));
        r[QStringLiteral("TELEFONO")].setValue(c.field(QStringLiteral("TELEFONO")));
        r[QStringLiteral("CELL")].setValue(c.field(QStringLiteral("TELEFONOO")));
        r[QStringLiteral("TIPOLOG")].setValue(c.field(QStringLiteral("TIPANA")));
        r[QStringLiteral("CATEG1")].setValue(c.field(QStringLiteral("SETTORE")));
        ui::DataControl *mail = c.search.DatEmail;
        // The mail control borrows the connection of the party's recordset when it has none of its
        // own; one already set is kept.
        if (mail->ConnectionString().isEmpty())
            mail->setConnectionString(c.party->ActiveConnectionString());
        // The party's code is bound to the placeholder as a parameter, so its type and any quotes
        // in it need no handling in the statement text.
        QueryDB2(mail, QString(), QStringLiteral("SELECT EMAIL FROM tbEmailC WHERE CODICE = ? AND SENDFATMAIL = 1"),
                 QString(), {c.field(QStringLiteral("CODICE"))});
        // The recordset may be missing or closed, and Eof of a closed ADO recordset is an error,
        // so both are tested first. With several addresses the first row is taken; with none,
        // EMAIL keeps its value.
        if (const db::RecordsetPtr mails = mail->Recordset();
            mails && mails->State() == db::adStateOpen && !mails->Eof())
            r[QStringLiteral("EMAIL")].setValue(mails->value(QStringLiteral("EMAIL")));
    } else if (c.code == QLatin1String("600")) {
        // For the other seat the suffix selects the second set of source columns, INDIRIZZO1,
        // LOCALITA1, PROVINCIA1 and CAP1. The destination fields are the same in both cases, and
        // PART_IVA has no second column.
        const QString s = c.altraSede ? QStringLiteral("1") : QString();
        r[QStringLiteral("INDIRIZ_CF")].setValue(c.field(QStringLiteral("INDIRIZZO") + s));
        r[QStringLiteral("LOCALIT_CF")].setValue(c.field(QStringLiteral("LOCALITA") + s));
        r[QStringLiteral("PROVINC_CF")].setValue(c.field(QStringLiteral("PROVINCIA") + s));
        r[QStringLiteral("CAP_CF")].setValue(c.field(QStringLiteral("CAP") + s));
        r[QStringLiteral("PARTIVA_CF")].setValue(c.field(QStringLiteral("PART_IVA")));
    }
    return PartyConfirmEnd::CommonEnd;
}

namespace
{

// The shared path of the handlers below, which differ only in the data control they name. Mode 1
// fills the control's current row without appending or saving; which extra fields are copied
// depends on the caller code inside ElabDatiAnagr.
PartyConfirmEnd fillInto(const PartyChoice &c, const char *dataControl)
{
    ElabDatiAnagr(c.code, c.kind, 1, c.caller.recordset(QLatin1String(dataControl)), c.party, QString());
    return PartyConfirmEnd::CommonEnd;
}

} // namespace

PartyConfirmEnd confirmExtraction(const PartyChoice &c)
{
    return fillInto(c, "DatEstr");
}

PartyConfirmEnd confirmOpenItem(const PartyChoice &c)
{
    return fillInto(c, "DatSosp");
}

PartyConfirmEnd confirmWithholding(const PartyChoice &c)
{
    return fillInto(c, "DatRitA");
}

PartyConfirmEnd confirmNonConformity(const PartyChoice &c)
{
    return fillInto(c, "DatNC");
}

// ---- other records

PartyConfirmEnd confirmAdministration(const PartyChoice &c)
{
    // Caller 200 fills the second pair, CODICE_CF1 and NOMINATIVO1; any other caller fills
    // CODICE_CF and NOMINATIVO. The other pair is not touched, so both parties can be kept in the
    // same record.
    const QString suffix = c.code == QLatin1String("200") ? QStringLiteral("1") : QString();
    c.caller.setField(QStringLiteral("DatAmm"), QStringLiteral("CODICE_CF") + suffix,
                      c.field(QStringLiteral("CODICE")));
    c.caller.setField(QStringLiteral("DatAmm"), QStringLiteral("NOMINATIVO") + suffix,
                      c.field(QStringLiteral("NOMINATIVO")));
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmCodedTableRecord(const PartyChoice &c)
{
    c.caller.setField(QStringLiteral("DatXXX"), QStringLiteral("CODICE_CF"), c.column(0));
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmEntryHeader(const PartyChoice &c)
{
    // Asked before ElabDatiPN runs, because that routine overwrites many fields of the entry and
    // nothing here could restore them.
    if (c.search.VerifSosp())
        return PartyConfirmEnd::Stay;
    // From the DatValut recordset ElabDatiPN reads only the connection string, to know where the
    // currencies are kept; its rows are not used.
    ElabDatiPN(c.kind, c.caller.recordset(QStringLiteral("DatPN")), c.party, c.search.DatValut->Recordset());
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmPartyAccount(const PartyChoice &c)
{
    const db::RecordsetPtr account = c.caller.recordset(QStringLiteral("DatPNN"));
    // The pending edit is saved first, so a failure here leaves number and descriptions unchanged.
    if (!saveRow(account))
        return PartyConfirmEnd::Unload;
    // The number is 30 for a customer or 70 for any other kind, then 1 if ESTERO is set or 0 if
    // not, then the code padded with zeros to 7 digits. Customer 125 without ESTERO gives
    // 3000000125; supplier 48 with ESTERO gives 7010000048. A code longer than 7 digits is not
    // cut, so the number grows beyond 10.
    const QString number = QString(c.kind == QLatin1String("C") ? QStringLiteral("30") : QStringLiteral("70")) +
                           (partyFlag(c.field(QStringLiteral("ESTERO"))) ? u'1' : u'0') +
                           c.column(0).trimmed().rightJustified(7, u'0');
    // The name is split over two fields: characters 1 to 30 go to DESCR1 and the next 10 to
    // DESCR2. A name of 45 characters loses its last 5, and one of 30 or fewer leaves DESCR2
    // empty.
    const QString name = c.field(QStringLiteral("NOMINATIVO")).toString();
    (*account)[QStringLiteral("NUMCONTO")].setValue(number);
    (*account)[QStringLiteral("DESCR1")].setValue(name.left(30));
    (*account)[QStringLiteral("DESCR2")].setValue(name.mid(30, 10));
    if (!saveRow(account))
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmIntrastat(const PartyChoice &c)
{
    const QString data = QStringLiteral("DatIntra");
    // Writes one field of DatIntra. Source and destination names differ in places: the party's ISO
    // fills both ISO and PROVDEST, and ISO1 fills ORIG. TIPO_CF follows the caller's Label9 and
    // not the kind of the search: exactly "Cliente" gives C, any other text gives F.
    const auto set = [&](const char *field, const QVariant &value) {
        c.caller.setField(data, QLatin1String(field), value);
    };
    set("CODICE_CF", c.field(QStringLiteral("CODICE")));
    set("NOMINATIVO", c.field(QStringLiteral("NOMINATIVO")));
    set("PART_IVA", c.field(QStringLiteral("PART_IVA")));
    set("ISO", c.field(QStringLiteral("ISO")));
    set("PROVDEST", c.field(QStringLiteral("ISO")));
    set("ORIG", c.field(QStringLiteral("ISO1")));
    set("PROVOD", c.field(QStringLiteral("PROVINTRA")));
    set("TIPO_CF", c.caller.text(QStringLiteral("Label9")) == QLatin1String("Cliente") ? QStringLiteral("C")
                                                                                       : QStringLiteral("F"));
    return PartyConfirmEnd::CommonEnd;
}

// Makes the same write as confirmCurrentRow but ends with Hide, so the two can't be merged without
// keeping that difference.
PartyConfirmEnd confirmRowAndHide(const PartyChoice &c)
{
    if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatMovv")), QStringLiteral("CODICE_CF"),
                  c.field(QStringLiteral("CODICE"))) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::Hide;
}

PartyConfirmEnd confirmCurrentRow(const PartyChoice &c)
{
    if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatMovv")), QStringLiteral("CODICE_CF"),
                  c.field(QStringLiteral("CODICE"))) != 0)
        return PartyConfirmEnd::Unload;
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmMasterCarrierLines(const PartyChoice &c)
{
    ElabVett(c.caller.recordset(QStringLiteral("DatCF")), c.party, QString());
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmNameOrRow(const PartyChoice &c)
{
    // Callers 5002 and 5003 want the name in a control, trimmed only for 5003. Any other code
    // writes the party's code to the DatFLL row, the only case here that can fail and end with
    // Unload.
    switch (codeOf(c)) {
    case 5002:
        c.caller.setText(QStringLiteral("MaskEdBox21"), c.column(1));
        break;
    case 5003:
        c.caller.setText(QStringLiteral("Text1"), c.column(1).trimmed());
        break;
    default:
        if (AggRecAdo(1, c.caller.recordset(QStringLiteral("DatFLL")), QStringLiteral("CODICE_CF"),
                      c.field(QStringLiteral("CODICE"))) != 0)
            return PartyConfirmEnd::Unload;
    }
    return PartyConfirmEnd::CommonEnd;
}

PartyConfirmEnd confirmCodeIntoText5(const PartyChoice &c)
{
    // The three tests below are independent, and more than one can apply. For caller 3500 a
    // customer goes to Text5 with the name as its tooltip, while a supplier goes to Text2 only.
    const long code = codeOf(c);
    const bool customer = c.kind == QLatin1String("C");
    // A customer goes to Text5 whatever the caller; other kinds do so only for 3101, 3103 and
    // 3600.
    if (callerCodeIn(code, {3101, 3103, 3600}) || customer)
        c.caller.setText(QStringLiteral("Text5"), c.field(QStringLiteral("CODICE")));
    if (code == 3500 && c.kind == QLatin1String("F"))
        c.caller.setText(QStringLiteral("Text2"), c.field(QStringLiteral("CODICE")));
    // For 3600 the name is shown as tooltip for either kind, since Text5 was filled above in both
    // cases.
    if ((code == 3500 && customer) || code == 3600)
        c.caller.control(QStringLiteral("Text5")).setToolTip(c.column(1));
    return PartyConfirmEnd::CommonEnd;
}

// ---- dialog controls

PartyConfirmEnd confirmDialogControls(const PartyChoice &c)
{
    const LookupCaller &to = c.caller;
    const QString code = c.column(0);
    const QString name = c.column(1);
    const long number = codeOf(c);
    // Compares the caller code as exact text, while the branches using number compare its numeric
    // value. The branches form one chain in which the first match wins, so a new code must not
    // already be caught by an earlier one.
    const auto is = [&](std::initializer_list<const char *> texts) {
        for (const char *t : texts)
            if (c.code == QLatin1String(t))
                return true;
        return false;
    };
    // An agent and any other kind have separate pairs of controls, so choosing one leaves the
    // other in place.
    if (is({"44", "606", "607"})) {
        const bool agent = c.kind == QLatin1String("A");
        to.setText(agent ? QStringLiteral("Text4") : QStringLiteral("Text3"), code);
        to.setText(agent ? QStringLiteral("MaskEdBox4") : QStringLiteral("MaskEdBox3"), name);
    } else if (is({"6060", "6080"})) {
        to.setText(QStringLiteral("Text5"), code);
        to.setText(QStringLiteral("Text4"), name);
    } else if (is({"6061", "608"})) {
        to.setText(QStringLiteral("Text2"), code);
        to.setText(QStringLiteral("Text1"), name);
    } else if (is({"50", "72"}) || number == 1010) {
        to.setText(QStringLiteral("Text29"), code);
    } else if (is({"55"})) {
        to.setText(QStringLiteral("MaskEdBox6"), name);
    } else if (is({"56"})) {
        to.setText(QStringLiteral("MaskEdBox3"), name);
    } else if (is({"62"})) {
        to.setText(QStringLiteral("MaskEdBox4"), name);
    } else if (is({"63"})) {
        to.setText(QStringLiteral("MaskEdBox4"), name);
        to.setText(QStringLiteral("Text1"), code);
        // Index 0 stays selected when the party has no language, so a choice made for an earlier
        // party is not kept. Otherwise ElabLingArt turns the language text into the list index
        // through key1; key2 is required by the call but not used.
        int index = 0;
        if (const QVariant language = c.field(QStringLiteral("LINGUART")); !blankField(language)) {
            QString text = language.toString().trimmed(), key2;
            int key1 = 0;
            ElabLingArt(91, text, key2, key1);
            index = key1;
        }
        to.commandBar(QStringLiteral("ActiveBarPrc"))
            .Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Lingua"))
            .setCBListIndex(index);
    } else if (is({"65"})) {
        to.setText(QStringLiteral("MaskEdBox12"), c.field(QStringLiteral("CODICE")));
        to.setText(QStringLiteral("MaskEdBox13"), c.field(QStringLiteral("NOMINATIVO")));
    } else if (is({"68", "688", "6888"})) {
        // These callers take the code from CODICE_AG instead of the first column. Caller 6888
        // writes it twice, to Text2 and Text22, and shares MaskEdBox19 with 688.
        to.setText(QStringLiteral("Text2"), c.field(QStringLiteral("CODICE_AG")));
        if (c.code == QLatin1String("6888"))
            to.setText(QStringLiteral("Text22"), c.field(QStringLiteral("CODICE_AG")));
        to.setText(c.code == QLatin1String("68") ? QStringLiteral("MaskEdBox8") : QStringLiteral("MaskEdBox19"),
                   c.field(QStringLiteral("NOMINATIVO")));
    } else if (is({"155", "22", "23"})) {
        to.setText(QStringLiteral("Text2"), code);
        to.setText(QStringLiteral("MaskEdBox10"), name);
    } else if (number == 9012) {
        to.setText(QStringLiteral("MaskEdBox1"), code);
        to.setText(QStringLiteral("Text3"), name);
        to.setText(QStringLiteral("Text4"), c.column(2));
        // Three columns are joined into one line: "A", "B" and "C" become "A B (C)". The
        // separators are written even when a column is empty.
        to.setText(QStringLiteral("Text5"),
                   c.column(3) + u' ' + c.column(4) + QStringLiteral(" (") + c.column(5) + u')');
    } else if (callerCodeIn(number, {1002, 1003, 1005, 1006})) {
        to.setText(QStringLiteral("Text2"), code);
        to.setText(QStringLiteral("Text3"), name);
    } else if (number == 2001) {
        to.setText(QStringLiteral("Text1"), code);
        to.setText(QStringLiteral("MaskEdBox3"), name);
    } else if (number == 2100) {
        to.setText(QStringLiteral("MaskEdBox13"), code);
        to.setText(QStringLiteral("MaskEdBox1"), name);
    } else if (callerCodeIn(number, {75, 500, 2101, 2300, 7001, 7003, 7004})) {
        // The group is split by number: from 7001 up only the name is written, up to 2300 only the
        // code. Of the latter, 75, 500 and 2300 also show the name as caption of a tool, and 2101
        // does not.
        if (number >= 7001)
            to.setText(QStringLiteral("Text1"), name);
        if (number <= 2300)
            to.setText(QStringLiteral("Text2"), code);
        if (callerCodeIn(number, {75, 500, 2300}))
            to.commandBar(QStringLiteral("ActiveBarPrc"))
                .Bands(QStringLiteral("Principale"))
                .Tools(QStringLiteral("Nomin. Cli."))
                .setCaption(name);
    }
    // A caller code that no branch names also arrives here, with no control changed.
    return PartyConfirmEnd::CommonEnd;
}
