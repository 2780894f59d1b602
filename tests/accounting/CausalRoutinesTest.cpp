// The default causal of each document kind and the journal head filled from a causal.
#include "accounting/engine/ElabDatiCaus.h"
#include "accounting/engine/GestCausCont.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace
{

// Values are matched to columns by position, so both lists must have the same length and order.
// The cursor is put on the single row before returning, because the callers read and write fields
// of the current row straight away.
db::RecordsetPtr oneRow(const QStringList &columns, const QVariantList &values)
{
    QList<db::ColumnInfo> infos;
    for (const QString &c : columns)
        infos << db::ColumnInfo{c};
    const db::RecordsetPtr rs = db::Recordset::fromRows(infos, {values});
    rs->MoveFirst();
    return rs;
}

// The order is free here: the tests start every head field as Null and set or read fields by name,
// so a column can be added without touching the cases.
const QStringList headFields = {
    QStringLiteral("OPERATORE"),  QStringLiteral("VALUTA"),   QStringLiteral("CAMBIO"),     QStringLiteral("NUMDEC"),
    QStringLiteral("NUMCAUS"),    QStringLiteral("CAUSALE"),  QStringLiteral("NOTE"),       QStringLiteral("REGIVA"),
    QStringLiteral("REGIVACEE"),  QStringLiteral("IVASOSP"),  QStringLiteral("IVA74TER"),   QStringLiteral("CONTSEMPL"),
    QStringLiteral("SOGGETTO"),   QStringLiteral("NUMDOC"),   QStringLiteral("FATTFORN"),   QStringLiteral("DATAREG"),
    QStringLiteral("DATAREGCMP"), QStringLiteral("GESTPART"), QStringLiteral("NOAPRCHIUD"), QStringLiteral("GESTRIT"),
    QStringLiteral("NOPAGFATT"),  QStringLiteral("TIPOPAG0"), QStringLiteral("NUMDOC0"),    QStringLiteral("NUMPROT0"),
    QStringLiteral("AUTONUM"),    QStringLiteral("NOTACRED"), QStringLiteral("RETTIFICA"),  QStringLiteral("INSOLUTO"),
    QStringLiteral("CAUSANA"),    QStringLiteral("CAUSTES")};

// The order matters, because the tests fill a causal with a bare list of 19 values. The third
// lands in REGIVA, the ninth in GESTPART, the tenth in GESTRIT and the last two in CAUSANA and
// CAUSTES; a column inserted here needs a value at the same place in both lists below.
const QStringList causalFields = {
    QStringLiteral("CAUSALE"),  QStringLiteral("NOTE"),     QStringLiteral("REGIVA"),    QStringLiteral("REGIVACEE"),
    QStringLiteral("IVASOSP"),  QStringLiteral("IVA74TER"), QStringLiteral("CONTSEMPL"), QStringLiteral("SOGGETTO"),
    QStringLiteral("GESTPART"), QStringLiteral("GESTRIT"),  QStringLiteral("TIPOPAG"),   QStringLiteral("NUMDOC"),
    QStringLiteral("NUMPROT"),  QStringLiteral("AUTONUM"),  QStringLiteral("NOTACRED"),  QStringLiteral("RETTIFICA"),
    QStringLiteral("INSOLUTO"), QStringLiteral("CAUSANA"),  QStringLiteral("CAUSTES")};

} // namespace

// Runs 17 code and party pairs under three modes each, 51 lookups, all expecting the mode to make
// no difference. A result of 0 means the kind has no default causal.
TEST(GestCausCont, TheDefaultCausalOfEachDocumentKind)
{
    // Kind 38 has no fixed number: it returns this option, so 41 is chosen to differ from every
    // other expected causal.
    GOptions().AutoFattCod = 41;
    struct Case {
        const char *code, *party;
        double causal;
    };
    // Kind 36 depends on the party: C gives 1 as for kind 10, F gives 2 as for kind 11, and an
    // empty party gives 0. The code is compared as text, so "010" finds nothing although "10"
    // gives 1.
    const Case cases[] = {
        {"10", "", 1},  {"12", "", 1},  {"37", "", 1}, {"36", "C", 1}, {"11", "", 2},  {"8", "", 2},
        {"36", "F", 2}, {"14", "", 7},  {"13", "", 8}, {"33", "", 33}, {"16", "", 34}, {"60", "", 9},
        {"38", "", 41}, {"99", "C", 0}, {"36", "", 0}, {"", "", 0},    {"010", "", 0},
    };
    for (const Case &c : cases)
        for (const char *mode : {"", "+", "-"})
            EXPECT_EQ(GestCausCont(QString::fromLatin1(c.code), QString::fromLatin1(c.party), QString::fromLatin1(mode),
                                   nullptr),
                      c.causal)
                << c.code << " " << c.party << " " << mode;
    // With the option at 0, kind 38 has no causal either. This also leaves the shared options at 0
    // for whatever runs next in the process.
    GOptions().AutoFattCod = 0;
    EXPECT_EQ(GestCausCont(QStringLiteral("38"), QString(), QString(), nullptr), 0);
}

