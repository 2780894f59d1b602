// The chart of accounts' prints: the layout of the classification print (items, accounts,
// page breaks and the continued item), "Stampa" on the detail tab and on the list with the
// print choice of either band, the reports on the demonstration company and the
// classification preview stored in the user's text spool.
#include "ChartFixture.h"

#include "accounting/engine/ClassificationPrint.h"
#include "accounting/frmCoPCC.h"
#include "accounting/frmSqlPC1.h"
#include "core/GlobalLocale.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "printing/ReportViewers.h"
#include "printing/engine/TextSpool.h"
#include "printing/frmSqlXX.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

QList<QStringList> accounts(const QString &prefix, int count)
{
    QList<QStringList> out;
    for (int i = 1; i <= count; ++i)
        out.append({prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("CONTO %1").arg(i),
                    QString(), QString()});
    return out;
}

// The text at (page, row, column), or none.
std::optional<QString> at(const QList<ClassificationCell> &cells, short page, int row, int column)
{
    for (const ClassificationCell &c : cells)
        if (c.page == page && c.row == row && c.column == column)
            return c.text;
    return std::nullopt;
}

} // namespace

// An item of 60 accounts starting on row 8 fills rows 8 to 55 with 48 accounts; page 2 goes
// on at row 8 with the 49th, without the item's description. An item without accounts takes
// one row; one empty row follows an item's accounts; every page has its header.
TEST(ClassificationLayout, ItemsAccountsAndPageBreaks)
{
    const QList<ClassificationItem> items{{QStringLiteral("VOCE A"), accounts(QStringLiteral("A"), 60)},
                                          {QStringLiteral("VOCE B"), {}},
                                          {QStringLiteral("VOCE C"), accounts(QStringLiteral("C"), 2)}};
    const QList<ClassificationCell> cells =
        layOutClassification({QStringLiteral("DITTA"), QStringLiteral("VIA ROMA")}, 2, false, items);
    int firstPage = 0;
    for (const ClassificationCell &c : cells)
        firstPage += c.page == 1 && c.column == 33;
    EXPECT_EQ(firstPage, 48);
    EXPECT_EQ(at(cells, 1, 8, 0), QStringLiteral("VOCE A"));
    EXPECT_EQ(at(cells, 1, 8, 33), QStringLiteral("A001"));
    EXPECT_EQ(at(cells, 1, 55, 33), QStringLiteral("A048"));
    EXPECT_EQ(at(cells, 1, 55, 41), QStringLiteral("CONTO 48"));
    EXPECT_EQ(at(cells, 2, 8, 33), QStringLiteral("A049"));
    EXPECT_FALSE(at(cells, 2, 8, 0));
    EXPECT_EQ(at(cells, 2, 19, 33), QStringLiteral("A060"));
    EXPECT_FALSE(at(cells, 2, 20, 0)); // the empty row after the item
    EXPECT_EQ(at(cells, 2, 21, 0), QStringLiteral("VOCE B"));
    EXPECT_EQ(at(cells, 2, 22, 0), QStringLiteral("VOCE C"));
    EXPECT_EQ(at(cells, 2, 22, 33), QStringLiteral("C001"));
    EXPECT_EQ(at(cells, 2, 23, 33), QStringLiteral("C002"));
    for (short page : {1, 2}) {
        EXPECT_EQ(at(cells, page, 1, 65 - 2), QStringLiteral("DITTA"));
        EXPECT_EQ(at(cells, page, 3, 65 - int(DizionMsg(10253).size()) / 2), DizionMsg(10253));
        EXPECT_EQ(at(cells, page, 3, 110), DizionMsg(1043) + QStringLiteral(" %1").arg(page));
        EXPECT_EQ(at(cells, page, 5, 0), DizionMsg(10255));
        EXPECT_EQ(at(cells, page, 6, 0), QString(135, u'-'));
    }
    EXPECT_FALSE(at(cells, 3, 3, 110));

    // only moved sub-accounts: one row each, no empty row between items
    const QList<ClassificationCell> moved =
        layOutClassification({}, 0, true,
                             {{QStringLiteral("VOCE A"), accounts(QStringLiteral("A"), 1)},
                              {QStringLiteral("VOCE B"), accounts(QStringLiteral("B"), 1)}});
    EXPECT_EQ(at(moved, 1, 9, 0), QStringLiteral("VOCE B"));
    EXPECT_EQ(at(moved, 1, 9, 33), QStringLiteral("B001"));
    EXPECT_EQ(at(moved, 1, 3, 65 - int(DizionMsg(10251).size()) / 2), DizionMsg(10251));
}

