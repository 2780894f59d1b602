// What a clerk reads on the windows, on an Italian and on a US installation: the program
// started on its installation file and ADMIN logged in, each window opened as the program
// opens it, every text it shows collected (captions, labels, buttons, tool tips, tabs, grid
// headers, list entries, tool captions) and held against the words of the other language.

#include "ShellFixture.h"

#include "analytics/engine/GestAnalit.h"
#include "analytics/frmMovAna.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "documents/rowwindows/frmDetRig.h"
#include "documents/rowwindows/frmDetRigLvLst.h"
#include "jobs/frmComm.h"
#include "jobs/frmEvas.h"
#include "jobs/frmLista.h"
#include "jobs/frmSeekComm.h"
#include "lookup/frmSeekCF.h"
#include "lookup/frmSeekXXX.h"
#include "monitor/TasksManager.h"
#include "monitor/frmDashboard.h"
#include "monitor/frmTasks.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/frmSModST.h"
#include "printing/frmSqlXX.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "support/LookupChoice.h"
#include "support/ModalRunner.h"
#include "support/WindowWords.h"
#include "treasury/frmTesMov.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

namespace
{

using windowwords::foundIn;
using windowwords::italianIn;
using windowwords::plainText;
using windowwords::shownTexts;

class WindowWordsTest : public StartedProgramTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    bool us() const { return installationCountry() == QLatin1String("US"); }

    // The program started and ADMIN logged in on 15 March 2026; `onLogin` reads the login.
    PrincTesor *start(const std::function<void(Login &)> &onLogin = {})
    {
        return startAsAdmin(us() ? QStringLiteral("031526") : QStringLiteral("150326"), onLogin);
    }

    // Holds a window's texts against the other language: an Italian installation shows none
    // of `english`, a US one none of `italian` nor any Italian word of the list above; each
    // of `wanted` (Italian, English) shows in the installation's language.
    void expectWords(const char *window, const QStringList &texts, const QStringList &italian,
                     const QStringList &english, const QList<std::pair<const char *, const char *>> &wanted = {})
    {
        SCOPED_TRACE(window);
        if (us()) {
            EXPECT_EQ(foundIn(texts, italian), QStringList()) << texts.join(u'|').toStdString();
            EXPECT_EQ(italianIn(texts), QStringList()) << texts.join(u'|').toStdString();
        } else {
            EXPECT_EQ(foundIn(texts, english), QStringList()) << texts.join(u'|').toStdString();
        }
        for (const auto &[it, en] : wanted) {
            const QString text = plainText(QString::fromUtf8(us() ? en : it));
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u'|').toStdString();
        }
        if (qEnvironmentVariableIsSet("ZAVRO_WORDS_DUMP"))
            std::cout << window << ": " << texts.join(QStringLiteral(" | ")).toStdString() << "\n";
    }
};

