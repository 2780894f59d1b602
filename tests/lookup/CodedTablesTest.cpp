// The coded tables of a fresh installation: every list the coded-table lookup opens reads
// on its table, and the delivered rows that the program relies on (provinces, countries with
// their EU flag, VAT codes, currencies, the built-in causals and classifications) are there
// with their numbers.

#include "core/DataAccess.h"
#include "platform/db/Session.h"
#include "support/InstallationFixture.h"

#include <QVariantList>

namespace
{

class CodedTablesTest : public InstallationTest
{
protected:
    // The rows of a statement on a catalogue file of the installation ("ALTRO\VARIE.mdf",
    // "DITTE\DITTA001\CONTAB.mdf").
    db::QueryResult query(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        return db::pooledSession(connectionStringFor(stored(file)))->execute(sql, params);
    }

    // The single value of a statement that returns one row and one column.
    QVariant value(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = query(file, sql, params);
        EXPECT_EQ(r.rowCount, 1) << sql.toStdString();
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }

    // One row as trimmed texts, looked up by a condition.
    QStringList row(const QString &file, const QString &sql, const QVariantList &params)
    {
        const db::QueryResult r = query(file, sql, params);
        if (r.rowCount != 1)
            return {QStringLiteral("<%1 rows>").arg(r.rowCount)};
        QStringList texts;
        for (int c = 0; c < r.columns.size(); ++c)
            texts << r.cells.value(c).toString().trimmed();
        return texts;
    }

    const QString varie = QStringLiteral("ALTRO\\VARIE.mdf");
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
};

// Each list of the lookup catalogue opens with its own statement on a fresh installation and
// shows the delivered rows; the lists of company documents open empty.
TEST_F(CodedTablesTest, EveryLookupStatementReadsItsTable)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    struct Case {
        QString file;
        const char *sql;
        int minimumRows;
    };
    const QList<Case> cases = {
        {varie, "SELECT * FROM tbProvincie ORDER BY XXX", 100},
        {varie, "SELECT CODICE, ISO, CEE, NAZIONE, NAZIONE1 FROM tbNazioni ORDER BY NAZIONE", 200},
        {varie, "SELECT * FROM tbSettori ORDER BY XXX", 5},
        {varie, "SELECT * FROM tbAuto", 3},
        {varie, "SELECT * FROM tbReparti", 3},
        {varie, "SELECT * FROM tbVarianti ORDER BY ORD, XXX", 3},
        {varie, "SELECT * FROM tbVarianti1 ORDER BY ORD, XXX", 3},
        {varie, "SELECT * FROM tbGrpMrc ORDER BY TIPO", 3},
        {varie, "SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva ORDER BY CODICE_IVA", 16},
        {varie, "SELECT * FROM tbColori WHERE DISATT = 0 ORDER BY XXX", 3},
        {varie, "SELECT * FROM tbValute ORDER BY XXX", 100},
        {varie, "SELECT * FROM tbZone ORDER BY XXX", 3},
        {varie, "SELECT * FROM tbMarche ORDER BY MARCA", 3},
        {varie, "SELECT * FROM tbTipologie ORDER BY TIPANA", 3},
        {company + "CONTRATTI.mdf", "SELECT NUMERO_DOC, RIFCONTR, DATA, NOMIN_CF FROM tbContratti ORDER BY NUMERO_DOC",
         0},
        {company + "CONTRATTI.mdf", "SELECT * FROM tbCategoria ORDER BY TIPO", 3},
        {company + "CONTRATTI.mdf", "SELECT NUMERO, COGNOME, NOME FROM tbAgPers ORDER BY COGNOME, NOME", 3},
        {company + "ANNI.mdf", "SELECT * FROM tbItNomencl WHERE CODICE LIKE '8471%'", 1},
        {company + "ANNI.mdf", "SELECT CODMAT, MATERIALE, DESCRIZION FROM tbCnMateriali", 6},
        {company + "CLIENTI.mdf", "SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY NOMINATIVO", 1},
        {company + "CLIENTI.mdf", "SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY NOMINATIVO", 1},
        {company + "CLIENTI.mdf", "SELECT CODICE, NOMINATIVO FROM tbFornitori ORDER BY NOMINATIVO", 1},
        {company + "XIMPOSTAZ.mdf", "SELECT RIFBANCA, NOMINATIVO FROM tbBanche WHERE Len(NOMINATIVO) > 0", 1},
        {company + "XIMPOSTAZ.mdf", "SELECT SQZ, OGGETTO FROM tbMailLoc ORDER BY SQZ", 1},
        {contab, "SELECT CODICE, CONTO, DESCR FROM tbBil", 10},
        {contab, "SELECT * FROM tbXCaus", 8},
        {contab, "SELECT * FROM tbTCaus", 9},
        {contab, "SELECT * FROM tbTClas", 35},
        {contab, "SELECT * FROM tbXCdC", 3},
        {contab, "SELECT * FROM tbCaus WHERE DISATT = 0 and CAUSALE LIKE 'FATTURA%' ORDER BY CAUSALE", 2},
        {company + "ARTICOLI.mdf", "SELECT * FROM tbCC ORDER BY DESCRIZION", 3},
        {company + "ARTICOLI.mdf", "SELECT CODICE, NOMINATIVO FROM tbOperat ORDER BY NOMINATIVO", 3},
        {company + "ARTICOLI.mdf", "SELECT TOP(0) CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli", 0},
        {company + "ARTICOLI.mdf", "SELECT * FROM tbFas", 2},
        {company + "BOLLE.mdf",
         "SELECT NUMERO, NUMEROBIS, DATA, FATTFORN, NOMIN_CF FROM tbMovCar26 ORDER BY NUMERO, NUMEROBIS", 0},
        {company + "COMMESSE.mdf", "SELECT * FROM tbTipoCh ORDER BY XXX", 3},
        {company + "COMMESSE.mdf", "SELECT * FROM tbTipoLP ORDER BY XXX", 3},
        {company + "PRODUZ.mdf", "SELECT CODICE, DESCRIZION1 FROM tbPianoP ORDER BY CODICE", 0},
        {company + "PRODUZ.mdf",
         "SELECT TOP(5) NUMERO_DOC, DATA, NUMERO, CODICE, DESCRIZION, LOTTO, CODICE_MAT, COLOR FROM tbSdPrd "
         "ORDER BY CODICE, CODICE_CF, LOTTO",
         0},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        try {
            EXPECT_GE(query(c.file, sql).rowCount, c.minimumRows) << sql.toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << sql.toStdString() << ": " << e.what();
        }
    }
}

