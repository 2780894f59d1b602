// The party confirmed into a document header (the current record of the caller's DatMov,
// which the caller saves), into a document's destination or second party, and as a
// document's carrier.

#include "accounting/engine/ElabRitenuta.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "documents/engine/DocumentCurrency.h"
#include "documents/engine/DocumentHeaderServices.h"
#include "lookup/CallerKeys.h"
#include "lookup/PartyConfirm.h"
#include "lookup/PartyData.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace
{

const char *const pendingMonthProperty = "PendingCollectionMonth";

// The header record and the party row, written and read by field name.
struct Header {
    db::Recordset &h;
    const PartyChoice &c;

    void set(const QString &field, const QVariant &value) const { h[field].setValue(value); }
    // The party's field into the header field of the same name.
    void copy(std::initializer_list<const char *> fields) const
    {
        for (const char *f : fields)
            set(QLatin1String(f), c.field(QLatin1String(f)));
    }
    // A null in the party's field leaves what the header already holds, where copy() would
    // overwrite it with the null.
    void copyWhenNotNull(const char *field) const
    {
        if (!c.field(QLatin1String(field)).isNull())
            copy({field});
    }
    QVariant get(const QString &field) const { return h.value(field); }
    QVariant party(const QString &field) const { return c.field(field); }
};

// The administrative-office word of the vocabulary (category 100, first key 1).
QString administrativeOfficeWord()
{
    QString text, key2;
    int key1 = 1;
    return ElabLingArt(100, text, key2, key1);
}

bool isAdministrativeOffice(const PartyChoice &c)
{
    return c.field(QStringLiteral("TIPOSEDE")).toString().trimmed() == administrativeOfficeWord().trimmed();
}

void letWindowMessagesRun()
{
    QCoreApplication::processEvents();
}

} // namespace

