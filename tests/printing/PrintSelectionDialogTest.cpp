// The print-choice dialog on the demonstration company: the first state and the option rules
// of the families of this program's callers and of a few others, its closing, preview and
// print checks, the custom prints of "Stampa Pers." and the subject searches.
#include "articles/frmSeekA.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/PrintSelectionRules.h"
#include "printing/ReportViewers.h"
#include "printing/frmSqlXX.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

class PrintSelectionDialogTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        closeViewers();
        prompt.reset();
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }

    // A dialog set up as a caller of the family does, in its first state, shown.
    std::unique_ptr<frmSqlXX> dialog(const QString &family, const QStringList &captions, const QString &code = {})
    {
        auto d = std::make_unique<frmSqlXX>();
        d->setTag(family);
        d->vrf->setText(code);
        for (int i = 0; i < captions.size(); ++i) {
            if (!captions[i].isEmpty())
                d->option(i + 1)->setText(captions[i]);
            d->option(i + 1)->setEnabled(true);
        }
        d->Label3->setText(QStringLiteral("............."));
        d->Opt1_Click();
        d->show();
        return d;
    }
    static void choose(frmSqlXX &d, int number) { d.option(number)->click(); }

    std::unique_ptr<StandInMainWindow> main;
    std::unique_ptr<ui::TestPrompt> prompt;
};

struct Expected {
    bool from;
    bool to;
    bool mainSearch;
    bool secondSearch;
    bool print;
};

void expectState(frmSqlXX &d, const Expected &e, const std::string &what)
{
    EXPECT_EQ(d.MaskEdBox1->isEnabled(), e.from) << what;
    EXPECT_EQ(d.MaskEdBox2->isEnabled(), e.to) << what;
    if (!e.from) {
        EXPECT_TRUE(d.MaskEdBox1->ClipText().trimmed().isEmpty()) << what;
    }
    EXPECT_EQ(d.Command3->isEnabled(), e.mainSearch) << what;
    EXPECT_EQ(d.Command6->isEnabled(), e.secondSearch) << what;
    EXPECT_EQ(d.tool(QStringLiteral("Stampa")).Enabled(), e.print) << what;
}

const QStringList treasuryOptions{QString(),
                                  QStringLiteral("..... per Risorsa"),
                                  QStringLiteral("..... per Causale, Soggetto, ..."),
                                  QStringLiteral("Stampa Videata+++"),
                                  QStringLiteral("..... Dettaglio Anticipi"),
                                  QStringLiteral("..... Anticipo Fatture")};
const QStringList jobListOptions{
    QStringLiteral("Dettaglio completo"),         QStringLiteral("Elenco Lavoraz./Operat."),
    QStringLiteral("Stati di Lavorazione"),       QStringLiteral("Videata + dati"),
    QStringLiteral("Videata completa"),           QStringLiteral("Ore Differenza"),
    QStringLiteral("Dettaglio per Gruppo Merc."), QStringLiteral("Dettaglio per Categoria"),
    QStringLiteral("Stampa Commissioni"),         QStringLiteral("Lista Articoli/Lavoraz. ...")};

} // namespace

