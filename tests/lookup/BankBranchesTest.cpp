// The bank-branch directory of the shared dictionary (the demonstration directory of the
// installation): a branch picked for a caller's record, the row limit of the lists, a new
// branch, the deletion of one branch or of a whole bank, and the United States layout.

#include "LookupFixture.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"

#include "core/Messages.h"
#include "lookup/frmBanche.h"
#include "platform/widgets/DataGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>

namespace
{

const QString dizionari = QStringLiteral("ALTRO\\DIZIONARI.mdf");

// Each test hands seek() a lambda that acts as the user inside the open directory, then checks
// what remained: the caller's record or the rows of the dictionary table.
class BankBranchesTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it is
        // tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Italian layout is the default for these tests; the United States test overrides it
        // before opening the directory.
        GLocale().Iso = QStringLiteral("IT");
    }
    void TearDown() override
    {
        // The runner refers to arguments of a seek() call that has already returned, so it must
        // not survive into another test.
        ListDetailDialog::setModalRunner({});
        LookupTest::TearDown();
    }

    // Opens the directory as SeekBanche does and lets `user` act in it.
    void seek(const QString &mode, const QString &text, const db::RecordsetPtr &caller,
              const std::function<void(frmBanche &)> &user)
    {
        // The runner belongs to the base dialog class and receives a base reference. The cast
        // holds because the one dialog opened while it is set is the frmBanche below.
        ListDetailDialog::setModalRunner([&](ListDetailDialog &d) { user(static_cast<frmBanche &>(d)); });
        frmBanche directory;
        SeekBanche(directory, mode, text, caller, QStringLiteral("BANCA"), QStringLiteral("ABI"),
                   QStringLiteral("CAB"));
        // The lambda has to close the directory itself, by choosing, rejecting or unloading; one
        // still loaded here fails the test.
        EXPECT_FALSE(directory.loaded());
    }

    // Gives -1 when there is no recordset, which keeps that case apart from an empty list, 0.
    static int listed(const frmBanche &w)
    {
        const db::RecordsetPtr rs = w.DatBanc->Recordset();
        return rs ? int(rs->RecordCount()) : -1;
    }
    // Stops at the first row whose field equals the value as text. Its ASSERT ends this helper
    // alone, so the caller goes on even when nothing matched.
    static void moveTo(const frmBanche &w, const QString &field, const QString &value)
    {
        const db::RecordsetPtr rs = w.DatBanc->Recordset();
        rs->MoveFirst();
        while (!rs->Eof() && rs->value(field).toString() != value)
            rs->MoveNext();
        ASSERT_FALSE(rs->Eof()) << value.toStdString();
    }
    // Table and condition are pasted into the statement as they are; only the params are bound.
    // Conditions are therefore literals written in the tests.
    int count(const QString &table, const QString &condition, const QVariantList &params = {})
    {
        return session(dizionari)
            ->execute(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + condition, params)
            .cells.value(0)
            .toInt();
    }
    // The old name and the keys 1 and 2 are recognisable values, so a test can tell a field that
    // was overwritten from one left alone. RN and SWIFT start empty for the same reason.
    static db::RecordsetPtr callerRecord()
    {
        return listOf({QStringLiteral("BANCA"), QStringLiteral("ABI"), QStringLiteral("CAB"), QStringLiteral("RN"),
                       QStringLiteral("SWIFT")},
                      {{QStringLiteral("VECCHIA"), QStringLiteral("1"), QStringLiteral("2"), QString(), QString()}});
    }
};