// The lists opened on "SELECT *" lay their grid columns out by field position: the code,
// then the fields the columns show, in this order.
TEST_F(CodedTablesTest, WholeTableListsKeepTheirFieldOrder)
{
    const QString company = QStringLiteral("DITTE\\DITTA001\\");
    const QList<QPair<QString, QStringList>> cases = {
        {varie + "|tbProvincie", {"CODICE", "XXX", "SIGLA"}},
        {varie + "|tbSettori", {"CODICE", "XXX"}},
        {varie + "|tbAuto", {"CODICE", "MEZZOTRASP", "AUTISTA"}},
        {varie + "|tbReparti", {"CODICE", "XXX", "ALIQCOD"}},
        {varie + "|tbGrpMrc", {"CODICE_MRC", "TIPO", "NOTE"}},
        {varie + "|tbColori", {"CODICE", "XXX"}},
        {company + "ANNI.mdf|tbItNomencl", {"CODICE", "XXX"}},
        {company + "CONTRATTI.mdf|tbCategoria", {"CODICE_MRC", "TIPO", "NOTE"}},
        {company + "COMMESSE.mdf|tbTipoCh", {"CODICE", "XXX"}},
        {company + "COMMESSE.mdf|tbTipoLP", {"CODICE", "XXX"}},
        {contab + "|tbXCaus", {"NUMERO", "CAUSALE"}},
        {contab + "|tbTCaus", {"NUMERO", "CAUSALE"}},
        {contab + "|tbTClas", {"NUMERO", "CLASSIF", "NOTE"}},
        {contab + "|tbXCdC", {"NUMERO", "CENTRO"}},
        {company + "ARTICOLI.mdf|tbCC", {"CODICE", "DESCRIZION", "UNITA_MIS1"}},
    };
    for (const auto &[where, expected] : cases) {
        const QString file = where.section(u'|', 0, 0);
        const QString table = where.section(u'|', 1, 1);
        const db::QueryResult r = query(file, QStringLiteral("SELECT TOP(1) * FROM ") + table);
        QStringList names;
        for (int i = 0; i < expected.size() && i < r.columns.size(); ++i)
            names << r.columns[i].name.toUpper();
        EXPECT_EQ(names, expected) << table.toStdString();
    }
}

