// The Intrastat rows of a posted document: one row per nomenclature code with the amounts and
// the mass of its rows summed, the period of the registration date, the document kind of the
// accounting causal, the party's country data and the Intrastat causal's codes; the question
// before rows are replaced, the removal, and the rows written inside the posting's
// transaction. Documents are stored among the year's sale invoices of FATTURE, as the
// fulfilment hands them over; the party is the demonstration company's customer in Germany.
#include "accounting/engine/GestIntra.h"
#include "JournalFixture.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

namespace
{

struct IntraDocumentRow {
    int numero;
    QVariant nomencl;
    double price;
    QVariant mass;
};

// A document as the posting hands it over.
struct IntraDocument {
    int numero = 41;
    QString suffix{};
    int numCaus = 1;
    QVariant causInt = 1;
    int foreign = -1;
    int eu = -1;
    QVariant party{}; // the customer in Germany when null
    QString dataReg = QStringLiteral("20102025");
    double cambio = 1;
    QList<IntraDocumentRow> rows{{1, QStringLiteral("84713000"), 100, 2.5},
                                 {2, QStringLiteral("85171300"), 30, 1},
                                 {3, QStringLiteral("84713000"), 50, 4},
                                 {0, QStringLiteral("84713000"), 999, 99}, // a row without number
                                 {4, QVariant(), 70, 1},                   // no nomenclature code
                                 {5, QStringLiteral("99999999"), 80, 1}};  // a code not in the list
};

class GestIntraTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        germanCustomer = scalar("CLIENTI.mdf", QStringLiteral("SELECT CODICE FROM tbClienti WHERE ISO = 'DE'")).toInt();
        ASSERT_GT(germanCustomer, 0);
    }

    // Stores the document among the year's sale invoices (tbMovFV25 and its rows), in place
    // of an earlier one of the same number; its NUMERO_DOC.
    QVariant store(const IntraDocument &d)
    {
        auto s = session("FATTURE.mdf");
        s->execute(QStringLiteral("DELETE FROM tbMovvFV25 WHERE NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovFV25 WHERE "
                                  "NUMERO = ?)"),
                   {d.numero});
        s->execute(QStringLiteral("DELETE FROM tbMovFV25 WHERE NUMERO = ?"), {d.numero});
        s->execute(QStringLiteral("INSERT INTO tbMovFV25 (NUMERO, NUMEROBIS, NUMCAUS, CODCAUSINT, ESTERO, CEE, "
                                  "CODICE_CF, NOMIN_CF, DATA, DATAREG, CAMBIO) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                  "'WERKZEUGBAU MULLER', '18102025', ?, ?)"),
                   {d.numero, d.suffix.isEmpty() ? QStringLiteral("") : d.suffix, d.numCaus, d.causInt, d.foreign, d.eu,
                    d.party.isNull() ? QVariant(germanCustomer) : d.party, d.dataReg, d.cambio});
        const QVariant key =
            s->execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMovFV25 WHERE NUMERO = ?"), {d.numero})
                .cells.value(0);
        for (const IntraDocumentRow &r : d.rows)
            s->execute(QStringLiteral("INSERT INTO tbMovvFV25 (NUMERO_DOC, NUMERO, NOMENCL, PREZZ_VEND, COLLPES) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {key, r.numero, r.nomencl, r.price, r.mass});
        return key;
    }
    // Posts the document (causal: the posting's causal number) on a CONTABPN connection of
    // its own, or inside `journal`'s transaction with `notices`.
    int post(short mode, const IntraDocument &d, short causal = 1, db::Connection *journal = nullptr,
             PostingNotices *notices = nullptr, const QString &year = QStringLiteral("25"))
    {
        const QVariant key = store(d);
        db::Connection documents;
        documents.Open(connectionStringFor(journalCompanyFile("FATTURE.mdf")));
        // the header as the fulfilment hands it over: every column of the schema's table
        const db::RecordsetPtr header =
            documents.OpenRecordset(QStringLiteral("SELECT TOP(1) * FROM tbMovFV25 WHERE NUMERO_DOC = ?"), {key});
        const db::RecordsetPtr lines = documents.OpenRecordset(
            QStringLiteral("SELECT * FROM tbMovvFV25 WHERE NUMERO_DOC = ? ORDER BY NUMERO"), {key});
        if (!lines->Eof())
            lines->MoveLast();
        db::Connection own;
        if (!journal) {
            own.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
            journal = &own;
        }
        const int result = GestIntra(mode, causal, *journal, header, lines, year, {notices, std::nullopt, nullptr});
        if (!lines->Eof()) {
            EXPECT_EQ(lines->AbsolutePosition(), 1) << "the rows are left on their first row";
        }
        return result;
    }
    // The Intrastat rows: CODNOMEN, TOTEURO, TOTVALUTA, TOTSTAT, MASSA, TIPODOC, NUMDOC,
    // NUMEROBIS, RETTIFICA, in the order written.
    QList<QVariantList> intraRows()
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT CODNOMEN, TOTEURO, TOTVALUTA, TOTSTAT, MASSA, TIPODOC, NUMDOC, NUMEROBIS, "
                                   "RETTIFICA FROM tbIntra25 ORDER BY CODICE"));
    }
    int intraCount() { return scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbIntra25")).toInt(); }

    int germanCustomer = 0;
};

