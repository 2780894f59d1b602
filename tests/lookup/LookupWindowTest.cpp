// The coded-table lookup window: its searches (in place by the condition table, by a
// statement for the large lists, the article search with its limits), the orders and the
// "No Predef." option, the record counter, and the four ways it ends.

#include "LookupFixture.h"
#include "core/GlobalOptions.h"

#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace
{

// A key pressed in a control of the window.
void press(QWidget *control, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
}

class LookupWindowTest : public LookupTest
{
};

} // namespace

// Each rule of the in-place condition table: the search makes current the first row whose
// rule column contains the typed text, keeps every row, and passes over the rows the rule
// leaves out (disabled causals, the account "999999"). A later matching rule replaces an
// earlier one ("Tipologie Liste Prelievo" searches XXX, "Gruppi Merceologici" TIPO).
TEST_F(LookupWindowTest, EachInPlaceRuleSearchesItsColumn)
{
    struct Case {
        const char *kind;
        const char *column;
        int expectedRow; // 1-based
    };
    const Case cases[] = {
        {"Nazioni - Ricerca", "NAZIONE", 2},
        {"Zone", "XXX", 2},
        {"Categoria Tickets-1", "XXX", 2},
        {"Varianti del Codice", "XXX", 2},
        {"Reparti Scontrino", "XXX", 2},
        {"Colori Materiale-2", "XXX", 2},
        {"Tipologie Liste Prelievo", "XXX", 2},
        {"Aliquote Iva", "TIPO", 2},
        {"Gruppi Merceologici", "TIPO", 2},
        {"Categorie Contratti (Mandati)", "TIPO", 2},
        {"Grafici: Marche", "MARCA", 2},
        {"Esenzioni - Co.Na.I.", "MATERIALE", 2},
        {"Centri di Lavoro (Produzione)", "DESCRIZION", 2},
        {"Qualità - Centri Lavoro", "DESCRIZION", 2},
        {"Centri (Produzione)", "DESCRIZ_CC", 2},
        {"N° Lotto", "FATTFORN", 2},
        {"Ricerca Lanci (Produzione)", "DESCRLANC", 2},
        {"Piani Produttivi", "DESCRIZION1", 2},
        {"Voci di Bilancio", "DESCR", 2},
        {"Piano dei Conti (Finance)", "DESCR1", 2},
        {"Causali Tesoreria", "CAUSALE", 3},   // row 2 is disabled
        {"Causali Analitiche+", "CAUSALE", 3}, // row 2 is disabled
        {"Centri di Costo", "CENTRO", 2},
        {"Ricerca: Elenco SottoConti", "DESCR1", 3}, // row 2 is the account 999999
        {"Elenco Beni", "NOTE", 2},
        {"Classificazioni", "CLASSIF", 2},
        {"Banche", "NOMINATIVO", 2},
        {"Agenti Area-1", "NOMINATIVO", 2},
        {"Ricerca Operatori", "NOMINATIVO", 2},
        {"Elenco Categorie", "CATEGORIA", 2},
        {"Qualità - Funzioni Aziendali", "SIGLA", 2},
        {"Qualità - Lista Prelievo", "CODICE1", 2},
        {"Automezzi", "MEZZOTRASP", 2},
        {"Tipologie Contratti", "TIPANA", 2},
        {"Risorse", "COGNOME", 2},
        {"Contratti Tickets", "RIFCONTR", 2},
    };
    ui::TestPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const bool disablesRow2 = QString::fromUtf8(c.kind).contains(QLatin1String("Causali"));
        const bool account999999 = QString::fromUtf8(c.kind).contains(QLatin1String("SottoConti"));
        const QString column = QString::fromUtf8(c.column);
        const QStringList columns = column == QLatin1String("CODCONTO")
                                        ? QStringList{column, QStringLiteral("DISATT")}
                                        : QStringList{column, QStringLiteral("DISATT"), QStringLiteral("CODCONTO")};
        showList(QString::fromUtf8(c.kind),
                 listOf(columns, {{QStringLiteral("ALFA"), 0, QStringLiteral("100001")},
                                  {QStringLiteral("XBETAX"), disablesRow2 ? 1 : 0,
                                   account999999 ? QStringLiteral("999999") : QStringLiteral("100002")},
                                  {QStringLiteral("BETA"), 0, QStringLiteral("100003")}}));
        window->MaskEdBox1->setText(QStringLiteral("BETA"));
        window->VerSqlMsk1();
        EXPECT_EQ(window->DatXXX->Recordset()->AbsolutePosition(), c.expectedRow);
        EXPECT_EQ(rowCount(), 3); // the list is not narrowed
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
}