// The provinces with their abbreviations, the countries with ISO code and EU membership.
TEST_F(CodedTablesTest, ProvincesAndCountries)
{
    EXPECT_EQ(value(varie, QStringLiteral("SELECT COUNT(*) FROM tbProvincie")).toInt(), 107);
    EXPECT_EQ(
        value(varie, QStringLiteral("SELECT COUNT(DISTINCT SIGLA) FROM tbProvincie WHERE LEN(SIGLA) = 2")).toInt(),
        107);
    const QString province = QStringLiteral("SELECT XXX, REGIONE FROM tbProvincie WHERE SIGLA = ?");
    EXPECT_EQ(row(varie, province, {QStringLiteral("MI")}), QStringList({"MILANO", "LOMBARDIA"}));
    EXPECT_EQ(row(varie, province, {QStringLiteral("RM")}), QStringList({"ROMA", "LAZIO"}));
    EXPECT_EQ(row(varie, province, {QStringLiteral("BT")}), QStringList({"BARLETTA-ANDRIA-TRANI", "PUGLIA"}));

    // Trimmed name, ISO code, EU flag (-1 member), English name.
    const QString country = QStringLiteral("SELECT NAZIONE, ISO, CEE, NAZIONE1 FROM tbNazioni WHERE ISO = ?");
    EXPECT_EQ(row(varie, country, {QStringLiteral("IT")}), QStringList({"ITALIA", "IT", "-1", "ITALY"}));
    EXPECT_EQ(row(varie, country, {QStringLiteral("DE")}), QStringList({"GERMANIA", "DE", "-1", "GERMANY"}));
    EXPECT_EQ(row(varie, country, {QStringLiteral("HR")}).value(2), QStringLiteral("-1"));
    EXPECT_EQ(row(varie, country, {QStringLiteral("GB")}).value(2), QStringLiteral("0"));
    EXPECT_EQ(row(varie, country, {QStringLiteral("CH")}).value(2), QStringLiteral("0"));
    EXPECT_EQ(row(varie, country, {QStringLiteral("SM")}).value(2), QStringLiteral("0"));
    EXPECT_EQ(value(varie, QStringLiteral("SELECT COUNT(*) FROM tbNazioni WHERE CEE <> 0")).toInt(), 27);
    EXPECT_EQ(value(varie, QStringLiteral("SELECT COUNT(*) FROM tbNazioni WHERE NAZIONE = ?"), {"ITALIA"}).toInt(), 1);
}

// VAT codes in force: the four rates, the exemptions with their VAT-free kind, and the 16
// built-in codes.
TEST_F(CodedTablesTest, VatCodes)
{
    const QString code = QStringLiteral("SELECT TIPO, PERC_IVA, PERC_IND, TIPO_IVA FROM tbAlqIva WHERE CODICE_IVA = ?");
    EXPECT_EQ(row(varie, code, {1}), QStringList({"IVA 22%", "22", "0", "0"}));
    EXPECT_EQ(row(varie, code, {2}), QStringList({"IVA 10%", "10", "0", "0"}));
    EXPECT_EQ(row(varie, code, {3}), QStringList({"IVA 5%", "5", "0", "0"}));
    EXPECT_EQ(row(varie, code, {4}), QStringList({"IVA 4%", "4", "0", "0"}));
    EXPECT_EQ(row(varie, code, {5}), QStringList({"ESENTE ART. 10", "0", "0", "3"}));
    EXPECT_EQ(row(varie, code, {6}), QStringList({"NON IMPONIBILE ART. 8", "0", "0", "3"}));
    EXPECT_EQ(row(varie, code, {7}), QStringList({"ESCLUSO ART. 15", "0", "0", "4"}));
    EXPECT_EQ(value(varie, QStringLiteral("SELECT COUNT(*) FROM tbAlqIva WHERE CODICE_IVA BETWEEN 1 AND 16")).toInt(),
              16);
    // Every VAT-free code prints its legal wording on the invoice.
    EXPECT_EQ(value(varie, QStringLiteral("SELECT COUNT(*) FROM tbAlqIva WHERE PERC_IVA = 0 AND "
                                          "(NOTE IS NULL OR LEN(NOTE) < 20)"))
                  .toInt(),
              0);
}