TEST_F(BankBranchesTest, APickedBranchGoesIntoTheCallersRecordWithItsNameCutByTheMode)
{
    // The name has 60 characters, longer than both limits: 53 cuts it inside "DEI", 40 right after
    // "VALLE".
    execute(dizionari, QStringLiteral("INSERT INTO tbBanche (BANCA, SPORTELLO, ABI, CAB) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("BANCA DI CREDITO COOPERATIVO DELLA VALLE LONTANA E DEI PAESI"),
             QStringLiteral("FILIALE UNICA"), QStringLiteral("08888"), QStringLiteral("12345")});
    struct Case {
        const char *mode;
        int length;
    };
    // A new caller record for each mode keeps the result of the first pick from passing for that
    // of the second.
    for (const Case c : {Case{"1", 53}, Case{"5", 40}}) {
        const db::RecordsetPtr caller = callerRecord();
        seek(QString::fromUtf8(c.mode), QStringLiteral("BANCA DI CRED"), caller, [](frmBanche &w) {
            EXPECT_EQ(w.Tag(), frmBanche::selectTag);
            EXPECT_FALSE(w.SSTab1->isTabVisible(1));
            ui::Band &band = w.ActiveBarPrc->Bands(QStringLiteral("Principale"));
            EXPECT_EQ(band.Tools(0).Caption(), DizionMsg(953));
            EXPECT_FALSE(band.Tools(QStringLiteral("Cancella")).Visible());
            // The typed text is the beginning of the long name and must find the inserted branch
            // alone, since the click below picks the current row.
            ASSERT_EQ(listed(w), 1);
            band.Tools(0).Click();
        });
        const QString name = QStringLiteral("BANCA DI CREDITO COOPERATIVO DELLA VALLE LONTANA E DEI PAESI");
        EXPECT_EQ(caller->value(QStringLiteral("BANCA")).toString(), name.left(c.length)) << c.mode;
        EXPECT_EQ(caller->value(QStringLiteral("ABI")).toString(), QStringLiteral("08888"));
        EXPECT_EQ(caller->value(QStringLiteral("CAB")).toString(), QStringLiteral("12345"));
    }

    // left with Esc: the caller's record stays as it was
    const db::RecordsetPtr caller = callerRecord();
    seek(QStringLiteral("1"), QStringLiteral("UNICREDIT"), caller, [](frmBanche &w) {
        ASSERT_EQ(listed(w), 2);
        w.reject();
    });
    EXPECT_EQ(caller->value(QStringLiteral("BANCA")).toString(), QStringLiteral("VECCHIA"));
    EXPECT_EQ(caller->value(QStringLiteral("ABI")).toString(), QStringLiteral("1"));
}

TEST_F(BankBranchesTest, ListsWithoutConditionsStopAt17RowsAndFastExeOpensEmpty)
{
    // Twenty rows exceed the limit of 17. The number is padded to two digits and also added to
    // 10000, so row 7 is "BANCA PROVA 07" with CAB 10007.
    for (int i = 1; i <= 20; ++i)
        execute(dizionari, QStringLiteral("INSERT INTO tbBanche (BANCA, ABI, CAB) VALUES (?, '09999', ?)"),
                {QStringLiteral("BANCA PROVA %1").arg(i, 2, 10, QChar(u'0')), QString::number(10000 + i)});
    // Browsing has no caller's record to fill, hence the null recordset.
    seek(QStringLiteral("0"), QString(), nullptr, [](frmBanche &w) {
        EXPECT_EQ(w.Tag(), frmBanche::browseTag);
        EXPECT_EQ(listed(w), 17);
        // a condition lifts the limit; the typed name is bound, its wildcard matches itself
        w.MaskEdBox1->setText(QStringLiteral("BANCA PROVA"));
        // Setting the text of a box is followed by AttivaSql, which rebuilds the list from the
        // conditions.
        w.AttivaSql();
        EXPECT_EQ(listed(w), 20);
        w.MaskEdBox1->setText(QStringLiteral("BANCA PROVA 1%"));
        w.AttivaSql();
        // Were the percent sign a wildcard, numbers 10 to 19 would give ten rows.
        EXPECT_EQ(listed(w), 0);
        // The name is emptied so that the keys alone select: the ABI is shared by all twenty rows
        // and the CAB narrows them to one.
        w.MaskEdBox1->setText(QString());
        w.MaskEdBox2->setText(QStringLiteral("09999"));
        w.MaskEdBox3->setText(QStringLiteral("10007"));
        w.AttivaSql();
        ASSERT_EQ(listed(w), 1);
        EXPECT_EQ(w.DatBanc->Recordset()->value(QStringLiteral("BANCA")).toString(), QStringLiteral("BANCA PROVA 07"));
        w.Unload();
    });

    // Set between the two openings because it governs how the list starts: 0 rows at first, then
    // the 3 INTESA branches once a condition is applied.
    GOptions().FastExe = true;
    seek(QStringLiteral("0"), QString(), nullptr, [](frmBanche &w) {
        EXPECT_EQ(listed(w), 0);
        w.MaskEdBox1->setText(QStringLiteral("INTESA"));
        w.AttivaSql();
        EXPECT_EQ(listed(w), 3);
        w.Unload();
    });
}