TEST_F(PrintSelectionDialogTest, OptionRulesByFamily)
{
    const struct {
        const char *family;
        QStringList captions;
        int option;
        Expected expected;
    } cases[] = {
        // treasury: only the advances' detail asks for dates
        {"Stampe Tesoreria", treasuryOptions, 2, {false, false, false, false, false}},
        {"Stampe Tesoreria", treasuryOptions, 3, {false, false, false, false, false}},
        {"Stampe Tesoreria", treasuryOptions, 6, {false, false, false, false, false}},
        {"Stampe Tesoreria", treasuryOptions, 5, {true, true, false, false, false}},
        // loyalty cards: the points situation asks for nothing
        {"Stampe Tessere",
         {QString(), QStringLiteral("Situazione Punti Clienti")},
         2,
         {false, false, false, false, false}},
        // bills of materials: the lists ask for no date and no article
        {"Stampe Distinte",
         {QStringLiteral("Stampa Videata"), QStringLiteral("Esplosione distinta"),
          QStringLiteral("Esplosione valorizzata"), QStringLiteral("Implosione"), QStringLiteral("Lista Materiali"),
          QStringLiteral("Lista Lavorazioni")},
         5,
         {false, false, false, false, false}},
        // jobs: only captions beginning with a blank and "Videata" drop the searches
        {"Stampe Commesse", jobListOptions, 4, {false, false, true, true, false}},
        {"Stampe Commesse", jobListOptions, 9, {true, true, false, false, false}},
        {"Stampe Commesse", jobListOptions, 2, {true, true, true, true, false}},
        // a family of another program of the family: the article sales list
        {"Stampe Articoli", {QString(), QStringLiteral("Vendite Articoli")}, 2, {false, true, true, true, true}},
        // a family without option rules leaves the first state
        {"Stampe Produzione", {QString(), QStringLiteral("Lista")}, 2, {false, false, false, false, false}},
    };
    for (const auto &c : cases) {
        auto d = dialog(QString::fromUtf8(c.family), c.captions);
        choose(*d, c.option);
        const std::string what = std::string(c.family) + " option " + std::to_string(c.option);
        EXPECT_EQ(d->Frame1->property("Tag").toString(), d->optionTag(c.option)) << what;
        expectState(*d, c.expected, what);
    }

    // the advances' detail presets the year's first day and the working date
    auto d = dialog(QStringLiteral("Stampe Tesoreria"), treasuryOptions, QStringLiteral("7000"));
    choose(*d, 5);
    EXPECT_EQ(d->MaskEdBox1->Text(), QStringLiteral("01-01-26"));
    EXPECT_EQ(d->MaskEdBox2->Text(), QStringLiteral("15-03-26"));
    choose(*d, 2);
    EXPECT_TRUE(d->MaskEdBox1->ClipText().trimmed().isEmpty());

    // the jobs' hours difference offers the fulfilment states of vocabulary 10
    d = dialog(QStringLiteral("Stampe Commesse"), jobListOptions, QStringLiteral("3000"));
    choose(*d, 6);
    EXPECT_EQ(d->Label3->text(), DizionMsg(959));
    EXPECT_TRUE(d->Combo1->isEnabled());
    EXPECT_EQ(d->Combo1->count(), 5);
    EXPECT_EQ(d->Command3->toolTip(), DizionMsg(1137));

    // the rules read the option's first caption, not the one shown after a translation
    d = dialog(QStringLiteral("Stampe Commesse"), jobListOptions);
    d->Opt9->setText(QStringLiteral("Commissions"));
    choose(*d, 9);
    expectState(*d, {true, true, false, false, false}, "translated caption");
}

TEST_F(PrintSelectionDialogTest, ClosingConfirmingAndTheirChecks)
{
    // Esc unloads: the caller reads an empty tag
    auto d = dialog(QStringLiteral("Stampe Tesoreria"), treasuryOptions, QStringLiteral("7000"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &esc);
    EXPECT_TRUE(d->Tag().isEmpty());

    // F7 confirms a treasury preview without a check; Ctrl+P does nothing
    d = dialog(QStringLiteral("Stampe Tesoreria"), treasuryOptions, QStringLiteral("7000"));
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::sendEvent(d.get(), &ctrlP);
    EXPECT_TRUE(d->isVisible());
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &f7);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Tag(), QStringLiteral("Stampe Tesoreria"));

    // F8 on a job print with the commissions (Opt7 here) and no subject: message 99, it stays
    d = dialog(QStringLiteral("Stampe Commesse"), jobListOptions, QStringLiteral("3000"));
    choose(*d, 7);
    prompt->answer(ui::vbOK);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &f8);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(99)});
    EXPECT_TRUE(d->isVisible());
    // with the period and the subject's description it hides and leaves the preview off
    d->MaskEdBox1->setText(QStringLiteral("01-01-26"));
    d->MaskEdBox2->setText(QStringLiteral("31-01-26"));
    d->MaskEdBox3->setText(QStringLiteral("CLIENTE"));
    QCoreApplication::sendEvent(d.get(), &f8);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->tool(QStringLiteral("Anteprima")).Enabled());
}