// Fills the header in a fixed order in which later steps read what earlier ones wrote: the costs
// need the instalments, the pending month needs the final INCASSO, the second pass needs SEDEAMM.
// Stay is returned for a refused suspended party or a table that did not open, Unload when the
// currency step fails, CommonEnd otherwise.
PartyConfirmEnd confirmIntoHeader(const PartyChoice &c)
{
    long code = 0;
    callerCodeNumber(c.code, code);
    // Among the codes sent here the 600 group is "6001" and "6002", and the 300 group below it
    // "3000" and "3001"; "602" belongs to neither.
    const bool code600 = c.code.left(3) == QLatin1String("600");
    const bool code300 = c.code.left(3) == QLatin1String("300");
    const bool invoice = callerCodeIn(code, {10, 11, 14, 33, 36, 37, 38});
    const bool customer = c.kind == QLatin1String("C");
    // DatMov must have a recordset, as it is dereferenced straight away; headerRs also keeps it
    // alive for d, which holds only a reference.
    const db::RecordsetPtr headerRs = c.caller.recordset(QStringLiteral("DatMov"));
    const Header d{*headerRs, c};
    const QString causalType = d.get(QStringLiteral("TIPO_CAUS")).toString();

    // 2. a suspended party: only quotes, production quotes and the 600 codes take it
    if (c.search.VerifSosp() && !(code == 5 || code == 3001 || code600))
        return PartyConfirmEnd::Stay;

    // 3. the party pass: the main site, or the alternative site under the suffix "1"
    QString source, target;
    // source is the suffix of the party's fields and target that of the header's; each call first
    // moves the old source into target. First call: target is "" and source is "", or "1" with
    // altraSede, so the alternative site lands in the main fields. Second call, after source was
    // set to "1": both are "1" and NOMINATIVO1 goes to NOMIN_CF1. The result is true when both are
    // "1".
    const auto partyPass = [&]() -> bool {
        target = source;
        if (c.altraSede)
            source = QStringLiteral("1");
        QString codeSuffix;
        // Code 6002 aims at the second party already on the first call; without altraSede
        // CODICE_CF1 gets the party code.
        if (code == 6002) {
            target = QStringLiteral("1");
            codeSuffix = QStringLiteral("1");
        }
        if (!code600)
            d.set(QStringLiteral("CODICE_CF") + target, 0);
        // Skipped when both suffixes are "1": the second party is then a site of the same party,
        // and outside the 600 codes its code stays at the 0 written above.
        if (source.isEmpty() || target.isEmpty())
            d.set(QStringLiteral("CODICE_CF") + codeSuffix, d.party(QStringLiteral("CODICE")));
        if (code == 12 && source.isEmpty())
            d.set(QStringLiteral("CF_CAUS"), c.kind);
        const std::pair<const char *, const char *> site[] = {{"NOMIN_CF", "NOMINATIVO"},
                                                              {"INDIRIZ_CF", "INDIRIZZO"},
                                                              {"LOCALIT_CF", "LOCALITA"},
                                                              {"PROVINC_CF", "PROVINCIA"},
                                                              {"CAP_CF", "CAP"}};
        for (const auto &[to, from] : site)
            d.set(QLatin1String(to) + target, d.party(QLatin1String(from) + source));
        // Emptied first, so that a null PART_IVA does not leave the number of the party chosen
        // before.
        d.set(QStringLiteral("PARTIVA_CF") + target, QString());
        if (const QVariant vat = d.party(QStringLiteral("PART_IVA")); !vat.isNull())
            d.set(QStringLiteral("PARTIVA_CF") + target, vat.toString().trimmed());
        return source == QLatin1String("1") && target == QLatin1String("1");
    };
    // True on this first call only for code 6002 with altraSede; the header's other fields are
    // then left as they are.
    if (partyPass())
        return PartyConfirmEnd::CommonEnd;

    // 4. agents
    if (customer && code != 7 && code != 4000) {
        if (!code600 && code != 14)
            d.copy({"ULTVEND"});
        d.copy({"CODICE_AG", "CODICE_AG1"});
    }
    // 5. prices, discounts, withholding tax, shipping terms
    if (!code600) {
        d.copy({"FORZALIQ", "SCONTO", "SCONTO1", "FATTMAGG", "FATMLT", "PREZZ_LIST"});
        if (!(code == 602 && c.kind == QLatin1String("F"))) {
            if (code == 10 || code == 33 ||
                (callerCodeIn(code, {36, 37}) && causalType == QLatin1String("S") &&
                 partyFlag(d.party(QStringLiteral("RITENUTA")))))
                ElabRitenuta(headerRs, nullptr);
            // A header takes PREFATTURA or RICARSCON here, not both. With 36 and 37 the causal
            // type decides: "C" takes PREFATTURA, another type goes on to the RICARSCON test.
            if (code == 11 || (callerCodeIn(code, {36, 37}) && causalType == QLatin1String("C")))
                d.copy({"PREFATTURA"});
            else if (!((code == 12 || code == 8) && c.kind == QLatin1String("F")) && code != 7 && code != 4000 &&
                     !GOptions().FrzRic && (code != 2 || customer))
                d.copy({"RICARSCON"});
        }
        d.copy({"RESA", "GARANZIA", "TRASPMEZZ", "PORTO", "VAR1"});
    }
    // 6. contacts, or the warehouse causal of transport documents and movements
    if (!callerCodeIn(code, {12, 8, 13})) {
        if (code300 || (!invoice && code != 2 && code != 16)) {
            d.copy({"PERS_RIF", "FAX"});
            if (code300 || code600)
                d.copy({"TELEFONO"});
            if (!invoice && !code600)
                d.copy({"SPEDIZIONE"});
        }
    } else if (const QVariant causal = d.party(QStringLiteral("CODICE_CAUS"));
               !causal.isNull() && causal.toDouble() > 0) {
        QString file = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr causals;
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbCausaliMg WHERE CODICE_CAUS = ?"),
                      connection, causals, {causal}) != 0)
            return PartyConfirmEnd::Stay;
        if (!causals->Eof())
            ElabCausMag(headerRs, causals);
        causals->Close();
    }
    // 7. bank and VAT
    if (!code600) {
        d.set(QStringLiteral("ABI"), d.party(QStringLiteral("VAR2")).toString().left(5));
        d.set(QStringLiteral("CAB"), d.party(QStringLiteral("VAR22")).toString().left(5));
        d.copy({"BANCAINC", "LINGUART"});
        // a party without a VAT code of its own leaves the document's (the company's default)
        if (partyHasVatCode(c))
            d.copy({"ALIQCOD", "ALIQIVA", "PERC_IVA", "PERC_IND"});
    }
    // 8. currency: a party without a currency of its own leaves the document's
    const QVariant currency = blankField(d.party(QStringLiteral("VALUTA"))) ? d.get(QStringLiteral("VALUTA"))
                                                                            : d.party(QStringLiteral("VALUTA"));
    // Writes the header's own currency back when the party's is blank. NUMDEC and CAMBIO get
    // starting values here, before GestValuteDoc works on the header.
    d.set(QStringLiteral("VALUTA"), currency);
    d.set(QStringLiteral("NUMDEC"), GCurrency().NumDec);
    d.set(QStringLiteral("CAMBIO"), 1);
    QString currencies = c.search.DatValut->ConnectionString();
    if (const db::RecordsetPtr rs = c.search.DatValut->Recordset(); currencies.isEmpty() && rs)
        currencies = rs->ActiveConnectionString();
    if (GestValuteDoc(currency, headerRs, currencies) != 0)
        return PartyConfirmEnd::Unload;
    // 9. payment terms and the number of instalments that bear a collection cost
    const QVariant terms = d.party(QStringLiteral("CODICE_PAG"));
    const long payment = terms.isNull() ? 0 : long(terms.toDouble());
    d.set(QStringLiteral("CODICE_PAG"), qlonglong(payment));
    // Stays 0 unless the terms exist and their TP is 1; a collection cost multiplied by it then
    // comes out as 0.
    int instalments = 0;
    // The listed codes read the terms straight from the VARIE database; the others query through
    // the caller's DatPagam, which holds the found terms afterwards.
    if (!callerCodeIn(code, {3000, 3001, 6001, 6002, 602})) {
        ui::DataControl &paymentTerms = c.caller.dataControl(QStringLiteral("DatPagam"));
        QueryDB2(&paymentTerms, QString(),
                 QStringLiteral("SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE, TP FROM tbPagam WHERE CODICE_PAG = ?"),
                 QString(), {qlonglong(payment)});
        const db::RecordsetPtr rs = paymentTerms.Recordset();
        if (rs && rs->State() == db::adStateOpen && !rs->Eof()) {
            d.set(QStringLiteral("TIPO"), rs->value(QStringLiteral("TIPO")));
            if (rs->value(QStringLiteral("TP")).toDouble() == 1)
                instalments = rs->value(QStringLiteral("NUMERO_RATE")).toInt();
        }
    } else {
        QString file = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        if (ApriDBAdo(nullptr, nullptr, file,
                      QStringLiteral("SELECT TIPO, TP, NUMERO_RATE FROM tbPagam WHERE CODICE_PAG = ?"), connection, rs,
                      {qlonglong(payment)}) != 0)
            return PartyConfirmEnd::Stay;
        if (!rs->Eof()) {
            d.set(QStringLiteral("TIPO"), rs->value(QStringLiteral("TIPO")));
            if (rs->value(QStringLiteral("TP")).toDouble() == 1)
                instalments = rs->value(QStringLiteral("NUMERO_RATE")).toInt();
        }
        rs->Close();
    }
    // 10. the month and year of the document date
    const QString date = d.get(QStringLiteral("DATA")).toString();
    const int monthAt = GLocale().Iso == QLatin1String("US") ? 0 : 2;
    // With DATA "15032024" the month starts at 2 and the result is "032024"; in US order
    // "03152024" starts at 0 and gives the same. MESERIBA is compared with this form and later
    // written in it.
    const QString monthYear = date.mid(monthAt, 2) + date.mid(4);

    // 11.-12. stamp duty, sundry costs, collection costs
    if (!code600 || code == 6001) {
        // 6001 enters this step only for ESTERO and NAZIONE; 6002 does not enter it at all.
        if (code != 6001) {
            const bool withholdingDocument =
                (code == 10 || (callerCodeIn(code, {36, 37}) && causalType == QLatin1String("S"))) &&
                partyFlag(d.get(QStringLiteral("RITENUTA")));
            if (!withholdingDocument) {
                if (!d.party(QStringLiteral("BOLLI")).isNull() && !partyFlag(d.party(QStringLiteral("VIRT_CHECK"))))
                    d.copy({"BOLLI"});
                d.copyWhenNotNull("VARIE");
                // INCASSO 2.50 with 3 instalments gives 7.50; with none counted it gives 0. A null
                // leaves the header's amount.
                if (const QVariant cost = d.party(QStringLiteral("INCASSO")); !cost.isNull())
                    d.set(QStringLiteral("INCASSO"), ArrotDec(instalments * cost.toDouble(), GCurrency().NumDec));
                // the cumulative bank receipt of this month was charged already
                if (partyFlag(d.party(QStringLiteral("RBCUMUL"))) && !callerCodeIn(code, {14, 36, 37}) &&
                    !d.party(QStringLiteral("MESERIBA")).isNull() && (invoice || code == 8 || code == 13) &&
                    d.party(QStringLiteral("MESERIBA")).toString().trimmed() == monthYear)
                    d.set(QStringLiteral("INCASSO"), 0);
            }
            d.copy({"PCPART", "RITENUTA"});
        }
        // 13. foreign party
        d.copy({"ESTERO"});
        if (code300 || code == 602 || code == 6001)
            d.set(QStringLiteral("NAZIONE"), d.party(QStringLiteral("NAZIONE")).toString().trimmed());
        if (code300)
            d.copy({"ZONA"});
        // 14. open items, notes, Intrastat, withholding causal
        if (code != 6001) {
            d.copy({"GESTPART"});
            d.copyWhenNotNull("ANNOTAZ");
            // Both are reset first, so a party with a blank ISO does not inherit the values of the
            // party before it; CODCAUSINT becomes 1 only through a CEE flag copied just now.
            d.set(QStringLiteral("CEE"), 0);
            d.set(QStringLiteral("CODCAUSINT"), 0);
            if (!blankField(d.party(QStringLiteral("ISO"))))
                d.copy({"CEE"});
            if (partyFlag(d.get(QStringLiteral("CEE"))))
                d.set(QStringLiteral("CODCAUSINT"), 1);
            d.copyWhenNotNull("CODCAUSRIT");
        }
    }
    // 15. brand: a job or production quote keeps its own
    if (!(code == 3000 || code == 3001) || d.get(QStringLiteral("CODICE_MRC")).toDouble() == 0)
        d.copy({"CODICE_MRC", "GRUPPO_MRC"});
    // 16. hourly costs
    if (code600 || callerCodeIn(code, {5, 6, 7, 602, 4000}))
        d.copy({"COSTOORA", "COSTOTRASF", "OREMINFATT"});
    // 17. the second party is cleared
    if (!code600)
        CancDatiCF(headerRs, QStringLiteral("1"), true, false);
    // 18. administrative office
    d.set(QStringLiteral("SEDEAMM"), 0);
    // The 0 above is the starting value. A filled NOMINATIVO1 sets source to "1", which prepares
    // the second call of partyPass and is how the end of the method knows that there is an
    // alternative site.
    if (!blankField(d.party(QStringLiteral("NOMINATIVO1")))) {
        source = QStringLiteral("1");
        if (isAdministrativeOffice(c))
            d.set(QStringLiteral("SEDEAMM"), -1);
    }
    // 19. the party's own carrier lines
    if (callerCodeIn(code, {13, 12, 8, 5, 6, 7, 4000}))
        ElabVett(headerRs, c.party, QStringLiteral("99"));
    letWindowMessagesRun();
    // 21. the month of the cumulative bank receipt waits for the document to be written
    if (callerCodeIn(code, {10, 11, 33, 13}) || (code == 38 && GOptions().AutoFatt))
        c.caller.window()->setProperty(pendingMonthProperty, QVariant());
    // The amount is read back after the zeroing above: a party charged this month already has
    // INCASSO 0 and leaves nothing pending.
    if ((callerCodeIn(code, {10, 11, 33, 13}) || (code == 38 && GOptions().AutoFatt)) &&
        d.get(QStringLiteral("INCASSO")).toDouble() > 0) {
        const QString table = c.party->baseTable();
        // Four entries in the order connection, table, party code, month;
        // writePendingCollectionMonth reads them by position and ignores a list of another length.
        // An empty table name is stored as tbClienti.
        c.caller.window()->setProperty(pendingMonthProperty,
                                       QVariantList{c.party->ActiveConnectionString(),
                                                    table.isEmpty() ? QStringLiteral("tbClienti") : table,
                                                    d.party(QStringLiteral("CODICE")), monthYear});
    }
    // 22.-23. self-invoice and document type
    if (code == 11 || code == 38)
        d.copy({"AUTOFATT"});
    if (callerCodeIn(code, {10, 14, 16, 33, 38, 13}) && !blankField(d.party(QStringLiteral("TIPODOC"))))
        d.copy({"TIPODOC"});
    // 24.-27. the alternative site as the second party
    if (code600 || c.altraSede)
        return PartyConfirmEnd::CommonEnd;
    // SEDEAMM is set only with NOMINATIVO1 filled, so source is "1" here and the invoice codes
    // enter the administrative office without asking.
    if (invoice && partyFlag(d.get(QStringLiteral("SEDEAMM")))) {
        partyPass();
        return PartyConfirmEnd::CommonEnd;
    }
    if (source.isEmpty())
        return PartyConfirmEnd::CommonEnd;
    if (ui::MsgBox(DizionMsg(202), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
        partyPass();
    return PartyConfirmEnd::CommonEnd;
}

// Returns false when there is no window or nothing is pending; otherwise the result is that of the
// guarded update.
bool writePendingCollectionMonth(QWidget *documentWindow)
{
    if (!documentWindow)
        return false;
    const QVariantList pending = documentWindow->property(pendingMonthProperty).toList();
    // Cleared before the update, so each pending month is tried once: neither a failure nor a
    // second call repeats it.
    documentWindow->setProperty(pendingMonthProperty, QVariant());
    if (pending.size() != 4)
        return false;
    const QString table = pending.at(1).toString();
    // Agents are keyed by CODICE_AG, every other table by CODICE; the table name is compared
    // without regard to case.
    const QString key = table.compare(QLatin1String("tbAgenti"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CODICE_AG")
                                                                                           : QStringLiteral("CODICE");
    // the table name comes from the party list the search opened, never from a user
    return atRoutineBoundary(QStringLiteral("Sect. ConfermaCF() - MESERIBA"), [&] {
        // For a customer this runs UPDATE tbClienti SET MESERIBA = ? WHERE CODICE = ?, with the
        // month, such as "032024", bound first and the party code second.
        db::pooledSession(pending.at(0).toString())
            ->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET MESERIBA = ? WHERE ") + key +
                          QStringLiteral(" = ?"),
                      {pending.at(3), pending.at(2)});
    });
}

// For a document that is not written: a later writePendingCollectionMonth then finds nothing to
// write.
void dropPendingCollectionMonth(QWidget *documentWindow)
{
    if (documentWindow)
        documentWindow->setProperty(pendingMonthProperty, QVariant());
}

// Takes the site from the columns of the search list, not from the party's fields as
// confirmIntoHeader does. The suffix picks the header fields: none for 9001, "2" for 12222 and
// 66666, "1" for the rest, so 12222 fills NOMIN_CF2 and 9001 NOMIN_CF. A suspended party is
// refused before anything is written, whatever the code.
PartyConfirmEnd confirmDestination(const PartyChoice &c)
{
    if (c.search.VerifSosp())
        return PartyConfirmEnd::Stay;
    long code = 0;
    callerCodeNumber(c.code, code);
    QString suffix = QStringLiteral("1");
    if (code == 9001)
        suffix.clear();
    else if (code == 12222 || code == 66666)
        suffix = QStringLiteral("2");
    const db::RecordsetPtr headerRs = c.caller.recordset(QStringLiteral("DatMov"));
    db::Recordset &h = *headerRs;
    // The fields under "2" get no party code, and SEDEAMM further down is left alone for them too.
    if (suffix != QLatin1String("2"))
        h[QStringLiteral("CODICE_CF") + suffix].setValue(c.column(0));
    // The numbers are column positions in the list and do not rise in step with the fields: the
    // CAP is column 3, before locality and province. A change in the list's columns must be
    // followed here.
    const std::pair<const char *, int> site[] = {
        {"NOMIN_CF", 1}, {"INDIRIZ_CF", 2}, {"LOCALIT_CF", 4}, {"PROVINC_CF", 5}, {"CAP_CF", 3}};
    for (const auto &[field, column] : site)
        h[QLatin1String(field) + suffix].setValue(c.column(column));
    // Stays empty when both numbers are missing, and is written even so, which removes the number
    // of an earlier party. COD_FISC stands in only for a blank PART_IVA.
    QString number;
    if (!blankField(c.field(QStringLiteral("PART_IVA"))))
        number = c.field(QStringLiteral("PART_IVA")).toString().trimmed();
    else if (!c.field(QStringLiteral("COD_FISC")).isNull())
        number = c.field(QStringLiteral("COD_FISC")).toString().trimmed();
    h[QStringLiteral("PARTIVA_CF") + suffix].setValue(number);
    if (suffix != QLatin1String("2")) {
        h[QStringLiteral("SEDEAMM")].setValue(0);
        if (!blankField(c.field(QStringLiteral("NOMINATIVO1"))) && isAdministrativeOffice(c))
            h[QStringLiteral("SEDEAMM")].setValue(-1);
    }
    letWindowMessagesRun();
    return PartyConfirmEnd::CommonEnd;
}

// Writes the carrier lines through ElabVett and adds the carrier's charges to SPEDIZ. With
// VETTSPFIS 10, VETTSPPER 2 and TOTXXX 500 the cost is 10 + 500 * 2 / 100 = 20, and a SPEDIZ of 5
// becomes 25.
PartyConfirmEnd confirmCarrier(const PartyChoice &c)
{
    if (c.search.VerifSosp())
        return PartyConfirmEnd::Stay;
    const db::RecordsetPtr headerRs = c.caller.recordset(QStringLiteral("DatMov"));
    // the carrier's cost is added to the shipping cost once: a header whose carrier lines
    // already name this carrier has it, and confirming the same carrier again adds nothing
    QStringList carrierBefore;
    for (int i = 1; i <= 3; ++i)
        carrierBefore << headerRs->value(QStringLiteral("VETTORE") + QString::number(i)).toString();
    ElabVett(headerRs, c.party, c.altraSede ? QStringLiteral("1") : QString());
    bool sameCarrier = true;
    for (int i = 1; i <= 3; ++i)
        sameCarrier = sameCarrier && headerRs->value(QStringLiteral("VETTORE") + QString::number(i)).toString() ==
                                         carrierBefore[i - 1];
    if (sameCarrier) {
        letWindowMessagesRun();
        return PartyConfirmEnd::CommonEnd;
    }
    double cost = 0;
    bool charges = false;
    if (const QVariant fixed = c.field(QStringLiteral("VETTSPFIS")); !fixed.isNull() && fixed.toDouble() > 0) {
        cost = fixed.toDouble();
        charges = true;
    }
    // Added to the fixed amount, not in place of it; null, zero and negative rates count for
    // nothing.
    if (const QVariant rate = c.field(QStringLiteral("VETTSPPER")); !rate.isNull() && rate.toDouble() > 0) {
        cost += headerRs->value(QStringLiteral("TOTXXX")).toDouble() * rate.toDouble() / 100;
        charges = true;
    }
    // Without a charge SPEDIZ is not even rewritten, so its rounding stays as it was; a null
    // SPEDIZ counts as 0 in the sum.
    if (charges)
        (*headerRs)[QStringLiteral("SPEDIZ")].setValue(
            ArrotDec(headerRs->value(QStringLiteral("SPEDIZ")).toDouble() + cost, GCurrency().NumDec));
    letWindowMessagesRun();
    return PartyConfirmEnd::CommonEnd;
}
