// The dates of the prints and of the chart of accounts kept or typed as text, on an Italian and a
// US installation (which stores and types its dates month first): a table of the places that
// read them, each tried with a date whose day is above 12 and one whose day and month are both 12
// or less. The treasury's "Stampe Varie" prints the period its definition stores, the bank
// movements' advances detail the period typed in its dialog, the chart's split takes the working
// date's month, and an invoice print shows its due dates as the installation writes dates.
#include "printing/ReportViewers.h"
#include "support/DemoWindowFixture.h"

#include "accounting/AccountingOpeners.h"
#include "accounting/frmCoPCC.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/DocumentPrintData.h"
#include "printing/PrintingOpeners.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttp.h"
#include "treasury/TreasuryOpeners.h"
#include "treasury/frmTesMov.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <tuple>

namespace printing_installation_dates_test
{

class PrintDatesTest;

// A place that reads a date text, and its check on the test's installation.
struct DatePlace {
    const char *name;
    void (PrintDatesTest::*check)();
};

void PrintTo(const DatePlace &place, std::ostream *os)
{
    *os << place.name;
}

class PrintDatesTest : public DemoWindowTest, public ::testing::WithParamInterface<std::tuple<DatePlace, const char *>>
{
public:
    void otherPrintsPeriod();
    void advancesDetailPeriod();
    void splitMonth();
    void invoiceDueDates();

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        frmSqlXX::setModalRunner({});
        closeViewers();
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                delete sub;
        prompt.reset();
        DemoWindowTest::TearDown();
    }

    bool us() const { return installationCountry() == QLatin1String("US"); }
    // A date as the installation stores it: six digits, the month first on a US installation.
    QString stored(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
    }
    // As it is typed into a masked date box.
    QString typed(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MM-dd-yy") : QStringLiteral("dd-MM-yy"));
    }
    // As a print shows it.
    QString shown(const QDate &date) const
    {
        return date.toString(us() ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    }
    void setWorkingDate(const QDate &date) { GSession().DataLavoro = stored(date); }

    static QStringList viewerTexts()
    {
        QStringList texts;
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages)
                for (const report::PageItem &item : page.items)
                    if (item.kind == report::PageItem::Text)
                        texts << item.text;
        return texts;
    }
    // The printed texts of a column of the detail band, in print order.
    static QStringList detailColumn(int column)
    {
        QStringList texts;
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages)
                for (const report::PageItem &item : page.items)
                    if (item.kind == report::PageItem::Text && item.band == report::Band::Detail &&
                        item.column == column)
                        texts << item.text;
        return texts;
    }

    std::unique_ptr<ui::TestPrompt> prompt;
};

// "MOVIMENTI BANCARI DEL PERIODO" of the treasury's "Stampe Varie" prints the bank movements of
// the period its definition stores: 01-05 … 12-31 (5 January to 31 December), every movement of
// the year from 10 January to 15 December; 01-05 … 06-12, from 10 January to 10 June.
void PrintDatesTest::otherPrintsPeriod()
{
    const QString period = QStringLiteral("MOVIMENTI BANCARI DEL PERIODO");
    ui::Band &band = main->commandBar()->addBand(QStringLiteral("Zavro Tesoreria"), ui::BandType::Toolbar);
    ui::Tool &tool = band.addTool(QStringLiteral("Stampe Varie"));
    for (const MainCommand &command : printingCommands())
        if (command.tool == QLatin1String("Stampe Varie"))
            command.run(*main, tool, QStringLiteral("Stampe Personalizzate"));
    QCoreApplication::processEvents();
    frmSttp *w = nullptr;
    for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
        if (auto *window = qobject_cast<frmSttp *>(sub->widget()))
            w = window;
    ASSERT_NE(w, nullptr);
    const struct {
        QDate from, to, first, last;
    } cases[] = {{QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(2026, 1, 10), QDate(2026, 12, 15)},
                 {QDate(2026, 1, 5), QDate(2026, 6, 12), QDate(2026, 1, 10), QDate(2026, 6, 10)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(("period " + stored(c.from) + " … " + stored(c.to)).toStdString());
        run(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
            QStringLiteral("UPDATE tbStamp SET DATA1 = ?, DATA2 = ? WHERE NOME = ?"),
            {stored(c.from), stored(c.to), period});
        w->DatSttp->Recordset()->Requery();
        moveTo(w->DatSttp, QStringLiteral("NOME"), period);
        w->Stampa();
        EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
        const QStringList texts = viewerTexts();
        EXPECT_TRUE(texts.contains(shown(c.from) + QStringLiteral(" - ") + shown(c.to)))
            << texts.join(u'|').toStdString();
        const QStringList dates = detailColumn(0);
        EXPECT_EQ(dates.value(0), shown(c.first)) << texts.join(u'|').toStdString();
        EXPECT_EQ(dates.value(dates.size() - 1), shown(c.last));
        closeViewers();
        prompt->clear();
    }
}

// The bank movements' "Stampa", "..... Dettaglio Anticipi", prints the period typed in the
// print-choice dialog: 01-05-26 … 12-31-26, and 01-05-26 … 06-12-26.
void PrintDatesTest::advancesDetailPeriod()
{
    auto *w = openFromMainTool<frmTesMov>(treasuryCommands(), QStringLiteral("zToolbarT"),
                                          QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt->describe().toStdString();
    for (const auto &[from, to] :
         {std::pair{QDate(2026, 1, 5), QDate(2026, 12, 31)}, std::pair{QDate(2026, 1, 5), QDate(2026, 6, 12)}}) {
        SCOPED_TRACE(("period " + typed(from) + " … " + typed(to)).toStdString());
        frmSqlXX::setModalRunner([&](frmSqlXX &dialog) {
            dialog.option(5)->setChecked(true);
            dialog.MaskEdBox1->setText(typed(from));
            dialog.MaskEdBox2->setText(typed(to));
            dialog.Anteprima();
        });
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
        const QStringList texts = viewerTexts();
        // the title, then the period
        const QString period = u' ' + shown(from) + QStringLiteral(" - ") + shown(to);
        EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.endsWith(period); }))
            << texts.join(u'|').toStdString();
        closeViewers();
        prompt->clear();
    }
}

