// The bank movements window: the list filter on a fixture year, a new movement entered with
// the pickers under its lock, the tick list, deletion and the accounting-data and advances
// companions.
#include "TreasuryFixture.h"
#include "core/GlobalLocale.h"

#include "core/RecordLocks.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/SqlTranslator.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/MovementListFilter.h"
#include "treasury/frmClientiDE.h"
#include "treasury/frmTesAnt.h"
#include "treasury/frmTesMov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

namespace
{

const QString intesa = QStringLiteral("INTESA SANPAOLO - FILIALE DI MILANO");
// A movement keeps the first 30 characters of the bank's name, here "INTESA SANPAOLO - FILIALE DI
// M", while tbBanche holds the full name. Expectations on BANCA need this form and the pickers
// need the full one.
const QString intesaStored = intesa.left(30);
const QString intesaAccount = QStringLiteral("100000012345");

// SetUp replaces the 2026 movements with nine known rows, so the tests can expect complete lists
// in an exact order. The window is then driven as a user would, and results are read back from the
// database by NUMERO_DOC. The detail tab holds a lock on its movement; going back to the list
// writes and releases it.
class BankMovementsTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this function by itself, and
        // the statements below need the company it prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().StileDataSql = 3;
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor26"));
        // A resource without an account number, for the filter that must then go by the name
        // alone.
        run(ximpostaz(), QStringLiteral("INSERT INTO tbBanche (NOMINATIVO, CC) VALUES ('CASSA CONTANTI', '')"));
        // NUMERO, DATAV, DATACONS, DATAPRO, BANCA, CC, CAUSALE, RUN, IMPFLUS, IMPSALD
        struct Row {
            const char *number, *valueDate, *due, *settled, *bank, *account, *causal;
            int ticked, forecast, actual;
        };
        // This name is exactly 30 characters long, so it is stored whole.
        const QString unicredit = QStringLiteral("UNICREDIT - AGENZIA DI BERGAMO");
        // The numbers are out of step with the dates, so a list sorted by number could not pass
        // for one sorted by date. Value dates mix six and eight digits. M08 has a blank as due
        // date, M05 an account the bank does not have, and M04 neither of the last two flags. The
        // letters for bank and account are replaced in the loop.
        const Row rows[] = {
            {"M01", "100126", "", "", "I", "A", "A", 0, 0, 1},
            {"M09", "10012026", "", "", "I", "A", "B", 0, 0, 1},
            {"M03", "200126", "", "300126", "C", "", "A", 0, 0, 1},
            {"M02", "05022026", "280226", "", "I", "A", "A", 0, 0, 1},
            {"M08", "280226", " ", "", "U", "U", "A", 0, 0, 1},
            {"M06", "150326", "", "", "C", "", "A", 1, 0, 1},
            {"M07", "310326", "", "", "I", "A", "A", 0, 1, 0},
            {"M05", "011226", "", "", "I", "X", "A", 0, 0, 1},
            {"M04", "15122026", "01122026", "", "U", "U", "A", 0, 0, 0},
        };
        for (const Row &r : rows) {
            const QString bank = *r.bank == 'I'   ? intesaStored
                                 : *r.bank == 'U' ? unicredit
                                                  : QStringLiteral("CASSA CONTANTI");
            const QString account = *r.account == 'A'   ? intesaAccount
                                    : *r.account == 'U' ? QStringLiteral("000104567890")
                                    : *r.account == 'X' ? QStringLiteral("999")
                                                        : QString();
            // An empty text is stored as NULL, while the single blank of M08 is stored as it
            // stands; the filter by due date must drop both.
            const auto text = [](const char *t) { return *t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
            run(contabpn(),
                QStringLiteral("INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, DATACONS, DATAPRO, BANCA, CC, CAUSALE, "
                               "DAREAVERE, ENTRATA, RUN, IMPFLUS, IMPSALD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'E', 10, "
                               "?, ?, ?)"),
                {QString::fromLatin1(r.number), text(r.valueDate), text(r.valueDate), text(r.due), text(r.settled),
                 bank, account, QString::fromLatin1(r.causal), r.ticked, r.forecast, r.actual});
        }
    }

    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }

    frmTesMov *openMovements(const QString &tool = QStringLiteral("Movimenti Tesoreria"))
    {
        return open<frmTesMov>(tool);
    }
    // Checks for a missing or empty recordset before moving in it. Afterwards the window's
    // recordset is past its last row, so a test that needs a current movement must position it
    // again.
    static QStringList listed(frmTesMov *w)
    {
        QStringList numbers;
        db::RecordsetPtr rs = w->DatMov->Recordset();
        if (!rs || rs->RecordCount() <= 0)
            return numbers;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            numbers << rs->value(QStringLiteral("NUMERO")).toString();
        return numbers;
    }
    // Reads the stored row and not the window's. The column name is put into the text because it
    // cannot be bound. NULL comes back as an empty string, which is how the tests recognise it.
    QString field(int numero, const char *column)
    {
        return scalar(contabpn(),
                      QStringLiteral("SELECT %1 FROM tbTesor26 WHERE NUMERO_DOC = ?").arg(QString::fromLatin1(column)),
                      {numero})
            .toString();
    }
    // Types a text into a bound box and leaves it, as the user does.
    static void type(ui::MaskEdBox *box, const QString &text)
    {
        // The box must really have the focus before it can lose it, and for that its window has to
        // be active. Losing the focus is what makes the window take the text, so the events are
        // handled after each step.
        box->window()->activateWindow();
        QCoreApplication::processEvents();
        box->setFocus();
        QCoreApplication::processEvents();
        box->setText(text);
        box->setDataChanged(true);
        box->clearFocus();
        QCoreApplication::processEvents();
    }
    // The combo takes a row position, so the position is counted in the recordset of the banks.
    // The name must be one of them; otherwise the count ends one past the last row.
    void chooseBank(frmTesMov *w, const QString &name)
    {
        db::RecordsetPtr banks = w->DatBanche->Recordset();
        int row = 0;
        for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext(), ++row)
            if (banks->value(QStringLiteral("NOMINATIVO")).toString() == name)
                break;
        w->DBCombo1->choose(row);
    }
};