namespace
{

class ChartOfAccountsPrints : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        frmSqlXX::setModalRunner({});
        frmSqlPC1::setModalRunner({});
        closeViewers();
        if (w)
            w->Uscita();
        w.reset();
        GLocale().Iso = QStringLiteral("IT");
        prompt.reset();
        ChartWindowTest::TearDown();
    }
    void open(bool analytic)
    {
        w = std::make_unique<frmCoPCC>();
        w->setTag(QStringLiteral("Piano dei Conti Contabile"));
        w->registerAs(QStringLiteral("Trecento"));
        w->StrAdo0 = CampiGrid(*w->GridPC) + QStringLiteral(", SQZ");
        bind(w->DatPC, QStringLiteral("SELECT ") + w->StrAdo0 +
                           QStringLiteral(" FROM tbPConti WHERE CODCONTO <> '999999' ORDER BY CODCONTO"));
        bind(w->DatBil, QStringLiteral("SELECT TOP(0) SSMA_TimeStamp FROM tbBil"));
        if (analytic)
            bind(w->DatAna, QStringLiteral("SELECT TOP(0) SQZ FROM tbXPContiR ORDER BY SQZ"));
        else
            w->SSTab1->setTabVisible(2, false);
    }
    // "Stampa" on the list, choosing `option` with "Anteprima"; `look` sees the dialog first.
    void print(int option, const std::function<void(frmSqlXX &)> &look = {})
    {
        frmSqlXX::setModalRunner([=](frmSqlXX &dialog) {
            if (look)
                look(dialog);
            dialog.option(option)->setChecked(true);
            dialog.Anteprima();
        });
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
        QCoreApplication::processEvents();
    }
    static QStringList viewerTexts()
    {
        QStringList texts;
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages)
                for (const report::PageItem &item : page.items)
                    if (item.kind == report::PageItem::Text)
                        texts << item.text.trimmed();
        return texts;
    }
    QStringList spoolLines()
    {
        TextSpool run;
        const db::QueryResult r =
            this->run(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")),
                      QStringLiteral("SELECT DATI FROM DITTE.dbo.tbStamp1 WHERE NUMEROUT = ? AND POSTAZIONE = ? "
                                     "ORDER BY SQZ"),
                      {run.NUMEROUT, run.POSTAZIONE});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i].toString();
        return out;
    }

    std::unique_ptr<frmCoPCC> w;
    std::unique_ptr<ui::TestPrompt> prompt;
};

} // namespace