TEST_F(GestIntraTest, OneRowPerNomenclatureCodeWithSummedAmountsAndMass)
{
    ASSERT_EQ(post(0, {}), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
    const QList<QVariantList> r = intraRows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("84713000"));
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r[0][4].toDouble(), 6.5);
    EXPECT_EQ(r[1][0].toString(), QStringLiteral("85171300"));
    EXPECT_DOUBLE_EQ(r[1][1].toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(r[1][4].toDouble(), 1.0);
    EXPECT_EQ(r[0][5].toString(), QStringLiteral("F.V."));
    EXPECT_EQ(r[0][6].toInt(), 41);
    EXPECT_EQ(r[0][8].toInt(), 0);

    // the period of a ddmmyyyy registration date, the party and the Intrastat causal
    const QList<QVariantList> detail = rows(
        "CONTABPN.mdf",
        QStringLiteral("SELECT ANNO, TRIMESTRE, MESE, DATA, CODICE_CF, NOMINATIVO, TIPO_CF, ISO, PART_IVA, PROVDEST, "
                       "ORIG, PROVOD, CODNAT, CODCOND, CODMOD, NOMEN FROM tbIntra25 ORDER BY CODICE"));
    const QVariantList expected{2025,
                                4,
                                10,
                                QStringLiteral("181025"), // in the six digits the Intrastat rows keep
                                germanCustomer,
                                QStringLiteral("WERKZEUGBAU MULLER"),
                                QStringLiteral("C"),
                                QStringLiteral("DE"),
                                QStringLiteral("DE811234567"),
                                QStringLiteral("DE"),
                                QStringLiteral("DE"),
                                QStringLiteral("MI"),
                                QStringLiteral("11"),
                                QStringLiteral("EXW"),
                                QStringLiteral("3")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(detail[0][i].toString(), expected[i].toString()) << i;
    EXPECT_EQ(detail[0][15].toString(),
              scalar("ANNI.mdf", QStringLiteral("SELECT XXX FROM tbItNomencl WHERE CODICE = '84713000'")).toString());
}

TEST_F(GestIntraTest, KindPeriodAndAmountsFollowTheCausalAndTheDocument)
{
    // causal 33 as a sale causal with a VAT register, so that its own kind applies
    session("CONTAB.mdf")->execute(QStringLiteral("UPDATE tbCaus SET TIPO = 'V', REGIVA = 1 WHERE NUMERO = 33"));
    struct Case {
        const char *name;
        IntraDocument document;
        QString kind;
        int rettifica;
        int quarter, month;
        double euro, currency, statistical; // of the first code
    };
    const QList<IntraDocumentRow> one{{1, QStringLiteral("84713000"), 100, 2}, {2, QStringLiteral("84713000"), 50, 1}};
    const Case cases[] = {
        {"credit note to a customer", {.numCaus = 7, .rows = one}, "N.C.", 1, 4, 10, 150, 150, 0},
        {"accompanying invoice", {.numCaus = 8, .rows = one}, "F.AC.", 0, 4, 10, 150, 150, 0},
        {"receipt", {.numCaus = 33, .rows = one}, "R.F.", 0, 4, 10, 150, 150, 0},
        {"two-digit year, March", {.dataReg = QStringLiteral("310325"), .rows = one}, "F.V.", 0, 1, 3, 150, 150, 0},
        {"foreign currency", {.cambio = 0.5, .rows = one}, "F.V.", 0, 4, 10, 75, 150, 0},
        // the processing causal: the statistical amount sums every row of the code
        {"processing", {.causInt = 16, .cambio = 2, .rows = one}, "F.V.", 0, 4, 10, 0, 0, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session("CONTABPN.mdf")->execute(QStringLiteral("DELETE FROM tbIntra25"));
        ASSERT_EQ(post(0, c.document, c.document.numCaus), 0);
        const QList<QVariantList> r =
            rows("CONTABPN.mdf", QStringLiteral("SELECT TIPODOC, RETTIFICA, TRIMESTRE, MESE, TOTEURO, TOTVALUTA, "
                                                "TOTSTAT, MASSA FROM tbIntra25"));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), c.kind);
        EXPECT_EQ(r[0][1].toInt(), c.rettifica);
        EXPECT_EQ(r[0][2].toInt(), c.quarter);
        EXPECT_EQ(r[0][3].toInt(), c.month);
        EXPECT_DOUBLE_EQ(r[0][4].toDouble(), c.euro);
        EXPECT_DOUBLE_EQ(r[0][5].toDouble(), c.currency);
        EXPECT_DOUBLE_EQ(r[0][6].toDouble(), c.statistical);
        EXPECT_DOUBLE_EQ(r[0][7].toDouble(), 3.0);
    }
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_F(GestIntraTest, DocumentsOutsideIntrastatWriteNothingAndAskNothing)
{
    session("CONTAB.mdf")
        ->execute(QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, REGIVA, TIPO, SOGGETTO) VALUES (90, 'VENDITA "
                                 "DA FORNITORE', 1, 'V', 1)"));
    struct Case {
        const char *name;
        IntraDocument document;
        short causal;
        QStringList boxes;
    };
    const Case cases[] = {
        {"domestic", {.foreign = 0}, 1, {}},
        {"outside the EU", {.eu = 0}, 1, {}},
        {"no Intrastat causal", {.causInt = QVariant()}, 1, {}},
        {"Intrastat causal 0", {.causInt = QStringLiteral("0")}, 1, {}},
        {"no rows", {.rows = {}}, 1, {}},
        {"posting causal 0", {.numCaus = 0}, 0, {}},
        {"takings causal", {.numCaus = 9}, 9, {}},
        {"general entry causal without VAT register", {.numCaus = 5}, 1, {}},
        {"party not found", {.party = 999999}, 1, {}},
        {"Intrastat causal not found", {.causInt = 999}, 1, {DizionMsg(111)}},
        {"causal without a document kind", {.numCaus = 90}, 1, {DizionMsg(10160)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        for (int i = 0; i < c.boxes.size(); ++i)
            prompt->answer(ui::vbOK);
        EXPECT_EQ(post(0, c.document, c.causal), 0);
        EXPECT_EQ(intraCount(), 0);
        EXPECT_EQ(prompt->texts(), c.boxes);
    }
}

TEST_F(GestIntraTest, RepostingAsksBeforeReplacingAndRemovalKeepsOtherSuffixes)
{
    ASSERT_EQ(post(0, {}), 0);
    ASSERT_EQ(post(0, {.suffix = QStringLiteral("A")}), 0);
    ASSERT_EQ(intraCount(), 4);

    // No keeps the rows as they were
    IntraDocument changed{.rows = {{1, QStringLiteral("84713000"), 10, 1}}};
    prompt->answer(ui::vbNo);
    ASSERT_EQ(post(0, changed), 0);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(112)});
    EXPECT_EQ(prompt->log().last().icon, ui::vbQuestion);
    EXPECT_EQ(intraCount(), 4);

    // Yes replaces the document's rows, not those of the same number with a suffix
    prompt->answer(ui::vbYes);
    ASSERT_EQ(post(0, changed), 0);
    EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT TOTEURO FROM tbIntra25 WHERE NUMEROBIS = '' OR NUMEROBIS "
                                                  "IS NULL")),
              (QList<QVariantList>{{10.0}}));
    EXPECT_EQ(intraCount(), 3);

    // an Intrastat causal that does not exist keeps the document's rows
    prompt->answer(ui::vbOK);
    ASSERT_EQ(post(0, {.causInt = 999}), 0);
    EXPECT_EQ(intraCount(), 3);

    // removal asks nothing and takes only the document with the suffix
    ASSERT_EQ(post(1, {.suffix = QStringLiteral("A")}), 0);
    EXPECT_EQ(intraCount(), 1);
    EXPECT_EQ(prompt->texts().size(), 3);
}

