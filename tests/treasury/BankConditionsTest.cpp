// The bank-account conditions: "Modify" locks and the second press writes and releases, a
// second workstation is refused at once and told who holds the account, amounts typed with
// "." or "," read the same in any locale, the coordinates label and the cash values.
#include "TreasuryFixture.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"

#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/AmountBoxes.h"
#include "treasury/frmTesCond.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace
{

// The helpers drive frmTesCond through its own methods and read tbBanche back with a separate
// query, so an expectation on a stored value tests what reached the table and not what a box
// shows. Modd is one toggle: the first press asks and locks, the next one writes and releases, so
// a test must know which press it is at.
class BankConditionsTest : public TreasuryTest
{
protected:
    // A column name cannot be bound as a parameter, so it is joined into the text and must be a
    // plain column of tbBanche; the account number is bound. A NULL reads as 0 here, so an
    // expected 0 does not tell a stored zero from an empty column.
    double bankValue(const QString &field, int bank = 1)
    {
        return scalar(ximpostaz(),
                      QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbBanche WHERE RIFBANCA = ?"), {bank})
            .toDouble();
    }
    // "Modify" with its question answered Yes.
    void modify(frmTesCond *w)
    {
        // The answer is queued before the call, because the question is put and answered while
        // Modd runs.
        prompt->answer(ui::vbYes);
        w->Modd();
    }
    // Types into a box and leaves it: the box's check, then (accepted) the field.
    static int typeInto(frmTesCond *w, const QString &field, const QString &text)
    {
        // A field without a box gives -2, which differs from 0 (accepted) and -1 (refused), so a
        // mistyped field name fails the expectation instead of dereferencing null.
        ui::MaskEdBox *box = w->boxOf(field);
        if (!box)
            return -2;
        box->setText(text);
        // The text comes from code and not from keys, so the box is marked as changed by hand
        // before its check is called directly; no focus change is needed.
        box->setDataChanged(true);
        return w->checkBox(box);
    }
};

TEST(TypedAmounts, PointAndCommaReadTheSameInAnyLocale)
{
    // A single separator is the decimal one. With both kinds the later is decimal and the earlier
    // groups thousands, so "1.234,50" and "1,234.50" both give 1234.5. One kind repeated only
    // groups. Empty text is 0, while letters, an exponent, a lone sign or mixed-up separators give
    // no value.
    const struct {
        const char *typed;
        std::optional<double> read;
    } cases[] = {
        {"1.5", 1.5},
        {"1,5", 1.5},
        {"1.234,50", 1234.5},
        {"1,234.50", 1234.5},
        {"1.234.567", 1234567},
        {"-2,75", -2.75},
        {"", 0.0},
        {"  12 ", 12.0},
        {"abc", std::nullopt},
        {"1,2,3.4,5", std::nullopt},
        {"1e5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The optionals are compared whole, so a refused text cannot pass for the 0.0 of an empty
        // one. Exact comparison holds because every amount in the table has an exact binary form.
        EXPECT_EQ(readTypedAmount(QString::fromUtf8(c.typed)), c.read);
    }
}

TEST_F(BankConditionsTest, ModifyLocksTheSecondPressWritesAndAmountsReadTheSameInEitherLocale)
{
    // each user types as his country writes amounts
    struct Typing {
        QString iso;
        QString rate, charge, credit;
    };
    // Both rows type the same three amounts, 1.5, 4.25 and 75000, so one set of expected stored
    // values serves both countries.
    const Typing typings[] = {
        {QStringLiteral("IT"), QStringLiteral("1,5"), QStringLiteral("4,25"), QStringLiteral("75.000,00")},
        {QStringLiteral("US"), QStringLiteral("1.5"), QStringLiteral("4.25"), QStringLiteral("75,000.00")},
    };
    for (const Typing &typing : typings) {
        const QString &iso = typing.iso;
        SCOPED_TRACE(iso.toStdString());
        GLocale().Iso = iso;
        // Drops the messages of the round before; without it the US round would still find the IT
        // round's question and refusal in the list compared below.
        prompt->clear();
        auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
        ASSERT_NE(w, nullptr);
        // Browsing leaves the boxes off and the account choice on, and editing turns both round,
        // so the account cannot be changed in the combo while its row is locked.
        EXPECT_FALSE(w->boxOf(QStringLiteral("TASCRDORD"))->isEnabled());
        EXPECT_TRUE(w->DBCombo1->isEnabled());

        modify(w);
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
        ASSERT_TRUE(w->lockHeld());
        EXPECT_TRUE(w->editing());
        EXPECT_TRUE(w->boxOf(QStringLiteral("TASCRDORD"))->isEnabled());
        EXPECT_FALSE(w->DBCombo1->isEnabled());
        EXPECT_TRUE(w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Modify")).Checked());

        EXPECT_EQ(typeInto(w, QStringLiteral("TASCRDORD"), typing.rate), 0);
        EXPECT_EQ(typeInto(w, QStringLiteral("CSTRB"), typing.charge), 0);
        EXPECT_EQ(typeInto(w, QStringLiteral("FIDO"), typing.credit), 0);
        prompt->answer(ui::vbOK);
        // The text is no amount, so the check returns -1 after message 223, whose OK was queued
        // just above, and the box goes back to zero.
        EXPECT_EQ(typeInto(w, QStringLiteral("CSTSW"), QStringLiteral("dodici")), -1);
        EXPECT_EQ(prompt->texts().last(), DizionMsg(223));
        EXPECT_EQ(readTypedAmount(w->boxOf(QStringLiteral("CSTSW"))->text()), 0.0) << "the box shows 0 again";
        // Leaving the box once more with the text the window itself put there shows that this text
        // passes the check.
        EXPECT_EQ(typeInto(w, QStringLiteral("CSTSW"), w->boxOf(QStringLiteral("CSTSW"))->text()), 0);

        // the second press writes and releases without asking
        const int boxes = int(prompt->log().size());
        // No answer is queued for this press; the count of logged prompts taken just before must
        // stay the same.
        w->Modd();
        EXPECT_EQ(int(prompt->log().size()), boxes);
        EXPECT_FALSE(w->lockHeld());
        EXPECT_FALSE(w->editing());
        EXPECT_DOUBLE_EQ(bankValue(QStringLiteral("TASCRDORD")), 1.5);
        EXPECT_DOUBLE_EQ(bankValue(QStringLiteral("CSTRB")), 4.25);
        EXPECT_DOUBLE_EQ(bankValue(QStringLiteral("FIDO")), 75000);
        EXPECT_DOUBLE_EQ(bankValue(QStringLiteral("CSTSW")), 0);
        close(w);
        // Puts the columns back to 0, so that the second round cannot pass on the amounts the
        // first one stored.
        run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET TASCRDORD = 0, CSTRB = 0, FIDO = 0"));
    }
}

TEST_F(BankConditionsTest, ASecondModifyOnTheSameAccountFailsAtOnceAndNamesTheHolder)
{
    auto *first = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(first, nullptr);
    modify(first);
    ASSERT_TRUE(first->lockHeld());

    // another user's workstation: its own window on its own connection
    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    // This window is given its own connection and recordset below, so the two windows meet only
    // through the lock in the database. It is created after the session's user has become BOB.
    frmTesCond second;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr banks;
    ASSERT_EQ(ApriDBAdo(&second, second.DatBanche, file, QStringLiteral("SELECT * FROM tbBanche ORDER BY RIFBANCA"),
                        connection, banks),
              0);
    second.DatBanche->setConnectionString(connectionStringFor(file));
    // The lock belongs to one account, so both windows must stand on RIFBANCA 1 for the refusal to
    // happen.
    moveTo(second.DatBanche, QStringLiteral("RIFBANCA = 1"));
    prompt->clear();
    // Two prompts are expected in this order: Yes to the "Modify" question, then OK to the
    // refusal.
    prompt->answer(ui::vbYes);
    prompt->answer(ui::vbOK);
    second.Modd();
    // Stops here on any other count, since the next lines read the second text by its index.
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(87))) << prompt->texts()[1].toStdString();
    // The session's user is BOB by now, so ADMIN can come only from the holder of the lock.
    EXPECT_TRUE(prompt->texts()[1].contains(QStringLiteral("LoginName: ADMIN"))) << prompt->texts()[1].toStdString();
    EXPECT_FALSE(second.lockHeld());
    EXPECT_FALSE(second.editing());

    // another account is free; the first account again once released
    moveTo(second.DatBanche, QStringLiteral("RIFBANCA = 2"));
    modify(&second);
    EXPECT_TRUE(second.lockHeld());
    // Releases account 2 before the window moves on. The first window then releases account 1, and
    // only after that can this one lock it.
    second.Modd();
    first->Modd();
    EXPECT_FALSE(first->lockHeld());
    moveTo(second.DatBanche, QStringLiteral("RIFBANCA = 1"));
    modify(&second);
    EXPECT_TRUE(second.lockHeld());
    second.Modd();
    closeIfOpen(connection);
}

TEST_F(BankConditionsTest, ActivationShowsTheBrowsingLookButKeepsTheLock)
{
    auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    modify(w);
    ASSERT_TRUE(w->lockHeld());
    // Called directly, as when the window comes to the front again. Afterwards editing() and
    // lockHeld() disagree on purpose: the look is reset, but the row is still held.
    w->Form_Activate();
    EXPECT_FALSE(w->editing());
    EXPECT_FALSE(w->boxOf(QStringLiteral("CSTRB"))->isEnabled());
    EXPECT_TRUE(w->lockHeld());
    // "Modify" is unchecked again: it asks, then writes and releases the lock held
    prompt->clear();
    modify(w);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
    EXPECT_FALSE(w->lockHeld());
}

TEST_F(BankConditionsTest, TheAccountShownIsTheOneStoredAfterAnotherWorkstationSavedIt)
{
    auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->DatBanche->Recordset()->value(QStringLiteral("RIFBANCA")).toInt(), 1);
    // Reads the box as a typed amount, so the check does not hang on the separator shown.
    // Unreadable text gives -1, which is none of the amounts expected below.
    const auto shown = [w](const char *field) {
        return readTypedAmount(w->boxOf(QString::fromLatin1(field))->text()).value_or(-1);
    };
    // the other workstation saves both accounts after this one read its list
    run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET TASCRDORD = 0.2 WHERE RIFBANCA = 1"));
    run(ximpostaz(), QStringLiteral("UPDATE tbBanche SET CSTRB = 7.5 WHERE RIFBANCA = 2"));
    // The box still carries what was read at opening, which proves that the activation below is
    // what brings in the 0.2.
    EXPECT_NE(shown("TASCRDORD"), 0.2);
    w->Form_Activate();
    EXPECT_DOUBLE_EQ(shown("TASCRDORD"), 0.2);
    // The rows count from 0, so this is the account with RIFBANCA 2. Its 7.5 was saved after the
    // list was read, so the choice must read the row again.
    w->DBCombo1->choose(1);
    EXPECT_DOUBLE_EQ(shown("CSTRB"), 7.5);

    // an account deleted meanwhile is said, and the list is read again without it
    run(ximpostaz(), QStringLiteral("DELETE FROM tbBanche WHERE RIFBANCA = 2"));
    prompt->clear();
    prompt->answer(ui::vbOK);
    // The window stands on account 2, which has just been deleted: activation gives message 9941
    // and falls back to account 1.
    w->Form_Activate();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(9941)});
    EXPECT_EQ(w->DatBanche->Recordset()->value(QStringLiteral("RIFBANCA")).toInt(), 1);
    EXPECT_DOUBLE_EQ(shown("TASCRDORD"), 0.2);
    EXPECT_FALSE(w->editing());
}