TEST_F(BankMovementsTest, AmountAndDueDateTypedAsTheInstallationWritesThemAreStored)
{
    // The same movement typed in two countries: 16 December is 16-12-26 or 12-16-26 and is stored
    // in the order typed, without separators, while both amounts give 1234.56.
    const struct {
        const char *iso;
        const char *workingDay;
        const char *amount;
        const char *due;
        const char *dueStored;
    } typings[] = {
        {"IT", "150326", "1.234,56", "16-12-26", "161226"},
        {"US", "031526", "1,234.56", "12-16-26", "121626"},
    };
    for (const auto &t : typings) {
        SCOPED_TRACE(t.iso);
        GLocale().Iso = QString::fromLatin1(t.iso);
        // A new movement takes its date from the working day, so this is set in the country's
        // order as well before the movement is created.
        GSession().DataLavoro = QString::fromLatin1(t.workingDay);
        frmTesMov *w = openMovements();
        ASSERT_NE(w, nullptr);
        w->CreaMovTes();
        ASSERT_TRUE(w->lockHeld());
        // The key is read while the new row is current; the checks after the return to the list
        // find the movement by it.
        const int number = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
        // a causal and a resource, which every movement needs
        chooseInLookup(QStringLiteral("NUMERO = 1"));
        w->Command1->click();
        chooseInLookup(QStringLiteral("NOMINATIVO = '") + intesa + u'\'');
        w->Command2->click();
        // Removes the choice prepared for the lookups once both picks are made.
        frmSeekXXX::setModalRunner({});
        type(w->MaskEdBox3, QString::fromLatin1(t.amount));
        type(w->MaskEdBox8, QString::fromLatin1(t.due));
        w->SSTab1->setCurrentIndex(0); // back to the list: the movement is written
        EXPECT_FALSE(w->lockHeld());
        EXPECT_DOUBLE_EQ(field(number, "ENTRATA").toDouble(), 1234.56);
        EXPECT_EQ(field(number, "DATACONS"), QString::fromLatin1(t.dueStored));
        EXPECT_EQ(field(number, "DATA"), QString::fromLatin1(t.workingDay));
        EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
        // Each country gets a window of its own, opened after the setting was changed.
        close(w);
    }
    GLocale().Iso = QStringLiteral("IT");
}

