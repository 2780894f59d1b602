// The document print dialog on the demonstration company: its job 1 of customer 2
// (EDILNORD), whose two e-mail addresses are the demo's, printed on the job layout; the mail
// queue in XIMPOSTAZ; a recording printer for the system's printers.
#include "printing/DocumentPrintDialog.h"
#include "core/GlobalSession.h"
#include "core/RecordLocks.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "printing/engine/MailQueue.h"
#include "printing/frmSModST.h"
#include "support/DemoWindowFixture.h"
#include "support/PdfPages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

// Fixture that stands in for the document print around ElabPrvw. SetUp opens the family, layout
// and job records the dialog works on, printDocument() drives the dialog through a callback and
// finishes a PDF run if one was started, and queue() reads back what reached tbMail. The printer,
// the PDF target and the modal runner are process-wide, so TearDown puts them back for the next
// test.
class DocumentPrintDialogTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // The base fixture may have skipped or failed, and its return does not leave this
        // function; the steps below need its installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user number ends up in the name of the preview file, APPOGGIO7.PDF.
        GSession().NumUtente = 7;
        // The recorder has to exist before its one printer is chosen as current; tests later
        // expect that name back after a PDF run.
        printers = std::make_unique<report::RecordingPrinter>(QStringList{QStringLiteral("Ufficio")});
        report::currentPrinter().setDeviceName(QStringLiteral("Ufficio"));
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbMConf1 WHERE CNT1 = 'C'"),
                            xImpostaz, family),
                  0);
        // The tests pass this record of family C for the other letters too, so the letter given to
        // ElabPrvw and the layout record need not agree here.
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file,
                            QStringLiteral("SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ "
                                           "FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'"),
                            xImpostaz, layout),
                  0);
        QString jobs = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr jobConnection;
        ASSERT_EQ(ApriDBAdo(nullptr, nullptr, jobs,
                            QStringLiteral("SELECT NUMERO, CODICE_CF, NOMIN_CF, DATA FROM tbCom26 WHERE NUMERO = 1"),
                            jobConnection, job),
                  0);
        ASSERT_FALSE(job->Eof());
        // The helpers and tests use customer 2 as a literal, so a changed seed should fail here
        // and not in a later comparison.
        ASSERT_EQ(job->value(QStringLiteral("CODICE_CF")).toInt(), 2);
    }
    void TearDown() override
    {
        // The runner may still hold a callback that captured locals of the finished test by
        // reference, so it must not outlive it.
        frmSModST::setModalRunner({});
        // The current printer is reset before the recorder behind it is destroyed.
        report::resetCurrentPrinter();
        report::setPdfTarget(std::nullopt);
        printers.reset();
        DemoWindowTest::TearDown();
    }

    // The party's addresses as the document print reads them: tbEmailC rows of the customer
    // with the flag of the document's family, by address.
    PrintMailAddresses addressesOf(int party, const QString &flag)
    {
        PrintMailAddresses mail;
        // The flag is a column name, which cannot be bound as a parameter, so it is joined into
        // the SQL text; the party is bound.
        const db::QueryResult r =
            run(companyCatalogue(QStringLiteral("CLIENTI")),
                QStringLiteral("SELECT EMAIL, REFERENTE, RIFDESSTD FROM tbEmailC WHERE CODICE = ? AND ") + flag +
                    QStringLiteral(" = 1 ORDER BY EMAIL"),
                {party});
        // At most five addresses are taken and further rows are ignored. The cells lie in one flat
        // list, three to a row, so row 2 starts at index 6.
        for (int i = 0; i < r.rowCount && i < 5; ++i) {
            mail.addresses[std::size_t(i)] = r.cells[i * 3].toString().trimmed();
            mail.contacts[std::size_t(i)] = r.cells[i * 3 + 1].toString().trimmed();
            mail.templateNumbers[std::size_t(i)] = r.cells[i * 3 + 2].toInt();
        }
        return mail;
    }

    // A document with the given number of the demo job's customer.
    db::RecordsetPtr documentNumbered(const QString &number)
    {
        // The name is copied from the demo job so that a queue row can be compared with it, and
        // the number is passed as text to keep leading zeros such as 000123.
        return db::Recordset::fromRows({{QStringLiteral("NUMERO")},
                                        {QStringLiteral("CODICE_CF")},
                                        {QStringLiteral("NOMIN_CF")},
                                        {QStringLiteral("DATA")}},
                                       {{number, 2, job->value(QStringLiteral("NOMIN_CF")), QStringLiteral("120326")}});
    }

    // Runs ElabPrvw with the dialog driven by `user`; then, when a PDF run was started, prints
    // one page and ends the run as the document print does.
    int printDocument(const QString &letter, const PrintMailAddresses &mail, const db::RecordsetPtr &document,
                      std::function<void(frmSModST &)> user)
    {
        // The runner has to be in place before ElabPrvw opens the dialog, for it is what clicks
        // the buttons in place of a user.
        frmSModST::setModalRunner(std::move(user));
        int layoutNumber = 1;
        QString language = QStringLiteral("IT");
        // The outputs are cleared so that a value left by an earlier call in the same test cannot
        // pass for a result of this one.
        printerName.clear();
        openFlag = 0;
        // A result of 0 lets the document print go on and -1 stops it. It does not tell a PDF from
        // paper; that shows in whether pdfRun was filled.
        const int result =
            ElabPrvw(letter, 1, layoutNumber, mail, language, family, layout, document, pdfRun, printerName, openFlag);
        if (pdfRun) {
            // The path is copied while the run still exists, because the tests look at it after
            // DownDriverPDF has finished with the run.
            pdfFile = pdfRun->storedFile;
            report::currentPrinter().Print(QStringLiteral("DOCUMENTO ") +
                                           document->value(QStringLiteral("NUMERO")).toString());
            // The document is ended before the run is closed, so that the PDF is complete when
            // DownDriverPDF deals with the file and the queue.
            report::currentPrinter().EndDoc();
            DownDriverPDF(pdfRun, printerName, 0, nullptr);
        } else {
            // An empty pdfFile is how the tests recognise a call that started no PDF.
            pdfFile.clear();
        }
        return result;
    }

    // Reads the queue rows in SQZ order, seven cells to a row. Tests address the cells by
    // position: 3 is RUN and 6 is NOMIN_CF, so the column order must stay.
    QList<QVariantList> queue()
    {
        const db::QueryResult r =
            run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
                QStringLiteral("SELECT TIPO_DOC, NUMDOC, CODICE_CF, RUN, EMAIL, OGGETTO, NOMIN_CF "
                               "FROM tbMail ORDER BY SQZ"));
        QList<QVariantList> rows;
        for (int i = 0; i < r.rowCount; ++i)
            rows << QVariantList{r.cells[i * 7].toString(),     r.cells[i * 7 + 1].toString(),
                                 r.cells[i * 7 + 2].toInt(),    r.cells[i * 7 + 3].toInt(),
                                 r.cells[i * 7 + 4].toString(), r.cells[i * 7 + 5].toString(),
                                 r.cells[i * 7 + 6].toString()};
        return rows;
    }

    std::unique_ptr<report::RecordingPrinter> printers;
    // Shared by the family and layout records, which are both opened on it in SetUp.
    ConnectionPtr xImpostaz;
    db::RecordsetPtr family, layout, job;
    // Empty unless ElabPrvw started a PDF. A test that prints several documents relies on it being
    // empty again after DownDriverPDF.
    std::unique_ptr<PdfRun> pdfRun;
    QString printerName;
    QString pdfFile;
    // Comes back as -1 when the PDF is to be opened at the end and as 0 when it was mailed.
    int openFlag = 0;
};