// On the detail tab "Stampa" asks 118 and prints no report; on the list the print choice
// offers the chart's prints with the treasury band's fourth option.
TEST_F(ChartOfAccountsPrints, TheDetailTabPrintsTheWindowAndTheListOffersTheChartsPrints)
{
    open(false);
    w->SSTab1->setCurrentIndex(1);
    prompt->answer(ui::vbNo);
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(118)});
    EXPECT_TRUE(openViewers().isEmpty());
    w->SSTab1->setCurrentIndex(0);

    // the list as shown
    print(1, [](frmSqlXX &d) {
        EXPECT_EQ(d.windowTitle(), DizionMsg(1259));
        EXPECT_EQ(d.Tag(), QStringLiteral("Stampe Contabilità"));
        EXPECT_EQ(d.Opt4->text(), QStringLiteral("Risorse Tesoreria"));
        EXPECT_TRUE(d.Opt2->isEnabled());
        EXPECT_TRUE(d.Opt3->isEnabled());
        EXPECT_TRUE(d.Opt4->isEnabled());
        EXPECT_FALSE(d.Opt5->isEnabled());
        EXPECT_TRUE(d.vrf->text().isEmpty());
    });
    QStringList texts = viewerTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("410001"))) << texts.join(u'|').toStdString();
    closeViewers();

    // the balance-sheet items, in item order
    print(3);
    texts = viewerTexts();
    const qsizetype a = texts.indexOf(QStringLiteral("SPA.A")), b = texts.indexOf(QStringLiteral("SPA.BI"));
    EXPECT_GE(a, 0) << texts.join(u'|').toStdString();
    EXPECT_GT(b, a);
    closeViewers();

    // the treasury resources: the bank sub-accounts with their bank's name, no other account
    const QString bank =
        scalar(ximpostaz(),
               QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = (SELECT MIN(RIFBANCA) FROM "
                              "tbBanche)"))
            .toString()
            .trimmed();
    print(4);
    texts = viewerTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("410001"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(bank)) << bank.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("101001")));
    closeViewers();
    EXPECT_TRUE(prompt->log().size() == 1) << prompt->texts().join(u'|').toStdString();

    // another language leaves the classification and the items out
    GLocale().Iso = QStringLiteral("EN");
    frmSqlXX::setModalRunner([](frmSqlXX &d) {
        EXPECT_FALSE(d.Opt2->isEnabled());
        EXPECT_FALSE(d.Opt3->isEnabled());
        EXPECT_TRUE(d.Opt4->isEnabled());
        d.reject();
    });
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    EXPECT_TRUE(openViewers().isEmpty());
}

// From the analytical band the fourth option is the analytic split, printed from PContiR.
TEST_F(ChartOfAccountsPrints, TheAnalyticBandPrintsTheSplit)
{
    run(contab(), QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, DESCR1, CODCENTROC, VALPERC) VALUES "
                                 "('410001', '101001', 'RIPARTO DI PROVA', 0, 100)"));
    open(true);
    print(4, [](frmSqlXX &d) {
        EXPECT_EQ(d.Opt4->text(), QStringLiteral("Ripartizione Analitica"));
        EXPECT_EQ(d.vrf->text(), QStringLiteral("1"));
    });
    const QStringList texts = viewerTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("RIPARTO DI PROVA"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("100,00"))) << texts.join(u'|').toStdString();
}

