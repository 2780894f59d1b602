// The road a clerk walks from the main window: the program started and logged into as ADMIN
// (the company's own options loaded as the login loads them), "Commesse" from the main
// window's command bar, a new job on the card, its customer chosen in the party search, two
// lines through the article picker, its payment in "Condizioni Commerciali", "Evasione" with
// the dialog as it opens into a sale invoice; then a demo job into a transport document, run
// again as the clerk would when the first run only set the quantities to fulfil. The
// database tells what each document became: its rows, totals and VAT, the journal entry with
// its VAT register rows, the instalments and the analytic movement, the jobs marked
// fulfilled, and never a document without rows.

#include "ShellFixture.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "jobs/frmComm.h"
#include "jobs/frmEvas.h"
#include "lookup/frmSeekCF.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "support/ModalRunner.h"
#include "support/UserTyping.h"
#include "support/WindowPdfPrint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

const QString jobRoadPassword = QStringLiteral("strada-lunga-1");

class JobRoadTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setPassword(QStringLiteral("ADMIN"), jobRoadPassword);
    }
    void TearDown() override
    {
        frmEvas::setShowHook({});
        frmSeekA::setModalRunner({});
        frmSeekCF::setModalRunner({});
        ShellTest::TearDown();
    }

    // The program started from nothing but its working date, ADMIN logging in: the login
    // reads the company's options as it does for every user.
    PrincTesor *startProgram(const QString &workingDate)
    {
        GConnections().ConnDizion.reset();
        GConnections().ConnDitte.reset();
        resetGlobals();
        GSession().DataLavoro = workingDate;
        LoginScript script([](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), jobRoadPassword); });
        Main();
        EXPECT_TRUE(script.ran());
        return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
    }

    static QString company(const char *catalogue)
    {
        return connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(catalogue) + QStringLiteral(".mdf"));
    }
    static QString shared(const char *catalogue)
    {
        return connectionStringFor(GFolders().PathAltro + QLatin1String(catalogue) + QStringLiteral(".mdf"));
    }
    static db::QueryResult query(const QString &catalogue, const QString &sql, const QVariantList &params = {})
    {
        return db::pooledSession(catalogue)->execute(sql, params);
    }
    static QVariant value(const QString &catalogue, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = query(catalogue, sql, params);
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }
    static QList<QVariantList> rowsOf(const QString &catalogue, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = query(catalogue, sql, params);
        QList<QVariantList> out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * r.columns.size(), r.columns.size());
        return out;
    }

    // The jobs list moved to a job.
    static void moveToJob(frmComm &w, qlonglong job)
    {
        const db::RecordsetPtr list = w.DatMov->Recordset();
        for (list->MoveFirst(); !list->Eof(); list->MoveNext())
            if (list->value(QStringLiteral("NUMERO_DOC")).toLongLong() == job)
                return;
        ADD_FAILURE() << "the jobs list does not show job " << job;
    }

    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }

    // "Evasione" with the dialog as it opens, the target option clicked; the boxes it gave
    // (each answered with OK).
    QStringList fulfil(frmComm &w, int option, ui::TestPrompt &prompt)
    {
        prompt.clear();
        frmEvas::setShowHook([option](frmEvas &d) {
            d.Opt[size_t(option - 1)]->click();
            tool(d.ActiveBarPrc, "Conferma").Click();
        });
        prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        tool(w.ActiveBar22, "Evasione").Click();
        frmEvas::setShowHook({});
        QCoreApplication::processEvents();
        // the stock's notices come before the closing box (a service has no stock to unload);
        // the answers queued for boxes that did not come go
        QStringList told = prompt.texts();
        prompt.clear();
        told.removeAll(DizionMsg(252));
        return told;
    }

    // The documents of a header table with no row in its rows table.
    static int documentsWithoutRows(const QString &catalogue, const QString &heads, const QString &rows)
    {
        return value(catalogue, QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE NOT EXISTS (SELECT 1 FROM %2 r WHERE "
                                               "r.NUMERO_DOC = h.NUMERO_DOC)")
                                    .arg(heads, rows))
            .toInt();
    }
};

