/*
 * Fills the customer and supplier tables up to fixed numbers, then gives the parties open
 * instalments, documents and orders. Party data comes partly from the running index, by
 * remainders, and partly from a small number sequence; fiscal and VAT numbers are computed with
 * their check characters and tested before a party is stored. The second half reads the stored
 * parties back, because their CODICE drives which rows each one gets. Payment terms go in first,
 * as the parties refer to them by code. No transaction is opened here.
 */
#include "install/DemoParties.h"

#include "core/FiscalCodes.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QFile>
#include <QStringList>

namespace
{

// One line of the municipalities file. `cadastral` ends up in a person's fiscal code, `office` in
// a company's VAT number.
struct Municipality {
    QString name, province, postcode, cadastral;
    int office = 0;
};

// Skips the first line as a heading and drops lines with fewer than five columns, such as the
// blank one after a closing line break. Trimming also takes off a carriage return, which would
// otherwise stick to the last column.
QList<Municipality> readMunicipalities(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Cannot read ") + file);
    QList<Municipality> out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList c = lines[i].trimmed().split(u'\t');
        if (c.size() >= 5)
            out.append({c[0], c[1], c[2], c[3], c[4].toInt()});
    }
    // makeParty takes a remainder by the size of this list, so an empty one must stop here rather
    // than lead to a division by zero.
    if (out.isEmpty())
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("No municipalities in ") + file);
    return out;
}

// A small fixed sequence, so that every installation gets the same demo data.
struct Sequence {
    // Each draw moves this on, so adding or removing a call to next changes the values drawn after
    // it.
    quint32 state = 20260101;
    int next(int bound)
    {
        // Unsigned arithmetic wraps at 32 bits by design. The lowest 8 bits are dropped because in
        // such a generator they repeat after few steps. The result runs from 0 to bound - 1, and
        // `bound` must be above 0.
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % quint32(bound));
    }
};

bool isVowel(QChar c)
{
    return QStringLiteral("AEIOU").contains(c);
}

// Gives either the vowels or the consonants of a text, in their order and in capitals.
// Apostrophes, spaces and accented letters drop out: D'ANGELO gives DNGL as consonants and AEO as
// vowels.
QString lettersOf(const QString &text, bool vowels)
{
    QString out;
    for (QChar c : text.toUpper())
        if (c.isLetter() && c.unicode() < 128 && isVowel(c) == vowels)
            out += c;
    return out;
}

// Consonants come first, then vowels, then X as filler, cut to three: FONTANA gives FNT, and a
// surname of two letters still fills its three places.
QString surnamePart(const QString &surname)
{
    return (lettersOf(surname, false) + lettersOf(surname, true) + QStringLiteral("XXX")).left(3);
}

// From four consonants on, the second one is passed over: FRANCESCO has F, R, N, C, S, C and gives
// FNC. Shorter names follow the surname's rule, so ANNA gives NNA.
QString namePart(const QString &name)
{
    const QString consonants = lettersOf(name, false);
    if (consonants.size() >= 4)
        return QString(consonants[0]) + consonants[2] + consonants[3];
    return (consonants + lettersOf(name, true) + QStringLiteral("XXX")).left(3);
}

// Computes the sixteenth character of a fiscal code. It needs 15 characters, each a digit or a
// capital A to Z, since other characters would index outside the table.
QChar checkLetter(const QString &first15)
{
    // Indexed by 0 to 9 for digits and 10 to 35 for letters, so "0" and "A" both weigh 1.
    // Characters in the even places count their plain value instead, 0 for "A" and 25 for "Z".
    static const int odd[36] = {1,  0,  5, 7, 9,  13, 15, 17, 19, 21, 1,  0,  5,  7,  9,  13, 15, 17,
                                19, 21, 2, 4, 18, 20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = first15[i];
        const int index = c.isDigit() ? c.digitValue() : 10 + (c.unicode() - u'A');
        const int even = c.isDigit() ? c.digitValue() : c.unicode() - u'A';
        sum += (i % 2 == 0) ? odd[index] : even; // positions 1, 3, … are the odd ones
    }
    return QChar(u'A' + sum % 26);
}