TEST_F(GestIntraTest, PurchaseReadsTheSupplier)
{
    session("CLIENTI.mdf")
        ->execute(QStringLiteral("INSERT INTO tbFornitori (NOMINATIVO, ISO, PART_IVA, ISO1, PROVINTRA, ESTERO, CEE) "
                                 "VALUES ('FOURNISSEUR SA', 'FR', 'FR12345678901234567', 'CN', 'TO', -1, -1)"));
    const int supplier =
        scalar("CLIENTI.mdf", QStringLiteral("SELECT CODICE FROM tbFornitori WHERE ISO = 'FR'")).toInt();
    ASSERT_EQ(post(0, {.numCaus = 2, .party = supplier}, 2), 0);
    const QList<QVariantList> r =
        rows("CONTABPN.mdf", QStringLiteral("SELECT TIPODOC, TIPO_CF, ISO, PART_IVA, ORIG, PROVOD FROM tbIntra25"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], (QVariantList{QStringLiteral("F.A."), QStringLiteral("F"), QStringLiteral("FR"),
                                  QStringLiteral("FR12345678901234"), QStringLiteral("CN"), QStringLiteral("TO")}));
}

TEST_F(GestIntraTest, JournalEntryGivesOneRowAndTheClosingBox)
{
    auto s = session("CONTABPN.mdf");
    s->execute(QStringLiteral("INSERT INTO tbPNota25 (DATAREG, NUMCAUS, DARE, TOTIVA, CODICE_CF, NOMINATIVO, NUMDOC, "
                              "CAMBIO, ESTERO, CEE, CODCAUSINT, CNTRLFATT) VALUES ('05052025', 1, 1220, 220, ?, "
                              "'WERKZEUGBAU', '77', 1, -1, -1, '5', ?)"),
               {germanCustomer, 0});
    const int numReg = s->execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).cells[0].toInt();
    s->execute(QStringLiteral("INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, '301', 'D', "
                              "1220)"),
               {numReg});
    auto postEntry = [&] {
        db::Connection journal;
        journal.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
        const db::RecordsetPtr header =
            journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        const db::RecordsetPtr entryRows =
            journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNotaa25 WHERE NUMREG = ?"), {numReg});
        return GestIntra(0, 5, journal, header, entryRows, QStringLiteral("25"));
    };
    prompt->answer(ui::vbOK);
    ASSERT_EQ(postEntry(), 0);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(113)});
    const QList<QVariantList> r =
        rows("CONTABPN.mdf",
             QStringLiteral(
                 "SELECT TIPODOC, NUMDOC, TOTEURO, TOTVALUTA, MASSA, CODNOMEN, DATA, CODCOND, MESE FROM tbIntra25"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("F.V."));
    EXPECT_EQ(r[0][1].toInt(), 77);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(r[0][4].toDouble(), 1.0);
    EXPECT_TRUE(r[0][5].isNull());
    EXPECT_EQ(r[0][6].toString(), QStringLiteral("050525"));
    EXPECT_EQ(r[0][7].toString(), QStringLiteral("DAP"));
    EXPECT_EQ(r[0][8].toInt(), 5);

    // an entry whose invoice is checked (CNTRLFATT) writes nothing, yet closes with the box
    s->execute(QStringLiteral("DELETE FROM tbIntra25"));
    s->execute(QStringLiteral("UPDATE tbPNota25 SET CNTRLFATT = -1 WHERE NUMREG = ?"), {numReg});
    prompt->answer(ui::vbOK);
    ASSERT_EQ(postEntry(), 0);
    EXPECT_EQ(intraCount(), 0);
    EXPECT_EQ(prompt->texts().size(), 2);
}

