/*
 * Fills the header of the document that a quote or a job is turned into. The source's fields are
 * copied by name into a target whose table may lack some of them, so reads and writes go through
 * helpers that allow for a missing column. The order is part of the result: general copies come
 * first, then the customer check, which may correct them, then the values of each target, and last
 * the chosen causal and the withholding. Neither the source nor the target is stored here with
 * Update, but the customer check can add or update a customer on the run's connection. A note
 * naming the new document is added to the source by a separate call, which needs the target's
 * number and date already set.
 */
#include "jobs/engine/FulfilmentHeader.h"

#include "accounting/engine/ElabRitenuta.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "documents/engine/DocumentCurrency.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/DocumentHeaderServices.h"
#include "platform/db/FieldType.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"

#include <QRegularExpression>
#include <initializer_list>
#include <stdexcept>

namespace
{

using FT = FulfilmentTarget;

// A table of a company catalogue, by the catalogue's name when the run's connection is on
// another one.
QString headerCompanyTable(db::Connection &connection, const QString &catalogue, const QString &table)
{
    // The company's catalogue name is derived from its file in the company folder. On that
    // catalogue the bare table name is enough; from another one the result has three parts, such
    // as name.dbo.tbClienti, as SQL Server expects.
    const QString name = catalogueOfFile(GCompanyFolder().PathDitta + catalogue + QStringLiteral(".mdf"));
    if (connection.catalogue().compare(name, Qt::CaseInsensitive) == 0)
        return table;
    return name + QStringLiteral(".dbo.") + table;
}

QString headerVarieTable(db::Connection &connection, const QString &table)
{
    // VARIE has a fixed name and does not depend on the company folder, so no file path is needed
    // here.
    if (connection.catalogue().compare(QLatin1String("VARIE"), Qt::CaseInsensitive) == 0)
        return table;
    return QStringLiteral("VARIE.dbo.") + table;
}

bool headerHas(db::Recordset &record, const QString &field)
{
    // A field that is not in the record has a negative index.
    return record.fields().indexOf(field) >= 0;
}

// Sets a field of the target when its table has it (the target tables differ in columns).
void headerSet(db::Recordset &target, const QString &field, const QVariant &value)
{
    // A missing column is skipped in silence. This lets one list of fields serve every target, but
    // a misspelt name would also go unnoticed.
    if (headerHas(target, field))
        target[field].setValue(value);
}

// Copies fields of the same name, Null included. A text that is no number does not go into a
// number column (the job keeps its mark group as a text, the documents as a number): the
// target keeps Null.
void headerCopy(db::Recordset &target, db::Recordset &source, std::initializer_list<const char *> fields)
{
    for (const char *f : fields) {
        const QString field = QString::fromLatin1(f);
        QVariant value = optionalField(source, field);
        if (headerHas(target, field) && value.typeId() == QMetaType::QString &&
            db::isNumericType(target[field].Type())) {
            bool number = false;
            value.toString().trimmed().toDouble(&number);
            if (!number)
                value = QVariant();
        }
        // Null is written too, so a value already in the target is replaced and not kept when the
        // source's is empty.
        headerSet(target, field, value);
    }
}

bool headerBlank(const QVariant &value)
{
    // Null, an empty text and a text of spaces alone are treated alike.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The first row of a statement's result, or an empty recordset.
db::RecordsetPtr headerRead(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    db::RecordsetPtr rs = connection.OpenRecordset(sql, params);
    // Moving is done only when there are rows, so callers must test RecordCount before reading a
    // field.
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    return rs;
}

// The description of warehouse causal `code`, or Null when there is none.
QVariant headerCausalDescription(db::Connection &connection, int code)
{
    const db::RecordsetPtr rs = headerRead(connection,
                                           QStringLiteral("SELECT DESC_CAUS FROM ") +
                                               headerVarieTable(connection, QStringLiteral("tbCausaliMg")) +
                                               QStringLiteral(" WHERE CODICE_CAUS = ?"),
                                           {code});
    // Null lets the caller tell a missing causal from one with an empty description, and leave the
    // target's text as it is.
    if (rs->RecordCount() == 0)
        return {};
    return rs->value(QStringLiteral("DESC_CAUS"));
}

bool headerGoodsTravel(FT t)
{
    // For these targets the customer check goes straight to the usual carrier and leaves out the
    // monthly collection charge.
    return t == FT::Ddt || t == FT::SaleMovement || t == FT::AccompanyingInvoice || t == FT::CustomerJob ||
           t == FT::CustomerJobNoRows || t == FT::CustomerOrderNoRows;
}

// An invoice or a receipt, which is never written without its customer.
bool headerFiscal(FT t)
{
    // Matters when the customer is not found and the user declines to create one: these targets
    // end the run, while the others go on without a customer code.
    return t == FT::SaleInvoice || t == FT::AccompanyingInvoice || t == FT::InvoiceReceipt || t == FT::FiscalReceipt;
}

// The customer created from the source's name and address with the company's defaults.
long headerCreateCustomer(db::Connection &connection, db::Recordset &source)
{
    const QString table = headerCompanyTable(connection, QStringLiteral("CLIENTI"), QStringLiteral("tbClienti"));
    // The condition on code -1 serves to get the table's columns for AddNew without loading the
    // customers.
    const db::RecordsetPtr rs =
        connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"), {-1});
    rs->AddNew();
    db::Recordset &c = *rs;
    c[QStringLiteral("NOMINATIVO")].setValue(optionalField(source, QStringLiteral("NOMIN_CF")));
    // A Null in the source is not written, so the column of the new row keeps the value it has by
    // itself. The name, by contrast, is written in any case.
    const auto notNull = [&](const char *field, const char *from) {
        const QVariant v = optionalField(source, QString::fromLatin1(from));
        if (!v.isNull())
            c[QString::fromLatin1(field)].setValue(v);
    };
    notNull("INDIRIZZO", "INDIRIZ_CF");
    notNull("CAP", "CAP_CF");
    notNull("LOCALITA", "LOCALIT_CF");
    notNull("PROVINCIA", "PROVINC_CF");
    // The VAT number is cut to 16 characters before it is stored.
    if (const QVariant vat = optionalField(source, QStringLiteral("PARTIVA_CF")); !vat.isNull())
        c[QStringLiteral("PART_IVA")].setValue(vat.toString().left(16));
    notNull("NOMINATIVOO", "NOMIN_CF0");
    c[QStringLiteral("PREZZ_LIST")].setValue(optionalField(source, QStringLiteral("PREZZ_LIST")));
    // The flag is set only when PrdFsc is on and FrzRic is off; otherwise the column is left
    // alone.
    if (GOptions().PrdFsc && !GOptions().FrzRic)
        c[QStringLiteral("RICARSCON")].setValue(1);
    for (const char *f : {"VAR2", "VAR22", "VAR3"})
        c[QString::fromLatin1(f)].setValue(QString());
    const CurrencyGlobals &cur = GCurrency();
    // A blank default VAT code is stored as 0 and not as an empty text.
    c[QStringLiteral("ALIQCOD")].setValue(cur.CodIvaDef.trimmed().isEmpty() ? QVariant(0) : QVariant(cur.CodIvaDef));
    c[QStringLiteral("ALIQIVA")].setValue(cur.TipoIvaDef.left(30));
    c[QStringLiteral("PERC_IVA")].setValue(cur.PercIvaDef);
    c[QStringLiteral("PERC_IND")].setValue(double(cur.PercIndDef));
    c[QStringLiteral("VALUTA")].setValue(optionalField(source, QStringLiteral("VALUTA")));
    // the default language: its word where the column keeps words, its entry 0 where it keeps
    // the entry
    if (db::isTextType(c[QStringLiteral("LINGUART")].Type()))
        c[QStringLiteral("LINGUART")].setValue(DizionMsg(1071));
    else
        c[QStringLiteral("LINGUART")].setValue(0);
    c[QStringLiteral("NAZIONE")].setValue(GLocale().NomePaese);
    c[QStringLiteral("ISO")].setValue(GLocale().Iso);
    c[QStringLiteral("GESTPART")].setValue(1);
    // CODICE is not set in this function, so it can be read only once the row has been stored. The
    // set was opened to be empty, which makes its last row the one just added.
    c.Update();
    rs->MoveLast();
    return rs->value(QStringLiteral("CODICE")).toLongLong();
}

// The customer check: the customer found by name (or created), its cumulative bank receipts
// and its usual carrier. False when the run must end.
bool headerCustomerCheck(db::Connection &connection, db::Recordset &source, const db::RecordsetPtr &targetPtr,
                         const FulfilmentHeaderChoices &choices, FulfilmentHeaderResult &result)
{
    db::Recordset &target = *targetPtr;
    const QString clienti = headerCompanyTable(connection, QStringLiteral("CLIENTI"), QStringLiteral("tbClienti"));
    // Name and code are read from the target, so the caller must have copied CODICE_CF and
    // NOMIN_CF before this check.
    const QVariant name = optionalField(target, QStringLiteral("NOMIN_CF"));
    long code = long(optionalNumber(target, QStringLiteral("CODICE_CF")));
    // The search by name is only for a source without a customer code. A code that is already
    // there is kept, even if the name differs.
    if (code == 0) {
        // The name is a bound value: an apostrophe is part of the name.
        const db::RecordsetPtr found = headerRead(
            connection, QStringLiteral("SELECT CODICE FROM ") + clienti + QStringLiteral(" WHERE NOMINATIVO = ?"),
            {name.isNull() ? QVariant(QString()) : name});
        // Several customers with the same name cannot be told apart here, so the run ends with a
        // message showing the name.
        if (found->RecordCount() > 1) {
            ui::MsgBox(DizionMsg(10780) + QStringLiteral(" (") + name.toString().trimmed() + u')', ui::vbExclamation,
                       zavroTitle);
            return false;
        }
        if (found->RecordCount() == 1) {
            // With no customer of that name the user decides. Yes creates one from the source, No
            // ends the run for an invoice or a receipt, and for other targets No leaves the code
            // at 0.
            code = found->value(QStringLiteral("CODICE")).toLongLong();
        } else if (ui::MsgBox(DizionMsg(70), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes) {
            code = headerCreateCustomer(connection, source);
            result.customerCreated = true;
        } else if (headerFiscal(choices.target)) {
            ui::MsgBox(DizionMsg(10781), ui::vbInformation, zavroTitle);
            return false;
        }
        if (code != 0) {
            // The code is set on the source as well, so that the quote or job and its new document
            // refer to the same customer.
            headerSet(target, QStringLiteral("CODICE_CF"), qlonglong(code));
            headerSet(source, QStringLiteral("CODICE_CF"), qlonglong(code));
        }
    }
    // Without a customer there is no charge and no carrier to look up, and the run goes on.
    if (code == 0)
        return true;

    const db::RecordsetPtr customer = headerRead(connection,
                                                 QStringLiteral("SELECT RBCUMUL, MESERIBA, CODVETT FROM ") + clienti +
                                                     QStringLiteral(" WHERE CODICE = ?"),
                                                 {qlonglong(code)});
    if (customer->RecordCount() == 0)
        return true;
    if (!headerGoodsTravel(choices.target)) {
        const QVariant month = customer->value(QStringLiteral("MESERIBA"));
        // A customer without the RBCUMUL setting, or with no month recorded, has no cumulative
        // charge to adjust.
        if (numberOf(*customer, QStringLiteral("RBCUMUL")) == 0 || month.isNull())
            return true;
        // year and month of the document: the characters of DATA from the fifth on, then its month
        const QString date = optionalText(target, QStringLiteral("DATA"));
        // DATA holds six digits here. "150324" gives "24" and "03", so "2403"; in the US order
        // "031524" gives the same "2403".
        const QString yearMonth =
            date.mid(4) + (GLocale().Iso == QLatin1String("US") ? date.mid(0, 2) : date.mid(2, 2));
        // If the customer's recorded month is that of the document, INCASSO is set to 0. With
        // MESERIBA "2403", a document of "150324" loses the charge; one of "020424" gives "2404",
        // keeps it and moves MESERIBA to "2404".
        if (yearMonth == month.toString().trimmed())
            headerSet(target, QStringLiteral("INCASSO"), 0);
        // Runs at once on the given connection and not with the target's own storing, so whether
        // it can be undone depends on the caller's transaction.
        connection.Execute(QStringLiteral("UPDATE ") + clienti + QStringLiteral(" SET MESERIBA = ? WHERE CODICE = ?"),
                           {yearMonth, qlonglong(code)});
    }
    const double carrier = numberOf(*customer, QStringLiteral("CODVETT"));
    if (carrier == 0)
        return true;
    const db::RecordsetPtr carrierRow = headerRead(
        connection,
        QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, TELEFONO, ALBO FROM ") +
            headerCompanyTable(connection, QStringLiteral("CLIENTI"), QStringLiteral("tbFornitori")) +
            QStringLiteral(" WHERE CODICE = ?"),
        {carrier});
    if (carrierRow->RecordCount() == 0)
        return true;
    // Replaces the TRASPMEZZ copied from the source, which is why that copy has to come before
    // this check.
    headerSet(target, QStringLiteral("TRASPMEZZ"), QStringLiteral("Vettore"));
    // A job or an order made from a quote gets only the means of transport; the carrier's details
    // are worked out for the other documents.
    if (!isQuoteTarget(choices.target))
        ElabVett(targetPtr, carrierRow, QString());
    return true;
}

} // namespace

FulfilmentTarget fulfilmentTargetOf(bool quote, int option)
{
    if (quote) {
        static const FT quoteTargets[] = {FT::CustomerJob, FT::CustomerOrder, FT::CustomerJobNoRows,
                                          FT::CustomerOrderNoRows};
        // The option counts from 1 and is kept within the table, so 0 gives the first target and 9
        // the fourth. Option 3 takes index 2, the job without rows. The order of the table must
        // match that of the options on screen.
        return quoteTargets[qBound(1, option, 4) - 1];
    }
    static const FT jobTargets[] = {
        FT::Ddt,      FT::SaleInvoice, FT::SaleMovement, FT::AccompanyingInvoice, FT::InvoiceReceipt,
        FT::Proforma, FT::TillReceipt, FT::FiscalReceipt};
    // The same rule with eight targets: option 2 takes index 1, the sale invoice, and a number
    // above 8 gives the fiscal receipt.
    return jobTargets[qBound(1, option, 8) - 1];
}

bool isQuoteTarget(FulfilmentTarget target)
{
    // Four targets come from a quote. Any other target is made from a job, and
    // fillFulfilmentHeader relies on this split for the causal type and the document type.
    return target == FT::CustomerJob || target == FT::CustomerOrder || target == FT::CustomerJobNoRows ||
           target == FT::CustomerOrderNoRows;
}

int fulfilmentNotePrefix(FulfilmentTarget target)
{
    // Gives the number of the message that introduces the note on the source. The variants with
    // and without rows share one text, and 0 means that no note is written.
    switch (target) {
    case FT::CustomerJob:
    case FT::CustomerJobNoRows:
        return 1318;
    case FT::CustomerOrder:
    case FT::CustomerOrderNoRows:
        return 1326;
    case FT::SaleInvoice:
        return 1283;
    case FT::InvoiceReceipt:
        return 1329;
    case FT::FiscalReceipt:
        return 1285;
    case FT::Ddt:
        return 946;
    case FT::AccompanyingInvoice:
        return 1284;
    case FT::SaleMovement:
        return 1328;
    case FT::Proforma:
        return 1368;
    case FT::TillReceipt:
        return 0;
    }
    return 0;
}

FulfilmentHeaderResult fillFulfilmentHeader(db::Connection &connection, db::Recordset &source,
                                            const db::RecordsetPtr &targetPtr, const FulfilmentHeaderChoices &choices)
{
    FulfilmentHeaderResult result;
    db::Recordset &target = *targetPtr;
    const FT t = choices.target;
    const bool quote = isQuoteTarget(t);
    const bool till = t == FT::TillReceipt;
    // The date loses its dashes and slashes: "15-03-24" becomes "150324". The customer check and
    // the note both count on this form of DATA.
    const QString digits = [](QString date) { return date.remove(u'-').remove(u'/').trimmed(); }(choices.documentDate);

    // numbering
    headerSet(target, QStringLiteral("NUMERO"), qlonglong(choices.number));
    // A till receipt has far fewer header fields, so this value, the addresses and the terms are
    // left out for it.
    if (!till)
        headerSet(target, QStringLiteral("NUMEROBIS"), choices.bis);
    headerSet(target, QStringLiteral("DATA"), digits);
    if (t == FT::SaleInvoice || t == FT::AccompanyingInvoice || t == FT::InvoiceReceipt || t == FT::FiscalReceipt)
        headerSet(target, QStringLiteral("DATAREG"), QString(choices.registrationDate).remove(u'-').trimmed());
    // The delivery date is copied only when the source has one, so that an empty one does not
    // erase a date already in the target.
    if ((t == FT::CustomerJob || t == FT::CustomerJobNoRows) &&
        !optionalField(source, QStringLiteral("DATACONS")).isNull())
        headerCopy(target, source, {"DATACONS"});

    // parties
    headerCopy(target, source, {"CODICE_CF", "NOMIN_CF"});
    if (!till) {
        headerCopy(target, source, {"INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF"});
        // For a sale invoice the second address is copied only if SEDEAMM is set on the source;
        // other targets take it in any case.
        if (t != FT::SaleInvoice || optionalNumber(source, QStringLiteral("SEDEAMM")) != 0)
            headerCopy(
                target, source,
                {"CODICE_CF1", "NOMIN_CF1", "INDIRIZ_CF1", "LOCALIT_CF1", "PROVINC_CF1", "CAP_CF1", "PARTIVA_CF1"});
        // terms
        if (headerBlank(optionalField(target, QStringLiteral("NOMIN_CF1"))))
            headerSet(target, QStringLiteral("NOMIN_CF1"), DizionMsg(974));
        headerCopy(
            target, source,
            {"SEDEAMM", "SEDEALTRA", "SCONTO", "SCONTO1", "FATTMAGG", "FATMLT", "ALIQIVA", "PERC_IVA", "PERC_IND"});
        // Totals are not carried over from the source: they start at 0 here and in the two lines
        // on TOTXXX and TOTIND below.
        for (const char *f : {"TOTACQ", "TOTXXX1", "TOTIVA"})
            headerSet(target, QString::fromLatin1(f), 0);
        headerCopy(target, source, {"BOLLI"});
    }

    // prices and currency
    headerCopy(target, source, {"PREZZ_LIST", "ALIQCOD", "VALUTA", "CAMBIO", "NUMDEC"});
    // The currency step needs VALUTA and CAMBIO, so it follows their copy. A result other than 0
    // is raised as an exception, which stops the fill instead of leaving amounts in a doubtful
    // currency.
    if (GOptions().ValutaCorr &&
        GestValuteDoc(optionalField(source, QStringLiteral("VALUTA")), targetPtr,
                      connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf"))) != 0)
        throw std::runtime_error("GestValuteDoc");

    // warehouse, totals reset, transport
    if (const QVariant w = optionalField(source, QStringLiteral("DEPOSITO")); !w.isNull() && w.toDouble() > 0)
        headerSet(target, QStringLiteral("DEPOSITO"), w);
    headerSet(target, QStringLiteral("TOTXXX"), 0);
    headerSet(target, QStringLiteral("TOTIND"), 0);
    headerCopy(target, source,
               {"NUMCOLLI", "PESO", "TARA", "COLLPES1", "RESA", "GARANZIA", "SPEDIZIONE", "PORTO", "TRASPMEZZ",
                "SOGGCONAI", "ESENCONAI", "CODICE_MRC", "GRUPPO_MRC", "INCASSO"});

    // the customer, its collection charge and its carrier
    if (!headerCustomerCheck(connection, source, targetPtr, choices, result)) {
        result.goOn = false;
        return result;
    }
    if (!till) {
        headerCopy(target, source,
                   {"VARIE",   "SPEDIZ",  "IMBALLO", "TEMPICONS", "FORZALIQ", "RITENUTA",   "ESTERO",     "GESTPART",
                    "VAR1",    "ABI",     "CAB",     "BANCAINC",  "CEE",      "CODCAUSINT", "CODCAUSRIT", "ACCONTO",
                    "ABBUONO", "CAPARRA", "DATACAP", "LINGUART",  "ULTVEND",  "CODICE_AG",  "CODICE_AG1"});
    }
    {
        const QVariant payment = optionalField(source, QStringLiteral("CODICE_PAG"));
        // A Null payment code becomes 0, unlike the fields copied by headerCopy, which stay Null.
        headerSet(target, QStringLiteral("CODICE_PAG"), payment.isNull() ? QVariant(0) : payment);
    }
    headerCopy(target, source, {"TIPO", "PCPART", "ANNOTAZ", "RICARSCON"});

    // by target
    const bool causalChosen = choices.causal && choices.causal->State() != 0 && choices.causal->hasCurrentRecord();
    const QString jobNumber = optionalText(source, QStringLiteral("NUMERO_DOC")).trimmed();
    // Looks up the text of a default causal. With a chosen causal it does nothing, because
    // ElabCausMag is given the target further down. A causal that is not found leaves DESC_CAUS
    // unchanged.
    const auto causalDescription = [&](int code) {
        if (causalChosen)
            return;
        if (const QVariant d = headerCausalDescription(connection, code); !d.isNull())
            headerSet(target, QStringLiteral("DESC_CAUS"), d);
    };
    // The first character of the message is dropped before the job number is added; the note of a
    // customer order is built in the same way.
    const QString jobReference = DizionMsg(1367).mid(1) + jobNumber;
    switch (t) {
    case FT::CustomerJob:
    case FT::CustomerJobNoRows: {
        // Only the job made with its rows takes over the references in RIFCOMM and RIFCOMMBIS.
        if (t == FT::CustomerJob)
            headerCopy(target, source, {"RIFCOMM", "RIFCOMMBIS"});
        QString word, key2;
        int key1 = 0;
        // Only the returned value goes into the target; word, key2 and key1 are there because the
        // call needs them.
        headerSet(target, QStringLiteral("EVASO"), ElabLingArt(12, word, key2, key1));
        headerCopy(target, source, {"CNC"});
        headerSet(target, QStringLiteral("TIPO_CAUS"), QStringLiteral("P"));
        headerSet(target, QStringLiteral("CLFR_CAUS"), QString());
        headerCopy(target, source, {"NOMIN_CF0", "DESCRIZIONE", "CODDES"});
        // PrevCons works in two places: when it is on, the flag is set and the two cost fields are
        // not copied; when it is off, COSTOMEDIO and COSTIVARI come from the source.
        if (GOptions().PrevCons)
            headerSet(target, QStringLiteral("PREVCONS"), 1);
        // The new job keeps the number of the quote it comes from, while its order reference
        // starts empty.
        headerSet(target, QStringLiteral("RIFNSOFF"), optionalField(source, QStringLiteral("NUMERO_DOC")));
        headerSet(target, QStringLiteral("RIFNSORD"), QString());
        headerCopy(target, source,
                   {"RIFORD", "DATARO", "RIFLANCIO", "MATRICOLA", "MANUALE", "NUMPROD", "CODPROD", "DESPROD", "QTAPROD",
                    "NOTEPROD", "SCHEMA1", "SCHEMA2", "PREVENTIVO", "ANNOTAZ1", "ANNOTAZ2", "NAZIONE", "ZONA"});
        if (!GOptions().PrevCons)
            headerCopy(target, source, {"COSTOMEDIO", "COSTIVARI"});
        headerCopy(target, source, {"RICARICO", "DATASP", "ISO1", "ISO2", "ISO3", "TELEFONO", "FAX"});
        break;
    }
    case FT::CustomerOrder:
    case FT::CustomerOrderNoRows:
        headerCopy(target, source, {"CNC"});
        headerSet(target, QStringLiteral("CODICE_CAUS"), 25);
        headerSet(target, QStringLiteral("TIPO_CAUS"), QStringLiteral("X"));
        headerSet(target, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
        causalDescription(25);
        headerSet(target, QStringLiteral("NOTE"), DizionMsg(1366).mid(1) + jobNumber);
        // Replaces the annotation copied a little earlier with the source's description, so this
        // has to stay after the general copy.
        headerSet(target, QStringLiteral("ANNOTAZ"), optionalField(source, QStringLiteral("DESCRIZIONE")));
        headerCopy(target, source, {"PERS_RIF", "CODPROD", "DESPROD", "QTAPROD"});
        break;
    case FT::SaleInvoice:
    case FT::InvoiceReceipt:
        headerSet(target, QStringLiteral("RIFERIM"), jobReference);
        break;
    case FT::FiscalReceipt:
        headerSet(target, QStringLiteral("RIFERIM"), jobReference);
        headerSet(target, QStringLiteral("CORRISPETT"), choices.receiptValue ? 1 : 0);
        break;
    case FT::Ddt:
    case FT::AccompanyingInvoice:
        // These two documents also need all that a sale movement gets, so the case runs on into
        // the next one.
        headerSet(target, QStringLiteral("CNT"), 1);
        [[fallthrough]];
    case FT::SaleMovement:
        headerSet(target, QStringLiteral("NOTE"), jobReference);
        headerSet(target, QStringLiteral("CODICE_CAUS"), 5);
        causalDescription(5);
        break;
    case FT::Proforma:
        headerSet(target, QStringLiteral("CNT"), 1);
        causalDescription(5);
        break;
    case FT::TillReceipt:
        break;
    }
    // Documents made from a job share one causal type, the till receipt included. Targets from a
    // quote have set their own in the switch and must not reach this.
    if (!quote) {
        headerSet(target, QStringLiteral("TIPO_CAUS"), QStringLiteral("S"));
        headerSet(target, QStringLiteral("CLFR_CAUS"), QStringLiteral("C"));
        // The accounting type goes only to invoices, receipts with a fiscal value and proformas,
        // and only when one was given.
        if ((t == FT::SaleInvoice || t == FT::AccompanyingInvoice || t == FT::InvoiceReceipt || t == FT::Proforma ||
             t == FT::FiscalReceipt) &&
            !choices.accountingDocumentType.isNull())
            headerSet(target, QStringLiteral("TIPODOC"), choices.accountingDocumentType.toString().trimmed());
    }

    // the chosen warehouse causal, then the withholding defaults
    if (causalChosen)
        ElabCausMag(targetPtr, choices.causal);
    if (t == FT::SaleInvoice || t == FT::InvoiceReceipt || t == FT::Proforma)
        ElabRitenuta(targetPtr, nullptr);

    // Read at the end, so that it carries the description left by the chosen causal, or else the
    // default one.
    if (causalChosen || t == FT::Ddt || t == FT::AccompanyingInvoice || t == FT::SaleMovement || t == FT::Proforma)
        result.mirrorDescription = optionalText(target, QStringLiteral("DESC_CAUS")).trimmed();
    return result;
}

QString fulfilmentNoteText(const QString &annotation, int prefixMessage, const QString &number, const QString &date)
{
    // The stored date "150324" is shown as "15-03-24", and the dash added after it closes the
    // entry. The search for entry ends below depends on exactly this form.
    QString text = annotation.trimmed() + DizionMsg(prefixMessage) + number.trimmed() + u' ' + DizionMsg(1101) + u' ' +
                   vb::Format(date, QStringLiteral("0#-##-##")) + u'-';
    // Over 60 characters the oldest entries go whole: an entry ends with its date and "-" (the
    // date's own dashes are no entry's end), so that the newest entries are kept intact.
    static const QRegularExpression entryEnd(QStringLiteral("\\d\\d-\\d\\d-\\d\\d-"));
    // Each pass removes the oldest entry and whatever stands before it. With entries of 35 and 33
    // characters the text has 68, the first one goes and 33 remain. If the only end found is that
    // of the text itself, the loop stops, since cutting there would leave nothing.
    while (text.size() > 60) {
        const QRegularExpressionMatch m = entryEnd.match(text);
        if (!m.hasMatch() || m.capturedEnd() >= text.size())
            break;
        text = text.mid(m.capturedEnd());
    }
    // A single entry that is still too long keeps its last 60 characters, the part with the number
    // and the date.
    return text.size() > 60 ? text.right(60) : text;
}

void appendFulfilmentNote(db::Recordset &source, db::Recordset &target, FulfilmentTarget kind)
{
    const int prefix = fulfilmentNotePrefix(kind);
    // A till receipt has no note text, so the source's annotation is left untouched.
    if (prefix == 0)
        return;
    // The number and date are read from the target, so its header must be filled first. Only the
    // field is set; storing the source is left to the caller.
    source[QStringLiteral("ANNOTAZ")].setValue(fulfilmentNoteText(
        optionalText(source, QStringLiteral("ANNOTAZ")), prefix, optionalText(target, QStringLiteral("NUMERO")),
        optionalText(target, QStringLiteral("DATA"))));
}