std::string countryName(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

TEST_P(WindowWordsTest, TheLoginTheMainWindowAndTheMonitor)
{
    ui::TestPrompt prompt;
    QStringList login;
    PrincTesor *main = start([&](Login &l) { login = shownTexts(&l); });
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    expectWords("Login", login, {QStringLiteral("Utente"), QStringLiteral("Azienda")}, {}, {{"Utente", "User"}});
    // the main window's caption names the program in the user's language
    EXPECT_TRUE(main->windowTitle().contains(us() ? QStringLiteral("Treasury and Analytical Accounting")
                                                  : QStringLiteral("Tesoreria e Contabilità Analitica")))
        << main->windowTitle().toStdString();

    // the monitor, as the start-up opened it
    auto *monitor = qobject_cast<frmTasks *>(GWindows().Finestre.item(QStringLiteral("ZeroZero")));
    ASSERT_NE(monitor, nullptr) << prompt.describe().toStdString();
    expectWords("Monitor", shownTexts(monitor),
                {QStringLiteral("Messaggio"), QStringLiteral("Simulazione"), QStringLiteral("Aiuto")},
                {QStringLiteral("Update"), QStringLiteral("Zoom")}, {{"Aggiorna", "Update"}});
    // its legend, shown by "Aiuto" in place of the list
    monitor->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Aiuto"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(monitor->Frame1->isVisible());
    expectWords("Monitor legend", shownTexts(monitor->Frame1),
                {QStringLiteral("Allarmi"), QStringLiteral("Area Commerciale"), QStringLiteral("Bassa"),
                 QStringLiteral("Alta")},
                {QStringLiteral("Alarms"), QStringLiteral("Low"), QStringLiteral("High")},
                {{"Allarmi", "Alarms"}, {"Priorità:", "Priority:"}, {"Alta", "High"}});
    monitor->ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Aiuto"));
}

TEST_P(WindowWordsTest, TheBankMovementsAndTheirPickers)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    // the month bar under the slider
    EXPECT_EQ(w->Label1->text().simplified(), us() ? QStringLiteral("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec")
                                                   : QStringLiteral("Gen Feb Mar Apr Mag Giu Lug Ago Set Ott Nov Dic"));
    // the pickers of the bank and of the causal
    QStringList banks;
    QStringList causals;
    frmSeekXXX::setModalRunner([&](frmSeekXXX &lookup) {
        if (lookup.Tag() == QLatin1String("Risorse Tesoreria"))
            banks = shownTexts(&lookup);
        else
            causals = shownTexts(&lookup);
    });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
    w->Command2->click();
    w->Command1->click();
    frmSeekXXX::setModalRunner({});
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    expectWords("frmTesMov", shownTexts(w), {}, {}, {{"Entrata", "Receipt"}, {"Uscita", "Payment"}});
    // the two amount boxes say which amount each holds
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelMaskEdBox3"))->text(),
              us() ? QStringLiteral("Receipt in currency") : QStringLiteral("Entrata in valuta"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelMaskEdBox5"))->text(),
              us() ? QStringLiteral("Payment in currency") : QStringLiteral("Uscita in valuta"));
    expectWords("Bank picker", banks, {QStringLiteral("Nominativo Risorsa/Banca")}, {},
                {{"Nominativo Risorsa/Banca", "Resource/Bank name"}});
    expectWords("Causal picker", causals, {QStringLiteral("Causale")}, {}, {{"Causale", "Transaction type"}});
}