// Rule 27 compares a number; rule 13 lets the entry window ("Trecentoott") choose between
// description and account code; a kind that no rule names is refused with message 223.
TEST_F(LookupWindowTest, NumberRuleEntryWindowChoiceAndKindsWithoutRule)
{
    ui::TestPrompt prompt;
    showList(QStringLiteral("Contratti Chiamate"), listOf({QStringLiteral("NUMERO_DOC")}, {{5}, {12}, {125}}));
    window->MaskEdBox1->setText(QStringLiteral("12"));
    window->VerSqlMsk1();
    EXPECT_EQ(current(QStringLiteral("NUMERO_DOC")), QStringLiteral("12"));

    FakeCaller entry(QStringLiteral("Trecentoott"));
    QRadioButton *byDescription = entry.option(QStringLiteral("Option5"), true);
    const db::RecordsetPtr accounts = listOf({QStringLiteral("CODCONTO"), QStringLiteral("DESCR1")},
                                             {{QStringLiteral("100100"), QStringLiteral("CASSA 2001")},
                                              {QStringLiteral("200100"), QStringLiteral("BANCA")}});
    showList(QStringLiteral("Piano dei Conti (PNota)"), accounts, QStringLiteral("308"));
    window->MaskEdBox1->setText(QStringLiteral("2001"));
    window->VerSqlMsk1();
    EXPECT_EQ(current(QStringLiteral("CODCONTO")), QStringLiteral("100100")); // by description
    byDescription->setChecked(false);
    accounts->MoveFirst();
    window->VerSqlMsk1();
    EXPECT_EQ(current(QStringLiteral("CODCONTO")), QStringLiteral("200100")); // by account code
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // a kind that no rule names is refused with message 223
    showList(QStringLiteral("Scadenze Ignote"), listOf({QStringLiteral("XXX")}, {{QStringLiteral("BETA")}}));
    window->MaskEdBox1->setText(QStringLiteral("BETA"));
    prompt.answer(ui::vbOK);
    window->VerSqlMsk1();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
}

// The agency categories and the plain colour lists search like the other coded lists: a
// text finds the description, a whole number the code.
TEST_F(LookupWindowTest, CategoriesAndColoursSearchByCodeAndDescription)
{
    ui::TestPrompt prompt;
    for (const char *kind : {"Categorie (Agenzia)", "Colori", "Colori-2"}) {
        SCOPED_TRACE(kind);
        showList(QString::fromUtf8(kind),
                 listOf({QStringLiteral("CODICE"), QStringLiteral("XXX")},
                        {{1, QStringLiteral("ALFA")}, {7, QStringLiteral("BETA 12")}, {12, QStringLiteral("GAMMA")}}));
        window->MaskEdBox1->setText(QStringLiteral("BETA"));
        window->VerSqlMsk1();
        EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("7"));
        window->MaskEdBox1->setText(QStringLiteral("12"));
        window->VerSqlMsk1();
        EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("12"));
        EXPECT_EQ(rowCount(), 3);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A search finds the row whichever apostrophe, straight or typographic, the typed and the