// makeParty writes the lengths of this table and the following ones as plain numbers (24, 18, 4,
// 10, 6, 6 and 10), so a word added or removed here needs the matching number changed there.
const char *const companyWords[] = {"MECCANICA",      "EDILIZIA",    "FERRAMENTA",  "IMPIANTI",   "TESSITURA",
                                    "LEGNAMI",        "ALIMENTARI",  "ELETTRONICA", "PLASTICHE",  "VETRERIA",
                                    "CARPENTERIA",    "TORNERIA",    "COLORIFICIO", "OLEIFICIO",  "CASEIFICIO",
                                    "AUTORICAMBI",    "IDRAULICA",   "SERRAMENTI",  "TIPOGRAFIA", "MANGIMIFICIO",
                                    "CALZATURIFICIO", "MOBILIFICIO", "CERAMICHE",   "COMPONENTI"};
const char *const companyNames[] = {"ALPINA",     "DEL LAGO", "PADANA",     "TIRRENA",     "ADRIATICA", "VALVERDE",
                                    "SAN MARCO",  "DEL SOLE", "MONTEROSA",  "DELLA PIANA", "LEVANTE",   "PONENTE",
                                    "BORGONUOVO", "D'ANGELO", "DELL'ISOLA", "TRE PINI",    "CASTELLO",  "AURORA"};
const char *const legalForms[] = {"S.R.L.", "S.P.A.", "S.N.C.", "S.A.S."};
const char *const surnames[] = {"D'ANGELO",   "BERNARDI", "FONTANA", "GALLI",  "MARCHETTI",
                                "PELLEGRINI", "SALVI",    "TESTA",   "VITALI", "ZANETTI"};
const char *const maleNames[] = {"ALBERTO", "CARLO", "DAVIDE", "FRANCESCO", "LUIGI", "MARCO"};
const char *const femaleNames[] = {"ANNA", "CHIARA", "ELISA", "GIULIA", "LAURA", "SILVIA"};
const char *const streets[] = {"VIA ROMA",     "VIA GARIBALDI", "VIA MAZZINI", "CORSO ITALIA", "VIA DELL'INDUSTRIA",
                               "VIALE EUROPA", "VIA DEI MILLE", "VIA VERDI",   "VIA DANTE",    "VIA DEL LAVORO"};

// The table name is joined into the statement as it stands, so pass only names fixed in the code.
int countRows(db::Session &s, const QString &table)
{
    return s.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}).cells.value(0).toInt();
}

// The payment terms the demo parties use (only while the table is empty).
void seedPaymentTerms(db::Session &varie)
{
    if (countRows(varie, QStringLiteral("tbPagam")) > 0)
        return;
    // The values follow the column order of the insert below. The codes 1 to 5 must stay, because
    // seedDemoParties gives each party one of them as 1 + n % 5.
    const QList<QVariantList> terms = {{1, QStringLiteral("RIMESSA DIRETTA"), QStringLiteral("RD"), 1, 0, 0},
                                       {2, QStringLiteral("RI.BA. 30 GG D.F.F.M."), QStringLiteral("RB"), 1, 2.5, 1},
                                       {3, QStringLiteral("RI.BA. 30/60 GG D.F.F.M."), QStringLiteral("RB"), 2, 2.5, 1},
                                       {4, QStringLiteral("BONIFICO 60 GG D.F."), QStringLiteral("BB"), 1, 0, 2},
                                       {5, QStringLiteral("BONIFICO 30/60/90 GG D.F."), QStringLiteral("BB"), 3, 0, 2}};
    for (const QVariantList &t : terms)
        varie.execute(
            QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, SPESE, TP) VALUES (?, ?, "
                           "?, ?, ?, ?)"),
            t);
}

// A party before it is stored. For a person `vat` stays empty and is stored as null; for a company
// both numbers are the same.
struct Party {
    QString name, street, fiscalCode, vat;
    Municipality town;
    bool person = false;
};