// Currencies: the euro is code 6 (the default of every year) with 2 decimals; the decimals
// follow ISO 4217; names are unique and fit the 15 characters documents keep, since the
// exchange rate is found again by the name.
TEST_F(CodedTablesTest, Currencies)
{
    const QString currency = QStringLiteral("SELECT SIGLA, XXX, EXTRAEURO, DECIMALI FROM tbValute WHERE CODICE = ?");
    EXPECT_EQ(row(varie, currency, {6}), QStringList({"EUR", "EURO", "1", "2"}));
    EXPECT_EQ(row(varie, currency, {5}).value(0), QStringLiteral("USD"));
    const QString decimals = QStringLiteral("SELECT DECIMALI FROM tbValute WHERE SIGLA = ?");
    EXPECT_EQ(value(varie, decimals, {"JPY"}).toInt(), 0);
    EXPECT_EQ(value(varie, decimals, {"KRW"}).toInt(), 0);
    EXPECT_EQ(value(varie, decimals, {"KWD"}).toInt(), 3);
    EXPECT_EQ(value(varie, decimals, {"GBP"}).toInt(), 2);
    EXPECT_EQ(query(varie, QStringLiteral("SELECT SIGLA FROM tbValute WHERE SIGLA = ?"), {"HRK"}).rowCount, 0);
    EXPECT_LE(value(varie, QStringLiteral("SELECT MAX(LEN(XXX)) FROM tbValute")).toInt(), 15);
    EXPECT_EQ(query(varie, QStringLiteral("SELECT XXX FROM tbValute GROUP BY XXX HAVING COUNT(*) > 1")).rowCount, 0);
    // A document that stored the first 15 characters of the name finds its decimals again.
    for (const QString &name : {QStringLiteral("LIRA STERLINA"), QStringLiteral("DOLLARO CANADA")})
        EXPECT_EQ(
            query(varie, QStringLiteral("SELECT EXTRAEURO, DECIMALI FROM tbValute WHERE XXX = ?"), {name.left(15)})
                .rowCount,
            1)
            << name.toStdString();
}