// stored text hold: "L'" finds L'AQUILA.
TEST_F(LookupWindowTest, ApostrophesOfEitherFormFindTheRow)
{
    ui::TestPrompt prompt;
    const QString typographic = QString(QChar(0x2019));
    for (const QString &stored : {QStringLiteral("'"), typographic}) {
        for (const QString &typed : {QStringLiteral("'"), typographic}) {
            SCOPED_TRACE((stored + u'/' + typed).toStdString());
            showList(QStringLiteral("Province"),
                     listOf({QStringLiteral("CODICE"), QStringLiteral("XXX")},
                            {{1, QStringLiteral("LATINA")},
                             {2, QStringLiteral("L") + stored + QStringLiteral("AQUILA")},
                             {3, QStringLiteral("REGGIO NELL") + stored + QStringLiteral("EMILIA")}}));
            window->MaskEdBox1->setText(QStringLiteral("L") + typed);
            window->VerSqlMsk1();
            EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("2"));
            window->MaskEdBox1->setText(QStringLiteral("NELL") + typed + QStringLiteral("E"));
            window->VerSqlMsk1();
            EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("3"));
        }
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A search without a match shows message 224 and, with RicTab off, takes back the last
// character (the search runs again on the shorter text); with RicTab on it empties the box.
// A box that still shows only its mask searches nothing.
TEST_F(LookupWindowTest, SearchWithoutMatchFollowsRicTab)
{
    const db::RecordsetPtr list =
        listOf({QStringLiteral("XXX")}, {{QStringLiteral("EURO")}, {QStringLiteral("DOLLARO")}});
    showList(QStringLiteral("Valute"), list);
    frmSeekXXX::setModalRunner([](frmSeekXXX &) {}); // the test drives the shown window
    window->showModal();
    ui::TestPrompt prompt;

    GOptions().RicTab = false;
    window->MaskEdBox1->setText(QStringLiteral("DOL"));
    EXPECT_EQ(current(QStringLiteral("XXX")), QStringLiteral("DOLLARO"));
    prompt.answer(ui::vbOK);
    window->MaskEdBox1->setText(QStringLiteral("DOLZ"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(224)});
    EXPECT_EQ(window->MaskEdBox1->text(), QStringLiteral("DOL"));
    EXPECT_EQ(current(QStringLiteral("XXX")), QStringLiteral("DOLLARO"));

    prompt.clear();
    GOptions().RicTab = true;
    window->MaskEdBox1->setText(QStringLiteral("YEN")); // typing does not search
    EXPECT_TRUE(prompt.log().isEmpty());
    prompt.answer(ui::vbOK);
    window->MaskEdBox1_LostFocus(); // leaving the box does
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(224)});
    EXPECT_EQ(window->MaskEdBox1->text(), QString());
    EXPECT_EQ(rowCount(), 2);

    prompt.clear();
    GOptions().RicTab = false;
    window->MaskEdBox1->setMask(QStringLiteral(">&&&"));
    window->MaskEdBox1->setText(QString());
    window->VerSqlMsk1();
    EXPECT_TRUE(prompt.log().isEmpty());
    window->Unload();
}