// Builds one party from its index `number`, which starts at 0. Customers and suppliers use
// different offsets, so that equal indexes give them different towns, names and VAT numbers.
Party makeParty(Sequence &seq, const QList<Municipality> &towns, int number, bool customer)
{
    Party p;
    p.town = towns[(number * 7 + (customer ? 0 : 3)) % towns.size()];
    p.street = QString::fromLatin1(streets[seq.next(10)]) + u' ' + QString::number(1 + seq.next(180));
    // every seventh customer is a private person: fiscal code of the person, no VAT number
    p.person = customer && number % 7 == 3;
    // Indexes 3, 10, 17 and so on are persons, and even ones are women: number 10 takes surname 0
    // and female name 4.
    if (p.person) {
        const bool female = number % 2 == 0;
        const QString surname = QString::fromLatin1(surnames[number % 10]);
        const QString name = QString::fromLatin1(female ? femaleNames[number % 6] : maleNames[number % 6]);
        p.name = surname + u' ' + name;
        // Days stop at 28, so the date exists in whichever month is drawn.
        const QDate birth(1950 + seq.next(50), 1 + seq.next(12), 1 + seq.next(28));
        p.fiscalCode =
            demoFiscalCode(surname, name, birth, female ? QStringLiteral("F") : QStringLiteral("M"), p.town.cadastral);
    } else {
        // The word repeats after 24 numbers and the name after 18, so the pair repeats only after
        // 72, more than the 50 customers need.
        p.name = QString::fromLatin1(companyWords[(number + (customer ? 0 : 11)) % 24]) + u' ' +
                 QString::fromLatin1(companyNames[(number * 5 + (customer ? 0 : 7)) % 18]) + u' ' +
                 QString::fromLatin1(legalForms[number % 4]);
        // The highest customer index, 49, adds 49 × 7919 = 388031, which stays below the
        // suppliers' offset of 500000; the two ranges cannot meet, and the number keeps its seven
        // digits.
        p.vat = demoVatNumber(1000000 + number * 7919 + (customer ? 0 : 500000), p.town.office);
        p.fiscalCode = p.vat; // a company's fiscal code is its VAT number
    }
    // The checks answer -1 for a number they accept. A company passes empty text to CheckCF, which
    // must also answer -1, and is then judged by CheckPiva; a person is judged by CheckCF alone.
    if (CheckCF(p.person ? p.fiscalCode : QString()) != -1 || (!p.person && CheckPiva(p.vat) != -1))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Invalid demo fiscal number for ") + p.name);
    return p;
}

// The two-digit tail of the per-year table names: 2026 gives "26" and 2009 gives "09", where the
// zero must not be lost.
QString partyYearSuffix(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// The DATA columns filled below take this text, so 10 March 2026 is stored as "100326"; the due
// date is passed as a real date instead.
QString partyDateText(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyy"));
}

} // namespace

// Joins 3 letters of the surname, 3 of the name, 2 digits of the year, the month's letter, 2
// digits of the day and the cadastral code. The last must have four characters, since checkLetter
// reads exactly 15.
QString demoFiscalCode(const QString &surname, const QString &name, const QDate &birth, const QString &sex,
                       const QString &cadastral)
{
    static const QString months = QStringLiteral("ABCDEHLMPRST");
    // Women's days are raised by 40: a woman born on 5 March 1980 gets 80C45, a man 80C05.
    const int day = birth.day() + (sex == QLatin1String("F") ? 40 : 0);
    const QString first15 = surnamePart(surname) + namePart(name) +
                            QString::number(birth.year() % 100).rightJustified(2, u'0') + months[birth.month() - 1] +
                            QString::number(day).rightJustified(2, u'0') + cadastral.toUpper();
    return first15 + checkLetter(first15);
}

// Builds 11 digits: seven of the company, three of the office and a check digit. Company 12 at
// office 1 gives 0000012001, whose sum is 2 + 2 + 2 = 6, so the check digit is 4. A larger
// `companyNumber` loses its leading digits, and `office` must fit in three.
QString demoVatNumber(int companyNumber, int office)
{
    const QString ten = QString::number(companyNumber % 10000000).rightJustified(7, u'0') +
                        QString::number(office).rightJustified(3, u'0');
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = ten[i].digitValue();
        if (i % 2 == 0) {
            sum += d;
        } else {
            const int twice = d * 2;
            // A doubled digit above 9 counts as the sum of its two digits: 7 becomes 14 and counts
            // 5.
            sum += twice > 9 ? twice - 9 : twice;
        }
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return ten + QString::number((10 - sum % 10) % 10);
}

