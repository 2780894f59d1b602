// Registering a non-conformity against a job line of the demonstration company: the checks,
// the question, the row and its texts, the same reference reopened on the same day and a new
// row the next day; a launch's row found again by its launch.
#include "production/engine/NonConformity.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "production/frmXNC.h"
#include "support/DemoWindowFixture.h"
#include "support/UserTyping.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace
{

// The tests call RegistraNC() with recordsets built in memory in place of the job or launch
// window's own, then read the row back from the table. The register window that each successful
// call opens is taken over by the runner set in SetUp(), which notes the row, lets the test look
// and leaves the window.
class NonConformityTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // the register window shows the registered row; a test looks at it, or it closes
        frmXNC::setModalRunner([this](frmXNC &w) {
            // Noted before the test's own look, so the list keeps the order in which the windows
            // opened.
            shownRows << w.DatNC->Recordset()->value(QStringLiteral("NUMREG"));
            if (inRegister)
                inRegister(w);
            // Leaving is also what writes a pending edit. It runs even when an ASSERT in
            // inRegister fails, since that returns from the callback alone.
            w.leave();
        });
    }
    void TearDown() override
    {
        // The runner outlives a test and holds a pointer to this fixture, so it has to go before
        // the fixture does.
        frmXNC::setModalRunner({});
        DemoWindowTest::TearDown();
    }
    QVariantList shownRows;
    // Empty unless a test sets it. It runs while the register window is open, and a test may
    // replace it between two registrations.
    std::function<void(frmXNC &)> inRegister;
    QString produz() const { return companyCatalogue(QStringLiteral("PRODUZ")); }
    // The register's table carries the last two digits of the year: "2026" is kept in tbXNC26.
    // Every row is counted, so the tests rely on a table that starts empty.
    int registered() { return scalar(produz(), QStringLiteral("SELECT COUNT(*) FROM tbXNC26")).toInt(); }
    // The job window's header and current line, as the window holds them.
    static db::RecordsetPtr header(const QVariant &job)
    {
        return db::Recordset::fromRows({{QStringLiteral("NUMERO_DOC"), db::adInteger},
                                        {QStringLiteral("CODICE_CF"), db::adInteger},
                                        {QStringLiteral("NOMIN_CF")}},
                                       {{job, 7, QStringLiteral("IMPIANTI ROSSI S.R.L.")}});
    }
    // DESCRIZION is the text of the work phase, which the question shows. The registered row takes
    // the article's own description instead.
    static db::RecordsetPtr line(int centre, int operatorCode, const QString &article)
    {
        return db::Recordset::fromRows({{QStringLiteral("CODCENTRO"), db::adInteger},
                                        {QStringLiteral("CODICE_OPER"), db::adInteger},
                                        {QStringLiteral("CODICE")},
                                        {QStringLiteral("DESCRIZION")}},
                                       {{centre, operatorCode, article, QStringLiteral("TAGLIO LAMIERA")}});
    }
    const QString command = QStringLiteral("Non Conformità");
};

TEST_F(NonConformityTest, AJobLineIsRegisteredOncePerDay)
{
    const db::RecordsetPtr job = header(501);
    {
        // no operator, then an article no longer kept: refused, nothing written
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        // The first argument is the calling context, 9 for a job line and 5 for a launch. Operator
        // 0 counts as none. The result is 0 when nothing is registered and -1 when a row was
        // written or found.
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 0, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command),
                  0);
        // Operator 2 passes the first check, so this call gets as far as the article.
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("NON-PIU")).get(),
                                         QStringLiteral("2026"), command),
                  0);
        // Just two texts: both refusals come before the question is asked.
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(99) + QStringLiteral(" (") + DizionMsg(1137) +
                                                   QStringLiteral(", ") + DizionMsg(1138) + QStringLiteral(", ...)"),
                                               DizionMsg(250)}));
    }
    {
        // No to the question writes nothing
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command),
                  0);
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(126) + QStringLiteral("\r\n\r\n") + command +
                                               QStringLiteral(" (") + DizionMsg(1137) +
                                               QStringLiteral("): TAGLIO LAMIERA!"));
    }
    EXPECT_EQ(registered(), 0);

    // Takes the row's NUMREG through the optional last argument, which the refused calls above
    // leave out.
    QVariant first;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command, &first),
                  -1);
    }
    const db::QueryResult row = run(produz(),
                                    QStringLiteral("SELECT DTAPERT, TIPONC, GRAVIT, PRIORITA, TIPONC1, "
                                                   "TRATTNC, RIFCOMM, RIFCOMMANNO, CODICE_CF, NOMINATIVO, "
                                                   "CODCENTROC, CODICE_OPER, CODICE, DESCRIZION, NOTE "
                                                   "FROM tbXNC26 WHERE NUMREG = ?"),
                                    {first});
    ASSERT_EQ(row.rowCount, 1);
    // In the order of the SELECT above. The date is the working date as day, month and year, 15
    // March 2026; 501 and 7 come from the header, 1 and 2 from the line, and the note ends with
    // the job's number.
    const QVariantList expected = {QStringLiteral("150326"),
                                   QStringLiteral("Non conformità interna"),
                                   QStringLiteral("Bassa"),
                                   QStringLiteral("Normale"),
                                   2,
                                   5,
                                   501,
                                   2026,
                                   7,
                                   QStringLiteral("IMPIANTI ROSSI S.R.L."),
                                   1,
                                   2,
                                   QStringLiteral("VIT-M8X30"),
                                   QStringLiteral("VITE TE ZINCATA M8X30"),
                                   DizionMsg(1249) + u' ' + DizionMsg(1042) + u' ' + DizionMsg(952) +
                                       QStringLiteral("501")};
    // Compared as texts, so the number 501 matches whatever numeric type the column returns.
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(row.cells.value(c).toString(), expected[c].toString()) << c;

    // the same job and centre the same day, another operator: found again, nothing asked
    QVariant again;
    {
        ui::TestPrompt prompt;
        // Operator 3 instead of 2 still finds the row, so the operator is not part of what
        // identifies it. No answer is queued because no question may come.
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 3, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command, &again),
                  -1);
    }
    EXPECT_EQ(again, first);
    EXPECT_EQ(registered(), 1);
    // each registration showed its row in the register, and nothing else
    EXPECT_EQ(shownRows, (QVariantList{first, first}));

    // the next day: asked, and a new row
    GSession().DataLavoro = QStringLiteral("160326");
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command, &again),
                  -1);
    }
    // The working date is part of the reference: the same job, centre and operator as the first
    // time now give a second row.
    EXPECT_NE(again, first);
    EXPECT_EQ(registered(), 2);
}

