// The administrative office window in its modes: a party master's duplicate name and VAT
// checks and its check digits (foreign parties other than agents skipped), the rename of a
// customer on its cards and open tickets, a job holder without checks; and the other
// branches of a party copied into a header.

#include "LookupFixture.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"

#include "core/Messages.h"
#include "lookup/PartyConfirmBranches.h"
#include "lookup/frmClientiSA.h"
#include "platform/ui/TestPrompt.h"

namespace
{

// Used both for seeding rows and by openMaster, so the window works on the data that the test has
// just written.
const QString officeClienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");

// Shared ground of the office window tests. SetUp seeds three customers and an agent, openMaster
// puts one of their records in `header` and runs the window on it, and typeInto plays the user
// leaving a box, which is when the entries are checked. The job and branch tests build their
// records in memory instead.
class PartyOfficeTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // Neither a skip nor a fatal failure in the base SetUp stops this function, and the
        // inserts below need the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString insert =
            QStringLiteral("INSERT INTO tbClienti (NOMINATIVO, ISO, PART_IVA, COD_FISC) VALUES (?, ?, ?, ?)");
        // ROSSI starts without a VAT number, so that a test can type the one of BIANCHI and meet
        // the duplicate check.
        execute(officeClienti, insert, {QStringLiteral("ROSSI SRL"), QStringLiteral("IT"), QString(), QString()});
        // This number has a correct check digit. Of its first ten digits, those in odd places add
        // up to 20 and those in even places, doubled and less 9 when above 9, to 23; 43 needs 7 to
        // reach 50, and 7 is the last digit.
        execute(officeClienti, insert,
                {QStringLiteral("BIANCHI SPA"), QStringLiteral("IT"), QStringLiteral("01234567897"), QString()});
        execute(officeClienti, insert, {QStringLiteral("MUELLER GMBH"), QStringLiteral("DE"), QString(), QString()});
        execute(officeClienti, QStringLiteral("INSERT INTO tbAgenti (NOMINATIVO) VALUES ('AGENTE UNO')"));
    }
    void TearDown() override
    {
        // The runners are static and would otherwise keep lambdas that refer to locals of the
        // finished test.
        frmClientiSA::setModalRunner({});
        frmAltreSedi::setModalRunner({});
        // The record is let go before the base fixture takes down its own state.
        header.reset();
        LookupTest::TearDown();
    }

    // Finds a party's code by its name. Table and key column are joined in because names of that
    // sort cannot be bound; a name that is not found gives 0.
    int codeOf(const QString &table, const QString &key, const QString &name)
    {
        return session(officeClienti)
            ->execute(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE NOMINATIVO = ?"),
                      {name})
            .cells.value(0)
            .toInt();
    }

    // The window on a master record, as the master window's opener shows it; `user` acts
    // in it.
    void openMaster(const QString &table, const QString &key, const QString &name, const QString &callerCode,
                    const std::function<void(frmClientiSA &)> &user)
    {
        // Each call starts with a new control; the record of an earlier call is dropped here.
        header = std::make_unique<ui::DataControl>();
        QString file = stored(officeClienti);
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        // A failed opening leaves only openMaster, and `user` is then never called. A test whose
        // other checks could pass without the window needs a flag of its own to notice.
        ASSERT_EQ(ApriDBAdo(nullptr, header.get(), file,
                            QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + key +
                                QStringLiteral(" = ?"),
                            connection, rs, {codeOf(table, key, name)}),
                  0);
        header->setRecordset(rs);
        // Set before SettaIntestatario, which runs `user` while the window is shown and returns
        // once it has closed.
        frmClientiSA::setModalRunner(user);
        frmClientiSA office;
        // The caller code has to fit the table: the tests pass 50 with tbClienti and 52 with
        // tbAgenti.
        SettaIntestatario(office, callerCode, QStringLiteral("0"), header.get(), nullptr, true);
    }
    // No real focus moves in a test, so the handlers are called by hand: GotFocus before the text
    // changes, LostFocus after it. Any box other than MaskEdBox16 and MaskEdBox8 is treated as
    // MaskEdBox5, so a further box needs a branch of its own in both places.
    static void typeInto(frmClientiSA &w, ui::MaskEdBox *box, const QString &text)
    {
        if (box == w.MaskEdBox16)
            w.MaskEdBox16_GotFocus();
        else if (box == w.MaskEdBox8)
            w.MaskEdBox8_GotFocus();
        else
            w.MaskEdBox5_GotFocus();
        box->setText(text);
        if (box == w.MaskEdBox16)
            w.MaskEdBox16_LostFocus();
        else if (box == w.MaskEdBox8)
            w.MaskEdBox8_LostFocus();
        else
            w.MaskEdBox5_LostFocus();
    }

    // Held by the fixture and not by openMaster, so the control outlives the window that works on
    // it.
    std::unique_ptr<ui::DataControl> header;
};

} // namespace

