// The party data fillers: which fields each caller code receives, the entry-head copy, the
// clearing of a party, the short party statement; and the demonstration company's parties.
#include "lookup/PartyData.h"
#include "LookupFixture.h"
#include "core/FiscalCodes.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"

#include <QMap>

namespace
{

using PartyDataTest = LookupTest;

// Column order of the one source row. The row is built by walking this same list, so a name added
// here gets its value without any other edit.
const QStringList sourceColumns = {"CODICE",     "NOMINATIVO", "ESTERO",    "GESTPART",   "RITENUTA",   "BANCAINC",
                                   "CODCAUSRIT", "FATMLT",     "RICARSCON", "CODICE_MRC", "GRUPPO_MRC", "PREZZ_LIST",
                                   "FAX",        "PERS_RIF",   "LINGUART",  "FORZALIQ",   "SCONTO1"};
// Fields a caller's record can receive in these tests. The comparison helper looks through this
// list alone, so a filler's new target field has to be added here before a test can notice it.
const QStringList destinationColumns = {
    "CODICE_CF",  "NOMINATIVO", "NOMIN_CF",    "CODICE_CFRF1", "NOMIN_CFRF1", "CODICE_CFRF2", "NOMIN_CFRF2",
    "CODICE_CFF", "NOMIN_CFF",  "IGCODICE_CF", "IGNOMIN_CF",   "CODICE_CFF1", "CODICE_CFF2",  "ESTERO",
    "GESTPART",   "RITENUTA",   "BANCAINC",    "TIPO_CF",      "CODCAUSRIT",  "FATMLT1",      "DATA1",
    "RICARSCON",  "CODICE_MRC", "GRUPPO_MRC",  "PREZZ_LIST",   "CLIFOR",      "FAX",          "PERS_RIF",
    "LINGUART",   "FORZALIQ",   "FATMLT",      "SCONTOVAL",    "NUMTESS"};

// A party whose every column holds a value that names it.
db::RecordsetPtr sourceParty(const QVariant &discount = 7.5)
{
    QVariantList row;
    // Text columns hold their own name plus "!", so FATMLT carries "FATMLT!" and a value copied
    // from the wrong column shows up in the result. The code is the number 42 and the discount
    // comes from the caller. The branches are wrapped in QVariant because a conditional expression
    // needs one common type.
    for (const QString &c : sourceColumns)
        row << (c == QLatin1String("CODICE")    ? QVariant(42)
                : c == QLatin1String("SCONTO1") ? discount
                                                : QVariant(c + "!"));
    return listOf(sourceColumns, {row});
}

// A caller's record: every field "-" so that what was written shows.
db::RecordsetPtr callerRecord()
{
    QVariantList row;
    for (int i = 0; i < destinationColumns.size(); ++i)
        row << QStringLiteral("-");
    return listOf(destinationColumns, {row});
}

// The fields of the record that no longer hold "-", with their values.
QMap<QString, QString> written(const db::RecordsetPtr &record)
{
    // Values are compared as text, so the number 42 and the string "42" count as equal. A field
    // set to Null or to an empty string still appears here, with an empty value, because it no
    // longer reads "-".
    QMap<QString, QString> out;
    for (const QString &c : destinationColumns)
        if (record->value(c).toString() != QLatin1String("-"))
            out.insert(c, record->value(c).toString());
    return out;
}

TEST_F(PartyDataTest, ElabDatiAnagrWritesTheFieldsOfEachCallerCode)
{
    // The working date has to be set before the fillers run: caller code 211 is expected to put it
    // in DATA1 as "150626".
    GSession().DataLavoro = QStringLiteral("150626");
    struct Case {
        const char *code, *kind;
        QMap<QString, QString> expected;
    };
    // The expected fields depend on the caller code and sometimes on the kind too. Code 24 adds
    // CLIFOR "1" for "F" but not for "C", while 603 fills the CFRF1 pair for "C" and the CFRF2
    // pair for "F". One source column may also land under different names: FATMLT goes to FATMLT1
    // for 211, but to FATMLT for 15 and 3000.
    const QList<Case> cases = {
        {"10",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMINATIVO", "NOMINATIVO!"},
          {"PREZZ_LIST", "PREZZ_LIST!"},
          {"RICARSCON", "RICARSCON!"}}},
        {"15",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMIN_CF", "NOMINATIVO!"},
          {"PREZZ_LIST", "PREZZ_LIST!"},
          {"RICARSCON", "RICARSCON!"},
          {"FAX", "FAX!"},
          {"PERS_RIF", "PERS_RIF!"},
          {"LINGUART", "LINGUART!"},
          {"FORZALIQ", "FORZALIQ!"},
          {"FATMLT", "FATMLT!"}}},
        {"21", "C", {{"CODICE_CF", "42"}, {"NOMINATIVO", "NOMINATIVO!"}}},
        {"24", "C", {{"CODICE_CF", "42"}, {"NOMINATIVO", "NOMINATIVO!"}}},
        {"24", "F", {{"CODICE_CF", "42"}, {"NOMINATIVO", "NOMINATIVO!"}, {"CLIFOR", "1"}}},
        {"30",
         "F",
         {{"CODICE_CF", "42"},
          {"NOMINATIVO", "NOMINATIVO!"},
          {"ESTERO", "ESTERO!"},
          {"GESTPART", "GESTPART!"},
          {"RITENUTA", "RITENUTA!"},
          {"TIPO_CF", "F"}}},
        {"41",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMIN_CF", "NOMINATIVO!"},
          {"ESTERO", "ESTERO!"},
          {"GESTPART", "GESTPART!"},
          {"RITENUTA", "RITENUTA!"},
          {"BANCAINC", "BANCAINC!"}}},
        {"64", "F", {{"CODICE_CF", "42"}, {"NOMINATIVO", "NOMINATIVO!"}, {"CODCAUSRIT", "CODCAUSRIT!"}}},
        {"211",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMINATIVO", "NOMINATIVO!"},
          {"FATMLT1", "FATMLT!"},
          {"DATA1", "150626"},
          {"RICARSCON", "RICARSCON!"}}},
        {"600",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMIN_CF", "NOMINATIVO!"},
          {"PREZZ_LIST", "PREZZ_LIST!"},
          {"RICARSCON", "RICARSCON!"},
          {"SCONTOVAL", "7.5"},
          {"NUMTESS", "T-9"}}},
        {"603", "C", {{"CODICE_CFRF1", "42"}, {"NOMIN_CFRF1", "NOMINATIVO!"}}},
        {"603", "F", {{"CODICE_CFRF2", "42"}, {"NOMIN_CFRF2", "NOMINATIVO!"}}},
        {"6035", "C", {{"CODICE_CF", "42"}, {"NOMINATIVO", "NOMINATIVO!"}}},
        {"801", "C", {{"CODICE_CF", "42"}, {"NOMIN_CF", "NOMINATIVO!"}}},
        {"3000",
         "C",
         {{"CODICE_CF", "42"},
          {"NOMIN_CF", "NOMINATIVO!"},
          {"ESTERO", "ESTERO!"},
          {"GESTPART", "GESTPART!"},
          {"RITENUTA", "RITENUTA!"},
          {"BANCAINC", "BANCAINC!"},
          {"CODICE_MRC", "CODICE_MRC!"},
          {"GRUPPO_MRC", "GRUPPO_MRC!"},
          {"PREZZ_LIST", "PREZZ_LIST!"},
          {"RICARSCON", "RICARSCON!"},
          {"FAX", "FAX!"},
          {"PERS_RIF", "PERS_RIF!"},
          {"LINGUART", "LINGUART!"},
          {"FORZALIQ", "FORZALIQ!"},
          {"FATMLT", "FATMLT!"}}},
        {"6003", "C", {{"IGCODICE_CF", "42"}, {"IGNOMIN_CF", "NOMINATIVO!"}}},
        {"6021", "F", {{"CODICE_CFF", "42"}, {"NOMIN_CFF", "NOMINATIVO!"}}},
        {"6031", "C", {{"CODICE_CFF1", "42"}, {"CODICE_MRC", "CODICE_MRC!"}, {"GRUPPO_MRC", "GRUPPO_MRC!"}}},
        {"6032", "C", {{"CODICE_CFF2", "42"}, {"CODICE_MRC", "CODICE_MRC!"}, {"GRUPPO_MRC", "GRUPPO_MRC!"}}},
    };
    for (const Case &c : cases) {
        // A fresh record per case, since fields left by an earlier caller code would otherwise be
        // reported as written by this one.
        const db::RecordsetPtr record = callerRecord();
        // The card number "T-9" is passed in all the cases, although 600 alone expects it in
        // NUMTESS; for the other codes its appearance would be a failure.
        ElabDatiAnagr(QString::fromLatin1(c.code), QString::fromLatin1(c.kind), 1, record, sourceParty(),
                      QString::fromLatin1(QByteArrayLiteral("T-9")));
        // Whole maps are compared, so a field written in excess fails just as a missing one does.
        EXPECT_EQ(written(record), c.expected) << c.code << " " << c.kind;
    }
    // a Null discount leaves the card's discount alone, and the card number is written even empty
    const db::RecordsetPtr card = callerRecord();
    // An explicit QVariant() replaces the default discount of 7.5 with Null, and QString() stands
    // for no card number.
    ElabDatiAnagr(QStringLiteral("600"), QStringLiteral("C"), 1, card, sourceParty(QVariant()), QString());
    EXPECT_EQ(card->value(QStringLiteral("SCONTOVAL")).toString(), QStringLiteral("-"));
    // An empty text differs from the initial "-", which proves that the field was written and not
    // skipped.
    EXPECT_EQ(card->value(QStringLiteral("NUMTESS")).toString(), QString());
}