// The production-sheet, raw-material and job lists are read again by the typed beginning,
// limited to LimitMgTop rows, and empty while the box is; the typed text is a bound value,
// so an apostrophe is just a character.
TEST_F(LookupWindowTest, LargeListsAreReadAgainLimitedByTheTypedBeginning)
{
    GOptions().LimitMgTop = 2;
    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    for (const char *code : {"AB1", "AB2", "AB3", "AC1", "O'B1"})
        execute(articles, QStringLiteral("INSERT INTO tbArticoli (CODICE, CODMP, DESCRIZION) VALUES (?, ?, ?)"),
                {QString::fromUtf8(code), QStringLiteral("MP-") + QString::fromUtf8(code), QStringLiteral("ART")});
    ASSERT_TRUE(openList(QStringLiteral("Codici Materia Prima"), articles,
                         QStringLiteral("SELECT TOP(0) CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli")));
    EXPECT_EQ(rowCount(), 0);

    struct Case {
        const char *typed;
        int rows;
        const char *first;
    };
    const Case cases[] = {{"AB", 2, "AB1"}, {"AC", 1, "AC1"}, {"O'B", 1, "O'B1"}, {"ZZ", 0, nullptr}, {"", 0, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        window->MaskEdBox1->setText(QString::fromUtf8(c.typed));
        window->VerSqlMsk1();
        EXPECT_EQ(rowCount(), c.rows);
        if (c.first) {
            EXPECT_EQ(current(QStringLiteral("CODICE")), QString::fromUtf8(c.first));
        }
        const bool empty = QString::fromUtf8(c.typed).isEmpty();
        EXPECT_TRUE(statement().contains(empty ? QLatin1String("TOP(0)") : QLatin1String("TOP(2)")))
            << statement().toStdString();
        EXPECT_EQ(boundValues(), empty ? QVariantList() : QVariantList{QString::fromUtf8(c.typed) + u'%'});
        EXPECT_FALSE(statement().contains(QLatin1String(c.typed)) && !empty);
    }

    // the job list searches the description of the year's table with the opener's field list
    const QString jobs = QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf");
    for (const char *d : {"TETTO CAPANNONE", "TETTOIA", "MURO"})
        execute(jobs, QStringLiteral("INSERT INTO tbCom26 (NUMERO, DESCRIZIONE) VALUES (1, ?)"),
                {QString::fromUtf8(d)});
    ASSERT_TRUE(openList(QStringLiteral("Qualità - Commesse"), jobs,
                         QStringLiteral("SELECT TOP(0) NUMERO_DOC, DESCRIZIONE FROM tbCom26")));
    window->StrAdo0 = QStringLiteral(" NUMERO_DOC, DESCRIZIONE");
    window->Anno = QStringLiteral("26");
    window->MaskEdBox1->setText(QStringLiteral("TETTO"));
    window->VerSqlMsk1();
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(statement(), QStringLiteral("SELECT TOP(2) NUMERO_DOC, DESCRIZIONE FROM tbCom26 WHERE DESCRIZIONE LIKE ? "
                                          "ORDER BY NUMERO_DOC"));
}

// With the query options on, the chart of accounts, the causals and the parties are read
// again by a statement with the typed beginning; with them off the window searches in place.
TEST_F(LookupWindowTest, QueryModeReadsAccountsCausalsAndPartiesByStatement)
{
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    execute(contab, QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, DISATT) VALUES (90, ?, 0)"),
            {QStringLiteral("ZGIROCONTO BANCA")});
    execute(contab, QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, DISATT) VALUES (91, ?, 1)"),
            {QStringLiteral("ZGIROCONTO VECCHIO")});
    ASSERT_TRUE(openList(QStringLiteral("Causali Contabili"), contab, QStringLiteral("SELECT * FROM tbCaus")));
    const int all = rowCount();

    GOptions().QrySel1 = false;
    EXPECT_EQ(window->ElabQrySel1(QStringLiteral("GIRO"), QStringLiteral("CAUSALE")), 0);
    EXPECT_EQ(rowCount(), all);

    GOptions().QrySel1 = true;
    window->MaskEdBox1->setText(QStringLiteral("ZGIRO"));
    window->VerSqlMsk1();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus WHERE DISATT = 0 AND CAUSALE LIKE ? ORDER BY CAUSALE"));
    EXPECT_EQ(boundValues(), QVariantList{QStringLiteral("ZGIRO%")});
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(current(QStringLiteral("NUMERO")), QStringLiteral("90"));

    // the number box of the causal list reads by number
    window->MaskEdBox2->setText(QStringLiteral("9"));
    window->VerSqlMsk2();
    EXPECT_EQ(rowCount(), 2); // 9 and 90
    EXPECT_EQ(statement(),
              QStringLiteral("SELECT * FROM tbCaus WHERE DISATT = 0 AND CONCAT(NUMERO, '') LIKE ? ORDER BY NUMERO"));

    // the chart of accounts: only six-character accounts, never 999999
    ASSERT_TRUE(openList(QStringLiteral("Piano dei Conti"), contab, QStringLiteral("SELECT * FROM tbPConti")));
    EXPECT_EQ(window->ElabQrySel1(QStringLiteral("______"), QStringLiteral("CODCONTO")), -1);
    EXPECT_EQ(statement(),
              QStringLiteral("SELECT * FROM tbPConti WHERE CODCONTO <> '999999' AND Len(RTrim(CODCONTO)) = 6 "
                             "ORDER BY CODCONTO"));

    // customers, without a base condition
    GOptions().QrySelCF = true;
    const QString clienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");
    execute(clienti, QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES (?)"), {QStringLiteral("ZETA SPA")});
    ASSERT_TRUE(
        openList(QStringLiteral("Anagraf. Clienti (PNota)"), clienti, QStringLiteral("SELECT * FROM tbClienti")));
    window->MaskEdBox1->setText(QStringLiteral("ZETA"));
    window->VerSqlMsk1();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbClienti WHERE NOMINATIVO LIKE ? ORDER BY NOMINATIVO"));
    EXPECT_EQ(current(QStringLiteral("NOMINATIVO")), QStringLiteral("ZETA SPA"));
}