// The head takes the causal's registers, flags and links; the note comes from the causal
// only for causals above 9 other than 32, 33 and 34; the VAT register decides the
// competence date; mode 0 reads the open items and withholding from the causal, mode 1
// from the caller's flags.
TEST(ElabDatiCaus, TheJournalHeadFromACausal)
{
    // The trailing blanks are deliberate: OPERATORE is expected back as MARIO, trimmed.
    GSession().Utente = QStringLiteral("MARIO   ");
    GCurrency().ValutaDes = QStringLiteral("EURO");
    GCurrency().NumDec = 2;
    struct Case {
        short mode;
        short number;
        int vatRegister;
        QVariant openItems, withholding;
        short openItemsFlag;
        const char *note; // expected
        QVariant competence, headOpenItems, noAprChiud, headWithholding, noPagFatt;
    };
    // GESTPART and GESTRIT of the causal each feed two head fields. In mode 0 an open-items value
    // of 2 gives GESTPART 1, a plain yes, while NOAPRCHIUD keeps the 2; withholding 2 likewise
    // gives GESTRIT 1 and NOPAGFATT 2. In mode 1 the yes or no comes from the caller, yet
    // NOAPRCHIUD and NOPAGFATT still follow the causal.
    const Case cases[] = {
        {0, 12, 0, 2, QVariant(), 0, "NOTA DELLA CAUSALE", QVariant(), 1, 2, 0, 0},
        {0, 12, 3, 0, 1, 0, "NOTA DELLA CAUSALE", QStringLiteral("15032026"), 0, 0, 1, 1},
        {0, 32, 0, 1, 2, 0, "", QVariant(), 1, 1, 1, 2},
        {0, 32, 4, 1, 0, 0, "", QStringLiteral("15032026"), 1, 1, 0, 0},
        {1, 9, 0, 2, 1, -1, "", QVariant(), -1, 2, 0, 1},
        {1, 9, 5, 0, 0, 0, "", QStringLiteral("15032026"), 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " register " + std::to_string(c.vatRegister));
        QVariantList headValues;
        for (qsizetype i = 0; i < headFields.size(); ++i)
            headValues << QVariant();
        // The registration date is the only head field filled beforehand, since the competence
        // date is expected to be its copy when the VAT register is not 0.
        headValues[headFields.indexOf(QStringLiteral("DATAREG"))] = QStringLiteral("15032026");
        const db::RecordsetPtr head = oneRow(headFields, headValues);
        const db::RecordsetPtr causal =
            oneRow(causalFields,
                   {QStringLiteral("CAUSALE DI PROVA CON UNA DESCRIZIONE LUNGA"), QStringLiteral("NOTA DELLA CAUSALE"),
                    c.vatRegister, 0, -1, 0, 0, 1, c.openItems, c.withholding, -1, -1, 0, 0, 0, 0, 0, 4, 6});
        // Passed in empty and read back afterwards: the call fills it from the causal or leaves it
        // empty. It must be new for each case, as a note left from the previous one would be kept.
        QString note;
        ASSERT_EQ(ElabDatiCaus(c.mode, head, causal, c.number, QString(), note, c.openItemsFlag, -1), 0);
        const auto at = [&head](const char *field) { return head->value(QLatin1String(field)); };
        EXPECT_EQ(note, QString::fromUtf8(c.note));
        EXPECT_EQ(at("NOTE").toString(), QString::fromUtf8(c.note).left(30));
        EXPECT_EQ(at("OPERATORE").toString(), QStringLiteral("MARIO"));
        EXPECT_EQ(at("NUMCAUS").toInt(), c.number);
        // The causal's description is longer than the field, so the head keeps its first 30
        // characters.
        EXPECT_EQ(at("CAUSALE").toString(), QStringLiteral("CAUSALE DI PROVA CON UNA DESCR"));
        // Null is checked separately because a Null and an empty text both read as "" in the next
        // comparison.
        EXPECT_EQ(at("DATAREGCMP").isNull(), c.competence.isNull());
        EXPECT_EQ(at("DATAREGCMP").toString(), c.competence.toString());
        EXPECT_EQ(at("GESTPART").toInt(), c.headOpenItems.toInt());
        EXPECT_EQ(at("NOAPRCHIUD").toInt(), c.noAprChiud.toInt());
        // In mode 1 the expected value is the -1 passed as the last argument above, so the
        // headWithholding column of those cases is not used.
        EXPECT_EQ(at("GESTRIT").toInt(), c.mode == 1 ? -1 : c.headWithholding.toInt());
        EXPECT_EQ(at("NOPAGFATT").toInt(), c.noPagFatt.toInt());
        EXPECT_EQ(at("TIPOPAG0").toInt(), -1);
        // The causal's NUMDOC flag goes to NUMDOC0; the head's own NUMDOC, the document number,
        // must not pick up that -1.
        EXPECT_EQ(at("NUMDOC0").toInt(), -1);
        EXPECT_EQ(at("NUMDOC").toInt(), 0);
        EXPECT_EQ(at("CAUSANA").toInt(), 4);
        EXPECT_EQ(at("CAUSTES").toInt(), 6);
        EXPECT_EQ(at("IVASOSP").toInt(), -1);
    }
    // a given note and description stand
    QVariantList headValues;
    for (qsizetype i = 0; i < headFields.size(); ++i)
        headValues << QVariant();
    const db::RecordsetPtr head = oneRow(headFields, headValues);
    const db::RecordsetPtr causal = oneRow(causalFields, {QStringLiteral("VENDITE"), QStringLiteral("NOTA"), 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Causal 12 in mode 0 would otherwise supply its own note, NOTA, so the text that survives
    // shows that the caller's note wins.
    QString note = QStringLiteral("LA MIA NOTA");
    ASSERT_EQ(ElabDatiCaus(0, head, causal, 12, QStringLiteral("FATTURA"), note, 0, 0), 0);
    EXPECT_EQ(note, QStringLiteral("LA MIA NOTA"));
    EXPECT_EQ(head->value(QStringLiteral("CAUSALE")).toString(), QStringLiteral("FATTURA"));
}