// A launch at a work centre keeps the launch in CODLANC and is found again by it the same day.
TEST_F(NonConformityTest, ALaunchIsFoundAgainByItsLaunch)
{
    // the launch's window, with the address its alerts go to
    QWidget alerting;
    // The address travels as a dynamic property, so a plain QWidget can stand for the launch's
    // window.
    alerting.setProperty("AlertEmail", QStringLiteral("qualita@example.com"));
    const db::RecordsetPtr launch = db::Recordset::fromRows({{QStringLiteral("CODLANC"), db::adInteger},
                                                             {QStringLiteral("CODICE_CC"), db::adInteger},
                                                             {QStringLiteral("CODNOM"), db::adInteger},
                                                             {QStringLiteral("DESCRIZ_CC")}},
                                                            {{44, 3, 1, QStringLiteral("SALDATURA")}});
    QVariant first, again;
    {
        ui::TestPrompt prompt;
        // One Yes for two calls: the second finds the row and asks nothing.
        prompt.answer(ui::vbYes);
        // A launch has no separate line, hence the null pointer. Its own CODICE_CC and CODNOM give
        // the centre and the operator, 3 and 1.
        EXPECT_EQ(production::RegistraNC(5, &alerting, *launch, nullptr, QStringLiteral("2026"), command, &first), -1);
        EXPECT_EQ(production::RegistraNC(5, &alerting, *launch, nullptr, QStringLiteral("2026"), command, &again), -1);
    }
    EXPECT_EQ(again, first);
    EXPECT_EQ(shownRows, (QVariantList{first, first}));
    // Read without a condition, so that a second row would show in the count.
    const db::QueryResult row =
        run(produz(), QStringLiteral("SELECT CODLANC, CODCENTROC, CODICE_OPER, FLAGALERT, NOTE FROM tbXNC26"));
    ASSERT_EQ(row.rowCount, 1);
    EXPECT_EQ(row.cells.value(0).toInt(), 44);
    EXPECT_EQ(row.cells.value(1).toInt(), 3);
    EXPECT_EQ(row.cells.value(2).toInt(), 1);
    // With an address on the calling window the row is flagged, and its note has a second line
    // that a job's note above lacks.
    EXPECT_EQ(row.cells.value(3).toInt(), 1);
    EXPECT_EQ(row.cells.value(4).toString(), DizionMsg(1249) + u' ' + DizionMsg(1605) + u' ' + DizionMsg(952) +
                                                 QStringLiteral("44\r\n") + DizionMsg(1212));
}