// The jobs window on its list and its card, with the dialogs it opens: the print choices, the
// line detail and the fulfilment.
TEST_P(WindowWordsTest, TheJobsWindowAndItsDialogs)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    expectWords(
        "frmComm list", shownTexts(jobs),
        {QStringLiteral("Bis"), QStringLiteral("Descrizione"), QStringLiteral("Codice"), QStringLiteral("Cliente")}, {},
        {{"Descrizione", "Description"}, {"Cliente", "Customer"}});

    // the print choices of the list and of the card ("Stampa"), each offering its own prints
    QStringList listPrints;
    QStringList cardPrints;
    QStringList runStates;
    const auto printChoices = [&](QStringList &texts) {
        ModalRunner<frmSqlXX> runner([&](frmSqlXX &d) {
            texts = shownTexts(&d);
            for (int i = 0; i < d.Combo1->count(); ++i)
                runStates << d.Combo1->itemText(i);
            d.tool(QStringLiteral("Uscita")).Click();
        });
        jobs->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    };
    printChoices(listPrints);
    expectWords("frmSqlXX list", listPrints,
                {QStringLiteral("Dettaglio completo"), QStringLiteral("Stati di Lavorazione"),
                 QStringLiteral("per tutti Gruppi Merceologici ...")},
                {QStringLiteral("Full detail"), QStringLiteral("Work states")},
                {{"Dettaglio completo", "Full detail"}, {"Ore Differenza", "Hours difference"}});

    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QStringList card = shownTexts(jobs);
    expectWords("frmComm card", card, {QStringLiteral("Spazio"), QStringLiteral("Inversione")},
                {QStringLiteral("NUMERO"), QStringLiteral("Insert"), QStringLiteral("Invert")},
                {{"Spazio", "Insert"}, {"Inversione", "Invert"}});
    // every header and job tool says in its tip what it does
    for (ui::CommandBar *bar : {jobs->ActiveBar21, jobs->ActiveBar23}) {
        for (ui::Tool *tool : bar->Bands(0).tools()) {
            if (tool->Visible() && tool->ControlType() == ui::ButtonTool && !tool->Name().isEmpty()) {
                EXPECT_NE(tool->ToolTipText(), QString()) << tool->Name().toStdString();
            }
        }
    }
    // the description box is wide enough for a description
    EXPECT_GE(jobs->MaskEdBox6->width(), jobs->MaskEdBox6->fontMetrics().averageCharWidth() * 40)
        << jobs->MaskEdBox6->width();
    // no column without a header, nor one that shows a field's name
    for (int c = 0; c < jobs->GridMovv->ColumnCount(); ++c) {
        if (jobs->GridMovv->Columns(c).Visible()) {
            EXPECT_NE(jobs->GridMovv->Columns(c).Caption().trimmed(), QString()) << c;
        }
    }

    runStates.clear();
    printChoices(cardPrints);
    expectWords("frmSqlXX card", cardPrints,
                {QStringLiteral("Solo Articoli"), QStringLiteral("Testata e Note"), QStringLiteral("Reparto")},
                {QStringLiteral("Articles only"), QStringLiteral("Header and notes")},
                {{"Solo Lavorazioni", "Processing only"}, {"Stampa Documento", "Document print"}});
    // the card's choice of the fulfilled lines offers the words of its list, not the levels
    EXPECT_EQ(runStates, us() ? (QStringList{QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("All")})
                              : (QStringList{QStringLiteral("No"), QStringLiteral("Sì"), QStringLiteral("Tutti")}));

    // the line detail of the job's first line
    jobs->AbilitaModifica();
    QStringList detail;
    {
        ModalRunner<frmDetRig> runner([&](frmDetRig &d) {
            detail = shownTexts(&d);
            d.close();
        });
        emit jobs->GridMovv->DblClick();
    }
    expectWords("frmDetRig", detail,
                {QStringLiteral("Quantità"), QStringLiteral("Data Consegna"), QStringLiteral("Fornitore"),
                 QStringLiteral("Omaggio"), QStringLiteral("Uscita (Esc)")},
                {QStringLiteral("Quantity"), QStringLiteral("Supplier"), QStringLiteral("Exit")},
                {{"Quantità", "Quantity"}, {"Data Consegna", "Delivery Date"}, {"No Evasione", "Not to Fulfil"}});

    // the fulfilment dialog of a job
    frmEvas fulfilment;
    ASSERT_TRUE(fulfilment.openCausals());
    fulfilment.prepareJob(QVariant(3));
    fulfilment.show();
    QCoreApplication::processEvents();
    expectWords("frmEvas", shownTexts(&fulfilment),
                {QStringLiteral("D D T"), QStringLiteral("Fattura Vendita"), QStringLiteral("Trasferisci Note")}, {},
                {{"Fattura Vendita", "Sales Invoice"}, {"Fattura Proforma", "Pro Forma Invoice"}});
    fulfilment.close();
}