TEST(MailQueueRules, KindCodesNumbersAndFileNames)
{
    const QList<std::tuple<QString, QVariant, QString, QString>> cases = {
        {QStringLiteral("F"), QStringLiteral("000123"), QStringLiteral("FTVE"), QStringLiteral("000123")},
        {QStringLiteral("P"), QStringLiteral("00042"), QStringLiteral("PREV"), QStringLiteral("42")},
        {QStringLiteral("E"), 17, QStringLiteral("RCOF"), QStringLiteral("17")},
        {QStringLiteral("I"), QStringLiteral(" 0012/B "), QStringLiteral("DDTD"), QStringLiteral("0012/B")},
        {QStringLiteral("D"), QStringLiteral("12345678901234"), QStringLiteral("DDT"), QStringLiteral("1234567890")},
        {QStringLiteral("V"), QStringLiteral("9"), QStringLiteral("PART"), QStringLiteral("150326")},
        {QStringLiteral("C"), QStringLiteral("9105"), QString(), QStringLiteral("9105")},
    };
    for (const auto &[letter, number, code, numdoc] : cases) {
        EXPECT_EQ(mailKindCode(letter), code) << letter.toStdString();
        EXPECT_EQ(mailDocumentNumber(letter, number, QStringLiteral("150326")), numdoc) << letter.toStdString();
    }
    EXPECT_FALSE(mailKeyHasParty(QStringLiteral("I")));
    EXPECT_FALSE(mailKeyHasParty(QStringLiteral("T")));
    EXPECT_TRUE(mailKeyHasParty(QStringLiteral("F")));
    // document data never leads the file out of the MAIL folder
    EXPECT_EQ(mailFileBase(QStringLiteral("DDTD"), QStringLiteral("0012/B")), QStringLiteral("DDTD0012B"));
    // Dots and backslashes are dropped and the letters between them stay, so the relative path
    // collapses into the plain name ALTROx behind the code.
    EXPECT_EQ(mailFileBase(QStringLiteral("FTVE"), QStringLiteral("..\\..\\ALTRO\\x")), QStringLiteral("FTVEALTROx"));
}