// The second box: a causal number becomes current from the first row; accounts are searched
// in place by code; an untouched numeric mask searches nothing; apostrophes are made
// typographic first.
TEST_F(LookupWindowTest, SecondBoxSearchesByCode)
{
    ui::TestPrompt prompt;
    showList(QStringLiteral("Ricerca: Causali Contabili"),
             listOf({QStringLiteral("NUMERO"), QStringLiteral("CAUSALE")},
                    {{1, QStringLiteral("A")}, {12, QStringLiteral("B")}, {120, QStringLiteral("C")}}));
    window->DatXXX->Recordset()->MoveLast();
    window->MaskEdBox2->setText(QStringLiteral("12"));
    window->VerSqlMsk2();
    EXPECT_EQ(current(QStringLiteral("CAUSALE")), QStringLiteral("B"));

    showList(QStringLiteral("Elenco SottoConti"), listOf({QStringLiteral("CODCONTO"), QStringLiteral("DESCR1")},
                                                         {{QStringLiteral("999999"), QStringLiteral("X")},
                                                          {QStringLiteral("401000"), QStringLiteral("Y")}}));
    window->MaskEdBox2->setText(QStringLiteral("9"));
    prompt.answer(ui::vbOK);
    window->VerSqlMsk2(); // only 999999 holds a 9, and it is left out
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(224)});
    EXPECT_EQ(current(QStringLiteral("CODCONTO")), QStringLiteral("999999"));
    prompt.clear();
    window->MaskEdBox2->setText(QStringLiteral("40"));
    window->VerSqlMsk2();
    EXPECT_EQ(current(QStringLiteral("CODCONTO")), QStringLiteral("401000"));

    window->MaskEdBox2->setMask(QStringLiteral("##########"));
    window->MaskEdBox2->setText(QString());
    window->DatXXX->Recordset()->MoveFirst();
    window->VerSqlMsk2();
    EXPECT_EQ(current(QStringLiteral("CODCONTO")), QStringLiteral("999999"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    window->MaskEdBox2->setMask(QString());
    showList(QStringLiteral("Tipologie Contratti"),
             listOf({QStringLiteral("XXX")}, {{QStringLiteral("AB")}, {QStringLiteral("L’ACQUA")}}));
    window->MaskEdBox2->setText(QStringLiteral("L'AC"));
    window->VerSqlMsk2();
    EXPECT_EQ(window->MaskEdBox2->text(), QStringLiteral("L’AC"));
    EXPECT_EQ(current(QStringLiteral("XXX")), QStringLiteral("L’ACQUA"));
}

// The job-number box: in place with QrySel off, by a bound statement with it on, limited
// and empty while the box is when FastExe is on.
TEST_F(LookupWindowTest, JobNumberBoxFollowsQrySelAndFastExe)
{
    const QString jobs = QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf");
    execute(jobs, QStringLiteral("DELETE FROM tbCom26")); // the demonstration company's jobs
    for (int i = 0; i < 3; ++i)
        execute(jobs, QStringLiteral("INSERT INTO tbCom26 (NUMERO, DESCRIZIONE) VALUES (?, ?)"),
                {i, QStringLiteral("JOB %1").arg(i)});
    ASSERT_TRUE(openList(QStringLiteral("Qualità - Commesse"), jobs,
                         QStringLiteral("SELECT NUMERO_DOC, DESCRIZIONE FROM tbCom26 ORDER BY NUMERO_DOC")));
    window->StrAdo0 = QStringLiteral(" NUMERO_DOC, DESCRIZIONE");
    window->Anno = QStringLiteral("26");

    // the number of the second job (the table numbers on after the demonstration's jobs)
    const QString second =
        session(jobs)->execute(QStringLiteral("SELECT MIN(NUMERO_DOC) + 1 FROM tbCom26")).cells.value(0).toString();
    window->MaskEdBox2->setText(second);
    window->VerSqlMsk2();
    EXPECT_EQ(current(QStringLiteral("NUMERO_DOC")), second);
    EXPECT_EQ(rowCount(), 3);

    GOptions().QrySel = true;
    window->VerSqlMsk2();
    EXPECT_EQ(statement(),
              QStringLiteral("SELECT  NUMERO_DOC, DESCRIZIONE FROM tbCom26 WHERE NUMERO_DOC = ? ORDER BY NUMERO_DOC"));
    EXPECT_EQ(rowCount(), 1);

    GOptions().FastExe = true;
    GOptions().LimitMgTop = 5;
    window->VerSqlMsk2();
    EXPECT_TRUE(statement().startsWith(QLatin1String("SELECT TOP(5)  NUMERO_DOC"))) << statement().toStdString();
    window->MaskEdBox2->setText(QString());
    window->VerSqlMsk2();
    EXPECT_TRUE(statement().startsWith(QLatin1String("SELECT TOP(0)  NUMERO_DOC"))) << statement().toStdString();
    EXPECT_EQ(rowCount(), 0);
}

// The article search: LimitMg refuses a bare wildcard and, with RicTab, a description of
// fewer than 4 characters (message 1510, box emptied); QrySel reads by a bound, limited
// statement; without QrySel the first matching article becomes current, and no match shows
// message 193 and takes back the last character or empties the box.
TEST_F(LookupWindowTest, ArticleSearchLimitsAndPositions)
{
    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    execute(articles, QStringLiteral("DELETE FROM tbArticoli")); // the demonstration company's articles
    for (const char *code : {"VITE M8", "VITE M10", "DADO M8"})
        execute(articles, QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES (?, ?)"),
                {QString::fromUtf8(code), QStringLiteral("DESCR ") + QString::fromUtf8(code)});
    ASSERT_TRUE(openList(QStringLiteral("Articoli di Magazzino"), articles,
                         QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY CODICE")));
    ui::TestPrompt prompt;

    GOptions().LimitMg = true;
    struct Refused {
        const char *typed;
        bool ricTab;
        bool second;
    };
    for (const Refused &r : {Refused{"%", false, false}, Refused{"%%", false, true}, Refused{"DES", true, true}}) {
        SCOPED_TRACE(r.typed);
        GOptions().RicTab = r.ricTab;
        ui::MaskEdBox *box = r.second ? window->MaskEdBox2 : window->MaskEdBox1;
        box->setText(QString::fromUtf8(r.typed));
        prompt.clear();
        prompt.answer(ui::vbOK);
        r.second ? window->VerSqlMsk2() : window->VerSqlMsk1();
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(1510)});
        EXPECT_EQ(prompt.log().value(0).title, QStringLiteral("Zavro"));
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(rowCount(), 3);
    }
    prompt.clear();

    // in the loaded list
    GOptions().RicTab = false;
    window->MaskEdBox1->setText(QStringLiteral("VITE M1"));
    window->VerSqlMsk1();
    EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("VITE M10"));
    frmSeekXXX::setModalRunner([](frmSeekXXX &) {}); // the box's own changes now search
    window->showModal();
    prompt.answer(ui::vbOK);
    window->MaskEdBox1->setText(QStringLiteral("VITE MX"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(193)});
    EXPECT_EQ(window->MaskEdBox1->text(), QStringLiteral("VITE M")); // taken back, the list where it was
    EXPECT_EQ(current(QStringLiteral("CODICE")), QStringLiteral("VITE M10"));
    prompt.clear();
    GOptions().RicTab = true;
    prompt.answer(ui::vbOK);
    window->MaskEdBox1->setText(QStringLiteral("BULLONE"));
    window->MaskEdBox1_LostFocus();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(193)});
    EXPECT_EQ(window->MaskEdBox1->text(), QString());
    prompt.clear();

    // by statement
    GOptions().RicTab = false;
    GOptions().QrySel = true;
    GOptions().FastExe = true;
    GOptions().LimitMgTop = 1;
    window->MaskEdBox2->setText(QStringLiteral("DESCR VITE"));
    EXPECT_EQ(statement(), QStringLiteral("SELECT TOP(1) NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE DESCRIZION "
                                          "LIKE ? ORDER BY DESCRIZION"));
    EXPECT_EQ(boundValues(), QVariantList{QStringLiteral("DESCR VITE%")});
    EXPECT_EQ(rowCount(), 1);
    window->MaskEdBox2->setText(QString());
    EXPECT_TRUE(statement().startsWith(QLatin1String("SELECT TOP(0) NUMERO"))) << statement().toStdString();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    window->Unload();
}