// A duplicate name becomes the new-record placeholder (159); a duplicate VAT number asks
// 156 (No empties it, Yes keeps it); an invalid VAT number or fiscal code shows 155, except
// for a foreign party that is not an agent.
TEST_F(PartyOfficeTest, PartyMasterChecksNameVatAndFiscalCode)
{
    // Read before the window changes the name. The placeholder is built from it: with code 1 the
    // name becomes NUOVO1.
    const int rossi = codeOf(QStringLiteral("tbClienti"), QStringLiteral("CODICE"), QStringLiteral("ROSSI SRL"));
    ui::TestPrompt prompt;
    // In the order of the entries below: OK for the duplicate name, No and then Yes for the
    // duplicate VAT number, OK for the wrong VAT number and OK for the wrong fiscal code.
    prompt.answer(ui::vbOK).answer(ui::vbNo).answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK);
    bool reached = false;
    openMaster(QStringLiteral("tbClienti"), QStringLiteral("CODICE"), QStringLiteral("ROSSI SRL"), QStringLiteral("50"),
               [&](frmClientiSA &w) {
                   reached = true;
                   EXPECT_EQ(w.tag(), QStringLiteral("Sede legale"));
                   EXPECT_FALSE(w.MaskEdBox16->isEnabled()); // only through "Modif. Nom."
                   // The name box starts disabled on a master record, so this has to come before
                   // the name is typed.
                   w.enableNameEditing();
                   typeInto(w, w.MaskEdBox16, QStringLiteral("BIANCHI SPA"));
                   const db::RecordsetPtr rs = w.DatMov->Recordset();
                   EXPECT_EQ(rs->value(QStringLiteral("NOMINATIVO")).toString(),
                             QStringLiteral("NUOVO") + QString::number(rossi));
                   // The placeholder counts as a changed name too.
                   EXPECT_TRUE(w.customerNameChanged());

                   // The number belongs to BIANCHI SPA. The answer No empties the field, which is
                   // why the same number can be typed again for the answer Yes.
                   typeInto(w, w.MaskEdBox8, QStringLiteral("01234567897"));
                   EXPECT_EQ(rs->value(QStringLiteral("PART_IVA")).toString(), QString());
                   typeInto(w, w.MaskEdBox8, QStringLiteral("01234567897"));
                   // The same first ten digits as before, with 0 in place of the 7 they require:
                   // no longer a duplicate, but the check digit is wrong and message 10470
                   // follows.
                   typeInto(w, w.MaskEdBox8, QStringLiteral("01234567890"));
                   // Sixteen letters have the length of a fiscal code but lack the digits it
                   // needs, so message 10471 follows.
                   typeInto(w, w.MaskEdBox5, QStringLiteral("ABCDEFGHIJKLMNOP"));
                   // a fiscal code equal to the VAT number is not tested as a fiscal code
                   typeInto(w, w.MaskEdBox5, QStringLiteral("01234567890"));
                   w.Unload();
               });
    EXPECT_TRUE(reached);
    // Six entries and five messages: the last entry repeats the VAT number in the fiscal code box
    // and brings up nothing.
    EXPECT_EQ(prompt.texts(),
              (QStringList{DizionMsg(159), DizionMsg(156), DizionMsg(156), DizionMsg(10470), DizionMsg(10471)}));
}