TEST_F(DocumentPrintDialogTest, AMailedInvoiceIsQueuedOnceAndItsPdfLiesInTheMailFolder)
{
    // Created before anything can raise a message; the empty log at the end shows that the whole
    // run asked nothing.
    ui::TestPrompt prompt;
    const PrintMailAddresses mail = addressesOf(2, QStringLiteral("SENDFATMAIL"));
    ASSERT_EQ(mail.addresses[0], QStringLiteral("amministrazione@edilnord.example"));
    // a missing MAIL folder is made
    ASSERT_TRUE(QDir(db::hostPath(QStringLiteral("D:\\CONDIVISA\\MAIL"))).removeRecursively());
    // Written inside the dialog callback and checked after it, since the dialog is gone by then.
    int chosenTemplate = 0;
    // With an address at hand the mail button starts out pressed, and the preview button then
    // carries message 961 in place of 960. Both prints below reuse this callback.
    auto preview = [&](frmSModST &d) {
        EXPECT_TRUE(d.tool(QStringLiteral("E-mail")).Checked());
        EXPECT_EQ(d.tool(QStringLiteral("Anteprima")).Caption(), DizionMsg(961));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("UFFICIO AMMINISTRAZIONE"));
        chosenTemplate = d.Text4->text().toInt();
        d.clickTool(QStringLiteral("Anteprima"));
    };
    ASSERT_EQ(printDocument(QStringLiteral("F"), mail, documentNumbered(QStringLiteral("000123")), preview), 0);
    EXPECT_EQ(chosenTemplate, 1);
    // The name is the kind code followed by the queue number, FTVE and 000123, in the MAIL folder
    // and not in TEMP.
    EXPECT_EQ(pdfFile, QStringLiteral("D:\\CONDIVISA\\MAIL\\FTVE000123.PDF"));
    EXPECT_EQ(pdfPageCount(db::hostPath(pdfFile)), 1);
    EXPECT_EQ(openFlag, 0);
    // The PDF run changes the printer for its duration, so the user's own one must be current
    // again afterwards.
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));
    const QString name = job->value(QStringLiteral("NOMIN_CF")).toString();
    // The list comparison also proves that there is exactly one row; its RUN is 1.
    EXPECT_EQ(queue(), (QList<QVariantList>{{QStringLiteral("FTVE"), QStringLiteral("000123"), 2, 1,
                                             QStringLiteral("amministrazione@edilnord.example"),
                                             QStringLiteral("INVIO DOCUMENTO"), name}}));

    // the reprint updates that row
    run(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("UPDATE tbMail SET RUN = 0, NOMIN_CF = 'X'"));
    // Kind, number and party are the same as before, so the row is found again. RUN going from 0
    // back to 1 and the name replacing X show that it was rewritten and not merely left alone.
    ASSERT_EQ(printDocument(QStringLiteral("F"), mail, documentNumbered(QStringLiteral("000123")), preview), 0);
    EXPECT_EQ(queue().size(), 1);
    EXPECT_EQ(queue()[0][3].toInt(), 1);
    EXPECT_EQ(queue()[0][6].toString(), name);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(DocumentPrintDialogTest, APreviewPrintAndCloseOfTheDemoJob)
{
    ui::TestPrompt prompt;
    // Another flag column selects another address of the same customer: this one gives acquisti,
    // while SENDFATMAIL gives amministrazione.
    const PrintMailAddresses mail = addressesOf(2, QStringLiteral("SENDFATMAILD"));
    ASSERT_EQ(mail.addresses[0], QStringLiteral("acquisti@edilnord.example"));

    // a preview without mail: TEMP\APPOGGIO<user>.PDF, opened at the end; no queue row
    auto previewOnly = [](frmSModST &d) {
        EXPECT_EQ(d.Text4->text(), QStringLiteral("4")); // the address's own mail text
        // The button is a toggle and starts pressed, so one click turns mailing off and the
        // preview caption changes with it.
        d.clickTool(QStringLiteral("E-mail"));
        EXPECT_FALSE(d.tool(QStringLiteral("E-mail")).Checked());
        EXPECT_EQ(d.tool(QStringLiteral("Anteprima")).Caption(), DizionMsg(960));
        d.clickTool(QStringLiteral("Anteprima"));
    };
    ASSERT_EQ(printDocument(QStringLiteral("C"), mail, job, previewOnly), 0);
    // Without mail the file goes to TEMP under the user number 7 from SetUp, whatever the document
    // number is.
    EXPECT_EQ(pdfFile, QStringLiteral("D:\\CONDIVISA\\TEMP\\APPOGGIO7.PDF"));
    EXPECT_TRUE(QFileInfo(db::hostPath(pdfFile)).isFile());
    EXPECT_EQ(openFlag, -1);
    EXPECT_TRUE(queue().isEmpty());

    // "Stampa": go on printing, no PDF, no row; the copies and the page break are stored at once
    auto printing = [](frmSModST &d) {
        d.tool(QStringLiteral("N° Copie")).setText(QStringLiteral("3"));
        // Setting the tool's text from code is followed by a direct call of the handler, which
        // stands for the user's typing.
        d.ActiveBar21_TextChange();
        // Zero copies are not accepted: the handler puts 1 back into the box, and that 1 is also
        // what gets stored in place of the earlier 3.
        d.tool(QStringLiteral("N° Copie")).setText(QStringLiteral("0"));
        d.ActiveBar21_TextChange();
        EXPECT_EQ(d.tool(QStringLiteral("N° Copie")).Text(), QStringLiteral("1"));
        d.clickTool(QStringLiteral("Salto Pag."));
        d.clickTool(QStringLiteral("Stampa"));
    };
    // The result is 0, as for a PDF, because the print goes on; the difference is that no run and
    // no queue row exist.
    EXPECT_EQ(printDocument(QStringLiteral("C"), mail, job, printing), 0);
    EXPECT_TRUE(pdfFile.isEmpty());
    EXPECT_TRUE(queue().isEmpty());
    const auto xi = companyCatalogue(QStringLiteral("XIMPOSTAZ"));
    EXPECT_EQ(scalar(xi, QStringLiteral("SELECT NUMCOPIE FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'")).toInt(), 1);
    // The click on the page break switched the stored flag on, which the table keeps as -1.
    EXPECT_EQ(scalar(xi, QStringLiteral("SELECT SALTOPGMAN FROM tbMConf WHERE MODD = 1 AND CNT1 = 'C'")).toInt(), -1);

    // closing: stop
    EXPECT_EQ(
        printDocument(QStringLiteral("C"), mail, job, [](frmSModST &d) { d.clickTool(QStringLiteral("Uscita")); }), -1);
    EXPECT_TRUE(pdfFile.isEmpty());

    // a party without addresses: no mail
    EXPECT_EQ(printDocument(QStringLiteral("C"), PrintMailAddresses{}, job,
                            [](frmSModST &d) {
                                // With no address there is nothing to mail to, so the button is
                                // disabled and the list of addresses stays empty.
                                EXPECT_FALSE(d.tool(QStringLiteral("E-mail")).Enabled());
                                EXPECT_EQ(d.Combo4->count(), 0);
                                d.clickTool(QStringLiteral("Uscita"));
                            }),
              -1);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(DocumentPrintDialogTest, TwoStationsMailingOneDocumentMeetOnItsQueueRowsLock)
{
    ui::TestPrompt prompt;
    // The entry is written directly, without the dialog, so that the lock on the queue row is
    // tested alone.
    MailQueueEntry entry;
    entry.letter = QStringLiteral("F");
    entry.kindCode = QStringLiteral("FTVE");
    entry.number = QStringLiteral("000123");
    entry.party = 2;
    entry.partyName = QStringLiteral("EDILNORD");
    entry.email = QStringLiteral("amministrazione@edilnord.example");
    GSession().Utente = QStringLiteral("ALICE").leftJustified(15);
    // The first write creates the row; without it there would be nothing for Alice to lock.
    ASSERT_EQ(writeMailQueue(entry), 0);

    // Alice holds the row
    ConnectionPtr alice;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), alice, none), 0);
    db::RecordsetPtr held;
    short flag = 0;
    // The lock is taken while the session user is still ALICE, which is the name the refusal has
    // to show. Only after that may the user change to BOB.
    ASSERT_EQ(BlockRdAdoXX(alice, held,
                           QStringLiteral("SELECT * FROM tbMail WHERE TIPO_DOC = ? AND NUMDOC = ? AND CODICE_CF = ?"),
                           flag, {QStringLiteral("FTVE"), QStringLiteral("000123"), 2}),
              0);

    // Bob mails it too: refused at once, naming Alice
    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    // The answer is queued before the call, because the message box comes up inside
    // writeMailQueue.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(writeMailQueue(entry), -1);
    // One box and no more: the refusal is neither repeated nor followed by a second message.
    ASSERT_EQ(prompt.log().size(), 1);
    const QString box = prompt.log()[0].text;
    EXPECT_TRUE(box.contains(DizionMsg(136))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("ALICE"))) << box.toStdString();

    // The lock is released before the rows are counted and the connection is closed, using the
    // same record and flag that took it.
    SBlockRdAdoXX(0, nullptr, held, QString(), flag);
    // Bob's refused write must leave Alice's single row as the whole table.
    EXPECT_EQ(
        scalar(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("SELECT COUNT(*) FROM tbMail")).toInt(),
        1);
    closeIfOpen(alice);
}

