// The completion of an invoice's entry: VAT register rows by VAT code with discounts, stamp
// duty, expenses, takings and credit notes; the entry's rows by row mode with the default
// row and the rounding residue; the professional's withholding; the non-deductible and
// intra-EU VAT rows; the refusals that leave the entry as it was; the lock on the entry.
#include "accounting/frmCtFV.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

#include <QMap>

namespace
{

using Fields = QMap<QString, QVariant>;
using Table = QList<QVariantList>;

QString completionFile(const char *name)
{
    return QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + QLatin1String(name);
}

// A recordset of the given rows, every row with the fields of the first.
db::RecordsetPtr completionRecords(const QList<Fields> &records)
{
    QList<db::ColumnInfo> columns;
    QStringList names;
    for (const Fields &record : records)
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            if (!names.contains(it.key()))
                names << it.key();
    for (const QString &name : names)
        columns << db::ColumnInfo{name};
    QList<QVariantList> rows;
    for (const Fields &record : records) {
        QVariantList row;
        for (const QString &name : names)
            row << record.value(name);
        rows << row;
    }
    return db::Recordset::fromRows(columns, rows);
}

// A document row: amount, VAT code (= its percentage here), account, excluded.
Fields docRow(double amount, int code, const QString &account = QString(), Fields more = {})
{
    Fields row{{QStringLiteral("NUMERO_DOC"), 1},
               {QStringLiteral("PREZZ_VEND"), amount},
               {QStringLiteral("ALIQCOD"), code},
               {QStringLiteral("CODICE_IVA"), code == 15 ? 0 : code},
               {QStringLiteral("PERC_IND"), 0},
               {QStringLiteral("ESCL"), 0},
               {QStringLiteral("PCPART"), account.isEmpty() ? QVariant() : QVariant(account)},
               {QStringLiteral("PREZZ_CONAI"), QVariant()}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

class GestPNota1Test : public InstallationTest
{
protected:
    const QString yy = QStringLiteral("25");

    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        GLocale().StileDataSql = 3;
        GSession().AnnoTab = QStringLiteral("26");
        GSession().DataLavoro = QStringLiteral("150325");
        GCurrency().NumDec = 2;
        GCurrency().CodIvaDef = QStringLiteral("22");
        GSession().Utente = QStringLiteral("ADMIN");
        GCurrency().ValutaDes = QStringLiteral("EURO");
        ASSERT_EQ(DizionAC(1), 0);
        prompt = std::make_unique<ui::TestPrompt>();

        // the chart, the causals' lines and the posting settings these cases use
        const auto contab = session("CONTAB.mdf");
        const Table accounts = {{QStringLiteral("801001"), QStringLiteral("VENDITE MERCI")},
                                {QStringLiteral("801002"), QStringLiteral("PRESTAZIONI")},
                                {QStringLiteral("801003"), QStringLiteral("RIMBORSO SPESE")},
                                {QStringLiteral("951001"), QStringLiteral("ACQUISTI MERCI")},
                                {QStringLiteral("951003"), QStringLiteral("SPESE ACCESSORIE ACQUISTI")},
                                {QStringLiteral("341"), QStringLiteral("RITENUTE SUBITE")},
                                {QStringLiteral("251005"), QStringLiteral("IVA VENDITE UE")},
                                {QStringLiteral("153005"), QStringLiteral("IVA ACQUISTI UE")}};
        for (const QVariantList &a : accounts) {
            contab->execute(QStringLiteral("DELETE FROM tbPConti WHERE CODCONTO = ?"), {a[0]});
            contab->execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES (?, ?)"), a);
        }
        contab->execute(QStringLiteral("DELETE FROM tbCauss WHERE NUMERO IN (1, 2, 6, 9)"));
        const Table lines = {{1, QStringLiteral("300"), QStringLiteral("D"), 0},
                             {1, QStringLiteral("801001"), QStringLiteral("A"), 0},
                             {1, QStringLiteral("342"), QStringLiteral("A"), 0},
                             {1, QStringLiteral("300"), QStringLiteral("D"), 1},
                             {1, QStringLiteral("801002"), QStringLiteral("A"), 1},
                             {1, QStringLiteral("342"), QStringLiteral("A"), 1},
                             {1, QStringLiteral("341"), QStringLiteral("D"), 1},
                             {2, QStringLiteral("700"), QStringLiteral("A"), 0},
                             {2, QStringLiteral("951001"), QStringLiteral("D"), 0},
                             {2, QStringLiteral("762"), QStringLiteral("D"), 0},
                             {6, QStringLiteral("700"), QStringLiteral("D"), 0},
                             {6, QStringLiteral("951001"), QStringLiteral("A"), 0},
                             {6, QStringLiteral("762"), QStringLiteral("A"), 0},
                             {9, QStringLiteral("420001"), QStringLiteral("D"), 0},
                             {9, QStringLiteral("801001"), QStringLiteral("A"), 0},
                             {9, QStringLiteral("342"), QStringLiteral("A"), 0}};
        for (const QVariantList &l : lines)
            contab->execute(
                QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO, DAREAVERE, PROFESS) VALUES (?, ?, ?, ?)"), l);
        // purchases and supplier credit notes also on the EU register
        contab->execute(QStringLiteral("UPDATE tbCaus SET REGIVACEE = 5 WHERE NUMERO IN (2, 6)"));
        contab->execute(QStringLiteral("DELETE FROM tbVincoli"));
        contab->execute(QStringLiteral(
            "INSERT INTO tbVincoli (PVALQB, PAALQB, PVALPB, PAALPB, PVALQI, PAALQI, PVALPI, PAALPI, PVBOLL, PABOLL, "
            "PVINCA, PAINCA, PVVAR, PAVAR, PVSPED, PASPED, PVIMB, PAIMB, GENIVAV, GENIVAA, GENIVAVCEE, GENIVAACEE, "
            "GENCLI, GENCLIE, GENFOR, GENFORE, GENCAS, GENVEN, GENACQ, GENCONAI, FORZCONTRVINC) VALUES (15, 15, 0, 0, "
            "22, 22, 22, 22, '801003', '951003', '801003', '951003', '801003', '951003', '801003', '951003', '801003', "
            "'951003', '342', '762', '251005', '153005', '300', '301', '700', '701', '410001', '801001', '951001', "
            "NULL, 0)"));
    }
    void TearDown() override
    {
        prompt.reset();
        InstallationTest::TearDown();
    }

    std::shared_ptr<db::Session> session(const char *file)
    {
        return db::pooledSession(connectionStringFor(completionFile(file)));
    }
    Table rows(const char *file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = session(file)->execute(sql, params);
        Table out;
        const int n = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * n, n);
        return out;
    }

    // A sale document (customer, unload) with the given header fields.
    static Fields sale(Fields more = {})
    {
        Fields f{{QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI COSTRUZIONI")},
                 {QStringLiteral("NOMINATIVO"), QStringLiteral("ROSSI COSTRUZIONI SRL")},
                 {QStringLiteral("ESTERO"), 0},
                 {QStringLiteral("GESTPART"), -1},
                 {QStringLiteral("NUMEROBIS"), QString()},
                 {QStringLiteral("FATTFORN"), QVariant()},
                 {QStringLiteral("TIPODOC"), QString()},
                 {QStringLiteral("NUMEROPROT"), 0},
                 {QStringLiteral("DATAREG"), QStringLiteral("15032025")},
                 {QStringLiteral("TIPO_CAUS"), QStringLiteral("S")},
                 {QStringLiteral("CLFR_CAUS"), QStringLiteral("C")},
                 {QStringLiteral("CAMBIO"), 1},
                 {QStringLiteral("VALUTA"), QStringLiteral("EURO")},
                 {QStringLiteral("ALIQCOD"), 22},
                 {QStringLiteral("PERC_IVA"), 22},
                 {QStringLiteral("RITENUTA"), 0},
                 {QStringLiteral("CEE"), 0},
                 {QStringLiteral("TOTXXX"), 0},
                 {QStringLiteral("TOTXXX1"), 0},
                 {QStringLiteral("TOTIND"), 0},
                 {QStringLiteral("PCPART"), QVariant()},
                 {QStringLiteral("INTEGRAT"), QVariant()},
                 {QStringLiteral("RITACC"), QVariant()},
                 {QStringLiteral("RITIMP"), QVariant()},
                 {QStringLiteral("ENASARCO"), QVariant()},
                 {QStringLiteral("TIPOCAUSRIT"), QVariant()}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f[it.key()] = it.value();
        return f;
    }
    static Fields purchase(Fields more = {})
    {
        Fields f = sale({{QStringLiteral("TIPO_CAUS"), QStringLiteral("C")},
                         {QStringLiteral("CLFR_CAUS"), QStringLiteral("F")},
                         {QStringLiteral("FATTFORN"), QStringLiteral("#")}});
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f[it.key()] = it.value();
        return f;
    }

    // Posts the document's entry at zero, then completes it; the result of the completion.
    // The header with the supplier's invoice number ("#") made the document number.
    Fields numbered(Fields header) const
    {
        if (header.value(QStringLiteral("FATTFORN")).toString() == QLatin1String("#"))
            header[QStringLiteral("FATTFORN")] = QString::number(number);
        return header;
    }

    int postAndComplete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0,
                        double totiva = 0, const GestPNota1Options &options = {})
    {
        ++number;
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        frmCtFV host;
        short c = causal;
        double zero = 0;
        GestPNotaOptions posting;
        posting.journal = options.journal;
        if (host.GestPNota(0, number, QStringLiteral("15032025"), QStringLiteral("15032025"), c, 1, 0, zero, 0,
                           QString(), QString(), false, doc, yy, posting) != 0)
            return -2;
        return complete(causal, header, docRows, totxxx, totiva, options);
    }
    int complete(short causal, const Fields &header, const QList<Fields> &docRows, double totxxx = 0, double totiva = 0,
                 const GestPNota1Options &options = {})
    {
        const db::RecordsetPtr doc = completionRecords({numbered(header)});
        const db::RecordsetPtr lines = docRows.isEmpty() ? db::Recordset::fromRows({{QStringLiteral("PREZZ_VEND")}}, {})
                                                         : completionRecords(docRows);
        frmCtFV host;
        short c = causal;
        return host.GestPNota1(number, QStringLiteral("15032025"), c, 1, QStringLiteral("ROSSI COSTRUZIONI SRL"), 0,
                               totxxx, totiva, doc, lines, 0, yy, options);
    }

    int lastEntry()
    {
        return rows("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).value(0).value(0).toInt();
    }
    // VAT register rows: code, taxable, VAT, NOVIS, register.
    Table vatRows(int numReg)
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT CODICE_IVA, IMPONIBILE, IVA, NOVIS, REGIVA FROM tbRegIva25 WHERE NUMREG = ? "
                                   "ORDER BY SQZ"),
                    {numReg});
    }
    // Entry rows: account, side, amount of its side, GENERATA.
    Table entryRows(int numReg)
    {
        return rows("CONTABPN.mdf",
                    QStringLiteral("SELECT NUMCONTO, DAREAVERE, CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                   "END, GENERATA FROM tbPNotaa25 WHERE NUMREG = ? ORDER BY SQZ"),
                    {numReg});
    }
    // Σ debit = Σ credit = DARE = AVERE.
    void expectBalanced(int numReg)
    {
        const Table r = rows(
            "CONTABPN.mdf",
            QStringLiteral("SELECT DARE, AVERE, (SELECT SUM(IMPORTO) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'D'), (SELECT SUM(IMPORTO1) FROM tbPNotaa25 a WHERE a.NUMREG = p.NUMREG AND "
                           "DAREAVERE = 'A') FROM tbPNota25 p WHERE NUMREG = ?"),
            {numReg});
        ASSERT_EQ(r.size(), 1);
        const double dare = r[0][0].toDouble();
        EXPECT_NEAR(r[0][1].toDouble(), dare, 1e-9);
        EXPECT_NEAR(r[0][2].toDouble(), dare, 1e-9);
        EXPECT_NEAR(r[0][3].toDouble(), dare, 1e-9);
    }
    static void expectRows(const Table &actual, const Table &expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            for (int j = 0; j < expected[i].size(); ++j) {
                if (expected[i][j].typeId() == QMetaType::Double)
                    EXPECT_NEAR(actual[i][j].toDouble(), expected[i][j].toDouble(), 1e-9);
                else
                    EXPECT_EQ(actual[i][j].toString().trimmed(), expected[i][j].toString());
            }
        }
    }