TEST_F(PartyDataTest, CancDatiCFAndCFApreMin)
{
    // The field names end in "1", the suffix handed to CancDatiCF below. The name is message 974
    // itself, the one text the clearing is expected to spare.
    const db::RecordsetPtr record =
        listOf({"CODICE_CF1", "NOMIN_CF1", "INDIRIZ_CF1", "LOCALIT_CF1", "PROVINC_CF1", "CAP_CF1", "PARTIVA_CF1"},
               {QVariantList{7, DizionMsg(974), "VIA X", "MILANO", "MI", "20121", "01234567897"}});
    CancDatiCF(record, QStringLiteral("1"), true, false);
    // The code goes from 7 to 0, although the name beside it is kept.
    EXPECT_EQ(record->value(QStringLiteral("CODICE_CF1")).toInt(), 0);
    EXPECT_EQ(record->value(QStringLiteral("NOMIN_CF1")).toString(), DizionMsg(974)); // the occasional customer stays
    EXPECT_EQ(record->value(QStringLiteral("PARTIVA_CF1")).toString(), QString());

    struct Case {
        const char *extra, *flags, *table, *expected;
    };
    // With no extra fields and no flags, customers end with RICARSCON, while agents use CODICE_AG
    // as key and stop at CODICEPLUS. In the supplier case the extra EMAIL comes after the fixed
    // columns and before the block that starts at CODICE_PAG.
    for (const Case &c :
         {Case{"", "", "tbClienti",
               "SELECT CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS, FIDO, PRIVATO, PART_IVA, "
               "COD_FISC, ESTERO, SOSP_CF, GESTPART, RITENUTA, RICARSCON FROM tbClienti"},
          Case{"", "", "tbAgenti",
               "SELECT CODICE_AG, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS FROM tbAgenti"},
          Case{
              "EMAIL", "11", "tbFornitori",
              "SELECT CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, CODICEPLUS, FIDO, PRIVATO, PART_IVA, "
              "COD_FISC, ESTERO, SOSP_CF, GESTPART, RITENUTA, EMAIL, CODICE_PAG, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, "
              "FORZALIQ, VALUTA, PREZZ_LIST, SCONTO, SCONTO1, FATTMAGG, FATMLT FROM tbFornitori"}}) {
        // A named variable is needed because CFApreMin changes this argument: it enters as the
        // extra field list, such as "EMAIL", and leaves holding the complete statement, the same
        // text that is returned.
        QString extra = QString::fromLatin1(c.extra);
        EXPECT_EQ(CFApreMin(extra, QString::fromLatin1(c.flags), QString::fromLatin1(c.table)),
                  QString::fromLatin1(c.expected));
        EXPECT_EQ(extra, QString::fromLatin1(c.expected));
    }
}