TEST_F(DocumentPrintDialogTest, AnUnreadableMailQueueStopsThePrintAfterTheDataLayersReport)
{
    ui::TestPrompt prompt;
    // Dropping the table makes any access to the queue fail in the data layer, while the
    // addresses, kept in another catalogue, can still be read.
    run(companyCatalogue(QStringLiteral("XIMPOSTAZ")), QStringLiteral("DROP TABLE tbMail"));
    prompt.answer(ui::vbOK);
    bool shown = false;
    EXPECT_EQ(printDocument(QStringLiteral("F"), addressesOf(2, QStringLiteral("SENDFATMAIL")),
                            documentNumbered(QStringLiteral("000124")), [&](frmSModST &) { shown = true; }),
              -1);
    // The queue is consulted before the dialog opens, so the user is not asked for choices that
    // could not be carried out.
    EXPECT_FALSE(shown);
    EXPECT_TRUE(pdfFile.isEmpty());
    // The data layer has already named the table in its message, and the print adds none of its
    // own.
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("tbMail"))) << prompt.log()[0].text.toStdString();
}

TEST_F(DocumentPrintDialogTest, AMailWhosePrintIsDroppedQueuesNothing)
{
    ui::TestPrompt prompt;
    // ElabPrvw is called directly here because printDocument() would end the document normally,
    // and this test has to cancel it instead.
    frmSModST::setModalRunner([](frmSModST &d) { d.clickTool(QStringLiteral("Anteprima")); });
    int layoutNumber = 1;
    QString language = QStringLiteral("IT");
    ASSERT_EQ(ElabPrvw(QStringLiteral("F"), 1, layoutNumber, addressesOf(2, QStringLiteral("SENDFATMAIL")), language,
                       family, layout, documentNumbered(QStringLiteral("000125")), pdfRun, printerName, openFlag),
              0);
    ASSERT_TRUE(pdfRun);
    // The path is copied while the run exists; it is already a host path, so it can be tested
    // without conversion.
    const QString file = pdfRun->hostFile;
    report::currentPrinter().Print(QStringLiteral("DOCUMENTO"));
    // KillDoc takes the place of EndDoc. DownDriverPDF is still called afterwards, since it closes
    // the run and brings the printer back in both cases.
    report::currentPrinter().KillDoc();
    DownDriverPDF(pdfRun, printerName, 0, nullptr);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The partly written file must be gone as well as the finished one.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    // Accepting the dialog with mail switched on is not enough for a queue row; the PDF has to be
    // completed.
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(report::currentPrinter().DeviceName(), QStringLiteral("Ufficio"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(DocumentPrintDialogTest, TheChoicesEachFamilyOffersAndAMissingLayoutNumber)
{
    ui::TestPrompt prompt;
    // letter: layout choice, language choice
    const QList<std::tuple<QString, bool, bool>> families = {
        {QStringLiteral("C"), true, true}, {QStringLiteral("B"), true, false}, {QStringLiteral("V"), false, false}};
    for (const auto &[letter, layouts, languages] : families) {
        // The three names are copied in the capture list because C++17 does not let a lambda
        // capture structured bindings themselves. The runner closes the dialog each time, hence
        // the result -1 for every family.
        EXPECT_EQ(printDocument(letter, PrintMailAddresses{}, job,
                                [&, letter = letter, layouts = layouts, languages = languages](frmSModST &d) {
                                    EXPECT_EQ(d.Combo3->isEnabled(), layouts) << letter.toStdString();
                                    // The number box and the layout list are two ways to the same
                                    // choice, so they are enabled or disabled together.
                                    EXPECT_EQ(d.DBCombo1->isEnabled(), layouts) << letter.toStdString();
                                    EXPECT_EQ(d.Combo1->isEnabled(), languages) << letter.toStdString();
                                    d.clickTool(QStringLiteral("Uscita"));
                                }),
                  -1);
    }

    // a layout number the family lacks: message 543 with the number, the layout stays
    prompt.answer(ui::vbOK);
    EXPECT_EQ(printDocument(QStringLiteral("C"), PrintMailAddresses{}, job,
                            [](frmSModST &d) {
                                d.Combo3->addItem(QStringLiteral("2"));
                                // The new entry 2 sits at index 1, behind the layout number
                                // already listed.
                                d.Combo3->setCurrentIndex(1);
                                // In Qt, setCurrentIndex does not raise activated, which is
                                // reserved for a user's choice, so the signal is emitted by hand
                                // to reach the dialog's handler.
                                emit d.Combo3->activated(1);
                                // The failed search must leave the record on layout 1 and not at
                                // the end of the set.
                                EXPECT_EQ(d.DatConf->value(QStringLiteral("MODD")).toInt(), 1);
                                d.clickTool(QStringLiteral("Uscita"));
                            }),
              -1);
    // Comparing the whole list also shows that the earlier loop over the families raised no
    // message.
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(543) + QStringLiteral("'2')!")});
}