// The closing box of a fulfilment that wrote document `number`, as the clerk reads it.
QString fulfilledInto(int number)
{
    return QStringLiteral("Salvataggio eseguito.\r\n\r\n[N. %1]").arg(number);
}

} // namespace

TEST_F(JobRoadTest, AJobTypedOnTheCardBecomesAPostedInvoiceAndADemoJobATransportDocument)
{
    ui::TestPrompt prompt;
    PrincTesor *main = startProgram(QStringLiteral("301226"));
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    const QString fatture = company("FATTURE"), bolle = company("BOLLE"), commesse = company("COMMESSE");
    const QString contabpn = company("CONTABPN"), anni = company("ANNI");
    const int lastInvoice = value(fatture, QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();
    const int lastDdt = value(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt();
    const int emptyInvoices = documentsWithoutRows(fatture, QStringLiteral("tbMovFV26"), QStringLiteral("tbMovvFV26"));
    const int emptyDdts = documentsWithoutRows(bolle, QStringLiteral("tbMov26"), QStringLiteral("tbMovv26"));

    // "Commesse" from the main window's command bar
    main->ActiveBarPrc->click(QStringLiteral("Movimenti Analitici"), QStringLiteral("Commesse"));
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();

    // a new job, on its card
    tool(w->ActiveBar22, "Nuova").Click();
    ASSERT_EQ(w->SSTab1->currentIndex(), 1) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    const qlonglong job = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toLongLong();

    // its customer, found by its code in the party search
    const QVariant customer =
        value(company("CLIENTI"), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti WHERE SOSP_CF = 0"));
    bool searched = false;
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        searched = true;
        typeAndLeave(search.MaskEdBox1, customer.toString());
        search.ConfermaCF();
    });
    w->Command3->click();
    frmSeekCF::setModalRunner({});
    ASSERT_TRUE(searched);
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    // two lines through the article picker, each picked in its own opening: a good and a
    // service
    struct Pick {
        QString code, quantity;
        QString price; // the customer's list, the articles' first sale list
    };
    const QList<Pick> picks = {{QStringLiteral("CARTER-PR"), QStringLiteral("4"), QStringLiteral("165,00")},
                               {QStringLiteral("SRV-MONTAGGIO"), QStringLiteral("8"), QStringLiteral("38,00")}};
    int picked = 0;
    for (const Pick &pick : picks) {
        frmSeekA::setModalRunner([&](frmSeekA &picker) {
            const QString &code = pick.code, &quantity = pick.quantity;
            // the code and description columns show their texts, not "…"
            const QFontMetrics metrics(picker.GridSeekA->font());
            EXPECT_GE(picker.GridSeekA->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("SRV-MONTAGGIO")));
            EXPECT_GE(picker.GridSeekA->columnWidth(1),
                      metrics.horizontalAdvance(QStringLiteral("CARTER DI PROTEZIONE VERNICIATO")));
            typeAndLeave(picker.MaskEdBox6, code);
            const db::RecordsetPtr list = picker.DatSeekA->Recordset();
            ASSERT_TRUE(list && !list->Eof()) << code.toStdString();
            ASSERT_EQ(list->value(QStringLiteral("CODICE")).toString().trimmed(), code);
            clickAndType(picker.MaskEdBox1, quantity);
            EXPECT_EQ(picker.MaskEdBox1->Text().trimmed(), quantity);
            // the price the customer's list gives, with its decimals
            EXPECT_EQ(picker.MaskEdBox2->Text().trimmed(), pick.price) << code.toStdString();
            EXPECT_EQ(picker.MaskEdBox5->Text().trimmed(), pick.price) << code.toStdString();
            picker.Cmd1_Click();
            ++picked;
            if (picker.loaded())
                picker.Unload();
        });
        tool(w->ActiveBarPP, "Articoli").Click();
    }
    frmSeekA::setModalRunner({});
    ASSERT_EQ(picked, 2) << prompt.describe().toStdString();
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    {
        // the card's lines show their codes and descriptions whole
        const QFontMetrics metrics(w->GridMovv->font());
        EXPECT_GE(w->GridMovv->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("SRV-MONTAGGIO")));
        EXPECT_GE(w->GridMovv->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("ORA DI MONTAGGIO")));
    }

    // the payment: bank receipts ("RB"), chosen in "Condizioni Commerciali"
    const QVariant term =
        value(shared("VARIE"), QStringLiteral("SELECT MIN(CODICE_PAG) FROM tbPagam WHERE TIPO = 'RB' AND "
                                              "NUMERO_RATE > 1"));
    ASSERT_FALSE(term.isNull());
    {
        ModalRunner<frmPrdPODP> conditions([&](frmPrdPODP &d) {
            const db::RecordsetPtr terms = d.DatPagam->Recordset();
            int row = 0;
            for (terms->MoveFirst(); !terms->Eof(); terms->MoveNext(), ++row)
                if (terms->value(QStringLiteral("CODICE_PAG")) == term)
                    break;
            d.DBCombo2->choose(row);
            pressEscape(d);
        });
        prompt.answer(ui::vbOK);
        tool(w->ActiveBar21, "Scadenz.").Click();
    }
    prompt.clear();

    // the job as the card leaves it: its lines at VAT 22, its totals
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const QList<QVariantList> jobLines =
        rowsOf(commesse,
               QStringLiteral("SELECT CODICE, QUANTITA, PREZZ_VEND, CODICE_IVA, ALIQCOD, DATACONS FROM tbComm26 "
                              "WHERE NUMERO_DOC = ? ORDER BY SQZ"),
               {job});
    ASSERT_EQ(jobLines.size(), 2);
    double jobAmount = 0;
    for (qsizetype i = 0; i < jobLines.size(); ++i) {
        const QVariantList &l = jobLines[i];
        SCOPED_TRACE(l.value(0).toString().toStdString());
        EXPECT_NEAR(l.value(2).toDouble(),
                    picks[i].quantity.toDouble() * QString(picks[i].price).replace(u',', u'.').toDouble(), 0.005);
        EXPECT_DOUBLE_EQ(l.value(3).toString().toDouble(), 22);
        EXPECT_EQ(l.value(4).toString(), GCurrency().CodIvaDef.trimmed());
        EXPECT_EQ(l.value(5).toString(), GSession().DataLavoro); // the stored six digits
        jobAmount += l.value(2).toDouble();
    }
    const QVariantList jobTotals =
        rowsOf(commesse,
               QStringLiteral("SELECT TOTXXX, TOTIVA, TIPO, CODICE_PAG, VALUTA FROM tbCom26 WHERE NUMERO_DOC = ?"),
               {job})
            .value(0);
    EXPECT_EQ(jobTotals.value(4).toString().trimmed(), GCurrency().ValutaDes.trimmed());
    EXPECT_NEAR(jobTotals.value(0).toDouble(), jobAmount, 0.005);
    EXPECT_NEAR(jobTotals.value(1).toDouble(), jobAmount * 0.22, 0.011);
    EXPECT_EQ(jobTotals.value(2).toString().trimmed(), QStringLiteral("RB"));
    EXPECT_EQ(jobTotals.value(3), term);

    // "Evasione" into a sale invoice, again when the first run only set the quantities
    moveToJob(*w, job);
    w->SSTab1->setCurrentIndex(1);
    QStringList told = fulfil(*w, 2, prompt);
    if (told == QStringList{DizionMsg(11200)})
        told = fulfil(*w, 2, prompt);
    ASSERT_EQ(told, QStringList{fulfilledInto(lastInvoice + 1)}) << prompt.describe().toStdString();

    const db::QueryResult head = query(
        fatture, QStringLiteral("SELECT NUMERO_DOC, TOTXXX, TOTIVA, TIPO, CODICE_CF FROM tbMovFV26 WHERE NUMERO = ?"),
        {lastInvoice + 1});
    ASSERT_EQ(head.rowCount, 1);
    const QVariant invoice = head.cells.value(0);
    const double taxable = head.cells.value(1).toDouble(), vat = head.cells.value(2).toDouble();
    EXPECT_EQ(head.cells.value(3).toString().trimmed(), QStringLiteral("RB"));
    EXPECT_EQ(head.cells.value(4).toString(), customer.toString());
    // the invoice's rows are the job's lines, at VAT 22 each
    const QList<QVariantList> invoiceRows =
        rowsOf(fatture,
               QStringLiteral("SELECT CODICE, QUANTITA, PREZZ_VEND, CODICE_IVA, ALIQCOD FROM tbMovvFV26 WHERE "
                              "NUMERO_DOC = ? ORDER BY SQZ"),
               {invoice});
    ASSERT_EQ(invoiceRows.size(), jobLines.size());
    for (qsizetype i = 0; i < invoiceRows.size(); ++i) {
        SCOPED_TRACE(jobLines[i].value(0).toString().toStdString());
        EXPECT_EQ(invoiceRows[i].value(0).toString().trimmed(), jobLines[i].value(0).toString().trimmed());
        EXPECT_DOUBLE_EQ(invoiceRows[i].value(1).toDouble(), jobLines[i].value(1).toDouble());
        EXPECT_NEAR(invoiceRows[i].value(2).toDouble(), jobLines[i].value(2).toDouble(), 0.005);
        EXPECT_DOUBLE_EQ(invoiceRows[i].value(3).toString().toDouble(), 22);
        EXPECT_EQ(invoiceRows[i].value(4).toString(), GCurrency().CodIvaDef.trimmed());
    }
    EXPECT_NEAR(taxable, jobAmount, 0.005);
    EXPECT_NEAR(vat, ArrotDec(jobAmount * 0.22, 2), 0.005);

    // its journal entry balances and is the invoice's total, with its VAT register rows
    const QVariant entry =
        value(contabpn, QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26 WHERE NUMCAUS = 1 AND RTRIM(NUMDOC) = ?"),
              {QString::number(lastInvoice + 1)});
    ASSERT_FALSE(entry.isNull());
    const double debit =
        value(contabpn, QStringLiteral("SELECT SUM(IMPORTO) FROM tbPNotaa26 WHERE NUMREG = ? AND DAREAVERE = 'D'"),
              {entry})
            .toDouble();
    const double credit =
        value(contabpn, QStringLiteral("SELECT SUM(IMPORTO1) FROM tbPNotaa26 WHERE NUMREG = ? AND DAREAVERE = 'A'"),
              {entry})
            .toDouble();
    EXPECT_NEAR(debit, credit, 0.005);
    EXPECT_NEAR(debit, taxable + vat, 0.005);
    const db::QueryResult vatRows =
        query(contabpn, QStringLiteral("SELECT COUNT(*), SUM(IMPONIBILE), SUM(IVA) FROM tbRegIva26 WHERE NUMREG = ?"),
              {entry});
    EXPECT_GE(vatRows.cells.value(0).toInt(), 1);
    EXPECT_NEAR(vatRows.cells.value(1).toDouble(), taxable, 0.005);
    EXPECT_NEAR(vatRows.cells.value(2).toDouble(), vat, 0.005);
    // the instalments the customer owes, and the analytic movement of the entry
    const db::QueryResult instalments =
        query(anni, QStringLiteral("SELECT COUNT(*), SUM(TOTXXX) FROM tbSosp WHERE NUMERO = ? AND CODICE_CF = ?"),
              {lastInvoice + 1, customer});
    EXPECT_GT(instalments.cells.value(0).toInt(), 1);
    EXPECT_NEAR(instalments.cells.value(1).toDouble(), taxable + vat, 0.005);
    EXPECT_GT(value(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbMov26 WHERE NUMREG = ?"), {entry}).toInt(), 0)
        << "the entry's accounts: " << [&] {
               QStringList accounts;
               for (const QVariantList &r : rowsOf(contabpn,
                                                   QStringLiteral("SELECT NUMCONTO, DAREAVERE FROM tbPNotaa26 WHERE "
                                                                  "NUMREG = ?"),
                                                   {entry}))
                   accounts << r.value(0).toString().trimmed() + r.value(1).toString();
               return accounts.join(u' ').toStdString();
           }();
    // the job is fulfilled
    EXPECT_NE(value(commesse, QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(), 0);

    // the job printed from its card as the clerk hands it on, on the program's PDF device: its
    // lines' amounts and its totals as the clerk reads them
    prompt.clear();
    const PrintedPdf printed =
        printToPdfDevice(w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")), QStringLiteral("Stampa Documento"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    for (const char *amount : {"660,00", "304,00", "964,00", "212,08", "1.176,08"})
        EXPECT_TRUE(printed.text.contains(QLatin1String(amount))) << amount << "\n" << printed.text.toStdString();

    // a demo job into a transport document: the first the list shows that is open, has a
    // customer, a payment and article rows still to deliver
    QList<qlonglong> candidates;
    for (const QVariantList &r :
         rowsOf(commesse, QStringLiteral("SELECT c.NUMERO_DOC FROM tbCom26 c WHERE c.RUNDOC = 0 AND c.CODICE_CF > 0 "
                                         "AND c.CODICE_PAG > 0 AND EXISTS (SELECT 1 FROM tbComm26 r WHERE "
                                         "r.NUMERO_DOC = c.NUMERO_DOC AND r.NUMERO > 0 AND r.RUN = 0 AND r.ESCL = 0)")))
        candidates << r.value(0).toLongLong();
    w->SSTab1->setCurrentIndex(0); // back to the list
    QCoreApplication::processEvents();
    QVariant demoJob;
    {
        const db::RecordsetPtr list = w->DatMov->Recordset();
        for (list->MoveFirst(); !list->Eof() && demoJob.isNull(); list->MoveNext())
            if (candidates.contains(list->value(QStringLiteral("NUMERO_DOC")).toLongLong()))
                demoJob = list->value(QStringLiteral("NUMERO_DOC"));
    }
    ASSERT_FALSE(demoJob.isNull()) << [&] {
        QStringList listed;
        const db::RecordsetPtr list = w->DatMov->Recordset();
        for (list->MoveFirst(); !list->Eof(); list->MoveNext())
            listed << list->value(QStringLiteral("NUMERO_DOC")).toString();
        return (listed.join(u' ') + QStringLiteral(" / ") + QString::number(candidates.size())).toStdString();
    }();
    moveToJob(*w, demoJob.toLongLong());
    w->SSTab1->setCurrentIndex(1);
    told = fulfil(*w, 1, prompt);
    if (told == QStringList{DizionMsg(11200)}) {
        // the first run set the quantities to fulfil and wrote nothing else
        EXPECT_EQ(value(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), lastDdt);
        told = fulfil(*w, 1, prompt);
    }
    ASSERT_EQ(told, QStringList{fulfilledInto(lastDdt + 1)}) << prompt.describe().toStdString();
    const QVariant ddt = value(bolle, QStringLiteral("SELECT NUMERO_DOC FROM tbMov26 WHERE NUMERO = ?"), {lastDdt + 1});
    EXPECT_GT(value(bolle, QStringLiteral("SELECT COUNT(*) FROM tbMovv26 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {ddt})
                  .toInt(),
              0);
    EXPECT_NE(value(commesse, QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {demoJob}).toInt(), 0);

    // no document without rows was written, and no number was skipped
    EXPECT_EQ(documentsWithoutRows(fatture, QStringLiteral("tbMovFV26"), QStringLiteral("tbMovvFV26")), emptyInvoices);
    EXPECT_EQ(documentsWithoutRows(bolle, QStringLiteral("tbMov26"), QStringLiteral("tbMovv26")), emptyDdts);
    EXPECT_EQ(value(fatture, QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt(), lastInvoice + 1);
    EXPECT_EQ(value(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), lastDdt + 1);
    w->Uscita();
    QCoreApplication::processEvents();
}