TEST_F(BankBranchesTest, ANewBranchIsShownAloneAndOpenedLockedForEditing)
{
    // This option supplies the provisional name that the new branch shows until the user types
    // one.
    GOptions().AutoCda = QStringLiteral("NUOVO");
    seek(QStringLiteral("0"), QStringLiteral("BANCO BPM"), nullptr, [&](frmBanche &w) {
        w.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Nuova Banca"));
        ASSERT_EQ(listed(w), 1);
        EXPECT_EQ(w.SSTab1->currentIndex(), 1);
        EXPECT_TRUE(w.rowLocked());
        EXPECT_EQ(w.MaskEdBox4->Text(), QStringLiteral("NUOVO"));
        EXPECT_EQ(w.MaskEdBox9->Text(), QStringLiteral("XXXXX"));
        EXPECT_EQ(w.MaskEdBox10->Text(), QStringLiteral("XXXXX"));
        // Deletion is off while the new row is locked for editing and returns once the lock is
        // released.
        EXPECT_FALSE(w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella")).Enabled());
        // the user names the branch; the list comes back with it written
        type(w.MaskEdBox4, QStringLiteral("BANCA NUOVA DI PROVA"));
        type(w.MaskEdBox9, QStringLiteral("07777"));
        // Going back to the list tab ends the edit: the typed values are written and the row lock
        // is released.
        w.SSTab1->setCurrentIndex(0);
        EXPECT_FALSE(w.rowLocked());
        EXPECT_TRUE(w.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella")).Enabled());
        w.Unload();
    });
    // The CAB was never typed, so it keeps its initial XXXXX.
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("BANCA = 'BANCA NUOVA DI PROVA' AND ABI = '07777' AND "
                                                               "CAB = 'XXXXX'")),
              1);
    // No row may keep the provisional name: the edit renamed the new row instead of adding a
    // second one.
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("BANCA = 'NUOVO'")), 0);
}

TEST_F(BankBranchesTest, DeletionTakesOneBranchOrEveryBranchOfTheBank)
{
    const int intesa = count(QStringLiteral("tbBanche"), QStringLiteral("ABI = '03069'"));
    // The later counts start from these three branches: 3, then 2 after the single deletion, then
    // 0.
    ASSERT_EQ(intesa, 3);
    ui::TestPrompt prompt;
    // No to message 496: only the current branch goes
    prompt.answer(ui::vbYes).answer(ui::vbNo);
    seek(QStringLiteral("0"), QStringLiteral("INTESA"), nullptr, [&](frmBanche &w) {
        // Deletion works on the current row, so the branch to lose is made current first.
        moveTo(w, QStringLiteral("CAB"), QStringLiteral("01600"));
        w.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        EXPECT_EQ(listed(w), 2);
        w.Unload();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(496)}));
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("ABI = '03069'")), 2);
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("ABI = '03069' AND CAB = '01600'")), 0);

    // Yes to message 496: every branch with the same ABI goes, the other banks stay
    const int others = count(QStringLiteral("tbBanche"), QStringLiteral("ABI <> '03069'"));
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    seek(QStringLiteral("0"), QStringLiteral("INTESA"), nullptr, [&](frmBanche &w) {
        // No row is chosen here: whichever INTESA branch is current carries the ABI by which the
        // whole bank is deleted.
        w.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        EXPECT_EQ(listed(w), 0);
        w.Unload();
    });
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("ABI = '03069'")), 0);
    EXPECT_EQ(count(QStringLiteral("tbBanche"), QStringLiteral("ABI <> '03069'")), others);

    // No current branch: message 5 and nothing asked
    prompt.answer(ui::vbOK);
    seek(QStringLiteral("0"), QStringLiteral("INTESA"), nullptr, [&](frmBanche &w) {
        w.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Cancella"));
        w.Unload();
    });
    EXPECT_EQ(prompt.texts().last(), DizionMsg(5));
}

TEST_F(BankBranchesTest, UnitedStatesUsersPickRoutingNumberAndSwiftFromTheirDirectory)
{
    GLocale().Iso = QStringLiteral("US");
    struct Case {
        const char *mode;
        bool keysWritten;
    };
    // Mode 3 writes the name together with RN and SWIFT; mode 1 writes the name alone and leaves
    // both keys empty.
    for (const Case c : {Case{"3", true}, Case{"1", false}}) {
        const db::RecordsetPtr caller = callerRecord();
        seek(QString::fromUtf8(c.mode), QStringLiteral("WELLS"), caller, [](frmBanche &w) {
            EXPECT_EQ(w.table(), QStringLiteral("tbBancheXX"));
            EXPECT_EQ(w.GridBanc->Columns(1).DataField(), QStringLiteral("RN"));
            EXPECT_EQ(w.MaskEdBox10->DataField(), QStringLiteral("SWIFT"));
            ASSERT_EQ(listed(w), 1);
            // Confirms the single listed row by a direct call, where the Italian test goes through
            // the first toolbar tool.
            w.Conferma();
        });
        EXPECT_EQ(caller->value(QStringLiteral("BANCA")).toString(), QStringLiteral("WELLS FARGO BANK, N.A."));
        EXPECT_EQ(caller->value(QStringLiteral("RN")).toString(),
                  c.keysWritten ? QStringLiteral("121000248") : QString());
        EXPECT_EQ(caller->value(QStringLiteral("SWIFT")).toString(),
                  c.keysWritten ? QStringLiteral("WFBIUS6SXXX") : QString());
        // the Italian key fields are not touched
        EXPECT_EQ(caller->value(QStringLiteral("ABI")).toString(), QStringLiteral("1"));
    }
}

} // namespace