// The orders: the causal list by number or name, "No Predef." hiding causals 1 to 34 and
// stored in the company's tbConf.CAUSPRDF; the work-sheet list of caller code "24" orders
// tbFas; the sub-account list orders the chart of accounts and disables the check box.
TEST_F(LookupWindowTest, OrdersAndTheNoPredefChoice)
{
    const QString contab = QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf");
    ASSERT_TRUE(
        openList(QStringLiteral("Causali Contabili"), contab, QStringLiteral("SELECT * FROM tbCaus ORDER BY NUMERO")));
    window->Frame1->show();
    const int all = rowCount();
    ASSERT_GT(all, 34);

    window->Option2->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus ORDER BY CAUSALE"));
    window->Option1->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus ORDER BY NUMERO"));

    auto storedChoice = [&] {
        return session(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf"))
            ->execute(QStringLiteral("SELECT CAUSPRDF FROM tbConf"))
            .cells.value(0)
            .toInt();
    };
    window->Check1->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO > 34 ORDER BY NUMERO"));
    EXPECT_EQ(rowCount(), all - 34);
    EXPECT_EQ(storedChoice(), -1);
    window->Option2->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO > 34 ORDER BY CAUSALE"));
    window->Check1->click();
    EXPECT_EQ(storedChoice(), 0);
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbCaus ORDER BY CAUSALE"));
    EXPECT_EQ(rowCount(), all);

    // hidden check box: no effect
    window->Check1->hide();
    window->Check1_Click();
    EXPECT_EQ(storedChoice(), 0);

    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    ASSERT_TRUE(openList(QStringLiteral("Schede di Lavorazione"), articles, QStringLiteral("SELECT * FROM tbFas"),
                         QStringLiteral("24")));
    window->Option1->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbFas ORDER BY CODICE"));
    window->Option2->click();
    EXPECT_EQ(statement(), QStringLiteral("SELECT * FROM tbFas ORDER BY DESCRIZION"));

    ASSERT_TRUE(openList(QStringLiteral("Elenco SottoConti"), contab, QStringLiteral("SELECT * FROM tbPConti")));
    window->Check1->show();
    window->Check1->setChecked(false);
    window->Check1->click();
    EXPECT_FALSE(window->Check1->isEnabled());
    EXPECT_EQ(storedChoice(), 0);
    EXPECT_EQ(statement(),
              QStringLiteral("SELECT * FROM tbPConti WHERE CODCONTO <> '999999' AND Len(RTrim(CODCONTO)) = 6 "
                             "ORDER BY DESCR1"));
    window->Option1->click();
    EXPECT_TRUE(statement().endsWith(QLatin1String("ORDER BY CODCONTO")));
}

// The record counter follows the grid, and the data control's errors show the standard
// text of their number (383 passed over).
TEST_F(LookupWindowTest, RecordCounterAndDataErrors)
{
    showList(QStringLiteral("Valute"),
             listOf({QStringLiteral("XXX")}, {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}}));
    window->Form_Activate();
    EXPECT_EQ(window->DatXXX->Caption(), QStringLiteral("    Record 1 / 3"));
    window->GridXXX->setRow(2);
    EXPECT_EQ(window->DatXXX->Caption(), QStringLiteral("    Record 3 / 3"));

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    window->DatXXX->reportError(3021, QStringLiteral("the data source's own words"));
    window->DatXXX->reportError(383, QStringLiteral("ignored"));
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("[Error] 3021 - Application-defined or object-defined error")});
}

