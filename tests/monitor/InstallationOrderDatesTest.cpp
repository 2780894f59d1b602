// The dates of the business-intelligence runs, on an Italian and a US installation (which stores
// and types its dates month first): a table of the places that read them, each tried with a date
// whose day is above 12 and one whose day and month are both 12 or less. The window's date range
// is checked in the installation's order before a run, the open customer orders are grouped
// by the month of their dates, and the special prices' date cells show their dates in the
// installation's order.
#include "MonitorFixture.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/engine/BiRun.h"
#include "monitor/frmStatBI.h"
#include "platform/office/Workbook.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <tuple>

namespace monitor_installation_dates_test
{

class BiDatesTest;

// A place that reads a date text, and its check on the test's installation.
struct DatePlace {
    const char *name;
    void (BiDatesTest::*check)();
};

void PrintTo(const DatePlace &place, std::ostream *os)
{
    *os << place.name;
}

class BiDatesTest : public MonitorTest, public ::testing::WithParamInterface<std::tuple<DatePlace, const char *>>
{
public:
    void dateRange();
    void openOrdersByMonth();
    void specialPriceDateCells();

protected:
    QString installationCountry() const override { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override
    {
        MonitorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        readInstallationFile();
        logIn(QStringLiteral("ADMIN"));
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
};

// Extraction 4's range: as the window presets it, 01-01 to the working day 03-15, and 01-05 to
// 12-16 are accepted (the run asks whether to go on); 12-05 to 03-10 runs backwards: 268.
void BiDatesTest::dateRange()
{
    ASSERT_TRUE(
        Business_Intelligence(main.get(), QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(), QString()));
    auto *w = qobject_cast<frmStatBI *>(GWindows().Finestre.item(QStringLiteral("Milledieci")));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 4);
    ASSERT_TRUE(w->MaskEdBox2->isEnabled());
    EXPECT_EQ(w->MaskEdBox4->Text(), typed(QDate(2026, 3, 15)));
    ui::Tool *runTool = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Run"));
    ASSERT_NE(runTool, nullptr);
    const struct {
        QDate from, to;
        int message; // the first box: the question before the run, or the refusal
    } cases[] = {{QDate(2026, 1, 1), QDate(2026, 3, 15), 1546},
                 {QDate(2026, 1, 5), QDate(2026, 12, 16), 1546},
                 {QDate(2026, 12, 5), QDate(2026, 3, 10), 268}};
    for (const auto &c : cases) {
        SCOPED_TRACE(("from " + typed(c.from) + " to " + typed(c.to)).toStdString());
        w->MaskEdBox2->setText(typed(c.from));
        w->MaskEdBox4->setText(typed(c.to));
        prompt->answer(c.message == 1546 ? ui::vbNo : ui::vbOK);
        runTool->Click();
        EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(c.message)});
        prompt->clear();
    }
}