// The causals and classifications that the program names by number.
TEST_F(CodedTablesTest, BuiltInCausalsAndClassifications)
{
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM tbCaus WHERE NUMERO BETWEEN 1 AND 34"))
                  .toInt(),
              34);
    // "No Predef." hides the causals 1 to 34.
    EXPECT_EQ(value(contab, QStringLiteral("SELECT MIN(NUMERO) FROM tbCaus WHERE NUMERO > 34")).toInt(), 35);
    const QString causal = QStringLiteral("SELECT CAUSALE, TIPODOC, SOGGETTO, NOTACRED FROM tbCaus WHERE NUMERO = ?");
    EXPECT_EQ(row(contab, causal, {1}), QStringList({"FATTURA DI VENDITA", "FV", "0", "0"}));
    EXPECT_EQ(row(contab, causal, {2}), QStringList({"FATTURA DI ACQUISTO", "FA", "1", "0"}));
    EXPECT_EQ(row(contab, causal, {7}), QStringList({"NOTA DI CREDITO A CLIENTE", "NA", "0", "-1"}));
    EXPECT_EQ(row(contab, causal, {8}).value(1), QStringLiteral("AC"));
    EXPECT_EQ(row(contab, causal, {9}).value(0), QStringLiteral("CORRISPETTIVI"));
    EXPECT_EQ(row(contab, causal, {33}).value(1), QStringLiteral("RI"));
    EXPECT_EQ(row(contab, causal, {34}).value(0), QStringLiteral("SCONTRINO FISCALE"));
    // A causal's VAT register exists with the causal's register type.
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(*) FROM tbCaus LEFT JOIN tbRegistri ON tbCaus.REGIVA = "
                                           "tbRegistri.REGIVA WHERE tbCaus.REGIVA > 0 AND (tbRegistri.TIPO IS NULL "
                                           "OR tbRegistri.TIPO <> tbCaus.TIPO)"))
                  .toInt(),
              0);

    // Treasury causals 1 to 9 with their classification lists, classifications 1 to 35,
    // analytic causals 1 to 8 (1 and 3 income from customers … 2 and 4 from suppliers).
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus WHERE NUMERO BETWEEN 1 AND 9")).toInt(), 9);
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(*) FROM tbTClas WHERE NUMERO BETWEEN 1 AND 35")).toInt(), 35);
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus LEFT JOIN tbTCauss ON tbTCaus.NUMERO = "
                                           "tbTCauss.NUMERO WHERE tbTCauss.SQZ IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(value(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCauss LEFT JOIN tbTClas ON tbTCauss.NUMCLAS = "
                                           "tbTClas.NUMERO WHERE tbTClas.CLASSIF IS NULL OR tbTClas.CLASSIF <> "
                                           "tbTCauss.CLASSIF"))
                  .toInt(),
              0);
    EXPECT_EQ(
        value(contab, QStringLiteral("SELECT TOP(1) NUMCLAS FROM tbTCauss WHERE NUMERO = 1 ORDER BY SQZ")).toInt(), 1);
    const db::QueryResult analytic =
        query(contab, QStringLiteral("SELECT TIPOCAUS FROM tbXCaus WHERE NUMERO BETWEEN 1 AND 8 ORDER BY NUMERO"));
    ASSERT_EQ(analytic.rowCount, 8);
    EXPECT_EQ(analytic.cells.value(0).toString(), QStringLiteral("E"));
    EXPECT_EQ(analytic.cells.value(1).toString(), QStringLiteral("U"));

    // Rows the user adds later are numbered after the delivered ones.
    query(contab, QStringLiteral("INSERT INTO tbTCaus (CAUSALE, DISATT) VALUES (?, 0)"), {"NUOVA CAUSALE"});
    EXPECT_EQ(value(contab, QStringLiteral("SELECT NUMERO FROM tbTCaus WHERE CAUSALE = ?"), {"NUOVA CAUSALE"}).toInt(),
              value(contab, QStringLiteral("SELECT COUNT(*) FROM tbTCaus")).toInt());
}

// A company installed for real gets the reference data and the built-in causals, but none
// of the demonstration company's invented parties, banks, operators or work centres.
TEST_F(CodedTablesTest, ARealCompanyGetsNoDemoData)
{
    installCompany(2, QStringLiteral("NUOVA DITTA SRL"), {2026});
    const QString company = QStringLiteral("DITTE\\DITTA002\\");
    for (const auto &[file, table] : {std::pair{"CLIENTI.mdf", "tbClienti"}, std::pair{"CLIENTI.mdf", "tbFornitori"},
                                      std::pair{"CLIENTI.mdf", "tbAgenti"}, std::pair{"XIMPOSTAZ.mdf", "tbBanche"},
                                      std::pair{"ARTICOLI.mdf", "tbOperat"}, std::pair{"ARTICOLI.mdf", "tbCC"}})
        EXPECT_EQ(
            value(company + QString::fromUtf8(file), QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
                .toInt(),
            0)
            << table;
    EXPECT_EQ(
        value(company + QStringLiteral("CONTAB.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbCaus WHERE NUMERO <= 34"))
            .toInt(),
        34);
    // The demonstration company keeps its parties.
    EXPECT_GT(
        value(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbClienti")).toInt(),
        0);
}

} // namespace