// The four endings: F2 with "00" hides the window and keeps it loaded for the opener; Esc
// unloads it back to its design values; confirming an empty list shows message 5 and
// unloads; Esc on a classification lookup of the chart of accounts (caller code "20")
// empties the field being filled.
TEST_F(LookupWindowTest, TheFourEndings)
{
    ui::TestPrompt prompt;
    const QList<QVariantList> rows{{QStringLiteral("EUR")}, {QStringLiteral("USD")}};
    showList(QStringLiteral("Valute"), listOf({QStringLiteral("XXX")}, rows));
    window->setCaption(QStringLiteral("Valute"));
    frmSeekXXX::setModalRunner([](frmSeekXXX &w) {
        w.DatXXX->Recordset()->MoveLast();
        press(w.MaskEdBox1, Qt::Key_F2);
    });
    window->showModal();
    EXPECT_TRUE(window->loaded());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->vrf->text(), QStringLiteral("00"));
    EXPECT_EQ(current(QStringLiteral("XXX")), QStringLiteral("USD"));

    // a double-click confirms too
    window = std::make_unique<frmSeekXXX>();
    showList(QStringLiteral("Valute"), listOf({QStringLiteral("XXX")}, rows));
    frmSeekXXX::setModalRunner([](frmSeekXXX &w) { emit w.GridXXX->DblClick(); });
    window->showModal();
    EXPECT_TRUE(window->loaded());
    EXPECT_EQ(window->Tag(), QStringLiteral("Valute"));

    window = std::make_unique<frmSeekXXX>();
    showList(QStringLiteral("Valute"), listOf({QStringLiteral("XXX")}, rows));
    frmSeekXXX::setModalRunner([](frmSeekXXX &w) { press(w.GridXXX, Qt::Key_Escape); });
    window->showModal();
    EXPECT_FALSE(window->loaded());
    EXPECT_EQ(window->vrf->text(), QStringLiteral("Label1"));
    EXPECT_EQ(window->Tag(), QString());
    EXPECT_EQ(window->DatXXX->Recordset(), nullptr);

    window = std::make_unique<frmSeekXXX>();
    showList(QStringLiteral("Valute"), listOf({QStringLiteral("XXX")}, {}));
    frmSeekXXX::setModalRunner(
        [](frmSeekXXX &w) { w.ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Conferma")); });
    prompt.answer(ui::vbOK);
    window->showModal();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    EXPECT_EQ(prompt.log().value(0).title, QStringLiteral("Zavro"));
    EXPECT_FALSE(window->loaded());

    // past the last row counts as no current row
    prompt.clear();
    window = std::make_unique<frmSeekXXX>();
    showList(QStringLiteral("Valute"), listOf({QStringLiteral("XXX")}, rows));
    window->DatXXX->Recordset()->MoveLast();
    window->DatXXX->Recordset()->MoveNext();
    prompt.answer(ui::vbOK);
    window->ConfermaXXX();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(5)});
    EXPECT_FALSE(window->loaded());

    // leaving the balance-sheet items of the chart of accounts
    FakeCaller chart(QStringLiteral("Trecento"));
    chart.text(QStringLiteral("Text2"))->setText(QStringLiteral("8"));
    chart.masked(QStringLiteral("MaskEdBox8"))->setText(QStringLiteral("ATTIVO"));
    chart.masked(QStringLiteral("MaskEdBox7"))->setText(QStringLiteral("PASSIVO"));
    const db::RecordsetPtr account =
        listOf({QStringLiteral("CLASS"), QStringLiteral("RICLASS1"), QStringLiteral("RICLASS2")},
               {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}});
    chart.data(QStringLiteral("DatPC"), account);
    window = std::make_unique<frmSeekXXX>();
    showList(QStringLiteral("Voci di Bilancio"), listOf({QStringLiteral("CONTO")}, {{QStringLiteral("X")}}),
             QStringLiteral("20"));
    window->UscitaXXX();
    EXPECT_EQ(account->value(QStringLiteral("RICLASS2")).toString(), QString());
    EXPECT_EQ(account->value(QStringLiteral("RICLASS1")).toString(), QStringLiteral("B"));
    EXPECT_EQ(chart.textOf(QStringLiteral("MaskEdBox8")), QString());
    EXPECT_EQ(chart.textOf(QStringLiteral("MaskEdBox7")), QStringLiteral("PASSIVO"));
    EXPECT_FALSE(window->loaded());
    EXPECT_TRUE(prompt.log().size() == 1) << prompt.describe().toStdString();
}