// The job card at 1600 x 1000 as the main window opens it: the lines take the height the
// header's fields leave; the party search of the customer button reads its columns whole
// and Enter confirms its row; the payment chosen in the commercial conditions reads with its
// term's name.
TEST_P(WindowWordsTest, TheJobCardItsPartySearchAndItsPayment)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    main->resize(1600, 1000);
    QCoreApplication::processEvents();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // the header keeps to the height its fields need, the lines show every row that fits
    auto *header = jobs->findChild<QWidget *>(QStringLiteral("FrameTestata"));
    ASSERT_NE(header, nullptr);
    EXPECT_LE(header->height(), header->minimumSizeHint().height());
    const int rowHeight = jobs->GridMovv->verticalHeader()->defaultSectionSize();
    EXPECT_GE(jobs->GridMovv->viewport()->height() / rowHeight, 12)
        << jobs->GridMovv->viewport()->height() << " header " << header->height();

    // the customer: the search opens wide enough for its names, addresses and towns, and Enter
    // on a row confirms it as the job's customer
    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    QStringList search;
    QVariant chosen;
    QStringList cut;
    {
        ModalRunner<frmSeekCF> runner([&](frmSeekCF &d) {
            search = shownTexts(&d);
            const db::RecordsetPtr parties = d.DatSeekCF->Recordset();
            ASSERT_GT(parties->RecordCount(), 1);
            // every name, address and town of the list reads whole in its column
            const QFontMetrics cells(d.GridSeekCF->font());
            for (int column : {1, 2, 4}) {
                const int shown = d.GridSeekCF->horizontalHeader()->sectionSize(column);
                for (parties->MoveFirst(); !parties->Eof(); parties->MoveNext()) {
                    const QString text = d.GridSeekCF->Columns(column).Text();
                    if (cells.horizontalAdvance(text) + 8 > shown)
                        cut << text;
                }
            }
            EXPECT_GE(d.width(), d.GridSeekCF->horizontalHeader()->length());
            // a party other than the job's, found by its name, confirmed by Enter
            parties->MoveFirst();
            parties->Find(QStringLiteral("NOMINATIVO LIKE 'CARPENTERIA%'"));
            ASSERT_FALSE(parties->Eof());
            chosen = parties->value(QStringLiteral("CODICE"));
            d.GridSeekCF->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d.GridSeekCF, &enter);
        });
        jobs->Command3->click();
    }
    EXPECT_EQ(cut, QStringList());
    expectWords("frmSeekCF", search,
                {QStringLiteral("Nominativo"), QStringLiteral("Indirizzo"), QStringLiteral("Ricerca per Nominativo")},
                {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Search by name")},
                {{"Nominativo", "Name"}, {"Città", "City"}});
    ASSERT_TRUE(chosen.isValid());
    EXPECT_EQ(jobs->DatMov->Recordset()->value(QStringLiteral("CODICE_CF")).toString(), chosen.toString());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    // the payment: the chosen term reads with its name, as the open list shows it
    QString shown;
    QString expected;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            ASSERT_GT(d.DBCombo2->count(), 1);
            const int row = d.DBCombo2->findText(QStringLiteral("RB"));
            ASSERT_GE(row, 0);
            expected = QStringLiteral("RB - ") + d.DBCombo2->descriptionOf(row);
            prompt.answer(ui::vbOK);
            d.DBCombo2->choose(row);
            shown = d.DBCombo2->shownText();
            d.hide();
        });
        jobs->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Scadenz."));
    }
    EXPECT_GT(expected.size(), 5) << expected.toStdString();
    EXPECT_EQ(shown, expected);
}