TEST_F(BankConditionsTest, TheCoordinatesLabelAndTheChoiceOfAnotherAccount)
{
    auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), DizionMsg(928) + QStringLiteral(" 03069   ") + DizionMsg(929) +
                                     QStringLiteral(" 01600   ") + DizionMsg(789) + QStringLiteral(" 100000012345"));
    w->DBCombo1->choose(1);
    EXPECT_EQ(w->DatBanche->Recordset()->value(QStringLiteral("RIFBANCA")).toInt(), 2);
    EXPECT_TRUE(w->Label1->text().contains(QStringLiteral("02008")));
    EXPECT_EQ(w->boxOf(QStringLiteral("CSTRB"))->text(), QStringLiteral("3,80"));
    close(w);

    GLocale().Iso = QStringLiteral("US");
    w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    // For the US setting the label carries the IBAN and the BIC in place of the two national
    // codes. The IBAN holds the same parts as the Italian label: 03069, 01600 and 100000012345.
    EXPECT_EQ(w->Label1->text(), DizionMsg(928) + QStringLiteral(" IT90N0306901600100000012345   ") + DizionMsg(929) +
                                     QStringLiteral(" BCITITMM   ") + DizionMsg(789) + QStringLiteral(" 100000012345"));
}

TEST_F(BankConditionsTest, CashValuesAreTheCompanysAndWrittenAtOnceWithoutTheAccountsLock)
{
    auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    modify(w);
    ASSERT_TRUE(w->lockHeld());
    EXPECT_EQ(typeInto(w, QStringLiteral("CASSA"), QStringLiteral("2.150,75")), 0);
    // Read while the lock is still held and before the second press, so the value can only have
    // been written on leaving the box.
    EXPECT_DOUBLE_EQ(scalar(contab(), QStringLiteral("SELECT CASSA FROM tbTConf")).toDouble(), 2150.75);
    // the statement kind is written with the account
    w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("Trimestrale")));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the window take the new kind.
    emit w->Combo3->activated(w->Combo3->currentIndex());
    w->Modd();
    EXPECT_EQ(scalar(ximpostaz(), QStringLiteral("SELECT ESTRCONTO FROM tbBanche WHERE RIFBANCA = 1")).toString(),
              QStringLiteral("Trimestrale"));
}

