// The statements the main window's openers hand to the data layer, in the order they bind
// them, and the preparations that depend on the company's options and the user's locale.
#include "DispatchFixture.h"

#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/windows/WindowOpening.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

namespace
{

// Records each statement that an opener binds to a data control and compares it with the expected
// list, then looks at the windows whose contents depend on options, locale or year. The fixture
// installs an observer that appends a Bind for each binding reported; open() empties that list,
// clicks a tool, closes the window that came up and returns what was recorded. Tests that need the
// window itself click and close on their own. The expected statements are compared as text, so a
// change in an opener's SQL, even in letter case, has to be made here too.
struct Bind {
    QString dataControl;
    QString file;
    QString statement;
    // Needed to compare whole lists with EXPECT_EQ. The comparison is case-sensitive: ORDER BY
    // Numero and ORDER BY NUMERO are different statements here.
    bool operator==(const Bind &o) const
    {
        return dataControl == o.dataControl && file == o.file && statement == o.statement;
    }
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside Bind.
// A failure then reads like "DatPC @CONTAB.mdf: SELECT ..." instead of a dump of bytes.
void PrintTo(const Bind &b, std::ostream *os)
{
    *os << b.dataControl.toStdString() << " @" << b.file.toStdString() << ": " << b.statement.toStdString();
}

// Adds the recording of bindings to the dispatch fixture; the observer is in place from the end of
// SetUp until TearDown.
class OpenerStatementsTest : public DispatchTest
{
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        setBindObserver([this](const QString &data, const QString &file, const QString &statement) {
            // Keeps the part of the path after the last backslash, so the expected lists do not
            // depend on the folder. Without a backslash lastIndexOf gives -1, the cut starts at 0
            // and the whole name stays.
            binds.append({data, file.mid(file.lastIndexOf(u'\\') + 1), statement});
        });
    }
    void TearDown() override
    {
        // The observer holds a pointer to this fixture, so it is removed before the base class
        // takes the rest down; a binding reported after the fixture is gone would write into a
        // dead list.
        setBindObserver({});
        DispatchTest::TearDown();
    }
    // Opens the window through its menu tool and returns the bindings recorded since the click.
    // The window is closed again because several tools open the same one: frmCoPCC, frmCoCaus and
    // frmSttp each appear twice in the table, and each case has to see a fresh opening.
    QList<Bind> open(const QString &band, const QString &name, const QString &window)
    {
        binds.clear();
        click(band, name);
        WorkWindow *w = openWindow(window);
        // Not an ASSERT, which GoogleTest allows only in functions returning void; hence the check
        // for null before the close.
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (w)
            close(w);
        return binds;
    }