// The analytic movement of the demonstration sale invoice, as the journal posting shows it
// after its commit.
TEST_P(WindowWordsTest, TheAnalyticMovementsFromTheJournal)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const db::QueryResult entry =
        db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"))))
            ->execute(QStringLiteral("SELECT p.NUMREG FROM tbMov26 m INNER JOIN tbPNota26 p ON p.NUMREG = m.NUMREG "
                                     "WHERE p.NUMCAUS = 1 AND p.DARE > 0"));
    ASSERT_EQ(entry.rowCount, 1);
    const auto show = windowRequest<AnalyticMovementWindowRequest>(analyticMovementWindowKey());
    ASSERT_TRUE(show);
    show(entry.cells[0], QStringLiteral("26"), true);
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmMovAna *>(GWindows().Finestre.item(QStringLiteral("Seimilauno")));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    expectWords("frmMovAna", shownTexts(w),
                {QStringLiteral("Totale Movimento"), QStringLiteral("Voce di Spesa/Ricavo"), QStringLiteral("Centro"),
                 QStringLiteral("Piano dei Conti Analitico")},
                {QStringLiteral("Movement Total"), QStringLiteral("Centre"), QStringLiteral("New")},
                {{"Totale Movimento", "Movement Total"}, {"Voce di Spesa/Ricavo", "Cost/Revenue Item"}});
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The jobs picker of a document that refers to a job: its columns read their captions, not
// the fields of the list's statement.
TEST_P(WindowWordsTest, TheJobsPicker)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    QStringList texts;
    {
        ModalRunner<frmSeekComm> runner([&](frmSeekComm &d) {
            texts = shownTexts(&d);
            d.ActiveBar21_ToolClick(
                &d.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")));
        });
        auto caller = db::Recordset::fromRows(
            {{QStringLiteral("RIFCOMM"), db::adInteger}, {QStringLiteral("RIFCOMMANN")}}, {{QVariant(), QVariant()}});
        frmSeekComm picker;
        RifCommesse(picker, QStringLiteral("2003"), nullptr, caller.get());
    }
    expectWords("frmSeekComm", texts,
                {QStringLiteral("Descrizione"), QStringLiteral("Codice Prodotto"), QStringLiteral("Da Commessa")},
                {QStringLiteral("Description"), QStringLiteral("Product Code")},
                {{"Num.", "No."}, {"Descrizione", "Description"}, {"Dt. Cons.", "Deliv. Date"}});
    EXPECT_FALSE(texts.contains(QStringLiteral("NUMERO_DOC"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("QTAPROD"))) << texts.join(u'|').toStdString();
}

// The dashboard: its tools, the bank accounts' caption and the legend of revenues and expenses.
TEST_P(WindowWordsTest, TheDashboard)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmDashboard *dashboard = clickShown<frmDashboard>(main, QStringLiteral("zToolbarT"), QStringLiteral("Dashboard"));
    ASSERT_NE(dashboard, nullptr) << prompt.describe().toStdString();
    expectWords("frmDashboard", shownTexts(dashboard),
                {QStringLiteral("Stampa"), QStringLiteral("Uscita"), QStringLiteral("CONTI CORRENTI BANCARI")}, {},
                {{"CONTI CORRENTI BANCARI", "BANK CURRENT ACCOUNTS"}, {"Uscita", "Exit"}});
    // the revenues and the expenses side by side, in the chart's legend and its tip
    QStringList legend;
    for (QLegendMarker *marker : dashboard->MSChart3->chart()->legend()->markers())
        legend << marker->label();
    EXPECT_EQ(legend, us() ? (QStringList{QStringLiteral("Revenues"), QStringLiteral("Expenses")})
                           : (QStringList{QStringLiteral("Ricavi"), QStringLiteral("Costi")}));
    delete dashboard;
}