// A list of 100 000 articles: the raw-material list opens empty and each search reads at
// most LimitMgTop rows; the article list with FastExe does the same. Neither the grid nor
// the record counter makes the window read more than the statement gave.
TEST_F(LookupWindowTest, HundredThousandRowsOpenLimited)
{
    const QString articles = QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf");
    execute(articles, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                     "INSERT INTO tbArticoli (CODICE, DESCRIZION) SELECT CONCAT('A', i), "
                                     "CONCAT('ARTICOLO ', i) FROM n"));
    GOptions().LimitMgTop = 50;
    GOptions().QrySel = true;
    GOptions().FastExe = true;
    ASSERT_TRUE(openList(QStringLiteral("Codici Materia Prima"), articles,
                         QStringLiteral("SELECT TOP(0) CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli")));
    frmSeekXXX::setModalRunner([this](frmSeekXXX &w) {
        EXPECT_EQ(rowCount(), 0);
        EXPECT_EQ(w.DatXXX->Caption(), QStringLiteral("    Record 0 / 0"));
        w.MaskEdBox1->setText(QStringLiteral("A1"));
        EXPECT_EQ(rowCount(), 50);
        EXPECT_EQ(w.GridXXX->model()->rowCount(), 50);
        EXPECT_EQ(w.DatXXX->Caption(), QStringLiteral("    Record 1 / 50"));
        w.UscitaXXX();
    });
    window->showModal();

    window = std::make_unique<frmSeekXXX>();
    ASSERT_TRUE(openList(QStringLiteral("Articoli di Magazzino"), articles,
                         QStringLiteral("SELECT TOP(0) NUMERO, CODICE, DESCRIZION FROM tbArticoli")));
    frmSeekXXX::setModalRunner([this](frmSeekXXX &w) {
        w.MaskEdBox1->setText(QStringLiteral("A9999"));
        EXPECT_EQ(rowCount(), 11); // A9999 and A99990 to A99999
        w.UscitaXXX();
    });
    window->showModal();
}