// "Stampa Classificazioni" opens the classification dialog; its preview stores the print in
// the user's spool: an item of 60 accounts gives 48 on page 1 and 12 on page 2, where the
// item's description is not repeated. "Stampa" asks 3 first.
TEST_F(ChartOfAccountsPrints, TheClassificationPreviewIsStoredInTheSpool)
{
    run(contab(), QStringLiteral("INSERT INTO tbBil (CONTO, DESCR) VALUES ('0PROVA', 'VOCE DI PROVA')"));
    for (int i = 1; i <= 60; ++i)
        run(contab(),
            QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS, NUOVO) VALUES (?, ?, 1, "
                           "'0PROVA', 1)"),
            {QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("CONTO DI PROVA %1").arg(i)});
    open(false);
    bool shown = false;
    frmSqlPC1::setModalRunner([&](frmSqlPC1 &d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), DizionMsg(1139));
        EXPECT_TRUE(d.Option1->isChecked());
        prompt->answer(ui::vbNo);
        d.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
        EXPECT_TRUE(d.isVisible());
        d.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anteprima")).Click();
        EXPECT_TRUE(d.isVisible());
    });
    print(2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
    EXPECT_EQ(openViewers().size(), 1);

    const QStringList lines = spoolLines();
    ASSERT_FALSE(lines.isEmpty());
    const auto lineOf = [&](int n) {
        const QString code = QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].mid(33, 6) == code)
                return i;
        return qsizetype(-1);
    };
    const qsizetype first = lineOf(1), last1 = lineOf(48), first2 = lineOf(49), last = lineOf(60);
    ASSERT_GE(first, 0) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[first].startsWith(QStringLiteral("VOCE DI PROVA")));
    EXPECT_EQ(last1 - first, 47);
    EXPECT_EQ(last - first2, 11);
    EXPECT_FALSE(lines[first2].startsWith(QStringLiteral("VOCE DI PROVA")));
    const QStringList between = lines.mid(last1 + 1, first2 - last1 - 1);
    EXPECT_EQ(between.filter(DizionMsg(1043) + QStringLiteral(" 2")).size(), 1) << between.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("VOCE DI PROVA")).size(), 1);
    // the company header on each page
    EXPECT_GE(lines
                  .filter(QStringLiteral("VIA ROMA 1  20081 ABBIATEGRASSO MI  ") + DizionMsg(1121) +
                          QStringLiteral(" 01234560157"))
                  .size(),
              2);
    EXPECT_TRUE(lines[0].isEmpty() || lines.mid(0, 4).join(u'\n').contains(DizionMsg(10251)));
}

// "Solo SottoConti Movimentati" lists an account once however many journal lines of the
// working year it has, and leaves out the accounts without lines.
TEST_F(ChartOfAccountsPrints, OnlyMovedAccountsAreListedOnceEach)
{
    run(contab(), QStringLiteral("INSERT INTO tbBil (CONTO, DESCR) VALUES ('0PROVA', 'VOCE DI PROVA')"));
    for (const char *code : {"T999", "T998"})
        run(contab(),
            QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS, NUOVO) VALUES (?, 'CONTO', 1, "
                           "'0PROVA', 1)"),
            {QString::fromLatin1(code)});
    for (const char *line : {"T999001", "T999002", "T999001"})
        run(companyCatalogue(QStringLiteral("CONTABPN")),
            QStringLiteral("INSERT INTO tbPNotaa") + GSession().AnnoTab +
                QStringLiteral(" (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (999999, ?, 'D', 10)"),
            {QString::fromLatin1(line)});
    const QList<ClassificationCell> cells = classificationCells(0, true);
    QStringList listed;
    for (const ClassificationCell &c : cells)
        if (c.column == 33 && c.text.startsWith(u'T'))
            listed << c.text;
    EXPECT_EQ(listed, QStringList{QStringLiteral("T999")});
    ASSERT_FALSE(cells.isEmpty());
}

// F8 in the classification dialog prints at once, without a question, a new printer page
// for each page of the print, and closes the dialog.
TEST_F(ChartOfAccountsPrints, F8PrintsTheClassificationAtOnce)
{
    run(contab(), QStringLiteral("INSERT INTO tbBil (CONTO, DESCR) VALUES ('0PROVA', 'VOCE DI PROVA')"));
    for (int i = 1; i <= 60; ++i)
        run(contab(),
            QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS, NUOVO) VALUES (?, 'CONTO', 1, "
                           "'0PROVA', 1)"),
            {QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'))});
    report::RecordingPrinter printer;
    frmSqlPC1 dialog;
    dialog.show();
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &f8);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(printer.ended, 1);
    const QStringList texts = printer.texts();
    EXPECT_EQ(texts.filter(QStringLiteral("VOCE DI PROVA")).size(), 1);
    int onSecondPage = 0;
    for (const report::RecordingPrinter::Output &o : printer.outputs)
        onSecondPage += o.page == 2 && o.text.startsWith(QStringLiteral("T000"));
    EXPECT_EQ(onSecondPage, 12);
    EXPECT_TRUE(prompt->log().isEmpty());
}