// A split row of the general chart whose months are cleared takes the working date's month:
// March on 03-15, November on 11-05.
void PrintDatesTest::splitMonth()
{
    const QString account = QStringLiteral("559901");
    run(contab(),
        QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1, TIPOCONTO, CLASS, NUOVO) VALUES (?, 'CONTO DI "
                       "PROVA', 1, NULL, 1)"),
        {account});
    for (const auto &[working, month] :
         {std::pair{QDate(2026, 3, 15), QStringLiteral("03")}, std::pair{QDate(2026, 11, 5), QStringLiteral("11")}}) {
        SCOPED_TRACE(("working date " + stored(working)).toStdString());
        setWorkingDate(working);
        run(contab(), QStringLiteral("DELETE FROM tbXPContiR WHERE CODCONTO = ?"), {account});
        run(contab(),
            QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, DESCR1, VALPERC, MESI) VALUES (?, '101001', "
                           "'MATERIE PRIME', 100, '05')"),
            {account});
        auto *c = openFromMainTool<frmCoPCC>(accountingCommands(), QStringLiteral("Piani dei Conti + Causali"),
                                             QStringLiteral("Contabile"));
        ASSERT_NE(c, nullptr) << prompt->describe().toStdString();
        moveTo(c->DatPC, QStringLiteral("CODCONTO"), account);
        c->SSTab1->setCurrentIndex(2);
        ASSERT_TRUE(c->rowLocked()) << prompt->describe().toStdString();
        c->DatAna->Recordset()->MoveFirst();
        ASSERT_TRUE(c->GridAna->commitCellText(0, 5, QString()));
        c->SSTab1->setCurrentIndex(0);
        EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT MESI FROM tbXPContiR WHERE CODCONTO = ?"), {account})
                      .toString()
                      .trimmed(),
                  month);
        closeWindow(c);
        EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
    }
}

// An invoice's print lists its due dates in the installation's order: 12-16-2026, 12-05-2026.
void PrintDatesTest::invoiceDueDates()
{
    auto header = std::make_shared<db::Recordset>();
    header->Open(QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = (SELECT MIN(NUMERO_DOC) FROM tbMovFV26)"),
                 companyCatalogue(QStringLiteral("FATTURE")), db::adOpenStatic, db::adLockReadOnly);
    ASSERT_FALSE(header->Eof());
    for (const QDate &due : {QDate(2026, 12, 16), QDate(2026, 12, 5)}) {
        SCOPED_TRACE(("due " + stored(due)).toStdString());
        run(companyCatalogue(QStringLiteral("ANNI")),
            QStringLiteral("INSERT INTO tbSosp (CNT, NUMERO, NUMEROBIS, DATA, DATA_SCAD, TOTVALUTA) VALUES ('V', ?, ?, "
                           "?, ?, 432.1)"),
            {header->value(QStringLiteral("NUMERO")), header->value(QStringLiteral("NUMEROBIS")),
             header->value(QStringLiteral("DATA")), QDateTime(due, QTime(0, 0))});
        const QStringList lines = gatherDocumentPrintData(QStringLiteral("F"), header, false).dueDates;
        EXPECT_EQ(lines
                      .filter(QRegularExpression(QStringLiteral("   ") + QRegularExpression::escape(shown(due)) +
                                                 QStringLiteral("$")))
                      .size(),
                  1)
            << lines.join(u'|').toStdString();
    }
}

const DatePlace places[] = {
    {"OtherPrintsPeriod", &PrintDatesTest::otherPrintsPeriod},
    {"AdvancesDetailPeriod", &PrintDatesTest::advancesDetailPeriod},
    {"ChartSplitMonth", &PrintDatesTest::splitMonth},
    {"InvoiceDueDates", &PrintDatesTest::invoiceDueDates},
};

TEST_P(PrintDatesTest, ReadsTheDatesInTheInstallationsOrder)
{
    (this->*std::get<0>(GetParam()).check)();
}

std::string placeAndCountry(const ::testing::TestParamInfo<std::tuple<DatePlace, const char *>> &param)
{
    return std::string(std::get<0>(param.param).name) + '_' + std::get<1>(param.param);
}

INSTANTIATE_TEST_SUITE_P(Places, PrintDatesTest,
                         ::testing::Combine(::testing::ValuesIn(places), ::testing::Values("IT", "US")),
                         placeAndCountry);

} // namespace printing_installation_dates_test