TEST_F(BankMovementsTest, FilterSettingsGiveTheExpectedMovements)
{
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movimenti Tesoreria  '26"));
    struct Case {
        const char *what;
        int sort;
        QString bank;
        int month;
        const char *tool;
        QStringList expected;
    };
    const auto l = [](const char *text) { return QString::fromLatin1(text).split(u' '); };
    // Worked from the rows above: M05 has the bank but account 999, so the bank filter drops it.
    // M07 is the forecast; M04, with neither flag, counts as budget too. Slider 1 is the whole
    // year and n + 1 is month n, so 3 is February and, with the bank, leaves M02.
    const Case cases[] = {
        {"value dates of 6 and 8 characters in one order", 0, {}, 1, "ISA", l("M01 M09 M03 M02 M08 M06 M07 M05 M04")},
        {"December is slider value 13", 0, {}, 13, "ISA", l("M05 M04")},
        {"January is slider value 2", 0, {}, 2, "ISA", l("M01 M09 M03")},
        {"by due date: the movements without one drop out", 1, {}, 1, "ISA", l("M02 M04")},
        {"by settlement date", 2, {}, 1, "ISA", l("M03")},
        {"natural order", 4, {}, 1, "ISA", l("M01 M09 M03 M02 M08 M06 M07 M05 M04")},
        {"a bank with an account number", 0, intesa, 1, "ISA", l("M01 M09 M02 M07")},
        {"a bank without one: the name alone", 0, QStringLiteral("CASSA CONTANTI"), 1, "ISA", l("M03 M06")},
        {"actual movements only", 0, {}, 1, "ISS", l("M01 M09 M03 M02 M08 M06 M05")},
        {"budget movements only", 0, {}, 1, "ISB", l("M07 M04")},
        {"bank, month and actual together", 0, intesa, 3, "ISS", l("M02")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The window keeps its settings from one case to the next, so every case sets all four,
        // also where it wants no limit.
        w->Combo2->setCurrentIndex(c.sort);
        // A double click on the bank combo takes the bank filter off.
        if (c.bank.isEmpty())
            w->DBCombo1_DblClick();
        else
            chooseBank(w, c.bank);
        w->Slider1->setValue(c.month);
        ui::Tool &tool = w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(c.tool));
        tool.Click();
        EXPECT_EQ(listed(w), c.expected);
    }
    // another year: its own table with the same filters, and the caption follows
    const int lastYear = w->Combo1->findText(QStringLiteral("2025"));
    // Without this year in the combo the index would be -1 and the rest would test nothing.
    ASSERT_GE(lastYear, 0);
    run(contabpn(), QStringLiteral("DELETE FROM tbTesor25"));
    // The filters of the last case still apply: bank, February and actual. P02 has a February date
    // as well but another bank, so P01 alone may be listed.
    run(contabpn(),
        QStringLiteral("INSERT INTO tbTesor25 (NUMERO, DATAV, BANCA, CC, IMPSALD) VALUES ('P01', '050225', "
                       "?, ?, 1), ('P02', '06022025', 'ALTRA', '', 1)"),
        {intesaStored, intesaAccount});
    w->Combo1->setCurrentIndex(lastYear);
    // The handler is called directly, because the choice was made by code.
    w->Combo1_Click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movimenti Tesoreria  '25"));
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("P01")});
    EXPECT_TRUE(prompt->log().isEmpty());
    close(w);
}