// The same DE123 goes into a German customer and into an agent. The customer gets no message for
// it, nor for the fiscal code XYZ; the agent gets 10470.
TEST_F(PartyOfficeTest, ForeignPartiesSkipTheCheckDigitsButAgentsDoNot)
{
    ui::TestPrompt prompt;
    openMaster(QStringLiteral("tbClienti"), QStringLiteral("CODICE"), QStringLiteral("MUELLER GMBH"),
               QStringLiteral("50"), [&](frmClientiSA &w) {
                   typeInto(w, w.MaskEdBox8, QStringLiteral("DE123"));
                   typeInto(w, w.MaskEdBox5, QStringLiteral("XYZ"));
                   w.Unload();
               });
    EXPECT_TRUE(prompt.texts().isEmpty());
    // Queued only now, because the first window must not ask anything.
    prompt.answer(ui::vbOK);
    openMaster(QStringLiteral("tbAgenti"), QStringLiteral("CODICE_AG"), QStringLiteral("AGENTE UNO"),
               QStringLiteral("52"), [&](frmClientiSA &w) {
                   EXPECT_FALSE(w.MaskEdBox53->isEnabled());
                   typeInto(w, w.MaskEdBox8, QStringLiteral("DE123"));
                   w.Unload();
               });
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10470)});
}

// "Uscita" after a rename: the cards and the open tickets of every year take the new name;
// closed tickets keep theirs; a name refused as a duplicate is not passed on; the close box
// passes nothing on.
TEST_F(PartyOfficeTest, RenameReachesCardsAndOpenTicketsOnly)
{
    // Taken while the customer still has this name; the later queries go by code and are not
    // affected by the rename.
    const int rossi = codeOf(QStringLiteral("tbClienti"), QStringLiteral("CODICE"), QStringLiteral("ROSSI SRL"));
    const QString fatture = QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf");
    // Creates a small ticket table for each of the two years. RUNDOC is 0 on an open ticket and 1
    // on a closed one.
    for (const char *yy : {"26", "25"})
        createTable(fatture, QStringLiteral("CREATE TABLE tbMovSC") + QLatin1String(yy) +
                                 QStringLiteral(" (NUMERO INT PRIMARY KEY, CODICE_CF INT, NOMIN_CF NVARCHAR(100), "
                                                "RUNDOC SMALLINT DEFAULT 0)"));
    // Ticket 1 is open and ticket 2 closed, both for the same customer, so RUNDOC alone decides
    // which of them takes the new name.
    execute(fatture,
            QStringLiteral("INSERT INTO tbMovSC26 (NUMERO, CODICE_CF, NOMIN_CF, RUNDOC) VALUES (1, ?, "
                           "'ROSSI SRL', 0), (2, ?, 'ROSSI SRL', 1)"),
            {rossi, rossi});
    execute(fatture,
            QStringLiteral("INSERT INTO tbMovSC25 (NUMERO, CODICE_CF, NOMIN_CF, RUNDOC) VALUES (1, ?, "
                           "'ROSSI SRL', 0)"),
            {rossi});
    execute(officeClienti,
            QStringLiteral("INSERT INTO tbTess (CODICE, NOMINATIVO, NUMTESS) VALUES (?, 'ROSSI SRL', 'T1')"), {rossi});
    // Both years have to be listed for the rename to be expected in tbMovSC25 as well as in
    // tbMovSC26.
    GSession().ElencoAnni = {QStringLiteral("2026"), QStringLiteral("2025")};
    // Reads the stored names in a fixed order that the expected lists follow: the card, the open
    // ticket of 2026, the closed one of 2026, the open one of 2025.
    const auto names = [&] {
        QStringList out;
        out << session(officeClienti)
                   ->execute(QStringLiteral("SELECT NOMINATIVO FROM tbTess WHERE CODICE = ?"), {rossi})
                   .cells.value(0)
                   .toString();
        for (const char *sql :
             {"SELECT NOMIN_CF FROM tbMovSC26 WHERE NUMERO = 1", "SELECT NOMIN_CF FROM tbMovSC26 WHERE NUMERO = 2",
              "SELECT NOMIN_CF FROM tbMovSC25 WHERE NUMERO = 1"})
            out << session(fatture)->execute(QLatin1String(sql)).cells.value(0).toString();
        return out;
    };
    // Types a new name and leaves the window, either through the Uscita tool or through the close
    // box. The two ways differ only in whether the name is passed on.
    const auto rename = [&](const QString &name, bool throughExit) {
        openMaster(QStringLiteral("tbClienti"), QStringLiteral("CODICE"), QStringLiteral("ROSSI SRL"),
                   QStringLiteral("50"), [&](frmClientiSA &w) {
                       w.enableNameEditing();
                       typeInto(w, w.MaskEdBox16, name);
                       if (throughExit)
                           w.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Click();
                       else
                           w.close();
                       // Neither way calls Unload from the test, so this shows that the window has
                       // unloaded by itself.
                       EXPECT_FALSE(w.loaded());
                   });
    };
    {
        // the close box passes nothing on
        rename(QStringLiteral("ROSSI NUOVA SRL"), false);
        EXPECT_EQ(names(), (QStringList{"ROSSI SRL", "ROSSI SRL", "ROSSI SRL", "ROSSI SRL"}));
    }
    // Puts the seeded name back, since the next rename looks the record up as ROSSI SRL.
    execute(officeClienti, QStringLiteral("UPDATE tbClienti SET NOMINATIVO = 'ROSSI SRL' WHERE CODICE = ?"), {rossi});
    rename(QStringLiteral("ROSSI NUOVA SRL"), true);
    // The third name is that of the closed ticket, the only one to stay as it was.
    EXPECT_EQ(names(), (QStringList{"ROSSI NUOVA SRL", "ROSSI NUOVA SRL", "ROSSI SRL", "ROSSI NUOVA SRL"}));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        rename(QStringLiteral("BIANCHI SPA"), true);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(159)});
        EXPECT_EQ(names(), (QStringList{"ROSSI NUOVA SRL", "ROSSI NUOVA SRL", "ROSSI SRL", "ROSSI NUOVA SRL"}));
    }
}

