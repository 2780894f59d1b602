/*
 * Looks up the values a document print needs beyond its header, with the document's letter
 * deciding which lookups run. Each lookup opens its own read-only recordset on one of the
 * company's database files and copies what it finds into the result. The party table chosen from
 * the letter serves the party and the destination alike, and the suffix chosen with it names the
 * e-mail table. The destination step comes after the party step because it may clear or replace a
 * name set there.
 */
#include "printing/DocumentPrintData.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/NumberTexts.h"
#include "printing/engine/DocumentPrintFields.h"

#include <QDate>

namespace
{

bool printLetterIn(const QString &letter, const QString &letters)
{
    // The length test matters because contains() is true for an empty text and would also accept a
    // run such as "YE".
    return letter.size() == 1 && letters.contains(letter);
}

// Values go in as parameters; only table and column names picked in this file are joined into the
// SQL text.
db::RecordsetPtr printLookup(const QString &file, const QString &sql, const QVariantList &params = {})
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, connectionStringFor(file), db::adOpenStatic, db::adLockReadOnly, params);
    return rs;
}

QString companyFile(const char *catalogue)
{
    // The folder and the catalogue are joined without a separator, so `PathDitta` has to end with
    // one.
    return GCompanyFolder().PathDitta + QString::fromLatin1(catalogue) + QStringLiteral(".mdf");
}

// The four-digit year of a date text: ddmmyy (two-digit years from 2000) or ddmmyyyy.
int printYearOf(const QString &text)
{
    // "15032024" yields 2024 from its last four digits, and "150324" yields 2000 + 24 = 2024. A
    // text under six characters yields 0, so two missing dates count as the same year.
    const QString t = text.trimmed();
    if (t.size() >= 8)
        return t.mid(4, 4).toInt();
    if (t.size() >= 6)
        return 2000 + t.mid(4, 2).toInt();
    return 0;
}

} // namespace

QString printPartyTable(const QString &letter, const db::RecordsetPtr &header, QString &suffix)
{
    // "Y" and "E" settle the side by themselves. For "D" either of the two header fields reading
    // "F" makes the party a supplier; for other letters those fields are not looked at.
    const bool supplier = printLetterIn(letter, QStringLiteral("YE")) ||
                          (letter == QLatin1String("D") && (printText(header, QStringLiteral("CLFR_CAUS")) == "F" ||
                                                            printText(header, QStringLiteral("CF_CAUS")) == "F"));
    // Table and suffix come from the same flag, so they cannot name different sides.
    suffix = supplier ? QStringLiteral("F") : QStringLiteral("C");
    return supplier ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
}