    // Filled by the observer in the order of the bindings. It goes on growing until someone clears
    // it, so a test that clicks without open() empties it first.
    QList<Bind> binds;
};

// Goes through the menu tools one by one. The order inside each list counts: the same statements
// bound in another order fail the case.
TEST_F(OpenerStatementsTest, OpenersBindTheirListsStatementsInOrder)
{
    // The bare names that the observer leaves after cutting off the folder.
    const QString contab = QStringLiteral("CONTAB.mdf");
    const QString ximpostaz = QStringLiteral("XIMPOSTAZ.mdf");
    const QString articoli = QStringLiteral("ARTICOLI.mdf");
    // The band and the tool say what is clicked, the window is the name it is looked up by, and
    // the binds are what the click must produce.
    struct Case {
        QString band;
        QString tool;
        QString window;
        QList<Bind> binds;
    };
    // The same window can bind differently by menu: frmCoPCC takes the banks as its third list
    // from one and an empty tbXPContiR list from the other, and frmSttp filters on TIPOSW 3 or 4.
    // SELECT TOP(0) returns columns but no rows. An empty list of binds means that the window
    // opens without binding anything. Table names such as tbMov26 end in the two digits of the
    // working year, so they hold for the fixture's 2026.
    const QList<Case> cases = {
        {QStringLiteral("Piano dei Conti + Causali"),
         QStringLiteral("Piano dei Conti"),
         QStringLiteral("frmCoPCC"),
         {{QStringLiteral("DatPC"), contab,
           QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2, DESCR3, DESCR4, SQZ FROM tbPConti WHERE CODCONTO <> "
                          "'999999' ORDER BY CODCONTO")},
          {QStringLiteral("DatBil"), contab, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil")},
          {QStringLiteral("DatBanche"), ximpostaz,
           QStringLiteral("SELECT RIFBANCA, NOMINATIVO FROM tbBanche ORDER BY RIFBANCA")}}},
        {QStringLiteral("Piani dei Conti + Causali"),
         QStringLiteral("Contabile"),
         QStringLiteral("frmCoPCC"),
         {{QStringLiteral("DatPC"), contab,
           QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2, DESCR3, DESCR4, SQZ FROM tbPConti WHERE CODCONTO <> "
                          "'999999' ORDER BY CODCONTO")},
          {QStringLiteral("DatBil"), contab, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil")},
          {QStringLiteral("DatAna"), contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXPContiR ORDER BY SQZ")}}},
        {QStringLiteral("Piano dei Conti + Causali"),
         QStringLiteral("Causali Contabili"),
         QStringLiteral("frmCoCaus"),
         {{QStringLiteral("DatReg"), contab, QStringLiteral("SELECT * FROM tbRegistri ORDER BY RegIva1")},
          {QStringLiteral("DatCauss"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCauss")},
          {QStringLiteral("DatCaus"), contab,
           QStringLiteral("SELECT NUMERO, CAUSALE, SQZ FROM tbCaus ORDER BY Numero")},
          {QStringLiteral("DatAna"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCaus")}}},
        {QStringLiteral("Piani dei Conti + Causali"),
         QStringLiteral("Causali di Contabilità"),
         QStringLiteral("frmCoCaus"),
         {{QStringLiteral("DatReg"), contab, QStringLiteral("SELECT * FROM tbRegistri ORDER BY RegIva1")},
          {QStringLiteral("DatCauss"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCauss")},
          {QStringLiteral("DatCaus"), contab,
           QStringLiteral("SELECT NUMERO, CAUSALE, SQZ FROM tbCaus ORDER BY NUMERO")},
          {QStringLiteral("DatAna"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCaus")}}},
        {QStringLiteral("Piano dei Conti + Causali"),
         QStringLiteral("Causali Tesoreria"),
         QStringLiteral("frmCausTes"),
         {{QStringLiteral("DatCaus"), contab, QStringLiteral("SELECT NUMERO, CAUSALE FROM tbTCaus ORDER BY NUMERO")},
          {QStringLiteral("DatCauss"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCauss")}}},
        {QStringLiteral("Piano dei Conti + Causali"),
         QStringLiteral("Classificazioni"),
         QStringLiteral("frmClasTes"),
         {{QStringLiteral("DatClas"), contab,
           QStringLiteral("SELECT NUMERO, CLASSIF, NOTE FROM tbTClas ORDER BY Numero")}}},
        {QStringLiteral("Zavro Tesoreria"),
         QStringLiteral("Condizioni"),
         QStringLiteral("frmTesCond"),
         {{QStringLiteral("DatBanche"), ximpostaz, QStringLiteral("SELECT * FROM tbBanche ORDER BY RIFBANCA")},
          {QStringLiteral("DatConf"), contab, QStringLiteral("SELECT CASSA, CASSAASS FROM tbTConf")}}},
        {QStringLiteral("Movimenti Bancari"),
         QStringLiteral("Contratti"),
         QStringLiteral("frmTesMovC"),
         {{QStringLiteral("DatMov"), contab,
           QStringLiteral("SELECT RUN, NUMERO, DATA, CAUSALE, CLASSIF, BANCA, VALUTA, ENTRATA, USCITA FROM tbTCont "
                          "ORDER BY NUMERO")}}},
        {QStringLiteral("Piani dei Conti + Causali"),
         QStringLiteral("Analitico (Spese e Ricavi)"),
         QStringLiteral("frmCoPCA"),
         {{QStringLiteral("DatPCA"), contab,
           QStringLiteral("SELECT CODCONTO, DESCR1, CODCENTROC, SQZ FROM tbXPConti ORDER BY CODCONTO")},
          {QStringLiteral("DatCdC"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCdC")}}},
        {QStringLiteral("Piani dei Conti + Causali"),
         QStringLiteral("Causali Analitiche"),
         QStringLiteral("frmCausAna"),
         {{QStringLiteral("DatCaus"), contab,
           QStringLiteral("SELECT NUMERO, CAUSALE, TIPOCAUS FROM tbXCaus ORDER BY NUMERO")}}},
        {QStringLiteral("Zavro Contabilità Analitica"),
         QStringLiteral("Centri di Costo/Ricavo"),
         QStringLiteral("frmCdC"),
         {{QStringLiteral("DatCdC"), contab,
           QStringLiteral("SELECT NUMERO, CENTRO, TIPOATTIV FROM tbXCdC ORDER BY NUMERO")}}},
        {QStringLiteral("Zavro Contabilità Analitica"),
         QStringLiteral("Centri di Lavoro"),
         QStringLiteral("frmPrdCC"),
         {{QStringLiteral("DatCC"), articoli,
           QStringLiteral("SELECT CODICE, DESCRIZION, UNITA_MIS1, TIPOLAV1, COSTOL1, RETE, PATHH FROM tbCC ORDER BY "
                          "Codice")},
          {QStringLiteral("DatMov"), articoli, QStringLiteral("SELECT TOP(0) CODICE FROM tbCCSc")}}},
        {QStringLiteral("Zavro Contabilità Analitica"),
         QStringLiteral("Operatori"),
         QStringLiteral("frmOper"),
         {{QStringLiteral("DatOper"), articoli,
           QStringLiteral("SELECT CODICE, NOMINATIVO, PATHH FROM tbOperat ORDER BY Nominativo")}}},
        {QStringLiteral("Movimenti Analitici"),
         QStringLiteral("Movimenti Analitici"),
         QStringLiteral("frmMovAna"),
         {{QStringLiteral("DatMov"), QStringLiteral("CONTABPN.mdf"),
           QStringLiteral("SELECT NUMERO, DATA, CAUSALE, TIPOCAUS, TOTXXX, NOMINATIVO, DAANALIT, DATADOC, NUMCAUS FROM "
                          "tbMov26 ORDER BY NUMERO")},
          {QStringLiteral("DatMovv"), QStringLiteral("CONTABPN.mdf"),
           QStringLiteral("SELECT TOP(0) * FROM tbMovv26")}}},
        {QStringLiteral("Movimenti Analitici"), QStringLiteral("Auto-Movimenti ..."), QStringLiteral("frmMovBud"), {}},
        {QStringLiteral("Budget"),
         QStringLiteral("Budget Analitici"),
         QStringLiteral("frmBudget"),
         {{QStringLiteral("DatBud"), contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbXBudget")}}},
        {QStringLiteral("Budget"),
         QStringLiteral("Contratti ..."),
         QStringLiteral("frmContratti"),
         {{QStringLiteral("DatMovv"), contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbXContt")},
          {QStringLiteral("DatMov"), contab,
           QStringLiteral("SELECT RUN, NUMERO, DATA, CONTRATTO, PERIODO FROM tbXCont ORDER BY NUMERO")}}},
        {QStringLiteral("Zavro Tesoreria"),
         QStringLiteral("Stampe Varie"),
         QStringLiteral("frmSttp"),
         {{QStringLiteral("DatSttp"), ximpostaz,
           QStringLiteral("SELECT NOME, DATA1, DATA2, TIPOSW, TIPOMOD, NUMERO, FILERPT, DATESTAMP, NOSTMPPRS, SCHEDA, "
                          "RICNOM, RICAG, RICEST FROM tbStamp WHERE TIPOSW = 3 ORDER BY TIPOMOD, NOME")},
          {QStringLiteral("DatSttpp"), ximpostaz, QStringLiteral("SELECT TOP(0) TIPO FROM tbStampp")}}},
        {QStringLiteral("Zavro Contabilità Analitica"),
         QStringLiteral("Stampe Varie1"),
         QStringLiteral("frmSttp"),
         {{QStringLiteral("DatSttp"), ximpostaz,
           QStringLiteral("SELECT NOME, DATA1, DATA2, TIPOSW, TIPOMOD, NUMERO, FILERPT, DATESTAMP, NOSTMPPRS, SCHEDA, "
                          "RICNOM, RICAG, RICEST FROM tbStamp WHERE TIPOSW = 4 ORDER BY TIPOMOD, NOME")},
          {QStringLiteral("DatSttpp"), ximpostaz, QStringLiteral("SELECT TOP(0) TIPO FROM tbStampp")}}},
        {QStringLiteral("Impostazioni"), QStringLiteral("Sistemazioni"), QStringLiteral("frmSistmz"), {}},
        // The users' list never carries the passwords.
        {QStringLiteral("Impostazioni"),
         QStringLiteral("Utenti e Password"),
         QStringLiteral("frmSUTT"),
         {{QStringLiteral("DatSUTT"), QStringLiteral("DITTE.mdf"),
           QStringLiteral("SELECT NUMERO, NOMINATIVO, DIZIONARIO, STAMPE, SW, A1, A2, C1, C2, C3, C4, C5, C6, C7 FROM "
                          "tbUtenti WHERE SW = 3 ORDER BY Numero")}}},
        {QStringLiteral("Impostazioni"),
         QStringLiteral("Imposta Moduli"),
         QStringLiteral("frmSModuli"),
         {{QStringLiteral("DatConf"), ximpostaz,
           QStringLiteral("SELECT TOP(1) POLLICI, LOGOAZIEND, LOGOAZIEND1 FROM tbMConf")},
          {QStringLiteral("DatConf1"), ximpostaz,
           QStringLiteral("SELECT CNT1, TOTMOD, Stringa1 FROM tbMConf1 ORDER BY Stringa1")},
          {QStringLiteral("DatModuli"), ximpostaz, QStringLiteral("SELECT TOP(0) SQZ FROM tbModuli WHERE Cnt1 = ' '")},
          {QStringLiteral("DatQL"), ximpostaz, QStringLiteral("SELECT * FROM tbMQtaLett ORDER BY Sqz")}}},
    };
    ui::TestPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        // Compares length, order and all three fields. A case that fails does not stop the ones
        // after it, and the trace names its tool.
        EXPECT_EQ(open(c.band, c.tool, c.window), c.binds);
    }
}

TEST_F(OpenerStatementsTest, WithAccessOnTheAnalyticMovementsShowTheNewest26)
{
    // Thirty rows, more than the 26 the list may show. The inserts leave NUMERO to the table, and
    // the text of each row tells its place in the series.
    for (int i = 1; i <= 30; ++i)
        run(stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")),
            QStringLiteral("INSERT INTO tbMov26 (DATA, CAUSALE) VALUES ('150326', ?)"),
            {QStringLiteral("MOV %1").arg(i)});
    // Has to be set before the click, as the opener chooses its statement then. Without it the
    // same window binds the full list in ascending order, as in the table above.
    GOptions().Accesso = true;
    // open() would close the window, and this test still has to read its list, so the clearing and
    // the click are done here.
    binds.clear();
    click(QStringLiteral("zToolbarC"), QStringLiteral("Movimenti Analitici"));
    WorkWindow *w = openWindow(QStringLiteral("frmMovAna"));
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(binds.isEmpty());
    // The descending order is what makes TOP(26) pick the newest rows; ascending, it would pick
    // the oldest.
    EXPECT_EQ(binds[0].statement, QStringLiteral("SELECT TOP(26) NUMERO, DATA, CAUSALE, TIPOCAUS, TOTXXX, NOMINATIVO, "
                                                 "DAANALIT, DATADOC, NUMCAUS FROM tbMov26 ORDER BY NUMERO DESC"));
    // The window keeps the statement it was opened with, which must be the one bound, limit
    // included.
    EXPECT_EQ(w->SqlFAD0, binds[0].statement);
    db::RecordsetPtr list = w->findChild<ui::DataControl *>(QStringLiteral("DatMov"))->Recordset();
    EXPECT_EQ(list->RecordCount(), 26);
    list->MoveFirst();
    // With the highest number first, the list runs from MOV 30 down to MOV 5, the 26th row.
    EXPECT_EQ(list->value(QStringLiteral("CAUSALE")).toString(), QStringLiteral("MOV 30"));
}

TEST_F(OpenerStatementsTest, BudgetPeriodFollowsTheUsersLocale)
{
    for (const char *iso : {"IT", "US"}) {
        SCOPED_TRACE(iso);
        // Set before the window opens, because the opener fills in the period at that moment.
        GLocale().Iso = QString::fromLatin1(iso);
        click(QStringLiteral("Budget"), QStringLiteral("Budget Analitici"));
        WorkWindow *w = openWindow(QStringLiteral("frmBudget"));
        ASSERT_NE(w, nullptr);
        // The first of January reads the same with day or month first, so this field is equal for
        // both locales and the end of the period makes the difference: 311226 for IT, 123126 for
        // US.
        EXPECT_EQ(w->findChild<ui::MaskEdBox *>(QStringLiteral("MaskEdBox5"))->ClipText(), QStringLiteral("010126"));
        EXPECT_EQ(w->findChild<ui::MaskEdBox *>(QStringLiteral("MaskEdBox6"))->ClipText(),
                  GLocale().Iso == QLatin1String("US") ? QStringLiteral("123126") : QStringLiteral("311226"));
        EXPECT_EQ(w->findChild<ui::MaskEdBox *>(QStringLiteral("MaskEdBox3"))->ClipText(), QStringLiteral("12"));
        // Closed so that the second pass opens the window anew under the other locale.
        close(w);
    }
}

TEST_F(OpenerStatementsTest, BankMovementsListTheYearTickListOnlyUntickedActualMovements)
{
    const QString contabpn = stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"));
    // only these movements (not those the demonstration postings made)
    run(contabpn, QStringLiteral("DELETE FROM tbTesor26"));
    // The rows go in out of date order, and the dates are day, month, year. Sorted as plain text D
    // (010326) would come before E (020126); by date E, of 2 January, comes first and D, of 1
    // March, second. B, C and D each differ from A and E in one column, RUN, IMPFLUS or IMPSALD,
    // so each of them tests one condition of the tick list.
    run(contabpn, QStringLiteral("INSERT INTO tbTesor26 (DATAV, CAUSALE, RUN, IMPFLUS, IMPSALD) VALUES "
                                 "('100326', 'A', 0, 0, 1), ('050326', 'B', 1, 0, 1), ('200326', 'C', 0, 1, 1), "
                                 "('010326', 'D', 0, 0, 0), ('020126', 'E', 0, 0, 1)"));
    struct Case {
        QString tool;
        QStringList causals;
    };
    // The full list shows all five rows by date: E, D, B, A, C. The tick list leaves out B for its
    // RUN of 1, C for its IMPFLUS of 1 and D for its IMPSALD of 0, which leaves E and A, again by
    // date.
    const Case cases[] = {
        {QStringLiteral("Movimenti Tesoreria"),
         {QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}},
        {QStringLiteral("Spunta Movimenti"), {QStringLiteral("E"), QStringLiteral("A")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        click(QStringLiteral("Movimenti Bancari"), c.tool);
        WorkWindow *w = openWindow(QStringLiteral("frmTesMov"));
        ASSERT_NE(w, nullptr);
        db::RecordsetPtr list = w->findChild<ui::DataControl *>(QStringLiteral("DatMov"))->Recordset();
        QStringList causals;
        // Walks the recordset in its own order, so the comparison below checks the sorting as well
        // as the choice of rows.
        for (list->MoveFirst(); !list->Eof(); list->MoveNext())
            causals << list->value(QStringLiteral("CAUSALE")).toString();
        EXPECT_EQ(causals, c.causals);
        // Both tools open frmTesMov, so the first window must be gone before the next click, or
        // the lookup could find the old list.
        close(w);
    }
}

} // namespace