// A job's holder ("Sede Legale"): no duplicate or check-digit test, the name box disabled.
TEST_F(PartyOfficeTest, JobHolderRunsNoChecks)
{
    // The columns of a job instead of a master record: the holder's data carry the _CF ending. The
    // record exists in memory only, with no table behind it.
    const QStringList fields{QStringLiteral("NOMIN_CF"),   QStringLiteral("NOMIN_CF0"),  QStringLiteral("INDIRIZ_CF"),
                             QStringLiteral("CAP_CF"),     QStringLiteral("LOCALIT_CF"), QStringLiteral("PROVINC_CF"),
                             QStringLiteral("PARTIVA_CF"), QStringLiteral("TELEFONO"),   QStringLiteral("FAX"),
                             QStringLiteral("PERS_RIF"),   QStringLiteral("SEDEAMM"),    QStringLiteral("RUNDOC")};
    QVariantList values;
    // One null for each column, so that the row is as long as the field list.
    for (qsizetype i = 0; i < fields.size(); ++i)
        values << QVariant();
    header = std::make_unique<ui::DataControl>();
    header->setRecordset(listOf(fields, {values}));
    bool reached = false;
    frmClientiSA::setModalRunner([&](frmClientiSA &w) {
        reached = true;
        EXPECT_EQ(w.tag(), QStringLiteral("Sede Legale"));
        EXPECT_EQ(w.masterTable(), QStringLiteral("tbCom"));
        EXPECT_FALSE(w.MaskEdBox16->isEnabled());
        // The number that brings up 10470 on a customer, as its last digit should be 7. Here it is
        // accepted without a message, and no answer is queued.
        typeInto(w, w.MaskEdBox8, QStringLiteral("01234567890"));
        w.Unload();
    });
    frmClientiSA office;
    // Called directly, since openMaster can only open a record stored in a table. Code 3000 is
    // what makes the window take the record as a job.
    SettaIntestatario(office, QStringLiteral("3000"), QString(), header.get(), nullptr, true);
    EXPECT_TRUE(reached);
}