// The register window on a registered job line: the row alone, read-only until "Modifica"
// takes its lock; another workstation cannot take it meanwhile; "Uscita" writes the edit. A
// launch's alert: "Avviso E-mail" is offered for the launch window's address, and the context
// comes back as 100.
TEST_F(NonConformityTest, TheRegisterShowsTheRowAndWritesItsEditUnderItsLock)
{
    const db::RecordsetPtr job = header(501);
    QVariant first;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        ASSERT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command, &first),
                  -1);
    }
    ASSERT_FALSE(first.isNull());
    // Shows that the callback ran at all; otherwise its checks could be skipped unnoticed.
    bool looked = false;
    inRegister = [&](frmXNC &w) {
        looked = true;
        EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Tremilacento")), &w);
        EXPECT_EQ(w.windowTitle(), DizionMsg(1604) + QStringLiteral("  '26"));
        EXPECT_EQ(w.DatNC->Recordset()->RecordCount(), 1);
        EXPECT_EQ(w.tool(5).Text(), QStringLiteral("2026"));
        // Tool 5 is hidden but still holds the year, as the check above reads.
        for (int hidden : {0, 1, 5})
            EXPECT_FALSE(w.tool(hidden).Visible()) << hidden;
        // The e-mail tool stays away because this registration passed no calling window, and so no
        // address.
        EXPECT_FALSE(w.tool(8).Visible());
        EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("Bassa"));
        EXPECT_TRUE(w.box(QStringLiteral("DESCRIZION"))->isReadOnly());
        // "Modifica" takes the row's lock and opens the boxes for typing. The rest of the callback
        // needs both, hence the ASSERT.
        w.tool(2).Click();
        ASSERT_FALSE(w.box(QStringLiteral("DESCRIZION"))->isReadOnly());
        {
            // held: another workstation cannot change the row meanwhile
            db::Connection other;
            // A connection of its own plays the other workstation. The pessimistic opening must
            // fail at once, and the rollback ends its transaction before the edit is written.
            other.Open(produz());
            other.BeginTrans();
            db::Recordset held;
            EXPECT_THROW(held.Open(QStringLiteral("SELECT * FROM tbXNC26 WHERE NUMREG = ?"), other, db::adOpenKeyset,
                                   db::adLockPessimistic, {first}),
                         db::DbException);
            other.RollbackTrans();
        }
        w.Combo3->setCurrentIndex(w.Combo3->findText(QStringLiteral("Alta")));
        // Setting the index from code does not emit activated(), which Qt keeps for the user's
        // choice, so the signal is sent by hand.
        emit w.Combo3->activated(w.Combo3->currentIndex());
        // Nothing is written yet: the runner's leave() saves this text and the priority after the
        // callback returns.
        typeAndLeave(w.box(QStringLiteral("DESCRIZION")), QStringLiteral("VITE SPANATA"));
    };
    QVariant again;
    {
        ui::TestPrompt prompt;
        // The same job, centre and day reopen the row registered above, and the callback works on
        // that window.
        ASSERT_EQ(production::RegistraNC(9, nullptr, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(),
                                         QStringLiteral("2026"), command, &again),
                  -1);
        // Neither reopening the row nor writing the edit on leaving may ask or tell anything.
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    }
    EXPECT_TRUE(looked);
    const db::QueryResult row =
        run(produz(), QStringLiteral("SELECT DESCRIZION, PRIORITA FROM tbXNC26 WHERE NUMREG = ?"), {first});
    ASSERT_EQ(row.rowCount, 1);
    EXPECT_EQ(row.cells.value(0).toString(), QStringLiteral("VITE SPANATA"));
    EXPECT_EQ(row.cells.value(1).toString(), QStringLiteral("Alta"));

    // a launch's alert
    const db::RecordsetPtr launch = db::Recordset::fromRows({{QStringLiteral("CODLANC"), db::adInteger},
                                                             {QStringLiteral("CODICE_CC"), db::adInteger},
                                                             {QStringLiteral("CODNOM"), db::adInteger},
                                                             {QStringLiteral("DESCRIZ_CC")}},
                                                            {{45, 3, 1, QStringLiteral("SALDATURA")}});
    QWidget alerting;
    alerting.setProperty("AlertEmail", QStringLiteral("qualita@example.com"));
    // Passed by reference: it goes in as 10 and must come back as 100.
    short context = 10;
    inRegister = [&](frmXNC &w) {
        EXPECT_TRUE(w.tool(8).Visible());
        EXPECT_FALSE(w.SSTab1->isTabVisible(1));
        // isVisibleTo() asks whether the button would show if the window did, so the answer does
        // not depend on the window being on screen.
        EXPECT_FALSE(w.Command1->isVisibleTo(&w));
        w.tool(8).Click();
        EXPECT_EQ(w.AlertEmail, QStringLiteral("qualita@example.com"));
    };
    const auto show = windowRequest<production::NonConformityRegisterRequest>(production::nonConformityRegisterKey());
    // The window is reached through a request looked up by its key; without a registered handler
    // there would be nothing to call.
    ASSERT_TRUE(bool(show));
    // The row is still the job's from above, so the e-mail tool appears through the context and
    // the calling window's address, not through the row's contents.
    show(context, QStringLiteral("2026"), &alerting, first);
    EXPECT_EQ(context, 100);
}

} // namespace
