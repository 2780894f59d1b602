// Every report shipped with the program, run through the report runner on the demonstration
// company, in Italian (STAMPE) and for US users (STAMPE-US): each fits its page, every text
// its box, dates, amounts and flags print as the user reads them, and the texts are the
// catalogue's in the user's language.
#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/report/TextFit.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Dates.h"
#include "printing/ReportViewers.h"
#include "printing/StampRpt.h"
#include "printing/frmSttpV.h"
#include "support/InstallationFixture.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace
{

// The catalogue's word of the totals rows ("Totale", "Total").
constexpr int reportTotalsMessage = 1053;

QStringList shippedReports()
{
    return QDir(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/data/reports"))
        .entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
}

// A shipped definition as written, with its references to the catalogue.
QString shippedSource(const QString &name)
{
    QFile f(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/data/reports/") + name);
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Rendered {
    report::PageList pages;
    report::ReportDefinition definition;
};

class ShippedReportsTest : public InstallationTest
{
protected:
    ui::TestPrompt prompt; // every box a test does not expect fails it

    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        vb::setToday(QDate(2026, 3, 15));
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        // the demonstration company has no loyalty cards, no layout families and no spooled
        // listing: two cards of its customers, one family and one line, so that every report
        // has rows to print
        const auto clienti =
            db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"))));
        const db::QueryResult customers =
            clienti->execute(QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti ORDER BY CODICE"));
        ASSERT_GE(customers.rowCount, 2);
        const QString card = QStringLiteral(
            "INSERT INTO tbTess (CODICE, NOMINATIVO, NUMTESS, DATA, DATADAL, DATAAL, CODPROM, DESCRIZION, PUNTITOT, "
            "PUNTICON, CONTRIB, TOTPUNTIPR, TOTPUNTI, TOTPUNTIUT) VALUES (?, ?, ?, ?, ?, ?, 'P1', ?, 1500, 1000, 25, "
            "?, ?, ?)");
        for (int c = 0; c < 2; ++c)
            clienti->execute(card, {customers.cells[c * 2], customers.cells[c * 2 + 1],
                                    QStringLiteral("T00%1").arg(c + 1), QStringLiteral("150126"),
                                    QStringLiteral("010226"), c == 0 ? QVariant(QStringLiteral("311226")) : QVariant(),
                                    QStringLiteral("Raccolta punti primavera con premio fedeltà"), 120.0 * (c + 1),
                                    1340.0 * (c + 1), 75.0});
        db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf"))))
            ->execute(QStringLiteral("INSERT INTO tbMConf1 (CNT1, STRINGA1, STRINGA2) VALUES ('F', 'Fattura', "
                                     "'Invoice')"));
        // the demonstration company has no quotes: one of the customer's, with an article and a
        // processing line, for the quotes' reports
        const auto commesse =
            db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"))));
        commesse->execute(QStringLiteral("INSERT INTO tbPrv26 (NUMERO, DATA, DESCRIZIONE, CODICE_CF, NOMIN_CF, "
                                         "TIPO_CAUS, CLFR_CAUS, CODPROD, DESPROD, QTAPROD, TOTXXX, TOTLXXX) VALUES "
                                         "(1, '100326', 'CARTER DI PROTEZIONE', ?, ?, 'P', 'P', 'QUADRO-EL', "
                                         "'QUADRO ELETTRICO DI CANTIERE', 2, 520, 130)"),
                          {customers.cells[0], customers.cells[1]});
        const QVariant quote = commesse->execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26")).cells.value(0);
        commesse->execute(QStringLiteral("INSERT INTO tbPrvv26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, UNITA_MIS1, "
                                         "QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ACQU, PREZZ_VEND, CODCENTRO) VALUES "
                                         "(?, 'A', 'QUADRO-EL', 'QUADRO ELETTRICO DI CANTIERE', 'PZ', 2, 0, 2, 145, "
                                         "520, 0), (?, 'L', '1', 'TAGLIO LAMIERA', 'ORE', 2, 0, 2, 65, 130, 1)"),
                          {quote, quote});
        // the spooled listings: a line of a run
        db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DITTE.mdf"))))
            ->execute(QStringLiteral("INSERT INTO tbStamp1 (NUMEROUT, POSTAZIONE, DATI) VALUES (1, 'PC1', ?)"),
                      {QStringLiteral("   ART0010   ARTICOLO DI PROVA          10,00   12.345,60  22")});
        // the treasury analyses' work tables: the demonstration year analysed by the user
        GSession().NumUtente = 1;
        const int dateStyle = GLocale().StileDataSql;
        GLocale().StileDataSql = 3; // the installation's "IT103"
        const QString contab = connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")));
        const auto work = db::Connection::onSession(db::pooledSession(contab), contab);
        MovementCondition allAccounts;
        const QString year = QStringLiteral("2026");
        ASSERT_TRUE(ElaboraADR(*work, allAccounts, year, 1, year, 12, QString()).isEmpty());
        ElaboraACB(*work, year, 1, 12, false);
        ElaboraARS(*work, year, 1, 12, {}, {}, {});
        ElaboraARC(*work, year, 1, 12, {}, {}, {});
        GLocale().StileDataSql = dateStyle;
    }
    void TearDown() override
    {
        closeViewers();
        vb::setToday(QDate());
        InstallationTest::TearDown();
    }

    void useLanguage(bool us)
    {
        GLocale().Iso = us ? QStringLiteral("US") : QStringLiteral("IT");
        GLocale().Dizionario = us ? QStringLiteral("English") : QStringLiteral("Default");
        GLocale().LinguaCol = us ? QStringLiteral("2") : QStringLiteral("1");
        // the demonstration company stores its date texts day first, as an Italian
        // installation does; the US user reads them month first
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GFolders().CartellaStampe =
            GFolders().CartellaCondivisa + (us ? QStringLiteral("STAMPE-US\\") : QStringLiteral("STAMPE\\"));
    }

    // The report run as a list window runs it (mode 0, the tables read from the company's
    // databases; the analytic movements of the working year, heads and lines, and its journal).
    Rendered run(const QString &name)
    {
        GPrintLists().StmpTabelle[0] = QStringLiteral("26");
        GPrintLists().StmpTabelle[1] = QStringLiteral("CONTABPN+tbMov+tbMov");
        GPrintLists().StmpTabelle[2] = QStringLiteral("CONTABPN+tbMovv+tbMovv");
        GPrintLists().StmpTabelle[3] = QStringLiteral("CONTABPN+tbPNota+tbPNota");
        GPrintLists().StmpTabelle[4] = QStringLiteral("CONTABPN+tbTesor+tbTesor");
        GPrintLists().StmpTabelle[5] = QStringLiteral("CONTABPN+tbTesorAnt+tbTesorAnt");
        GPrintLists().StmpTabelle[6] = QStringLiteral("CONTABPN+tbPNotaa+tbPNotaa");
        short modal = 0, mode = 0, printFlag = 0;
        QString path = GFolders().CartellaStampe + name;
        QString selection;
        StampRpt(modal, mode, printFlag, path, {}, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
                 GPrintLists().StmpOrdin, GPrintLists().StmpParam);
        const QList<frmSttpV *> viewers = openViewers();
        if (viewers.size() != 1) {
            ADD_FAILURE() << name.toStdString() << ": " << viewers.size() << " viewers, boxes "
                          << prompt.texts().join(QStringLiteral(" | ")).toStdString();
            return {};
        }
        Rendered out{viewers[0]->pages(), viewers[0]->reportSource()->definition()};
        closeViewers();
        return out;
    }

    // What every shipped report must show, page by page.
    void checkPrint(const QString &name, const Rendered &r, bool us)
    {
        SCOPED_TRACE(name.toStdString() + (us ? " (US)" : " (IT)"));
        const report::PageList &pages = r.pages;
        ASSERT_FALSE(pages.pages.isEmpty());
        const double left = r.definition.marginLeft, right = pages.size.width() - r.definition.marginRight;
        const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
        const QRegularExpression amount(us ? QStringLiteral("^-?\\d{1,3}(,\\d{3})*(\\.\\d+)?$")
                                           : QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
        const QStringList flags = {DizionMsg(reportYesMessage), DizionMsg(reportNoMessage)};
        int details = 0;
        for (qsizetype p = 0; p < pages.pages.size(); ++p) {
            for (const report::PageItem &i : pages.pages[p].items) {
                EXPECT_GE(i.x, left - 0.01) << "page " << p + 1;
                EXPECT_LE(i.x + i.width, right + 0.01) << "page " << p + 1 << ": " << i.text.toStdString();
                if (i.kind != report::PageItem::Text)
                    continue;
                const report::TextFitter &fitter = report::textFitter(i.fontFamily, i.fontSize, i.bold);
                for (const QString &line : i.text.split(u'\n'))
                    EXPECT_LE(fitter.width(line), i.width + 0.01) << "page " << p + 1 << ": " << line.toStdString();
                if (i.band != report::Band::Detail || i.text.isEmpty())
                    continue;
                ++details;
                const report::ValueKind declared = r.definition.columns[i.column].format.kind;
                if (declared == report::ValueKind::Date) {
                    EXPECT_TRUE(date.match(i.text).hasMatch()) << i.text.toStdString();
                    EXPECT_TRUE(
                        QDate::fromString(i.text, us ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"))
                            .isValid())
                        << i.text.toStdString();
                } else if (declared == report::ValueKind::Flag) {
                    EXPECT_TRUE(flags.contains(i.text)) << i.text.toStdString();
                } else if (i.valueKind == report::ValueKind::Number) {
                    EXPECT_TRUE(amount.match(i.text).hasMatch()) << i.text.toStdString();
                }
            }
        }
        EXPECT_GT(details, 0) << "no rows printed";
        // a totals row is captioned in the user's language ("Total" for a US user, never the
        // built-in "Totale"): the first text of each totals row, group or report
        const QString totalWord = DizionMsg(reportTotalsMessage);
        for (const report::Page &page : pages.pages) {
            double rowTop = -1;
            for (const report::PageItem &i : page.items) {
                if (i.kind != report::PageItem::Text ||
                    (i.band != report::Band::GroupTotal && i.band != report::Band::GrandTotal) || i.y == rowTop)
                    continue;
                rowTop = i.y;
                EXPECT_TRUE(i.text == totalWord || i.text.startsWith(totalWord + u' ') ||
                            i.text.startsWith(totalWord + u'\n'))
                    << i.text.toStdString() << " for " << totalWord.toStdString();
            }
        }
        // the page counter in the user's language, where the report has one
        if (!shippedSource(name).contains(QStringLiteral("[[10603|")))
            return;
        bool counter = false;
        for (const report::PageItem &i : pages.pages[0].items)
            counter = counter || (i.band == report::Band::PageHeader &&
                                  i.text == DizionMsg(reportPageCounterMessage).arg(1).arg(pages.pages.size()));
        EXPECT_TRUE(counter);
    }

    // The texts a column of the detail rows prints (the column that shows `expression`), in order.
    static QStringList columnTexts(const Rendered &r, const QString &expression)
    {
        QStringList texts;
        for (qsizetype c = 0; c < r.definition.columns.size(); ++c)
            if (r.definition.columns[c].expression == expression)
                for (const report::Page &page : r.pages.pages)
                    for (const report::PageItem &i : page.items)
                        if (i.band == report::Band::Detail && i.column == c && i.kind == report::PageItem::Text)
                            texts << i.text;
        return texts;
    }

    // The stored expected page list; a missing file fails.
    static std::string expected(const QString &name)
    {
        QFile f(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/reports/") + name);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "missing expected file " << f.fileName().toStdString();
            return {};
        }
        return f.readAll().toStdString();
    }
};

TEST_F(ShippedReportsTest, EveryReportPrintsLikeABusinessReportInBothLanguages)
{
    const QStringList reports = shippedReports();
    ASSERT_GE(reports.size(), 15);
    EXPECT_TRUE(reports.contains(QStringLiteral("Dizionari.rpt")));
    EXPECT_TRUE(reports.contains(QStringLiteral("Dizionari1.rpt")));
    for (const QString &name : reports) {
        useLanguage(false);
        const Rendered italian = run(name);
        checkPrint(name, italian, false);
        useLanguage(true);
        const Rendered us = run(name);
        checkPrint(name, us, true);
        // the same report, its texts in the other language
        if (shippedSource(name).contains(QStringLiteral("[["))) {
            EXPECT_NE(italian.definition.columns.first().heading + italian.definition.title,
                      us.definition.columns.first().heading + us.definition.title)
                << name.toStdString();
        }
        // the value date is headed as a date, not as the currency
        for (qsizetype c = 0; c < us.definition.columns.size(); ++c)
            if (us.definition.columns[c].expression == QLatin1String("{tbTesor.DATAV}")) {
                EXPECT_EQ(us.definition.columns[c].heading, QStringLiteral("Value date")) << name.toStdString();
                EXPECT_EQ(italian.definition.columns[c].heading, QStringLiteral("Valuta")) << name.toStdString();
            }
        // a movement without a registration shows no registration number
        for (const QString &column : {QStringLiteral("{tbTesor.NUMREG}")})
            for (const QString &text : columnTexts(italian, column))
                EXPECT_NE(text, QStringLiteral("0")) << name.toStdString();
        // the chart by its codes and the dictionary by its numbers, whatever order the engine
        // reads the rows in
        if (name == u"PConti.rpt" || name == u"Dizionari.rpt") {
            const QStringList keys = columnTexts(italian, name == u"PConti.rpt" ? QStringLiteral("{tbPConti.CODCONTO}")
                                                                                : QStringLiteral("{tbDiz.NUMERO}"));
            EXPECT_GT(keys.size(), 1) << name.toStdString();
            // the chart's codes are texts (group, account, sub-account: 05, 0510, 051002)
            const bool texts = name == u"PConti.rpt";
            for (qsizetype k = 1; k < keys.size(); ++k)
                EXPECT_TRUE(texts ? keys[k - 1] <= keys[k] : keys[k - 1].toLongLong() <= keys[k].toLongLong())
                    << name.toStdString() << ": " << keys[k - 1].toStdString() << " before " << keys[k].toStdString();
        }
        if (name == u"CausTes.rpt") {
            EXPECT_EQ(italian.pages.toText().toStdString(), expected(QStringLiteral("CausTes.demo.pages")));
        }
        if (name == u"Comm1.rpt") {
            if (qEnvironmentVariableIsSet("ZAVRO_WRITE_REPORT_PAGES")) {
                QFile out(qEnvironmentVariable("ZAVRO_WRITE_REPORT_PAGES"));
                if (out.open(QIODevice::WriteOnly | QIODevice::Text))
                    out.write(italian.pages.toText().toUtf8());
            }
            EXPECT_EQ(italian.pages.toText().toStdString(), expected(QStringLiteral("Comm1.demo.pages")));
        }
        // the job and quote reports: the head of their first page (titles, headings, the first
        // group and rows), as laid out on the demonstration data
        if (name.startsWith(u"Comm") || name == u"Prev1.rpt") {
            const QString first = italian.pages.toText().section(u'\n', 0, 59) + u'\n';
            const QString file = name.chopped(4) + QStringLiteral(".demo-page1.pages");
            if (qEnvironmentVariableIsSet("ZAVRO_WRITE_REPORT_PAGES")) {
                QFile out(qEnvironmentVariable("ZAVRO_WRITE_REPORT_PAGES") + u'/' + file);
                if (out.open(QIODevice::WriteOnly | QIODevice::Text))
                    out.write(first.toUtf8());
            }
            if (name != u"Comm1.rpt" && name != u"CommCostiVari.rpt") {
                EXPECT_EQ(first.toStdString(), expected(file)) << name.toStdString();
            }
        }
        if (name == u"CommCostiVari.rpt") {
            EXPECT_EQ(italian.pages.toText().toStdString(), expected(QStringLiteral("CommCostiVari.demo.pages")));
        }
        if (name == u"ClasTes.rpt") {
            EXPECT_EQ(us.pages.toText().toStdString(), expected(QStringLiteral("ClasTes.demo-us.pages")));
        }
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

} // namespace