// The other branches: kind "F" reads tbSediF and a chosen branch becomes the other
// destination; leaving without a choice and an empty destination asks nothing.
TEST_F(PartyOfficeTest, OtherBranchesIntoTheHeader)
{
    execute(officeClienti,
            QStringLiteral("INSERT INTO tbSediF (CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
                           "VALUES (9, 'MAGAZZINO NORD', 'VIA NORD 1', '20100', 'MILANO', 'MI')"));
    // Both tables hold a branch under the same code 9, so the name that comes back tells which
    // table was read.
    execute(officeClienti, QStringLiteral("INSERT INTO tbSediC (CODICE, NOMINATIVO) VALUES (9, 'FILIALE CLIENTE')"));
    const QStringList fields{
        QStringLiteral("CODICE_CF1"),  QStringLiteral("NOMIN_CF1"),   QStringLiteral("INDIRIZ_CF1"),
        QStringLiteral("LOCALIT_CF1"), QStringLiteral("PROVINC_CF1"), QStringLiteral("CAP_CF1"),
        QStringLiteral("PARTIVA_CF1"), QStringLiteral("SEDEALTRA"),   QStringLiteral("SEDEAMM")};
    QVariantList values;
    for (qsizetype i = 0; i < fields.size(); ++i)
        values << QVariant();
    // One job record serves all the calls below, each starting from what the one before left in
    // it: empty at first, filled by the choice, emptied again at the end.
    const db::RecordsetPtr job = listOf(fields, {values});

    QStringList seen;
    // Notes the names offered and leaves without choosing; as the destination is still empty, no
    // question may follow.
    frmAltreSedi::setModalRunner([&](frmAltreSedi &w) {
        const db::RecordsetPtr rs = w.DatSedi->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            seen << rs->value(QStringLiteral("NOMINATIVO")).toString();
        w.reject();
    });
    {
        frmAltreSedi branches;
        // A variable and not a literal, because SeekSEDI can write its result into it. Each call
        // gets a new one for that reason.
        QString kind = QStringLiteral("F");
        SeekSEDI(branches, kind, 9, true, job);
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("MAGAZZINO NORD")});
    EXPECT_TRUE(job->value(QStringLiteral("NOMIN_CF1")).isNull());
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Duecento")));

    frmAltreSedi::setModalRunner([&](frmAltreSedi &w) {
        // choose takes the current row, so the cursor is put on the first branch beforehand.
        w.DatSedi->Recordset()->MoveFirst();
        w.choose();
    });
    {
        frmAltreSedi branches;
        QString kind = QStringLiteral("F");
        SeekSEDI(branches, kind, 9, true, job);
    }
    EXPECT_EQ(job->value(QStringLiteral("NOMIN_CF1")).toString(), QStringLiteral("MAGAZZINO NORD"));
    EXPECT_EQ(job->value(QStringLiteral("LOCALIT_CF1")).toString(), QStringLiteral("MILANO"));
    // The choice also sets the two flags: 1 in SEDEALTRA marks the other destination as used and
    // SEDEAMM becomes 0.
    EXPECT_EQ(job->value(QStringLiteral("SEDEALTRA")).toInt(), 1);
    EXPECT_EQ(job->value(QStringLiteral("SEDEAMM")).toInt(), 0);

    // kind "A": the customers' branches, the code and name handed back
    {
        frmAltreSedi branches;
        QString kind = QStringLiteral("A");
        // The runner set above is still in place and picks the first branch. With false as the
        // fourth argument the result comes back in `kind`, code and name joined by a plus sign,
        // here 9+FILIALE CLIENTE.
        SeekSEDI(branches, kind, 9, false, job);
        EXPECT_EQ(kind, QStringLiteral("9+FILIALE CLIENTE"));
    }
    // a filled destination left without a choice: question 207, Yes clears it
    ui::TestPrompt prompt;
    // The job still holds MAGAZZINO NORD from the earlier choice, and that is what makes leaving
    // without a choice ask.
    prompt.answer(ui::vbYes);
    frmAltreSedi::setModalRunner([](frmAltreSedi &w) { w.reject(); });
    {
        frmAltreSedi branches;
        QString kind = QStringLiteral("C");
        SeekSEDI(branches, kind, 9, true, job);
    }
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(207)});
    // Compared as text, so a null field and an empty one both count as cleared.
    EXPECT_EQ(job->value(QStringLiteral("NOMIN_CF1")).toString(), QString());
}