TEST_F(BankMovementsTest, ANewMovementIsLockedFilledWithThePickersAndFoundAgain)
{
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    w->CreaMovTes();
    ASSERT_TRUE(w->lockHeld());
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    db::RecordsetPtr row = w->DatMov->Recordset();
    const int number = row->value(QStringLiteral("NUMERO_DOC")).toInt();
    EXPECT_EQ(row->value(QStringLiteral("DATA")).toString(), QStringLiteral("150326"));
    EXPECT_EQ(row->value(QStringLiteral("DATAV")).toString(), QStringLiteral("150326"));
    EXPECT_EQ(row->value(QStringLiteral("DAREAVERE")).toString(), QStringLiteral("E"));
    // The amount stands in the column of the movement's side and the other column is NULL, not 0.
    // A new movement starts as an income of 0.
    EXPECT_EQ(row->value(QStringLiteral("ENTRATA")).toDouble(), 0.0);
    EXPECT_TRUE(row->value(QStringLiteral("USCITA")).isNull());
    EXPECT_FALSE(w->Command3->isEnabled()) << "no classification before a bank and a causal";

    // a second user is refused at once while the movement is held
    {
        // Opened with an empty statement, since only the connection is wanted: the lock has to be
        // tried from outside the window's own.
        ConnectionPtr other;
        db::RecordsetPtr none;
        QString file = contabpn();
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), other, none), 0);
        db::RecordsetPtr held;
        short flag = 0;
        prompt->answer(ui::vbOK);
        // -1 with one message is the refusal. The log is then cleared, because the end of the test
        // expects no message from the window itself.
        EXPECT_EQ(
            BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbTesor26 WHERE NUMERO_DOC = ?"), flag, {number}),
            -1);
        EXPECT_EQ(prompt->log().size(), 1);
        prompt->clear();
        other->Close();
    }

    // the causal: its note replaces the movement's; the pick commits and releases the lock
    run(contab(), QStringLiteral("UPDATE tbTCaus SET NOTE = 'NOTA CAUSALE' WHERE NUMERO = 1"));
    // The runner makes the pick as soon as the lookup opens, so it has to be set before each
    // click.
    chooseInLookup(QStringLiteral("NUMERO = 1"));
    w->Command1->click();
    // The detail is still open, but the pick has been committed, so the values can be read from
    // the table at once.
    EXPECT_FALSE(w->lockHeld());
    EXPECT_EQ(field(number, "NUMCAUS"), QStringLiteral("1"));
    EXPECT_EQ(field(number, "NOTE"), QStringLiteral("NOTA CAUSALE"));

    // the resource, then the classification "RI.BA. INSOLUTA" (cost kind 9) prices it
    run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET CSTRBRESP = 2.5 WHERE NOMINATIVO = ?"), {intesa});
    chooseInLookup(QStringLiteral("NOMINATIVO = '") + intesa + u'\'');
    w->Command2->click();
    // The movement gets the name cut to 30 characters and the account number whole.
    EXPECT_EQ(field(number, "BANCA"), intesaStored);
    EXPECT_EQ(field(number, "CC"), intesaAccount);
    EXPECT_TRUE(w->Command3->isEnabled());
    const int bounced =
        scalar(contab(), QStringLiteral("SELECT NUMERO FROM tbTClas WHERE CLASSIF = 'RI.BA. INSOLUTA'")).toInt();
    // Links the classification to causal 1, the one picked above, so that the lookup can offer it.
    // Its cost kind 9 reads CSTRBRESP, set to 2.5 above, which becomes the movement's cost.
    run(contab(), QStringLiteral("INSERT INTO tbTCauss (NUMERO, NUMCLAS, CLASSIF) VALUES (1, ?, 'RI.BA. INSOLUTA')"),
        {bounced});
    chooseInLookup(QStringLiteral("NUMCLAS = %1").arg(bounced));
    w->Command3->click();
    EXPECT_EQ(field(number, "CLASSIF"), QStringLiteral("RI.BA. INSOLUTA"));
    EXPECT_DOUBLE_EQ(field(number, "COSTI").toDouble(), 2.5);

    // a payment: the amount moves to USCITA and a supplier is offered
    type(w->MaskEdBox3, QStringLiteral("150"));
    // Changing the side carries the 150 from ENTRATA to USCITA and leaves NULL behind, so a
    // movement does not hold both amounts.
    w->Option2->click();
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("USCITA")).toDouble(), 150.0);
    EXPECT_TRUE(w->DatMov->Recordset()->value(QStringLiteral("ENTRATA")).isNull());
    const QString supplier = scalar(stored(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf")),
                                    QStringLiteral("SELECT NOMINATIVO FROM tbFornitori ORDER BY CODICE"))
                                 .toString();
    chooseInLookup(QStringLiteral("NOMINATIVO = '") + supplier + u'\'');
    w->Command4->click();
    frmSeekXXX::setModalRunner({});

    // back to the list: written, and the list stands on it
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->lockHeld());
    // The list was read again with the new movement in it and must stand on that one, not on the
    // first row.
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), number);
    EXPECT_EQ(field(number, "DAREAVERE"), QStringLiteral("U"));
    EXPECT_DOUBLE_EQ(field(number, "USCITA").toDouble(), 150.0);
    EXPECT_EQ(field(number, "ENTRATA"), QString());
    // The supplier's name is cut to 20 characters in the movement.
    EXPECT_EQ(field(number, "NOMIN_CF"), supplier.left(20));
    EXPECT_EQ(field(number, "IMPSALD"), QStringLiteral("1"));
    EXPECT_TRUE(prompt->log().isEmpty());

    // closing on the detail writes and releases the movement
    w->SSTab1->setCurrentIndex(1);
    // Entering the detail tab takes the lock anew; it had been released on the return to the list.
    ASSERT_TRUE(w->lockHeld());
    type(w->MaskEdBox6, QStringLiteral("EC-7"));
    close(w);
    EXPECT_EQ(field(number, "NUMERO"), QStringLiteral("EC-7"));
    ConnectionPtr after;
    db::RecordsetPtr none, again;
    QString file = contabpn();
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), after, none), 0);
    short flag = 0;
    // 0 means that this connection got the lock, which is possible only if the closed window has
    // let it go.
    EXPECT_EQ(
        BlockRdAdoXX(after, again, QStringLiteral("SELECT * FROM tbTesor26 WHERE NUMERO_DOC = ?"), flag, {number}), 0);
    // The lock just taken lives in a transaction, so it is rolled back before the connection
    // closes.
    after->RollbackTrans();
    after->Close();
}