TEST_F(GestIntraTest, RowsAreWrittenInsideThePostingsTransaction)
{
    // the caller's rollback takes the rows and the box with it
    {
        db::Connection journal;
        journal.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
        journal.BeginTrans();
        PostingNotices notices;
        ASSERT_EQ(post(0, {.causInt = 999}, 1, &journal, &notices), 0);
        ASSERT_EQ(post(0, {.numero = 42}, 1, &journal, &notices), 0);
        EXPECT_TRUE(prompt->texts().isEmpty()) << "the box waits for the commit";
        journal.RollbackTrans();
        notices.discardKept();
        EXPECT_EQ(intraCount(), 0);
    }
    // kept: the rows stay and the box follows the commit
    {
        db::Connection journal;
        journal.Open(connectionStringFor(journalCompanyFile("CONTABPN.mdf")));
        journal.BeginTrans();
        PostingNotices notices;
        ASSERT_EQ(post(0, {.causInt = 999}, 1, &journal, &notices), 0);
        ASSERT_EQ(post(0, {.numero = 42}, 1, &journal, &notices), 0);
        journal.CommitTrans();
        prompt->answer(ui::vbOK);
        notices.showKept();
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(111)});
        EXPECT_EQ(intraCount(), 2);
    }
    // a failure (no table for the year) ends in the error box of the routine
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(0, {.numero = 43}, 1, nullptr, nullptr, QStringLiteral("99")), -1);
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_TRUE(prompt->texts().last().contains(QStringLiteral("Sect. GestIntra()")))
        << prompt->texts().last().toStdString();
    EXPECT_EQ(intraCount(), 2);
}

} // namespace