    std::unique_ptr<ui::TestPrompt> prompt;
    qint32 number = 100; // the document number of the latest posting
};

// Expected rows are written with doubles for amounts and texts or integers for the rest.
QVariantList vat(int code, double taxable, double amount, int novis = 0, const char *reg = "1")
{
    return {code, taxable, amount, novis, QString::fromLatin1(reg)};
}
QVariantList row(const char *account, const char *side, double amount, int generated = 0)
{
    return {QString::fromLatin1(account), QString::fromLatin1(side), amount, generated};
}

TEST_F(GestPNota1Test, DocumentsBecomeVatRegisterRowsAndBalancedEntries)
{
    struct Case {
        const char *name;
        short causal;
        double totxxx, totiva; // the caller's totals (used by documents without rows)
        Fields header;
        QList<Fields> lines;
        Table vatRegister;
        Table entry;
    };
    const QString s1 = QStringLiteral("SCONTO1");
    const Case cases[] = {
        {"two codes in the order they first appear",
         1,
         0,
         0,
         sale(),
         {docRow(100, 22), docRow(50, 10), docRow(200, 22)},
         {vat(22, 300, 66), vat(10, 50, 5)},
         {row("3000000001", "D", 421), row("801001", "A", 350), row("342", "A", 71)}},
        {"document discount",
         1,
         0,
         0,
         sale({{s1, 10}}),
         {docRow(1000, 22)},
         {vat(22, 900, 198)},
         {row("3000000001", "D", 1098), row("801001", "A", 900), row("342", "A", 198)}},
        {"takings register: the amounts include the VAT",
         9,
         0,
         0,
         sale(),
         {docRow(122, 22)},
         {vat(22, 100, 22, 0, "3")},
         {row("420001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"supplier credit note on the EU register too",
         6,
         0,
         0,
         purchase({{QStringLiteral("CEE"), -1}}),
         {docRow(100, 22)},
         {vat(22, -100, -22, 0, "2"), vat(22, -100, -22, 1, "5")},
         {row("7000000001", "D", 100), row("951001", "A", 100), row("251005", "A", 22, 1204),
          row("153005", "D", 22, 1204)}},
        {"no rows: the caller's totals",
         1,
         100,
         22,
         sale(),
         {},
         {},
         {row("3000000001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"an excluded row counts nowhere",
         1,
         0,
         0,
         sale(),
         {docRow(100, 22), docRow(50, 10, QStringLiteral("801002"), {{QStringLiteral("ESCL"), -1}})},
         {vat(22, 100, 22)},
         {row("3000000001", "D", 122), row("801001", "A", 100), row("342", "A", 22)}},
        {"professional's invoice with withholding",
         1,
         0,
         0,
         sale({{QStringLiteral("RITENUTA"), -1},
               {QStringLiteral("TOTXXX"), 1000},
               {QStringLiteral("RITIMP"), 100},
               {QStringLiteral("RITACC"), 20}}),
         {docRow(1000, 22)},
         {vat(22, 1000, 220)},
         {row("3000000001", "D", 1020), row("801002", "A", 1000), row("342", "A", 220), row("341", "D", 200)}},
        {"rows by account and the default row",
         1,
         0,
         0,
         sale(),
         {docRow(100, 22, QStringLiteral("801001")), docRow(50, 22, QStringLiteral("801002")), docRow(30, 22)},
         {vat(22, 180, 39.6)},
         {row("3000000001", "D", 219.6), row("801001", "A", 30), row("342", "A", 39.6), row("801001", "A", 100),
          row("801002", "A", 50)}},
        {"a rounding residue of 0.01 goes to the first row",
         1,
         0,
         0,
         sale(),
         {docRow(75.005, 22, QStringLiteral("801002")), docRow(74.995, 10, QStringLiteral("801002"))},
         {vat(22, 75.01, 16.5), vat(10, 75, 7.5)},
         {row("3000000001", "D", 174.01), row("342", "A", 24), row("801002", "A", 150.01)}},
        {"intra-EU purchase",
         2,
         0,
         0,
         purchase({{QStringLiteral("CEE"), -1}}),
         {docRow(1000, 22)},
         {vat(22, 1000, 220, 0, "2"), vat(22, 1000, 220, 1, "5")},
         {row("7000000001", "A", 1000), row("951001", "D", 1000), row("251005", "A", 220, 1204),
          row("153005", "D", 220, 1204)}},
        {"stamp duty in a group of its own",
         1,
         0,
         0,
         sale({{QStringLiteral("BOLLI"), 2}}),
         {docRow(100, 22)},
         {vat(22, 100, 22), vat(15, 2, 0)},
         {row("3000000001", "D", 124), row("801001", "A", 100), row("342", "A", 22), row("801003", "A", 2)}},
        {"expenses join the document's code once",
         1,
         0,
         0,
         sale({{QStringLiteral("SPEDIZ"), 10}, {QStringLiteral("INCASSO"), 5}}),
         {docRow(100, 22), docRow(20, 10)},
         {vat(22, 115, 25.3), vat(10, 20, 2)},
         {row("3000000001", "D", 162.3), row("801001", "A", 120), row("342", "A", 27.3), row("801003", "A", 15)}},
        {"foreign currency",
         1,
         0,
         0,
         sale({{QStringLiteral("CAMBIO"), 2}, {QStringLiteral("VALUTA"), QStringLiteral("USD")}}),
         {docRow(100, 22)},
         {vat(22, 200, 44)},
         {row("3000000001", "D", 244), row("801001", "A", 200), row("342", "A", 44)}},
        {"60 % of the VAT not deductible",
         2,
         0,
         0,
         purchase(),
         {docRow(1000, 22, QString(), {{QStringLiteral("PERC_IND"), 60}})},
         {vat(22, 1000, 220, 0, "2")},
         {row("7000000001", "A", 1220), row("951001", "D", 1132), row("762", "D", 220), row("762", "A", 132, 1202)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(postAndComplete(c.causal, c.header, c.lines, c.totxxx, c.totiva), 0);
        const int numReg = lastEntry();
        expectRows(vatRows(numReg), c.vatRegister);
        expectRows(entryRows(numReg), c.entry);
        expectBalanced(numReg);

        // completing again rebuilds the same rows
        const Table before = entryRows(numReg);
        ASSERT_EQ(complete(c.causal, c.header, c.lines, c.totxxx, c.totiva), 0);
        expectRows(vatRows(numReg), c.vatRegister);
        EXPECT_EQ(entryRows(numReg), before);
        expectBalanced(numReg);
    }
}

TEST_F(GestPNota1Test, AnEnglishUserRepeatsAnItalianUsersCompletion)
{
    const Fields header = purchase({{QStringLiteral("CEE"), 0}});
    const QList<Fields> lines = {docRow(1000, 22, QString(), {{QStringLiteral("PERC_IND"), 60}})};
    ASSERT_EQ(postAndComplete(2, header, lines), 0);
    const int numReg = lastEntry();
    const Table italian = entryRows(numReg);
    GLocale().LinguaCol = QStringLiteral("2");
    ASSERT_EQ(complete(2, header, lines), 0);
    EXPECT_EQ(entryRows(numReg), italian);
    // the note is the one of the last user's language
    EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT NOTE FROM tbPNotaa25 WHERE GENERATA = 1202 AND NUMREG = ?"),
                   {numReg}),
              (Table{{DizionMsg(1202)}}));
    expectBalanced(numReg);
}

TEST_F(GestPNota1Test, RefusalsLeaveTheEntryAsItWas)
{
    QList<Fields> tenCodes;
    for (int code = 1; code <= 10; ++code)
        tenCodes << docRow(10, code);
    QList<Fields> accounts;
    for (int i = 1; i <= 21; ++i)
        accounts << docRow(10, 22, QStringLiteral("8010%1").arg(i, 2, 10, QLatin1Char('0')));
    struct Case {
        const char *name;
        Fields header;
        QList<Fields> lines;
        QString told;
    };
    const Case cases[] = {
        {"a tenth VAT code", sale(), tenCodes, DizionMsg(10140)},
        {"a twenty-first account", sale(), accounts, DizionMsg(10141)},
        {"a residue of 0.06",
         sale(),
         {docRow(100, 22, QStringLiteral("801001"), {{QStringLiteral("PREZZ_CONAI"), 0.06}})},
         DizionMsg(10142) + QStringLiteral(" (100.06 / 100.00)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // a first, sound completion; the refused one must leave it untouched
        ASSERT_EQ(postAndComplete(1, c.header, {docRow(100, 22)}), 0);
        const int numReg = lastEntry();
        const Table entryBefore = entryRows(numReg);
        const Table vatBefore = vatRows(numReg);
        const Table headBefore = rows(
            "CONTABPN.mdf", QStringLiteral("SELECT DARE, AVERE, TOTIVA FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        prompt->clear();
        prompt->answer(ui::vbOK);
        EXPECT_EQ(complete(1, c.header, c.lines), -1);
        ASSERT_FALSE(prompt->texts().isEmpty());
        EXPECT_EQ(prompt->texts().last(), c.told);
        EXPECT_EQ(entryRows(numReg), entryBefore);
        EXPECT_EQ(vatRows(numReg), vatBefore);
        EXPECT_EQ(rows("CONTABPN.mdf", QStringLiteral("SELECT DARE, AVERE, TOTIVA FROM tbPNota25 WHERE NUMREG = ?"),
                       {numReg}),
                  headBefore);
    }

    // no entry for the document
    prompt->clear();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(complete(8, sale(), {docRow(100, 22)}), -1);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(105));
}

TEST_F(GestPNota1Test, ASecondWorkstationIsRefusedNamingTheHolder)
{
    ASSERT_EQ(postAndComplete(1, sale(), {docRow(100, 22)}), 0);
    const int numReg = lastEntry();
    const Table before = entryRows(numReg);

    const QString file = completionFile("CONTABPN.mdf");
    auto first = std::make_shared<db::Connection>();
    first->Open(connectionStringFor(file));
    first->BeginTrans();
    GestPNota1Options held;
    held.journal = first;
    ASSERT_EQ(complete(1, sale(), {docRow(300, 22)}, 0, 0, held), 0);

    auto second = std::make_shared<db::Connection>();
    second->Open(connectionStringFor(file));
    GestPNota1Options other;
    other.journal = second;
    prompt->clear();
    prompt->answer(ui::vbOK);
    EXPECT_EQ(complete(1, sale(), {docRow(500, 22)}, 0, 0, other), -1);
    ASSERT_FALSE(prompt->texts().isEmpty());
    const QString told = prompt->texts().last();
    EXPECT_TRUE(told.startsWith(DizionMsg(87))) << told.toStdString();
    if (onPostgres()) {
        EXPECT_TRUE(told.contains(QStringLiteral("LoginName: "))) << told.toStdString();
    }
    first->CommitTrans();

    // the first workstation's completion stands
    EXPECT_EQ(vatRows(numReg), (Table{vat(22, 300, 66)}));
    EXPECT_NE(entryRows(numReg), before);
    expectBalanced(numReg);
    first->Close();
    second->Close();
}

} // namespace
