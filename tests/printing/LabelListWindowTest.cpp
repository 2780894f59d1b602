// The label list window on the demonstration company: the rows of a job loaded into the user's
// list, a file outside the company refused, the flag toggled, and "Azzera Tutto" emptying only
// this user's rows of this list; the label window's start place from "RC".
#include "core/GlobalSession.h"
#include "core/windows/frmSeekX1.h"
#include "platform/db/HostPaths.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/EtichElencoA.h"
#include "printing/EtichSTMP.h"
#include "support/DemoWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace
{
// Drives the label list window and the label window on the demonstration company and checks the
// outcome in the XIMPOSTAZ tables, the message texts and the window's boxes. The fixture makes the
// session user 7, so rows with UTENTE 7 belong to the window, while rows of user 3 show what must
// stay untouched. Answers are queued on the prompt before the call that asks for them. In the
// first test the steps build on each other: rows are loaded, one is toggled, then they are cleared
// and the list is found empty.
class LabelListWindowTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // checked here before the session is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().NumUtente = 7;
    }
    QString ximpostaz() const { return companyCatalogue(QStringLiteral("XIMPOSTAZ")); }
    // The table name is joined into the statement because a parameter can stand for a value but
    // not for a table; the user is bound as a parameter.
    int count(const QString &table, int user)
    {
        return scalar(ximpostaz(),
                      QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE UTENTE = ?"), {user})
            .toInt();
    }
};
} // namespace

TEST_F(LabelListWindowTest, AJobsRowsLoadIntoTheUsersListAndOnlyTheUsersRowsAreCleared)
{
    ui::TestPrompt prompt;
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    // With no matching row MIN gives null, which toInt turns into 0, so the check below also
    // catches a company without a usable job.
    const int job = scalar(commesse, QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbComm26 WHERE NUMERO > 0 AND "
                                                    "CODICE IS NOT NULL"))
                        .toInt();
    ASSERT_GT(job, 0);
    const int articleRows =
        scalar(
            commesse,
            QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND NUMERO > 0 AND CODICE IS NOT NULL "
                           "AND CODICE <> ''"),
            {job})
            .toInt();
    // Also counts rows without an article code: the question quotes this total, while the list
    // must receive just articleRows.
    const int allRows =
        scalar(commesse, QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {job})
            .toInt();
    // another user's rows, in both lists
    run(ximpostaz(),
        QStringLiteral("INSERT INTO tbEtElencoA (UTENTE, CODICE, QUANTITA, RUN, SQZ) VALUES (3, 'X', 1, 1, 1)"));
    run(ximpostaz(), QStringLiteral("INSERT INTO tbEtElenco (UTENTE, CODICE, NOMINATIVO) VALUES (3, 1, 'ALTRI')"));
    // A row of user 7 in the other list: it must survive the clearing of the article list and go
    // with that of the parties.
    run(ximpostaz(), QStringLiteral("INSERT INTO tbEtElenco (UTENTE, CODICE, NOMINATIVO) VALUES (7, 1, 'MIO')"));

    EtichElencoA list;
    // The tag decides the table the window works on: tbEtElencoA here, tbEtElenco for "Clienti"
    // below.
    list.setTag(QStringLiteral("Anagrafiche"));
    ASSERT_TRUE(list.openList());
    // without a document number or a table: message 610
    prompt.answer(ui::vbOK);
    list.CaricaElenco();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(610));

    list.ActiveBar21->Tools(QStringLiteral("Documento")).setText(QString::number(job));
    list.ActiveBar21->Tools(QStringLiteral("Tabella")).setText(QStringLiteral("tbComm26"));
    // a database file outside the company's folder is refused
    prompt.answerFile(db::hostPath(GFolders().PathAltro + QStringLiteral("DITTE.mdf"))).answer(ui::vbOK);
    list.CaricaElenco();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(11102));
    EXPECT_EQ(count(QStringLiteral("tbEtElencoA"), 7), 0);

    prompt.answerFile(db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf"))).answer(ui::vbYes);
    list.CaricaElenco();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(293) + QString::number(allRows) + QStringLiteral(")?"));
    EXPECT_EQ(count(QStringLiteral("tbEtElencoA"), 7), articleRows);
    // Without this, a load that brought nothing would satisfy the equality above as 0 = 0.
    ASSERT_GT(articleRows, 0);

    // the flag column: RUN 1 becomes 0 (the run passes over the row)
    list.DatElenco->Recordset()->MoveFirst();
    // The ID is kept so that the flag is read back from the database, not from the window's own
    // recordset.
    const QVariant id = list.DatElenco->Recordset()->value(QStringLiteral("ID"));
    list.toggleFlag();
    EXPECT_EQ(scalar(ximpostaz(), QStringLiteral("SELECT RUN FROM tbEtElencoA WHERE ID = ?"), {id}).toInt(), 0);

    // "Azzera Tutto": this user's article list only
    prompt.answer(ui::vbYes);
    list.AzzeraTutto();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(6));
    EXPECT_EQ(count(QStringLiteral("tbEtElencoA"), 7), 0);
    EXPECT_EQ(count(QStringLiteral("tbEtElencoA"), 3), 1);
    EXPECT_EQ(count(QStringLiteral("tbEtElenco"), 7), 1);
    // an empty list: message 4
    prompt.answer(ui::vbOK);
    list.AzzeraTutto();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(4));

    EtichElencoA parties;
    parties.setTag(QStringLiteral("Clienti"));
    ASSERT_TRUE(parties.openList());
    prompt.answer(ui::vbYes);
    parties.AzzeraTutto();
    EXPECT_EQ(count(QStringLiteral("tbEtElenco"), 7), 0);
    EXPECT_EQ(count(QStringLiteral("tbEtElenco"), 3), 1);
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(LabelListWindowTest, RcSetsTheStartPlaceWithinTheSheetOnly)
{
    ui::TestPrompt prompt;
    auto *w = new EtichSTMP;
    ElabEtcStmp(w, 0, nullptr, QStringLiteral("Stampa Etichette"));
    // paper format 1 is 3 x 8
    const auto answer = [](const char *row, const char *column) {
        // Takes the place of the dialog's modal loop when RC opens it. It runs after this lambda
        // has returned, hence the capture by value.
        frmSeekX1::setModalRunner([=](frmSeekX1 &d) {
            d.MaskEdBox1->setText(QString::fromLatin1(row));
            d.MaskEdBox2->setText(QString::fromLatin1(column));
            d.Conferma();
        });
    };
    answer("3", "2");
    w->RC();
    EXPECT_EQ(w->Text4->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2"));
    // Row 9 is past the sheet's 8 rows, so the start row must stay at the 3 accepted before.
    answer("9", "1");
    prompt.answer(ui::vbOK);
    w->RC();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(9));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("3"));
    // The runner is static and would otherwise outlive this test.
    frmSeekX1::setModalRunner({});

    // front and back on a printer that prints one side only: message 223 naming the box
    w->Check4->setProperty("Tag", QString());
    report::RecordingPrinter printers(QStringList{QStringLiteral("Ufficio")});
    report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
    w->Check4->setEnabled(true);
    w->Check4->setChecked(true);
    prompt.answer(ui::vbOK);
    // Called directly because setChecked does not emit clicked.
    w->Check4_Click();
    EXPECT_EQ(prompt.texts().last(), DizionMsg(223) + QStringLiteral("\r\n\r\n [Stampa Fronte/Retro]"));
    EXPECT_EQ(report::currentPrinter().Duplex, 1);
    w->close();
    delete w;
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.describe().toStdString();
}