// The job card's article picker, its commercial conditions and the print dialog of its
// document print.
TEST_P(WindowWordsTest, TheArticlePickerTheCommercialConditionsAndThePrintDialog)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    jobs->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();

    // the print dialog of "Stampa Documento", left by "Uscita"
    QStringList print;
    {
        ModalRunner<frmSqlXX> choices([](frmSqlXX &d) {
            d.Opt4->setChecked(true);
            d.ActiveBar21_ToolClick(&d.tool(QStringLiteral("Anteprima")));
        });
        ModalRunner<frmSModST> runner([&](frmSModST &d) {
            print = shownTexts(&d);
            d.clickTool(QStringLiteral("Uscita"));
        });
        jobs->ActiveBar22->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    }
    expectWords("frmSModST", print,
                {QStringLiteral("Modulo"), QStringLiteral("Dispositivo periferico"), QStringLiteral("Orientamento"),
                 QStringLiteral("Verticale"), QStringLiteral("Orizzontale"), QStringLiteral("Lingua"),
                 QStringLiteral("Note"), QStringLiteral("Testo")},
                {QStringLiteral("Layout"), QStringLiteral("Printer"), QStringLiteral("Orientation"),
                 QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Language")},
                {{"Dispositivo periferico", "Printer"}, {"Orientamento", "Orientation"}, {"Verticale", "Portrait"}});

    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    // the article picker of the card's lines
    QStringList picker;
    {
        ModalRunner<frmSeekA> runner([&](frmSeekA &d) {
            picker = shownTexts(&d);
            d.Unload();
        });
        jobs->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Articoli"));
    }
    expectWords("frmSeekA", picker,
                {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Quantità"),
                 QStringLiteral("Ordinato"), QStringLiteral("Impegnato"), QStringLiteral("Codice Disegno"),
                 QStringLiteral("Note"), QStringLiteral("Materiali"), QStringLiteral("Distinta"),
                 QStringLiteral("Q.tà"), QStringLiteral("U.M."), QStringLiteral("2°Sc."), QStringLiteral("3°Sc."),
                 QStringLiteral("Valuta"), QStringLiteral("Totali"), QStringLiteral("Totali Ivati"),
                 QStringLiteral("Iva"), QStringLiteral("Data Cons."), QStringLiteral("Lingua")},
                {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Quantity"),
                 QStringLiteral("Drawing Code"), QStringLiteral("Qty"), QStringLiteral("Currency"),
                 QStringLiteral("Totals"), QStringLiteral("Deliv. Date")},
                {{"Quantità", "Quantity"}, {"Codice Disegno", "Drawing Code"}, {"Totali Ivati", "Totals incl. VAT"}});

    // the commercial conditions ("Scadenz.")
    QStringList conditions;
    {
        ModalRunner<frmPrdPODP> runner([&](frmPrdPODP &d) {
            conditions = shownTexts(&d);
            d.hide();
        });
        jobs->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Scadenz."));
    }
    expectWords(
        "frmPrdPODP", conditions,
        {QStringLiteral("Tipo Pagamento"), QStringLiteral("BLOCCATO"), QStringLiteral("Mesi Esclusi"),
         QStringLiteral("++ giorni"), QStringLiteral("Listino Prezzi"), QStringLiteral("Ultimo Prezzo Vendita"),
         QStringLiteral("Ricarico"), QStringLiteral("Fattore Molt."), QStringLiteral("Agenti o Agenzie"),
         QStringLiteral("Gruppo Merc.")},
        {QStringLiteral("Payment Type"), QStringLiteral("LOCKED"), QStringLiteral("Price List"),
         QStringLiteral("Mark-up"), QStringLiteral("Discount"), QStringLiteral("Product Group")},
        {{"Tipo Pagamento", "Payment Type"}, {"Sconto", "Discount"}, {"Agenti o Agenzie", "Agents or Agencies"}});
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The processing window of a picking-list row. Its host is the family's picking-list window,
// which no window of this program opens (the analytic jobs window keeps "Lista Prelievo"
// off): the lists over every job of the year, as that host opens them, on the job of the
// demonstration's list row.
TEST_P(WindowWordsTest, TheProcessingWindowOfAPickingListRow)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const QVariant job = db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf"))))
                             ->execute(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbLista26"))
                             .cells.value(0);
    ASSERT_FALSE(job.isNull());
    auto *lists = new frmLista;
    ASSERT_TRUE(ElabListaPrel(*lists, main, nullptr, QStringLiteral("2026"), QString(), QVariant()))
        << prompt.describe().toStdString();
    const db::RecordsetPtr jobs = lists->DatMov->Recordset();
    jobs->MoveFirst();
    jobs->Find(QStringLiteral("NUMERO_DOC = ") + job.toString());
    ASSERT_FALSE(jobs->Eof()) << job.toString().toStdString();
    QCoreApplication::processEvents();
    QStringList processing;
    {
        ModalRunner<frmDetRigLvLst> runner([&](frmDetRigLvLst &d) {
            processing = shownTexts(&d);
            d.hide();
        });
        lists->ActiveBarPP->click(QStringLiteral("Principale"), QStringLiteral("Lavorazione"));
    }
    lists->Uscita();
    expectWords(
        "frmDetRigLvLst", processing,
        {QStringLiteral("Registra"), QStringLiteral("Rif. Commessa"), QStringLiteral("% Ricarico"),
         QStringLiteral("Cod."), QStringLiteral("Aggiorna anche lavorazioni presenti nel corpo commessa")},
        {QStringLiteral("Book"), QStringLiteral("Job Ref."), QStringLiteral("Code"), QStringLiteral("Edit Fields")},
        {{"Aggiorna anche lavorazioni presenti nel corpo commessa", "Also update the job's processing lines"},
         {"1° Centro", "1st Centre"},
         {"Dettaglio riga ... Lavorazione (Lista Prelievo)", "Row detail ... Processing (Picking List)"}});
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Countries, WindowWordsTest, ::testing::Values("IT", "US"), countryName);