TEST_F(BankMovementsTest, ANewMovementWithoutItsRequiredFieldsIsCompletedOrDropped)
{
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    const int before = scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt();
    // The question names all three required fields, since the movement is left just as it was
    // created.
    const QString asked = DizionMsg(9740) + QStringLiteral("\r\n\r\n[Risorsa, Causale, Importo in valuta]");

    // back to the list: Yes keeps the detail, and its lock, to complete the movement
    w->CreaMovTes();
    ASSERT_TRUE(w->lockHeld());
    // Kept for the check after the drop, when the recordset no longer has the row to ask.
    const int number = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
    prompt->answer(ui::vbYes);
    // The tab has already changed when the question comes, so Yes must bring it back to the detail
    // with the lock still held.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(prompt->texts(), QStringList{asked});
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->lockHeld());

    // No drops it: nothing half-empty is left in the table
    prompt->clear();
    prompt->answer(ui::vbNo);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(prompt->texts(), QStringList{asked});
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->lockHeld());
    // Looked up by key and then by the total: the first shows that the new row is gone, the second
    // that no other row went with it or was left behind.
    EXPECT_EQ(
        scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE NUMERO_DOC = ?"), {number}).toInt(), 0);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), before);

    // closing the window asks the same: Yes keeps it open, No drops the movement and closes
    prompt->clear();
    w->CreaMovTes();
    const int second = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
    prompt->answer(ui::vbYes);
    w->Uscita();
    // The window may finish closing by way of pending events, so they are handled before the test
    // says that it is still open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->unloaded());
    prompt->answer(ui::vbNo);
    close(w);
    EXPECT_TRUE(w->unloaded());
    // One question for each attempt to close: Yes to Uscita, then No to close(w).
    EXPECT_EQ(prompt->texts(), (QStringList{asked, asked}));
    EXPECT_EQ(
        scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE NUMERO_DOC = ?"), {second}).toInt(), 0);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26")).toInt(), before);
}

