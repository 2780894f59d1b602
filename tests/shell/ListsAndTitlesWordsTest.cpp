// What a clerk reads in three places of an Italian and of a US installation, the program started
// on its installation file and ADMIN logged in: the titles of the main window's two toolbars,
// the lists of the custom prints' card (kind of print, party, agent, abroad) opened by "Stampe
// Varie" of either half of the program, and the language the print dialog of a job's "Stampa
// Documento" proposes.

#include "ShellFixture.h"

#include "jobs/frmComm.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/frmSModST.h"
#include "printing/frmSqlXX.h"
#include "printing/frmSttp.h"
#include "shell/PrincTesor.h"
#include "support/ModalRunner.h"

#include <QComboBox>
#include <QTabWidget>

namespace lists_and_titles_words_test
{

class ListsAndTitlesWordsTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }
    // The program started and ADMIN logged in on 15 March 2026.
    PrincTesor *start() { return startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326")); }
    // The user's words of the two given, "|" between words of a list.
    QString said(const char *italian, const char *english) const { return QString::fromUtf8(us() ? english : italian); }
    QStringList saidList(const char *italian, const char *english) const { return said(italian, english).split(u'|'); }
    static QStringList entries(const QComboBox *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

TEST_P(ListsAndTitlesWordsTest, TheMainWindowTitlesItsToolbarsInTheUsersLanguage)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const auto title = [&](const char *band) {
        QWidget *bar = main->ActiveBarPrc->bandWidget(QString::fromLatin1(band));
        return bar ? bar->windowTitle() : QStringLiteral("(no band %1)").arg(QLatin1String(band));
    };
    EXPECT_EQ(title("zToolbarT"), said("Tesoreria", "Treasury"));
    EXPECT_EQ(title("zToolbarC"), said("Contabilità Analitica", "Analytical Accounting"));
}

TEST_P(ListsAndTitlesWordsTest, TheCustomPrintsCardOffersItsListsInTheUsersLanguage)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const QStringList kinds = saidList("Elenco|Modulo|Etichetta", "List|Form|Label");
    const QStringList choices = saidList("No|Sì|Tutti", "No|Yes|All");
    const struct {
        const char *band, *tool;
    } opened[] = {{"Zavro Tesoreria", "Stampe Varie"}, {"Zavro Contabilità Analitica", "Stampe Varie1"}};
    for (const auto &o : opened) {
        SCOPED_TRACE(o.tool);
        frmSttp *w = click<frmSttp>(main, QString::fromUtf8(o.band), QString::fromUtf8(o.tool));
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        EXPECT_EQ(entries(w->Combo2), kinds);
        EXPECT_EQ(entries(w->Combo1), choices);
        EXPECT_EQ(entries(w->Combo3), choices);
        EXPECT_EQ(entries(w->Combo4), choices);
        // the treasury's demonstration prints: a list, for every party, agent and country ("No")
        const db::RecordsetPtr definitions = w->DatSttp->Recordset();
        if (QLatin1String(o.tool) == QLatin1String("Stampe Varie")) {
            ASSERT_TRUE(definitions && !definitions->Eof());
            definitions->MoveFirst();
            w->SSTab1->setCurrentIndex(1);
            ASSERT_EQ(w->SSTab1->currentIndex(), 1) << prompt.describe().toStdString();
            EXPECT_EQ(w->Combo2->currentText(), kinds.value(0));
            EXPECT_EQ(w->Combo1->currentText(), choices.value(0));
            EXPECT_EQ(w->Combo3->currentText(), choices.value(0));
            EXPECT_EQ(w->Combo4->currentText(), choices.value(0));
            w->SSTab1->setCurrentIndex(0);
        }
        w->Uscita();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_P(ListsAndTitlesWordsTest, AJobsPrintDialogProposesTheUsersLanguage)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();

    // "Stampa Documento" of the card, its dialog left by "Uscita"
    QString proposed = QStringLiteral("(no print dialog)");
    QStringList languages;
    {
        ModalRunner<frmSqlXX> choices([](frmSqlXX &d) {
            d.Opt4->setChecked(true);
            d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
        });
        ModalRunner<frmSModST> dialog([&](frmSModST &d) {
            proposed = d.Combo1->currentText();
            languages = entries(d.Combo1);
            d.clickTool(QStringLiteral("Uscita"));
        });
        jobs->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    }
    EXPECT_EQ(proposed, said("Italiano", "English"));
    EXPECT_EQ(languages,
              saidList("Italiano|Inglese|Francese|Tedesco|Spagnolo", "Italian|English|French|German|Spanish"));
}

std::string countryOf(const ::testing::TestParamInfo<const char *> &param)
{
    return param.param;
}

INSTANTIATE_TEST_SUITE_P(Countries, ListsAndTitlesWordsTest, ::testing::Values("IT", "US"), countryOf);

} // namespace lists_and_titles_words_test