DocumentPrintData gatherDocumentPrintData(const QString &letter, const db::RecordsetPtr &header, bool batch)
{
    Q_UNUSED(batch);
    DocumentPrintData d;
    // 1. due dates of invoices
    if (letter == QLatin1String("F") || letter == QLatin1String("A")) {
        const QString numberBis = printText(header, QStringLiteral("NUMEROBIS"));
        // `tbSosp` holds both kinds of invoice, told apart by CNT: "V" for letter "F", "A" for
        // letter "A".
        auto rs = printLookup(companyFile("ANNI"),
                              QStringLiteral("SELECT DATA, NUMEROBIS, DATA_SCAD, TOTVALUTA FROM tbSosp WHERE CNT = ? "
                                             "AND NUMERO = ? ORDER BY DATA_SCAD"),
                              {letter == QLatin1String("F") ? QStringLiteral("V") : QStringLiteral("A"),
                               printField(header, QStringLiteral("NUMERO"))});
        const int year = printYearOf(printText(header, QStringLiteral("DATA")));
        for (; !rs->Eof(); rs->MoveNext()) {
            // CNT and NUMERO can also match rows of another year or another NUMEROBIS, which are
            // passed over here. Comparing years through printYearOf lets "150324" and "15032024"
            // agree.
            if (printYearOf(printText(rs, QStringLiteral("DATA"))) != year ||
                printText(rs, QStringLiteral("NUMEROBIS")) != numberBis)
                continue;
            const QVariant due = printField(rs, QStringLiteral("DATA_SCAD"));
            const QVariant amount = printField(rs, QStringLiteral("TOTVALUTA"));
            // A row lacking its date or amount gives no line; `continue` still runs the loop's
            // MoveNext.
            if (due.isNull() || amount.isNull())
                continue;
            // the amount and the due date as prints show them: in the installation's separators and order
            const QString figure = shownNumberText(amount.toDouble(), QStringLiteral("#,###.#0")).trimmed();
            // Padding to 11 characters lines the amounts up on the right: a figure like 1.234,50
            // has 8 characters and gets 3 leading blanks. A longer figure is not cut, it only
            // pushes its date to the right.
            d.dueDates << figure.rightJustified(11) + QStringLiteral("   ") + shownDateText(due.toDate());
        }
    }
    // 2. the company
    if (letter == QLatin1String("S")) {
        // The query has no condition, and only the first row is used.
        auto rs = printLookup(companyFile("ANNI"), QStringLiteral("SELECT * FROM tbConf"));
        if (!rs->Eof()) {
            d.companyName = printText(rs, QStringLiteral("NOMINATIVO"));
            d.companyAddress = printText(rs, QStringLiteral("INDIRIZZO"));
            d.companyPostcode = printText(rs, QStringLiteral("CAP"));
            d.companyTown = printText(rs, QStringLiteral("LOCALITA"));
            d.companyProvince = printText(rs, QStringLiteral("PROVINCIA"));
            d.companyVat = printText(rs, QStringLiteral("PART_IVA"));
            d.companyPhone = printText(rs, QStringLiteral("TELEFONO2"));
        }
    }
    // For these letters the agent, party, e-mail, destination and bank steps are all skipped and
    // their values stay empty.
    if (!printLetterIn(letter, QStringLiteral("ÚRSTQUK"))) {
        // 5. agent
        const int agent = int(printNumber(header, QStringLiteral("CODICE_AG")));
        // Code 0 means no agent. "Y" and "E" skip the lookup, but a "D" from a supplier still
        // makes it.
        if (agent != 0 && !printLetterIn(letter, QStringLiteral("YE"))) {
            auto rs = printLookup(companyFile("CLIENTI"),
                                  QStringLiteral("SELECT NOMINATIVO FROM tbAgenti WHERE CODICE_AG = ?"), {agent});
            if (!rs->Eof())
                d.agent = printText(rs, QStringLiteral("NOMINATIVO"));
        }
        // 7. the party
        QString suffix;
        // This call also fills `suffix`, which the e-mail query further down depends on.
        const QString table = printPartyTable(letter, header, suffix);
        const QVariant party = printField(header, QStringLiteral("CODICE_CF"));
        auto rs = printLookup(companyFile("CLIENTI"),
                              QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"), {party});
        if (!rs->Eof()) {
            d.iso = printText(rs, QStringLiteral("ISO"));
            d.country = printText(rs, QStringLiteral("NAZIONE"));
            // The exemption text is taken only when the party's ALIQCOD equals the one on this
            // document, compared as numbers.
            if (printNumber(rs, QStringLiteral("ALIQCOD")) == printNumber(header, QStringLiteral("ALIQCOD")))
                d.exemption = printText(rs, QStringLiteral("DICHESEN"));
            d.vatNumber = printText(rs, QStringLiteral("PART_IVA"));
            d.fiscalCode = printText(rs, QStringLiteral("COD_FISC"));
            d.phone = printText(rs, QStringLiteral("TELEFONO"));
            d.fax = printText(rs, QStringLiteral("FAX"));
            // A zero leaves the text empty instead of printing a 0.
            if (printNumber(rs, QStringLiteral("OREMINFATT")) > 0)
                d.minimumHours = printText(rs, QStringLiteral("OREMINFATT"));
            d.iban = printText(rs, QStringLiteral("VAR4"));
            d.annotations = printText(rs, QStringLiteral("ANNOTAZ1"));
            d.secondName = printText(rs, QStringLiteral("NOMINATIVOO"));
            // Only a first value: the destination step below may clear it or put another name in
            // its place.
            d.destinationName = printText(rs, QStringLiteral("NOMINATIVO11"));
            d.invoicingOffice = printText(rs, QStringLiteral("UFFDESTFAT"));
        }
        // 8. e-mail addresses of the document's family
        const QString flag = printLetterIn(letter, QStringLiteral("DPXJYEICMO")) ? QStringLiteral("SENDFATMAILD")
                                                                                 : QStringLiteral("SENDFATMAIL");
        // The suffix turns the table into tbEmailC or tbEmailF, and the flag column keeps the
        // addresses marked for this group of letters. Sorting by EMAIL fixes which addresses come
        // first when there are more than five.
        auto mail =
            printLookup(companyFile("CLIENTI"),
                        QStringLiteral("SELECT EMAIL, REFERENTE, RIFDESSTD FROM tbEmail") + suffix +
                            QStringLiteral(" WHERE CODICE = ? AND ") + flag + QStringLiteral(" <> 0 ORDER BY EMAIL"),
                        {party});
        // The arrays have five places, so further rows are ignored and unused places keep their
        // empty defaults.
        for (std::size_t i = 0; i < 5 && !mail->Eof(); ++i, mail->MoveNext()) {
            d.mail.addresses[i] = printText(mail, QStringLiteral("EMAIL"));
            d.mail.contacts[i] = printText(mail, QStringLiteral("REFERENTE"));
            const int number = int(printNumber(mail, QStringLiteral("RIFDESSTD")));
            // A negative number is stored as 0, the value for no mail text.
            d.mail.templateNumbers[i] = number > 0 ? number : 0;
        }
        // 9. the destination's name and the collecting bank
        const QVariant destination = printField(header, QStringLiteral("CODICE_CF1"));
        const QString destinationText = printText(header, QStringLiteral("NOMIN_CF1"));
        // Stays null unless another row of the party table has to be read: by name when CODICE_CF1
        // is 0 and NOMIN_CF1 is filled and differs from NOMIN_CF, by code when CODICE_CF1 is not
        // 0. With code 0 and the same name in both fields nothing is looked up, and the name from
        // the party's own row stands.
        db::RecordsetPtr found;
        if (printFlag(header, QStringLiteral("SEDEALTRA")))
            // another branch of the party (tbSediC/tbSediF): the header holds its name, and a
            // branch has no second name line, so the party's own destination line is not its
            d.destinationName.clear();
        else if (printNumberOf(destination) == 0 && !destinationText.isEmpty() &&
                 destinationText != printText(header, QStringLiteral("NOMIN_CF")))
            found = printLookup(companyFile("CLIENTI"),
                                QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NOMINATIVO = ?"),
                                {destinationText});
        else if (printNumberOf(destination) != 0)
            found = printLookup(companyFile("CLIENTI"),
                                QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"),
                                {destination});
        // A destination row without a NOMINATIVOO does not overwrite the name already set.
        if (found && !found->Eof() && !printText(found, QStringLiteral("NOMINATIVOO")).isEmpty())
            d.destinationName = printText(found, QStringLiteral("NOMINATIVOO"));
        const int bank = int(printNumber(header, QStringLiteral("BANCAINC")));
        if (bank != 0) {
            // Banks are read from XIMPOSTAZ, not from the CLIENTI file used for the party.
            // BANCAINC 0 means no bank and skips the query.
            auto b = printLookup(companyFile("XIMPOSTAZ"), QStringLiteral("SELECT * FROM tbBanche WHERE RIFBANCA = ?"),
                                 {bank});
            if (!b->Eof()) {
                d.bankName = printText(b, QStringLiteral("NOMINATIVO"));
                d.bankCab = printText(b, QStringLiteral("CAB"));
                d.bankAbi = printText(b, QStringLiteral("ABI"));
                d.bankCin = printText(b, QStringLiteral("CIN"));
                d.bankAccount = printText(b, QStringLiteral("CC"));
                // The bank's IBAN is read from DESCCONTR, while the party's comes from VAR4.
                d.bankIban = printText(b, QStringLiteral("DESCCONTR"));
                d.bankBic = printText(b, QStringLiteral("BIC"));
            }
        }
    }
    // 10. the language of the article descriptions
    if (!printLetterIn(letter, QStringLiteral("STQÚK"))) {
        QString text = printText(header, QStringLiteral("LINGUART"));
        if (!text.isEmpty() && text != QLatin1String("0")) {
            QString key2;
            int key1 = 0;
            // LINGUART may hold a number or a text. "3" is passed on as key 3 with an empty text;
            // a word converts to 0 and is passed on as the text with key 0. Either way the code
            // comes back in `key2`, and it is used only if ElabLingArt returns something.
            const bool numeric = text.toInt() > 0;
            if (numeric)
                key1 = text.toInt();
            QString asText = numeric ? QString() : text;
            if (!ElabLingArt(91, asText, key2, key1).isEmpty())
                d.language = key2;
        }
    }
    return d;
}