TEST_F(PrintSelectionDialogTest, CustomPrintsOfTheTreasury)
{
    // a caller without custom prints: the tool stays hidden and its list empty
    auto d = dialog(QStringLiteral("Stampe Commesse"), jobListOptions, QStringLiteral("3000"));
    d->ElabStmpPrs(2, 4, 0);
    EXPECT_FALSE(d->tool(QStringLiteral("Stampa Pers.")).Visible());
    EXPECT_EQ(d->tool(QStringLiteral("Stampa Pers.")).CBListCount(), 0);
    EXPECT_FALSE(d->customPrintChosen());

    d = dialog(QStringLiteral("Stampe Tesoreria"), treasuryOptions, QStringLiteral("7000"));
    d->ElabStmpPrs(3, 1, 0);
    ui::Tool &list = d->tool(QStringLiteral("Stampa Pers."));
    EXPECT_TRUE(list.Visible());
    ASSERT_EQ(list.CBListCount(), 3);
    EXPECT_EQ(list.CBList(0), u'<' + DizionMsg(1071) + u'>');
    EXPECT_EQ(list.CBListIndex(), 0);

    // the period print: every option off, none chosen, the dates preset
    list.chooseItem(2);
    ASSERT_TRUE(d->customPrintChosen());
    EXPECT_EQ(d->DatSttp->Recordset()->value(QStringLiteral("NOME")).toString(),
              QStringLiteral("MOVIMENTI BANCARI DEL PERIODO"));
    EXPECT_EQ(d->chosenOption(), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(d->option(i)->isEnabled()) << i;
    EXPECT_TRUE(d->MaskEdBox1->isEnabled());
    EXPECT_EQ(d->MaskEdBox1->Text(), QStringLiteral("01-01-26"));
    EXPECT_FALSE(d->Command3->isEnabled());

    // run as the bank movements will: the typed period reaches the report
    d->MaskEdBox1->setText(QStringLiteral("01-02-26"));
    d->MaskEdBox2->setText(QStringLiteral("28-02-26"));
    EXPECT_TRUE(d->runChosenCustomPrint());
    bool period = false;
    for (frmSttpV *v : openViewers())
        for (const report::Page &page : v->pages().pages)
            for (const report::PageItem &item : page.items)
                period |= item.text == QLatin1String("01/02/2026 - 28/02/2026");
    EXPECT_TRUE(period);
    closeViewers();

    // the default entry again: the options come back with the first chosen
    list.chooseItem(0);
    EXPECT_FALSE(d->customPrintChosen());
    EXPECT_EQ(d->chosenOption(), 1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(d->option(i)->isEnabled()) << i;
}

// Each subject button opens the list its family and option name, and the chosen row lands
// in the dialog's boxes; leaving a list writes nothing; the fixed assets' lists, which no
// database of this program holds, answer that the function is not available.
TEST_F(PrintSelectionDialogTest, SubjectSearchesWriteTheChosenRowIntoTheBoxes)
{
    const QStringList salesOptions{QString(), QStringLiteral("Vendite Articoli")};
    const QStringList invoicedOptions{QStringLiteral("Fatturato per Tipologia")};
    const QStringList tillOptions{QString(), QStringLiteral("Vendite per Operatore")};
    const QStringList bomOptions{QStringLiteral("Stampa Videata"), QStringLiteral("Esplosione distinta")};
    const struct {
        const char *family;
        QStringList captions;
        int option;
        int button;       // 3: Command3, 6: Command6, 66: Command66
        int tip;          // the catalogue message of the button's tool tip, 0: none
        const char *list; // the lookup's tag; "picker": the article picker; "": not available
        QList<QPair<const char *, const char *>> written; // field of the chosen row, box
        bool leave = false;
    } cases[] = {
        {"Stampe Commesse",
         jobListOptions,
         2,
         3,
         0,
         "Centri di Lavoro (Commesse)",
         {{"CODICE", "MaskEdBox5"}, {"DESCRIZION", "MaskEdBox3"}}},
        {"Stampe Commesse",
         jobListOptions,
         2,
         6,
         1138,
         "Operatori (Commesse)",
         {{"CODICE", "Text3"}, {"NOMINATIVO", "MaskEdBox4"}}},
        {"Stampe Distinte", bomOptions, 2, 3, 0, "picker", {{"CODICE", "MaskEdBox5"}, {"DESCRIZION", "MaskEdBox3"}}},
        {"Stampe Distinte", bomOptions, 2, 3, 0, "picker", {{"CODICE", "MaskEdBox5"}}, true},
        {"Stampe Articoli",
         salesOptions,
         2,
         3,
         0,
         "Gruppi Merceologici",
         {{"CODICE_MRC", "MaskEdBox5"}, {"TIPO", "MaskEdBox3"}}},
        {"Fatturati Clienti/Fornitori ...",
         invoicedOptions,
         1,
         3,
         0,
         "Tipologie (Fatturati)",
         {{"TIPANA", "MaskEdBox3"}}},
        {"Stampe Scontrini", tillOptions, 2, 3, 0, "Ricerca Operatori Scontrini", {{"NOMINATIVO", "MaskEdBox3"}}},
        {"Stampe Videate", {}, 1, 66, 1345, "Province", {{"SIGLA", "MaskEdBox6"}}},
        {"Stampe Movimenti", {}, 1, 66, 1131, "Gruppi Merceologici", {{"CODICE_MRC", "Text2"}, {"NOTE", "MaskEdBox6"}}},
        {"Stampe Movimenti", {}, 1, 66, 0, "Marche", {{"CODICE", "MaskEdBox6"}}},
        {"Stampe Movimenti", {}, 1, 66, 0, "Marche", {{"CODICE", "MaskEdBox6"}}, true},
        {"Beni Strumentali", {}, 3, 3, 0, "", {}},
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.family) + " option " + std::to_string(c.option) + " button " +
                                 std::to_string(c.button) + (c.leave ? " left" : "");
        auto d = dialog(QString::fromUtf8(c.family), c.captions);
        // the buttons' pictures, set at the first showing from the main window's image lists
        EXPECT_FALSE(d->Command3->icon().isNull()) << what;
        EXPECT_FALSE(d->Command66->icon().isNull()) << what;
        if (c.option > 1)
            choose(*d, c.option);
        else
            d->option(c.option)->setChecked(true);
        QPushButton *button = c.button == 3 ? d->Command3 : c.button == 6 ? d->Command6 : d->Command66;
        button->setToolTip(c.tip ? DizionMsg(c.tip) : QString());
        QString opened;
        QMap<QString, QString> row;
        const auto keep = [&row, &c](db::Recordset &chosen) {
            for (const auto &[field, box] : c.written)
                row[QString::fromUtf8(box)] = chosen.value(QString::fromUtf8(field)).toString().trimmed();
        };
        frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
            opened = w.Tag();
            const db::RecordsetPtr rows = w.DatXXX->Recordset();
            ASSERT_TRUE(rows && rows->RecordCount() > 0) << what;
            rows->MoveLast();
            keep(*rows);
            QKeyEvent key(QEvent::KeyPress, c.leave ? Qt::Key_Escape : Qt::Key_F2, Qt::NoModifier);
            QCoreApplication::sendEvent(c.leave ? static_cast<QWidget *>(w.GridXXX) : w.MaskEdBox1, &key);
        });
        frmSeekA::setModalRunner([&](frmSeekA &w) {
            opened = QStringLiteral("picker");
            EXPECT_EQ(w.vrf->text(), QStringLiteral("68")) << what;
            const db::RecordsetPtr rows = w.DatSeekA->Recordset();
            ASSERT_TRUE(rows && rows->RecordCount() > 0) << what;
            rows->MoveLast();
            keep(*rows);
            if (c.leave)
                w.Unload();
            else
                w.Cmd1->click();
        });
        if (!*c.list)
            prompt->answer(ui::vbOK);
        if (c.button == 3)
            openMainSubjectSearch(*d);
        else if (c.button == 6)
            openSecondSubjectSearch(*d);
        else
            openThirdSubjectSearch(*d);
        frmSeekXXX::setModalRunner(nullptr);
        frmSeekA::setModalRunner(nullptr);
        if (!*c.list) {
            EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(483)}) << what;
            EXPECT_TRUE(opened.isEmpty()) << what;
            continue;
        }
        EXPECT_EQ(opened, QString::fromUtf8(c.list)) << what;
        for (const auto &[field, box] : c.written) {
            auto *edit = d->findChild<QLineEdit *>(QString::fromUtf8(box));
            ASSERT_TRUE(edit) << box;
            QString expected = c.leave ? QString() : row.value(QString::fromUtf8(box));
            if (QString::fromUtf8(field) == QLatin1String("NOMINATIVO") && c.button == 3)
                expected = expected.left(20).trimmed();
            EXPECT_EQ(edit->text().trimmed().toUpper(), expected.left(edit->maxLength()).trimmed().toUpper())
                << what << " " << box;
            if (!c.leave) {
                EXPECT_FALSE(expected.isEmpty()) << what << " " << field;
            }
        }
    }
}