// The demonstration company: fifty customers and twenty suppliers on real municipalities,
// every VAT number and fiscal code valid by the system's own checks.
TEST_F(PartyDataTest, DemoPartiesCarryValidFiscalNumbers)
{
    auto clienti = session(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"));
    for (const auto &[table, least] : {std::pair{"tbClienti", 50}, std::pair{"tbFornitori", 20}}) {
        // Rows without a fiscal code are left out of the number checks below; the minimum count is
        // taken separately over the whole table.
        const db::QueryResult r =
            clienti->execute(QStringLiteral("SELECT PART_IVA, COD_FISC, LOCALITA, CODICE_PAG, FIDO FROM ") +
                                 QString::fromLatin1(table) + QStringLiteral(" WHERE COD_FISC IS NOT NULL"),
                             {});
        EXPECT_GE(clienti->execute(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table), {})
                      .cells.value(0)
                      .toInt(),
                  least)
            << table;
        // Cells lie in one flat list, row after row, so column k of row i is at i * n + k. With
        // the five columns selected here, LOCALITA of row 2 is cell 12. Reordering the SELECT
        // means changing the offsets below.
        const int n = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i) {
            QString vat = r.cells[i * n].toString();
            const QString fiscal = r.cells[i * n + 1].toString();
            EXPECT_EQ(CheckPiva(vat), -1) << vat.toStdString();
            // CheckPiva gets its own copy, so the original text remains for the length test and
            // the failure message.
            QString fiscalAsVat = fiscal;
            // A fiscal code of 16 characters is checked as a personal code; one of another length
            // is checked as a VAT number, the form companies use. Both checks answer -1 for a
            // valid number.
            EXPECT_EQ(fiscal.size() == 16 ? CheckCF(fiscal) : CheckPiva(fiscalAsVat), -1) << fiscal.toStdString();
            EXPECT_FALSE(r.cells[i * n + 2].toString().isEmpty());
            EXPECT_GT(r.cells[i * n + 3].toInt(), 0);
        }
    }
    // The comparison is strict, so at least 21 rows must be present in tbSosp.
    EXPECT_GT(session(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf"))
                  ->execute(QStringLiteral("SELECT COUNT(*) FROM tbSosp"), {})
                  .cells.value(0)
                  .toInt(),
              20);
}

} // namespace