// The list's month filter reads the year table's index of the value date's month and date, in
// the list's order, on both engines; a stored text the date rule reads as no date is written
// all the same (the index never refuses it), listed among the movements without a date and in
// no month.
TEST_F(BankMovementsTest, TheMonthFilterReadsTheYearsDateIndex)
{
    // 31 February, and a text with the letter O where a zero would stand. Both are stored in every
    // date column; the insert must go through although an index is computed from them.
    for (const char *text : {"310226", "1O0126"})
        run(contabpn(),
            QStringLiteral("INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, DATACONS, DATAPRO, BANCA, CC, DAREAVERE, "
                           "ENTRATA, IMPSALD) VALUES (?, ?, ?, ?, ?, 'CASSA CONTANTI', '', 'E', 10, 1)"),
            {QStringLiteral("N") + QString::fromLatin1(text), QString::fromLatin1(text), QString::fromLatin1(text),
             QString::fromLatin1(text), QString::fromLatin1(text)});
    run(contabpn(), QStringLiteral("UPDATE tbTesor26 SET DATAV = '300226' WHERE NUMERO = 'M01'"));
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    // The three undated movements come first. The two added here may stand in either order, so
    // they are sorted before the comparison; qMin keeps the sort inside a list that came out too
    // short.
    QStringList first = listed(w).mid(0, 3);
    std::sort(first.begin(), first.begin() + qMin(2, int(first.size())));
    EXPECT_EQ(first, QString::fromLatin1("N1O0126 N310226 M01").split(u' '));
    // Slider 3 is February. 30 and 31 February carry that month in their digits but are no dates,
    // so neither may be listed.
    w->Slider1->setValue(3);
    EXPECT_EQ(listed(w), QString::fromLatin1("M02 M08").split(u' '));
    EXPECT_TRUE(prompt->log().isEmpty());
    close(w);

    const auto session = db::pooledSession(connectionStringFor(contabpn()));
    const bool pg = session->engine() == db::EngineKind::PostgreSQL;
    // the server is asked for the plan it makes when a table scan is no choice: the index it
    // then reads is one that holds the expression the statement sorts or filters by
    if (pg)
        session->executeNative(QStringLiteral("SET enable_seqscan = off"));
    // The statement goes through the same translation as any other and is then sent as native SQL
    // with the engine's EXPLAIN in front. In both engines the last column of the answer holds the
    // plan's text; it is lowered so that names compare in one case.
    const auto plan = [&](const QString &statement, const QVariantList &params) {
        const QString sql =
            db::translateSql(statement, session->engine(), QStringLiteral("CONTABPN"), session->columnKinds()).sql;
        const db::QueryResult r = session->executeNative(
            (pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, params);
        QString text;
        for (int i = 0; i < r.rowCount; ++i)
            text += r.cells[i * r.columns.size() + r.columns.size() - 1].toString() + u'\n';
        return text.toLower();
    };
    // the month filter, in the list's order by value date
    MovementListFilter filter;
    filter.year = QStringLiteral("26");
    filter.month = 3;
    const MovementListStatement s = movementListStatement(QStringLiteral("NUMERO"), filter, 3);
    const QString used = plan(s.text, s.params);
    EXPECT_TRUE(used.contains(QLatin1String("ixtesormonthv26"))) << used.toStdString();
    // "temp b-tree" is how SQLite and "sort" how PostgreSQL names a sorting step. Neither may
    // appear, as the index has to deliver the rows in the list's order already.
    EXPECT_FALSE(used.contains(QLatin1String("temp b-tree")) || used.contains(QLatin1String("sort")))
        << used.toStdString();
    // The session comes from a pool, so the setting would otherwise stay on for whoever uses the
    // connection next.
    if (pg)
        session->executeNative(QStringLiteral("RESET enable_seqscan"));
}

TEST_F(BankMovementsTest, ADateStoredWithItsCenturyIsShownAndWrittenBackWithIt)
{
    struct Case {
        const char *number;
        const char *shown; // the detail's date box
        const char *typed;
        const char *stored;
    };
    // The cases build on each other: the second finds the 11012026 written by the first, so its
    // box shows 110126. The length already stored decides the form written back, eight digits for
    // M09 and six for M01.
    const Case cases[] = {
        {"M09", "100126", "110126", "11012026"}, // posted from the journal: the day changes, the year stays
        {"M09", "110126", "110125", "11012025"}, // another year keeps the column's form
        {"M01", "100126", "120126", "120126"},   // six digits stay six digits
    };
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        db::RecordsetPtr list = w->DatMov->Recordset();
        // Find starts from the current row, and the return from the detail may have left any row
        // current, so the search begins at the top.
        list->MoveFirst();
        list->Find(QStringLiteral("NUMERO = '%1'").arg(QString::fromLatin1(c.number)));
        ASSERT_FALSE(list->Eof());
        const int number = list->value(QStringLiteral("NUMERO_DOC")).toInt();
        w->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w->lockHeld());
        EXPECT_EQ(w->MaskEdBox2->ClipText(), QString::fromLatin1(c.shown));
        type(w->MaskEdBox2, QString::fromLatin1(c.typed));
        // Going back to the list writes the date and releases the lock, so the stored value can be
        // read next.
        w->SSTab1->setCurrentIndex(0);
        ASSERT_FALSE(w->lockHeld());
        EXPECT_EQ(field(number, "DATA"), QString::fromLatin1(c.stored));
    }
    // the list's value date of a date with its century, through the one date rule
    db::RecordsetPtr list = w->DatMov->Recordset();
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO = 'M02'"));
    ASSERT_FALSE(list->Eof());
    EXPECT_EQ(w->GridMov->Columns(1).Text(), QStringLiteral("05-02-26"));
}