// The open customer orders' sheet groups each order by its year and month: an order dated 12-16
// falls in "2026 12", one dated 03-10 in "2026 03".
void BiDatesTest::openOrdersByMonth()
{
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    const QVariant order = scalar(
        moviment, QStringLiteral("SELECT H.NUMERO_DOC FROM tbMovOC H INNER JOIN tbMovvOC R ON H.NUMERO_DOC = "
                                 "R.NUMERO_DOC WHERE R.RUN = 0 AND H.TOTXXX > 0 AND R.NUMERO > 0 ORDER BY R.SQZ"));
    ASSERT_FALSE(order.isNull()) << "the demo has open orders";
    for (const QDate &date : {QDate(2026, 12, 16), QDate(2026, 3, 10)}) {
        SCOPED_TRACE(("order of " + stored(date)).toStdString());
        run(moviment, QStringLiteral("UPDATE tbMovOC SET DATA = ? WHERE NUMERO_DOC = ?"), {stored(date), order});
        bi::BiRun r;
        db::Connection c;
        c.Open(ditte());
        db::RecordsetPtr rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbBI WHERE RIFBI = 3"));
        ASSERT_FALSE(rs->Eof());
        r.row = bi::biRowFrom(*rs);
        r.parameters.fromYear = r.parameters.year = QStringLiteral("2026");
        ASSERT_TRUE(bi::runBiExtraction(r)) << prompt->describe().toStdString();
        auto book = office::Workbook::open(bi::biWorkbookFile(r.row.PATHH).host);
        office::Worksheet &data = book->sheet(r.row.SCHEDADATI[0]);
        EXPECT_EQ(data.value(QStringLiteral("A2")).toInt(), order.toInt());
        EXPECT_EQ(data.value(QStringLiteral("C2")), QVariant(date));
        EXPECT_EQ(data.value(QStringLiteral("D2")).toString(), date.toString(QStringLiteral("yyyy MM")));
    }
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

// Extraction 7 run from the BI window on two open special prices from 01-05 (January 5) and 12-16:
// their start dates are date cells that show the day and month in the installation's order,
// also in a cell an earlier run left with its own day-first format; a format the office gave a
// cell of the workbook itself stays.
void BiDatesTest::specialPriceDateCells()
{
    const QString articles = companyCatalogue(QStringLiteral("ARTICOLI"));
    const db::QueryResult article =
        run(articles, QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli ORDER BY CODICE"));
    ASSERT_GE(article.rowCount, 3);
    const int width = int(article.columns.size());
    run(articles, QStringLiteral("DELETE FROM tbListP"));
    const QDate dates[] = {QDate(2026, 1, 5), QDate(2026, 12, 16), QDate(2026, 1, 5)};
    for (int k = 0; k < 3; ++k)
        run(articles,
            QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, DATA1, DATA2, SIMUL, "
                           "QUANTITA, LISTINO) VALUES (?, ?, 1, 'Cliente dell''Est', ?, '', 0, 10, 100)"),
            {article.cells[k * width], article.cells[k * width + 1], stored(dates[k])});

    // the workbook as an earlier run left it (day first in F2) and with the office's own format in F4
    const QString path = bi::biWorkbookFile(QStringLiteral("\\BI\\Prezzi_Speciali.xlsx")).host;
    {
        auto book = office::Workbook::open(path);
        office::Worksheet &data = book->sheet(QStringLiteral("SCHEDADATI"));
        data.setNumberFormat(QStringLiteral("F2"), QStringLiteral("dd/mm/yyyy"));
        data.setNumberFormat(QStringLiteral("F4"), QStringLiteral("d mmm yyyy"));
        book->save(path);
    }

    ASSERT_TRUE(
        Business_Intelligence(main.get(), QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(), QString()));
    auto *w = qobject_cast<frmStatBI *>(GWindows().Finestre.item(QStringLiteral("Milledieci")));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatBI, QStringLiteral("RIFBI"), 7);
    ui::Tool *runTool = w->ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Run"));
    ASSERT_NE(runTool, nullptr);
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    runTool->Click();
    ASSERT_EQ(prompt->texts().size(), 3) << prompt->describe().toStdString();
    EXPECT_TRUE(prompt->texts().last().startsWith(DizionMsg(43) + QStringLiteral(" (") + DizionMsg(158) +
                                                  QStringLiteral(": 3)")))
        << prompt->describe().toStdString();

    auto book = office::Workbook::open(path);
    office::Worksheet &data = book->sheet(QStringLiteral("SCHEDADATI"));
    const QString order = us() ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy");
    const struct {
        const char *cell;
        QDate date;
        QString format;
    } cells[] = {{"F2", dates[0], order}, {"F3", dates[1], order}, {"F4", dates[2], QStringLiteral("d mmm yyyy")}};
    for (const auto &c : cells) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(data.value(QLatin1String(c.cell)), QVariant(c.date));
        EXPECT_EQ(data.numberFormat(QLatin1String(c.cell)), c.format);
    }
}

const DatePlace places[] = {
    {"BiDateRange", &BiDatesTest::dateRange},
    {"BiOpenOrdersByMonth", &BiDatesTest::openOrdersByMonth},
    {"BiSpecialPriceDateCells", &BiDatesTest::specialPriceDateCells},
};

TEST_P(BiDatesTest, ReadsTheDatesInTheInstallationsOrder)
{
    (this->*std::get<0>(GetParam()).check)();
}

std::string placeAndCountry(const ::testing::TestParamInfo<std::tuple<DatePlace, const char *>> &param)
{
    return std::string(std::get<0>(param.param).name) + '_' + std::get<1>(param.param);
}

INSTANTIATE_TEST_SUITE_P(Places, BiDatesTest,
                         ::testing::Combine(::testing::ValuesIn(places), ::testing::Values("IT", "US")),
                         placeAndCountry);

} // namespace monitor_installation_dates_test