TEST_F(BankConditionsTest, TheBanksNoteIsReadOnlyWhileBrowsingAndWrittenWithTheAccountWhileEditing)
{
    auto *w = open<frmTesCond>(QStringLiteral("Condizioni"));
    ASSERT_NE(w, nullptr);
    int opened = 0;
    // The hook gets the notes window in place of a user and closes it itself. The counter matters:
    // if the hook were not called, the expectations inside it would be skipped without a sign.
    const NotesWindowHook previous = setNotesWindowHook([&opened](frmVAgend &notes) {
        ++opened;
        EXPECT_TRUE(notes.RichTextBox1->isReadOnly());
        notes.close();
    });
    w->NoteBanca();
    EXPECT_EQ(opened, 1);

    modify(w);
    setNotesWindowHook([&opened](frmVAgend &notes) {
        ++opened;
        EXPECT_FALSE(notes.RichTextBox1->isReadOnly());
        notes.setText(QStringLiteral("Referente: ufficio estero"));
        notes.close();
    });
    w->NoteBanca();
    EXPECT_EQ(opened, 2);
    w->Modd();
    // Both hooks hold a reference to the local counter, so the former hook must be back before
    // this test returns.
    setNotesWindowHook(previous);
    EXPECT_FALSE(w->lockHeld());
    EXPECT_EQ(scalar(ximpostaz(), QStringLiteral("SELECT NOTE FROM tbBanche WHERE RIFBANCA = 1")).toString(),
              QStringLiteral("Referente: ufficio estero"));
}

} // namespace