TEST_F(BankMovementsTest, TheTickListTicksAndUnticksWithTheCellButton)
{
    frmTesMov *w = openMovements(QStringLiteral("Spunta Movimenti"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->SSTab1->isTabVisible(1));
    // M06 is ticked already, M07 is a forecast and M04 lacks the actual flag, so these three stay
    // out.
    EXPECT_EQ(listed(w), QString::fromLatin1("M01 M09 M03 M02 M08 M05").split(u' '));
    // Needed after listed, which has moved the recordset past its end.
    moveTo(w->DatMov, QStringLiteral("NUMERO = 'M03'"));
    const int m03 = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
    // Sending the grid's signal for column 0 stands for a press on the button in that cell.
    w->GridMov->buttonClicked(0);
    EXPECT_NE(field(m03, "RUN").toInt(), 0);
    // still listed, ticked, and on the same movement: the same button takes the tick back
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), m03);
    w->GridMov->buttonClicked(0);
    EXPECT_EQ(field(m03, "RUN").toInt(), 0);
    w->GridMov->buttonClicked(0);
    EXPECT_NE(field(m03, "RUN").toInt(), 0);
    // a filter change keeps the tick-list condition
    w->Slider1->setValue(2);
    // M03 is ticked in the table by now but was ticked in this window, so it stays listed, and the
    // new month filter must not lose that exception.
    EXPECT_EQ(listed(w), QString::fromLatin1("M01 M09 M03").split(u' '));
    EXPECT_TRUE(prompt->log().isEmpty());
    close(w);

    // the window opened anew lists the unticked ones only
    w = openMovements(QStringLiteral("Spunta Movimenti"));
    ASSERT_NE(w, nullptr);
    // The exception belongs to the window that made the tick: in a new one M03 is gone.
    EXPECT_EQ(listed(w), QString::fromLatin1("M01 M09 M02 M08 M05").split(u' '));
    close(w);
}