void seedDemoParties(const DemoPartySessions &s, const QString &municipalitiesFile, const QList<int> &years)
{
    constexpr int customers = 50;
    constexpr int suppliers = 20;
    const QList<Municipality> towns = readMunicipalities(municipalitiesFile);
    seedPaymentTerms(*s.varie);
    Sequence seq;
    // The last entry of the list counts, not the highest, so `years` should be in rising order.
    const int lastYear = years.isEmpty() ? QDate::currentDate().year() : years.last();

    // The columns, the marks and the value list of the insert must agree in number and order.
    const QString partyColumns = QStringLiteral(
        "NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PROVINTRA, NAZIONE, NAZIONE1, ISO, ESTERO, CEE, PART_IVA, "
        "COD_FISC, PRIVATO, CODICE_PAG, VALUTA, FIDO, TOTINSOL, NUMINSOL, CODICEPLUS, GESTPART, RITENUTA, VETTORE, "
        "RICARSCON, PREZZ_LIST");
    const QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");

    for (const bool customer : {true, false}) {
        const QString table = customer ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
        const int wanted = customer ? customers : suppliers;
        // Starts at the number of rows present: with 3 customers stored it adds those of index 3
        // to 49, and a full table adds nothing.
        for (int n = countRows(*s.clienti, table); n < wanted; ++n) {
            const Party p = makeParty(seq, towns, n, customer);
            const int term = 1 + n % 5;
            // credit lines in steps of 5 000; every fifth party has none
            const QVariant credit = n % 5 == 4 ? QVariant() : QVariant(double(5000 * (1 + seq.next(8))));
            // Customers 1, 7, 13 and so on. For these n % 3 is always 1, so each gets 700 in
            // TOTINSOL and 2 in NUMINSOL.
            const bool unpaid = customer && n % 6 == 1;
            const bool carrier = !customer && n % 6 == 2;
            const bool withholding = !customer && n % 9 == 5;
            // CODICEPLUS counts from 1, so the first customer is PC0001 and the first supplier
            // PF0001.
            s.clienti->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + partyColumns +
                                   QStringLiteral(") VALUES (") + marks + u')',
                               {p.name, p.street, p.town.postcode, p.town.name, p.town.province, p.town.province,
                                QStringLiteral("ITALIA"), QStringLiteral("ITALY"), QStringLiteral("IT"), 0, 0,
                                p.vat.isEmpty() ? QVariant() : QVariant(p.vat), p.fiscalCode, p.person ? 1 : 0, term,
                                QStringLiteral("EURO"), credit, unpaid ? 350.0 * (1 + n % 3) : 0.0,
                                unpaid ? 1 + n % 3 : 0,
                                QStringLiteral("P%1%2").arg(customer ? u'C' : u'F').arg(n + 1, 4, 10, QLatin1Char('0')),
                                customer ? 0 : 1, withholding ? 1 : 0, carrier ? 1 : 0,
                                // customers buy at the articles' first sale list (its price less its
                                // discounts), which prices goods and services alike; suppliers keep
                                // the master's defaults
                                customer ? 1 : 0, customer ? 1 : 0});
        }
    }

    // Open instalments, documents and movements, once (while the instalment tables are empty).
    if (countRows(*s.anni, QStringLiteral("tbSosp")) > 0)
        return;
    for (const bool customer : {true, false}) {
        const QString party = customer ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
        // Reads all parties in the table, including those stored before this run, as the inserts
        // above do not set CODICE themselves.
        const db::QueryResult parties = s.clienti->execute(
            QStringLiteral("SELECT CODICE, NOMINATIVO FROM ") + party + QStringLiteral(" ORDER BY CODICE"), {});
        const int columns = parties.columns.size();
        for (int r = 0; r < parties.rowCount; ++r) {
            const int code = parties.cells[r * columns].toInt();
            const QString name = parties.cells[r * columns + 1].toString();
            const int instalments = code % 4; // 0 to 3 open instalments
            for (int i = 0; i < instalments; ++i) {
                // The day runs from 1 to 27, so it is valid in each month.
                const QDate invoice(lastYear, 1 + (code + i * 3) % 12, 1 + (code * 3 + i) % 27);
                // Goes back to the first of the month, one month on and one day back. Code 5 has
                // an invoice of 16 June: 30 days later is 16 July, then 1 July, 1 August and 31
                // July.
                const QDate due = invoice.addDays(30 * (i + 1))
                                      .addDays(-invoice.addDays(30 * (i + 1)).day() + 1)
                                      .addMonths(1)
                                      .addDays(-1); // end of the month
                // For code 5 and the first instalment this is 250 × 12 + 0.5 × 2 = 3001.
                const double amount = 250.0 * (1 + (code * 7 + i) % 12) + 0.5 * (code % 3);
                // Meets codes 11, 22 and 33, whose first instalment is stored with negative
                // totals; 44 is a multiple of 4 and has no instalments.
                const bool creditNote = customer && code % 11 == 0 && i == 0;
                s.anni->execute(
                    QStringLiteral("INSERT INTO ") + (customer ? QStringLiteral("tbSosp") : QStringLiteral("tbSospA")) +
                        QStringLiteral(" (CNT, CODICE_CF, NOMIN_CF, NUMERO, NUMEROBIS, DATA, TIPO, DATA_SCAD, "
                                       "CONTROLLO, TOTXXX, NUMRATA, VALUTA, TOTVALUTA) VALUES (?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?, ?, ?)"),
                    {customer ? QString() : QStringLiteral("A"), code, name, 100 + code * 3 + i, QString(),
                     partyDateText(invoice), creditNote ? QStringLiteral("NC") : QStringLiteral("RB"), due, QString(),
                     creditNote ? -amount : amount, i + 1, QStringLiteral("EURO"), creditNote ? -amount : amount});
            }
            // The tables of each year listed must exist already, as their names are built from the
            // year.
            for (int year : years) {
                const QString yy = partyYearSuffix(year);
                // Code 3 gets number 3, dated 10 April, with a total of 120 × 4 = 480.
                if (code % 3 == 0)
                    s.bolle->execute(
                        QStringLiteral("INSERT INTO ") +
                            (customer ? QStringLiteral("tbMov") : QStringLiteral("tbMovCar")) + yy +
                            QStringLiteral(" (NUMERO, DATA, CODICE_CF, NOMIN_CF, TOTXXX, RUNDOC) VALUES (?, "
                                           "?, ?, ?, ?, ?)"),
                        {code, partyDateText(QDate(year, 1 + code % 12, 10)), code, name, 120.0 * (1 + code % 9),
                         code % 2});
                // Customers and suppliers share this table, so NUMERO 1 can occur once for each;
                // ClFr_Caus, C or F, tells them apart.
                if (code % 4 == 1)
                    s.moviment->execute(
                        QStringLiteral("INSERT INTO tbMov") + yy +
                            QStringLiteral(" (NUMERO, DATA, CNT, Tipo_Caus, ClFr_Caus, CODICE_CF, NOMIN_CF, "
                                           "TOTXXX, RUNDOC) VALUES (?, ?, 1, 'X', ?, ?, ?, ?, 0)"),
                        {code, partyDateText(QDate(year, 1 + code % 12, 12)),
                         customer ? QStringLiteral("C") : QStringLiteral("F"), code, name, 75.0 * (1 + code % 5)});
            }
            // Stands outside the loop over the years because the order tables have no year in
            // their name. Code 7 gets one order, of 900 + 45 × 7 = 1215, dated in the last year.
            if (code % 5 == 2)
                s.moviment->execute(
                    QStringLiteral("INSERT INTO ") +
                        (customer ? QStringLiteral("tbMovOC") : QStringLiteral("tbMovOF")) +
                        QStringLiteral(" (NUMERO, DATA, CODICE_CF, NOMIN_CF, TOTXXX, RUNDOC) VALUES (?, ?, ?, "
                                       "?, ?, 0)"),
                    {code, partyDateText(QDate(lastYear, 1 + code % 12, 5)), code, name, 900.0 + 45.0 * code});
        }
    }
}