TEST_F(BankMovementsTest, DeletionAndTheCompanionsRefuseWhatTheyMust)
{
    frmTesMov *w = openMovements();
    ASSERT_NE(w, nullptr);
    // a ticked movement is not deleted; an unticked one after the question
    moveTo(w->DatMov, QStringLiteral("NUMERO = 'M06'"));
    prompt->answer(ui::vbOK);
    // M06 is ticked, so message 67 is the only prompt and the question about deleting is not put.
    w->CancMovTes();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(67)});
    prompt->clear();
    moveTo(w->DatMov, QStringLiteral("NUMERO = 'M08'"));
    prompt->answer(ui::vbYes);
    w->CancMovTes();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(985)});
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE NUMERO = 'M08'")).toInt(), 0);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE NUMERO = 'M06'")).toInt(), 1);

    // "Tesoreria" on a movement entered by hand
    prompt->clear();
    prompt->answer(ui::vbOK);
    moveTo(w->DatMov, QStringLiteral("NUMERO = 'M01'"));
    ui::Band &band = w->ActiveBar21->Bands(QStringLiteral("Principale"));
    // M01 has no registration number yet, so message 101 appears in place of the advances.
    band.Tools(QStringLiteral("Tesoreria")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(101)});

    // a posted movement: the accounting data are read-only from the list, with the account
    run(contabpn(), QStringLiteral("UPDATE tbTesor26 SET NUMREG = 12, NUMCONTO = '180001', PNOTA = 1, "
                                   "DESCRIZION = 'FT 5 DEL 10-01-26' WHERE NUMERO = 'M01'"));
    // Two advances share registration 12 but differ in account. The movement's account is 180001,
    // so one of them must be shown below.
    run(contabpn(), QStringLiteral("INSERT INTO tbTesorAnt26 (NUMREG, SQZ, NUMCONTO, DESCR1, IMPORTO, NOTE) VALUES "
                                   "(12, 1, '180001', 'BANCA', 100, 'FT 5'), (12, 2, '180002', 'ALTRA', 50, 'FT 6')"));
    // The row was changed behind the window, so the list is read again; after that the movement
    // has to be found anew.
    w->DatMov->Recordset()->Requery();
    moveTo(w->DatMov, QStringLiteral("NUMERO = 'M01'"));
    bool dialogShown = false;
    frmClientiDE::setModalRunner([&](frmClientiDE &d) {
        dialogShown = true;
        EXPECT_EQ(d.windowTitle(), DizionMsg(1432));
        EXPECT_TRUE(d.Label3->text().endsWith(QStringLiteral(" (180001)")));
        EXPECT_EQ(d.Text1->text().trimmed(), QStringLiteral("FT 5 DEL 10-01-26"));
        EXPECT_FALSE(d.Text1->isEnabled());
        EXPECT_FALSE(d.Check2->isEnabled());
        EXPECT_FALSE(d.Check11->isEnabled());
    });
    band.Tools(QStringLiteral("Dati Cont.")).Click();
    frmClientiDE::setModalRunner({});
    // The checks inside the runner count only if the dialog was opened, hence this flag.
    EXPECT_TRUE(dialogShown);

    // the advances of the year shown, limited to the movement's account
    int advances = -1;
    // Starting from -1 tells a window that was not opened from one that listed no advances.
    frmTesAnt::setModalRunner([&](frmTesAnt &a) { advances = a.DatSedi->Recordset()->RecordCount(); });
    prompt->clear();
    band.Tools(QStringLiteral("Tesoreria")).Click();
    frmTesAnt::setModalRunner({});
    EXPECT_EQ(advances, 1);
    EXPECT_TRUE(prompt->log().isEmpty());
    close(w);
}

TEST(MovementListStatement, BindsTypedTextsAndKeepsTheTickListInEveryFilter)
{
    MovementListFilter f;
    f.year = QStringLiteral("26");
    // An apostrophe, a percent sign and an underscore: the first would end a quoted text, and the
    // other two are wildcards in LIKE.
    f.bank = QStringLiteral("O'HARA 100%_BANCA");
    f.account = QStringLiteral(" 12 ");
    f.tickList = true;
    // Movements ticked in this window stay listed although RUN is no longer 0; each adds a
    // placeholder to the IN list.
    f.tickedHere = {7};
    const MovementListStatement s = movementListStatement(QStringLiteral("NUMERO"), f, 3);
    EXPECT_FALSE(s.text.contains(QStringLiteral("HARA")));
    EXPECT_TRUE(s.text.contains(QStringLiteral("(RUN = 0 OR NUMERO_DOC IN (?)) AND IMPFLUS = 0 AND IMPSALD = 1")));
    // The wildcards in the name are escaped with "!", and a "%" is added so that the name matches
    // from its start. The account loses its outer blanks. The order must follow the placeholders:
    // bank, account, ticked movements.
    EXPECT_EQ(s.params, (QVariantList{QStringLiteral("O'HARA 100!%!_BANCA%"), QStringLiteral("12"), 7}));
}

} // namespace
