// A US installation made by the installer, beside an Italian one, as their users meet them:
// the program started on the installation file, ADMIN logging in, amounts and dates typed key
// by key into the bank movement card and a job line and saved through the windows, the value
// read back from the tables and the text the box shows; a four-digit year typed into a date
// box, and a date typed with separators and one-digit days and months; a program whose
// installation file asks for the other date order.

#include "ShellFixture.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/StepText.h"
#include "core/StoredDateOrder.h"
#include "core/windows/VisNote.h"
#include "core/windows/frmVAgend.h"
#include "install/DemoDateOrder.h"
#include "install/Installer.h"
#include "jobs/frmComm.h"
#include "jobs/frmEvas.h"
#include "lookup/frmSeekXXX.h"
#include "monitor/frmDashboard.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "printing/ReportViewers.h"
#include "printing/frmSqlXX.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "shell/frmConf.h"
#include "support/LookupChoice.h"
#include "support/UserTyping.h"
#include "treasury/TreasuryAnalysisWindow.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesGr1.h"
#include "treasury/frmTesMov.h"

#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalReset.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

namespace
{

// What a user of each country types, and what the tables must hold afterwards.
struct Country {
    const char *code;
    const char *workingDate; // 15 March 2026 in the country's order
    // amounts typed into the movement card, each with the amount stored and the text shown
    struct Amount {
        const char *typed;
        double stored;
        const char *shown;
    } amounts[3];
    const char *dueTyped;     // 16 December 2026
    const char *dueStored;    // ... in the installation's stored order
    const char *fullYear;     // 16 December 2026 with its four-digit year
    const char *otherCentury; // 16 December 1926: a year the box cannot keep
    const char *quantity;     // six and a half, in a job line
    const char *price;        // 1234.56, in a job line
    // dates typed with separators and one-digit days and months, as the country writes them:
    // 5 January 2026 and 7 February 2026, with what the box shows and the table stores
    const char *shortDates[2][3];
};

const Country unitedStates = {
    "US",
    "031526",
    {{"1,234.56", 1234.56, "1,234.56"}, {"1234.56", 1234.56, "1,234.56"}, {"12.50", 12.5, "12.50"}},
    "12-16-26",
    "121626",
    "12/16/2026",
    "12/16/1926",
    "6.5",
    "1,234.56",
    {{"1/5/2026", "01-05-26", "010526"}, {"2.7.26", "02-07-26", "020726"}}};
const Country italy = {"IT",
                       "150326",
                       {{"1234,56", 1234.56, "1.234,56"}, {"1.234,56", 1234.56, "1.234,56"}, {"12,50", 12.5, "12,50"}},
                       "16-12-26",
                       "161226",
                       "16/12/2026",
                       "16/12/1926",
                       "6,5",
                       "1234,56",
                       {{"5/1/2026", "05-01-26", "050126"}, {"7.2.26", "07-02-26", "070226"}}};

std::string countryName(const ::testing::TestParamInfo<const Country *> &info)
{
    return info.param->code;
}

class CountryInstallationTest : public StartedProgramTest, public ::testing::WithParamInterface<const Country *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()->code); }

    // The program started on the installation file and ADMIN logged in on the working date (the
    // country's 15 March 2026 unless another is given).
    PrincTesor *start(bool opens = true, const QString &workingDate = QString())
    {
        QStringList steps;
        bool loginShown = false;
        PrincTesor *main =
            startAsAdmin(workingDate.isEmpty() ? QString::fromLatin1(GetParam()->workingDate) : workingDate, {}, &steps,
                         &loginShown);
        // A start-up that ends without its main window says where it stopped.
        if (opens && !main)
            ADD_FAILURE() << "the program did not open; login shown: " << loginShown
                          << "; steps: " << steps.join(QStringLiteral(" | ")).toStdString();
        return main;
    }
    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }
    QString commesse() const { return stored(QStringLiteral("DITTE\\DITTA001\\COMMESSE.mdf")); }
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(file))->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    QVariant movementField(int number, const char *field)
    {
        return scalar(contabpn(),
                      QStringLiteral("SELECT %1 FROM tbTesor26 WHERE NUMERO_DOC = ?").arg(QLatin1String(field)),
                      {number});
    }

    // A new movement of the bank movements window, with its causal and bank picked: what is
    // left to type are the amount and the dates.
    int newMovement(frmTesMov *w)
    {
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
        const int number = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
        chooseInNextLookup(QStringLiteral("NUMERO = 1"));
        w->Command1->click();
        chooseInNextLookup(QStringLiteral("NOMINATIVO = 'INTESA SANPAOLO - FILIALE DI MILANO'"));
        w->Command2->click();
        frmSeekXXX::setModalRunner({});
        w->SSTab1->setCurrentIndex(1);
        return number;
    }
    // An open demonstration job with rows to deliver, fulfilled from its card into a sale invoice
    // ("Evasione", the dialog as it opens); a run that only sets the lines' quantities to fulfil
    // is run again, as the clerk does. The boxes of each run, in turn.
    QStringList fulfilIntoInvoice(PrincTesor *main, ui::TestPrompt &prompt)
    {
        frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
        if (!jobs)
            return {QStringLiteral("no job window")};
        const QVariant job =
            scalar(commesse(), QStringLiteral("SELECT MIN(c.NUMERO_DOC) FROM tbCom26 c WHERE c.RUNDOC = 0 AND "
                                              "c.CODICE_CF > 0 AND c.CODICE_PAG > 0 AND EXISTS (SELECT 1 FROM tbComm26 "
                                              "r WHERE r.NUMERO_DOC = c.NUMERO_DOC AND r.NUMERO > 0 AND r.RUN = 0 AND "
                                              "r.ESCL = 0)"));
        const db::RecordsetPtr heads = jobs->DatMov->Recordset();
        for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext())
            if (heads->value(QStringLiteral("NUMERO_DOC")) == job)
                break;
        if (job.isNull() || heads->Eof())
            return {QStringLiteral("no open job")};
        jobs->SSTab1->setCurrentIndex(1);
        const QString fatture = stored(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"));
        const int invoices = scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt();
        QStringList told;
        for (int run = 0;
             run < 2 && scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt() == invoices; ++run) {
            frmEvas::setShowHook([](frmEvas &d) {
                d.Opt[1]->click();
                d.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Conferma")).Click();
            });
            prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
            jobs->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Click();
            frmEvas::setShowHook({});
            QCoreApplication::processEvents();
            told << prompt.texts();
            prompt.clear();
        }
        return told;
    }
};

TEST_P(CountryInstallationTest, AmountsAndDatesTypedAsTheCountryWritesThemAreStoredAsTyped)
{
    const Country &c = *GetParam();
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(GLocale().Iso, QLatin1String(c.code));

    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int number = newMovement(w);
    ASSERT_GT(number, 0);
    bool first = true;
    for (const Country::Amount &amount : c.amounts) {
        SCOPED_TRACE(amount.typed);
        if (!first)
            w->SSTab1->setCurrentIndex(1); // the movement again, under its lock
        keyInAndLeave(w->MaskEdBox3, QString::fromUtf8(amount.typed));
        EXPECT_EQ(w->MaskEdBox3->text(), QString::fromUtf8(amount.shown));
        if (first)
            keyInAndLeave(w->MaskEdBox8, QString::fromLatin1(c.dueTyped));
        w->SSTab1->setCurrentIndex(0); // back to the list: the movement is saved
        EXPECT_EQ(w->SSTab1->currentIndex(), 0) << prompt.describe().toStdString();
        EXPECT_DOUBLE_EQ(movementField(number, "ENTRATA").toDouble(), amount.stored);
        first = false;
    }
    EXPECT_EQ(movementField(number, "DATACONS").toString(), QLatin1String(c.dueStored));
    // the receipt made a payment: the payment's box shows the moved amount as the country writes it
    const Country::Amount &last = c.amounts[2];
    w->SSTab1->setCurrentIndex(1);
    w->Option2->click();
    EXPECT_EQ(w->MaskEdBox5->text(), QString::fromUtf8(last.shown));
    EXPECT_EQ(w->MaskEdBox3->text(), QString());
    w->SSTab1->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(movementField(number, "USCITA").toDouble(), last.stored);
    EXPECT_TRUE(movementField(number, "ENTRATA").isNull());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // a job line: six and a half ordered at a purchase price of 1234.56
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"),
                           {QStringLiteral("CONSEGNA SCADUTA - LINEA VERNICIATURA")})
                        .toInt();
    const int line =
        scalar(commesse(), QStringLiteral("SELECT SQZ FROM tbComm26 WHERE NUMERO_DOC = ? AND DESCRIZION = ?"),
               {job, QStringLiteral("SALDATURA TELAI")})
            .toInt();
    ASSERT_GT(line, 0);
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr heads = jobs->DatMov->Recordset();
    for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext())
        if (heads->value(QStringLiteral("NUMERO_DOC")).toInt() == job)
            break;
    ASSERT_FALSE(heads->Eof());
    jobs->SSTab1->setCurrentIndex(1);
    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    const auto rowOf = [&] {
        const db::RecordsetPtr rs = jobs->DatMovv->Recordset();
        int row = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++row)
            if (rs->value(QStringLiteral("SQZ")).toInt() == line)
                return row;
        return -1;
    };
    typeIntoCell(jobs->GridMovv, rowOf(), 3, QString::fromLatin1(c.quantity));
    typeIntoCell(jobs->GridMovv, rowOf(), 6, QString::fromLatin1(c.price));
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT QUANTITA2 FROM tbComm26 WHERE SQZ = ?"), {line}).toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT PREZZ_ACQU FROM tbComm26 WHERE SQZ = ?"), {line}).toDouble(),
        1234.56);
    // the cell shows the price as the country writes it
    jobs->GridMovv->setCurrentIndex(jobs->GridMovv->model()->index(rowOf(), 6));
    EXPECT_EQ(jobs->GridMovv->Columns(6).Text(), QString::fromUtf8(c.amounts[0].shown));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_P(CountryInstallationTest, ADateBoxKeepsAFourDigitYearOrRefusesIt)
{
    const Country &c = *GetParam();
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    const int number = newMovement(w);
    keyInAndLeave(w->MaskEdBox3, QStringLiteral("10"));

    // the year typed in full is the year the box keeps
    keyInAndLeave(w->MaskEdBox8, QString::fromLatin1(c.fullYear));
    EXPECT_EQ(w->MaskEdBox8->ClipText(), QLatin1String(c.dueStored));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(movementField(number, "DATACONS").toString(), QLatin1String(c.dueStored));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // a year the two digits cannot hold is refused: the box keeps the focus, nothing is stored
    w->SSTab1->setCurrentIndex(1);
    prompt.answer(ui::vbOK);
    keyInAndLeave(w->MaskEdBox8, QString::fromLatin1(c.otherCentury));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("DATACONS")).toString(), QLatin1String(c.dueStored));
    EXPECT_EQ(movementField(number, "DATACONS").toString(), QLatin1String(c.dueStored));
    // a year begun in four digits and left unfinished is no year either
    prompt.clear();
    prompt.answer(ui::vbOK);
    keyInAndLeave(w->MaskEdBox8, QString::fromLatin1(c.fullYear).chopped(1));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    EXPECT_EQ(movementField(number, "DATACONS").toString(), QLatin1String(c.dueStored));
}

TEST_P(CountryInstallationTest, ADateTypedWithSeparatorsAndOneDigitPartsIsStoredAsTyped)
{
    const Country &c = *GetParam();
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();

    // the bank movement card's date and value date
    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const int number = newMovement(w);
    keyInAndLeave(w->MaskEdBox3, QStringLiteral("10"));
    keyInAndLeave(w->MaskEdBox2, QString::fromLatin1(c.shortDates[0][0]));
    EXPECT_EQ(w->MaskEdBox2->Text(), QLatin1String(c.shortDates[0][1]));
    keyInAndLeave(w->MaskEdBox1, QString::fromLatin1(c.shortDates[1][0]));
    EXPECT_EQ(w->MaskEdBox1->Text(), QLatin1String(c.shortDates[1][1]));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0) << prompt.describe().toStdString();
    EXPECT_EQ(movementField(number, "DATA").toString(), QLatin1String(c.shortDates[0][2]));
    EXPECT_EQ(movementField(number, "DATAV").toString(), QLatin1String(c.shortDates[1][2]));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // a text with separators that is no date is still refused, and nothing is stored
    w->SSTab1->setCurrentIndex(1);
    prompt.answer(ui::vbOK);
    keyInAndLeave(w->MaskEdBox2, QStringLiteral("13/13/2026"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    EXPECT_EQ(movementField(number, "DATA").toString(), QLatin1String(c.shortDates[0][2]));
    prompt.clear();

    // a day above 12 is read in the country's order: in the other country's order the same
    // date is refused, in its own it is the date stored
    const Country &other = &c == &unitedStates ? italy : unitedStates;
    prompt.answer(ui::vbOK);
    keyInAndLeave(w->MaskEdBox2, QString::fromLatin1(other.fullYear));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    keyInAndLeave(w->MaskEdBox2, QString::fromLatin1(c.fullYear));
    EXPECT_EQ(w->MaskEdBox2->Text(), QString::fromLatin1(c.dueTyped));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0) << prompt.describe().toStdString();
    EXPECT_EQ(movementField(number, "DATA").toString(), QString::fromLatin1(c.dueStored));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    prompt.clear();

    // the job card's order date
    const QVariant job =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0 AND CODICE_CF > 0"));
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    const db::RecordsetPtr heads = jobs->DatMov->Recordset();
    for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext())
        if (heads->value(QStringLiteral("NUMERO_DOC")) == job)
            break;
    ASSERT_FALSE(heads->Eof());
    jobs->SSTab1->setCurrentIndex(1);
    jobs->AbilitaModifica();
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    keyInAndLeave(jobs->MaskEdBox4, QString::fromLatin1(c.shortDates[1][0]));
    EXPECT_EQ(jobs->MaskEdBox4->Text(), QLatin1String(c.shortDates[1][1]));
    jobs->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT DATARO FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toString(),
              QLatin1String(c.shortDates[1][2]));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The demonstration data (its journal entries, its invoices, its bank movements posted from
// accounting), and a job fulfilled through the windows into an invoice posted in the journal
// with its analytic movement: every date column of every catalogue keeps one length, the
// journal's eight digits, the documents' and movements' six.
TEST_P(CountryInstallationTest, EveryDateColumnKeepsOneFormAfterTheRoad)
{
    const Country &c = *GetParam();
    ui::TestPrompt prompt;
    // a working day after the demonstration's last invoice, of 20 March
    const QString workingDay =
        QLatin1String(c.code) == QLatin1String("US") ? QStringLiteral("123026") : QStringLiteral("301226");
    PrincTesor *main = start(true, workingDay);
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const QString fatture = stored(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"));
    const int invoice = scalar(fatture, QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt() + 1;
    fulfilIntoInvoice(main, prompt);
    // the invoice, its journal entry and the entry's analytic movement, dated the working day
    const QString entry = scalar(contabpn(),
                                 QStringLiteral("SELECT DATAREG FROM tbPNota26 WHERE NUMCAUS = 1 AND "
                                                "RTRIM(NUMDOC) = ?"),
                                 {QString::number(invoice)})
                              .toString();
    EXPECT_EQ(entry, workingDay.left(4) + QStringLiteral("2026"));
    EXPECT_EQ(scalar(fatture, QStringLiteral("SELECT DATA FROM tbMovFV26 WHERE NUMERO = ?"), {invoice}).toString(),
              workingDay);
    EXPECT_EQ(scalar(contabpn(),
                     QStringLiteral("SELECT m.DATA FROM tbMov26 m INNER JOIN tbPNota26 p ON p.NUMREG = "
                                    "m.NUMREG WHERE p.NUMCAUS = 1 AND RTRIM(p.NUMDOC) = ?"),
                     {QString::number(invoice)})
                  .toString(),
              workingDay);

    QStringList mixed;
    for (const QString &file : catalogueFiles()) {
        const auto session = db::pooledSession(connectionStringFor(file));
        for (const db::CatalogueTable &table : session->tableNames())
            for (const db::ColumnDeclaration &column : session->columnDeclarations(table.name)) {
                if (!isDateTextColumn(column))
                    continue;
                QMap<qsizetype, QStringList> lengths;
                for (const QVariant &v : session
                                             ->execute(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                                                           .arg(column.name, table.name))
                                             .cells)
                    if (const QString text = v.toString().trimmed(); !text.isEmpty())
                        lengths[text.size()] << text;
                if (lengths.size() > 1) {
                    QStringList forms;
                    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it)
                        forms << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value().first());
                    mixed << file.section(u'\\', -1) + u' ' + table.name + u'.' + column.name + QStringLiteral(": ") +
                                 forms.join(QStringLiteral(", "));
                }
            }
    }
    EXPECT_EQ(mixed, QStringList());
}

// A document dated before the last invoice (the demonstration's of 20 March) is refused,
// whichever order the installation stores its dates in.
TEST_P(CountryInstallationTest, AnInvoiceDatedBeforeTheLastOneIsRefused)
{
    ui::TestPrompt prompt;
    PrincTesor *main = start(); // 15 March
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    const QString fatture = stored(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf"));
    const int invoices = scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt();
    const QStringList told = fulfilIntoInvoice(main, prompt);
    EXPECT_TRUE(told.contains(DizionMsg(69))) << told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(scalar(fatture, QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt(), invoices);
}

// "Info Tecniche" of the configuration window: the program's size in bytes, its digits grouped
// as the country writes numbers.
TEST_P(CountryInstallationTest, TheTechnicalInformationGroupsTheProgramsSizeAsTheCountryWritesNumbers)
{
    const bool us = QLatin1String(GetParam()->code) == QLatin1String("US");
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    QFile program(hostRoot() + QStringLiteral("/DODERI/VoradOV.Exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write(QByteArray(1234567, 'x'));
    program.close();
    frmConf *w = click<frmConf>(main, QStringLiteral("Impostazioni"), QStringLiteral("Configura"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    QString shown;
    const NotesWindowHook previous = setNotesWindowHook([&](frmVAgend &notes) {
        shown = notes.text();
        notes.close();
    });
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Info Tecniche"));
    setNotesWindowHook(previous);
    EXPECT_TRUE(
        shown.split(QStringLiteral("\r\n"))
            .contains(QStringLiteral("  byte -> ") + (us ? QStringLiteral("1,234,567") : QStringLiteral("1.234.567"))))
        << shown.toStdString();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_P(CountryInstallationTest, AProgramAskingForTheOtherDateOrderDoesNotOpenTheInstallation)
{
    const Country &c = *GetParam();
    const bool us = QLatin1String(c.code) == QLatin1String("US");
    const QString recorded =
        storedDateOrder(*db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DITTE.mdf")))));
    EXPECT_EQ(recorded, us ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy"));
    // the demonstration data are stored in that order: every date text of the bank movements,
    // the sales invoices and the open items reads as a date in it, days above 12 included
    const vb::Locale &locale = vb::Locale::forIso(QLatin1String(c.code));
    int late = 0;
    for (const auto &[file, sql] :
         {std::pair{contabpn(), "SELECT DATA FROM tbTesor26 UNION ALL SELECT DATAV FROM tbTesor26"},
          std::pair{stored(QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf")), "SELECT DATA FROM tbMovFV26"},
          std::pair{stored(QStringLiteral("DITTE\\DITTA001\\ANNI.mdf")),
                    "SELECT DATADOC FROM tbPartite UNION ALL SELECT DATA_SCAD FROM tbPartite"}}) {
        const db::QueryResult r = db::pooledSession(connectionStringFor(file))->execute(QString::fromLatin1(sql));
        ASSERT_GT(r.rowCount, 0) << sql;
        for (const QVariant &cell : r.cells) {
            const QString text = cell.toString().trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<QDate> date = vb::dateFromStoredText(text, locale);
            EXPECT_TRUE(date) << sql << ": " << text.toStdString();
            late += date && date->day() > 12;
        }
    }
    EXPECT_GT(late, 10);

    // line 8 of the installation file asks for the other country's order
    QFile ini(hostRoot() + QStringLiteral("/DODERI/ALTRO/Zavro.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    const QString ours = us ? QStringLiteral("\nUS101\n") : QStringLiteral("\nIT103\n");
    ASSERT_TRUE(text.contains(ours));
    text.replace(ours, us ? QStringLiteral("\nIT103\n") : QStringLiteral("\nUS101\n"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text.toUtf8());
    ini.close();

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(start(false), nullptr);
    // the box speaks the language of the program that asked: line 8's
    GLocale().LinguaCol = us ? QStringLiteral("1") : QStringLiteral("2");
    ASSERT_EQ(DizionAC(1), 0);
    const QString dayFirst = DizionMsg(11803), monthFirst = DizionMsg(11804);
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(11800) + QStringLiteral("\r\n\r\n") + DizionMsg(11801) + u' ' +
                          (us ? monthFirst : dayFirst) + QStringLiteral("\r\n") + DizionMsg(11802) +
                          (us ? QStringLiteral(" (IT): ") : QStringLiteral(" (US): ")) + (us ? dayFirst : monthFirst)});
    EXPECT_NE(dayFirst, monthFirst);
    DizionAC(0);
}

// The figures a text shows, read as the country writes them ("1,336.30" or "1.336,30").
QList<double> amountsIn(const QString &text, const vb::Locale &locale)
{
    static const QRegularExpression amount(QStringLiteral(R"(-?\d{1,3}([.,]\d{3})*[.,]\d\d\b)"));
    QList<double> out;
    for (auto it = amount.globalMatch(text); it.hasNext();)
        out << vb::toNumber(it.next().captured(), locale).value_or(-1);
    return out;
}

TEST_P(CountryInstallationTest, TheAnalysesTheDashboardAndTheMovementPrintsGiveTheSameFigures)
{
    const Country &c = *GetParam();
    const vb::Locale &locale = vb::Locale::forIso(QLatin1String(c.code));
    ui::TestPrompt prompt;
    PrincTesor *main = start();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();

    // the availability of 2026: the opening balance and its seven months with movements
    auto *d = click<frmTesAnD>(main, QStringLiteral("zToolbarT"), QStringLiteral("Disponibilità"));
    ASSERT_NE(d, nullptr) << prompt.describe().toStdString();
    d->Combo3->setCurrentIndex(d->Combo3->findText(QStringLiteral("2026")));
    d->Combo4->setCurrentIndex(d->Combo4->findText(QStringLiteral("2026")));
    prompt.answer(ui::vbYes);
    d->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Elabora"));
    QCoreApplication::processEvents();
    QStringList rows;
    const db::RecordsetPtr rs = d->DatAn->Recordset();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList figures;
        for (const char *field : {"ENTRATA", "USCITA", "SALDO", "DISPONIB"})
            figures << QString::number(rs->value(QLatin1String(field)).toDouble(), 'f', 2);
        rows << figures.join(u' ');
    }
    EXPECT_EQ(rows, (QStringList{"0.00 0.00 0.00 58825.60", "15700.00 6329.00 9371.00 68196.60",
                                 "8300.00 2145.90 6154.10 74350.70", "8870.00 22837.80 -13967.80 60382.90",
                                 "2162.35 2475.40 -313.05 60069.85", "2820.00 9800.00 -6980.00 53089.85",
                                 "23200.00 760.00 22440.00 75529.85", "0.00 2600.00 -2600.00 72929.85"}));
    EXPECT_EQ(d->GridAn->Columns(4).Caption(), QLatin1String(c.code) == QLatin1String("US")
                                                   ? QStringLiteral("Availability")
                                                   : QStringLiteral("Disponibilità"));

    // the dashboard: every figure, with the amounts written as the country writes them
    frmDashboard *dashboard = clickShown<frmDashboard>(main, QStringLiteral("zToolbarT"), QStringLiteral("Dashboard"));
    ASSERT_NE(dashboard, nullptr) << prompt.describe().toStdString();
    // its month lists in the user's language (a US user's dictionary is "English")
    const bool us = QLatin1String(c.code) == QLatin1String("US");
    for (const QComboBox *months : {dashboard->Combo3, dashboard->Combo1}) {
        ASSERT_EQ(months->count(), 12);
        EXPECT_EQ(months->itemText(2), us ? QStringLiteral("March") : QStringLiteral("Marzo"));
    }
    EXPECT_EQ(amountsIn(dashboard->MSChart1->toolTip(), locale), (QList<double>{1336.30, 1220.00}));
    EXPECT_EQ(amountsIn(dashboard->MSChart2->toolTip(), locale), (QList<double>{732.00, 610.00}));
    EXPECT_EQ(amountsIn(dashboard->MSChart3->toolTip(), locale), (QList<double>{1215.00, 1074.10}));
    EXPECT_EQ(amountsIn(dashboard->Text1->toPlainText(), locale).value(0), 859.10);
    delete dashboard;

    // the bank movements list on the month slider's March: the movements of March, by value date
    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    w->Slider1->setValue(4);
    QStringList march;
    const db::RecordsetPtr listed = w->DatMov->Recordset();
    for (listed->MoveFirst(); !listed->Eof(); listed->MoveNext())
        march << vb::dateFromStoredText(listed->value(QStringLiteral("DATAV")).toString().trimmed(), locale)
                     .value_or(QDate())
                     .toString(Qt::ISODate);
    EXPECT_EQ(march.join(u' '),
              QStringLiteral("2026-03-10 2026-03-10 2026-03-10 2026-03-12 2026-03-16 2026-03-18 2026-03-31"));
    w->Slider1->setValue(1);

    // the bank movements list printed: the same movements, dates and amounts
    frmSqlXX::setModalRunner([us](frmSqlXX &dialog) {
        // the choices and tools of the print dialog in the user's language
        EXPECT_EQ(dialog.Opt2->text(), us ? QStringLiteral("..... by resource") : QStringLiteral("..... per Risorsa"));
        EXPECT_EQ(dialog.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anteprima")).Caption(),
                  us ? QStringLiteral("Preview") : QStringLiteral("Anteprima"));
        dialog.option(1)->setChecked(true);
        dialog.Anteprima();
    });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    QCoreApplication::processEvents();
    frmSqlXX::setModalRunner({});
    ASSERT_EQ(openViewers().size(), 1);
    // the preview's own tools in the user's language
    for (const auto &[tool, english] : {std::pair{"Stampa", "Print"}, std::pair{"Uscita", "Exit"}}) {
        const auto *action = openViewers().first()->findChild<QAction *>(QLatin1String(tool));
        ASSERT_NE(action, nullptr) << tool;
        EXPECT_EQ(action->text(), QLatin1String(us ? english : tool));
    }
    QStringList dates;
    double total = 0;
    int amounts = 0;
    for (frmSttpV *v : openViewers())
        for (const report::Page &page : v->pages().pages)
            for (const report::PageItem &item : page.items) {
                if (item.kind != report::PageItem::Text || item.band != report::Band::Detail)
                    continue;
                if (const std::optional<QDate> date = vb::parseDate(item.text, locale); date && item.text.size() == 10)
                    dates << date->toString(Qt::ISODate);
                for (double a : amountsIn(item.text, locale)) {
                    total += a;
                    ++amounts;
                }
            }
    closeViewers();
    EXPECT_EQ(dates.join(u' '),
              QStringLiteral("2026-01-10 2026-01-20 2026-01-28 2026-01-31 2026-01-31 2026-01-31 2026-02-14 "
                             "2026-02-15 2026-02-25 2026-02-28 2026-03-10 2026-03-10 2026-03-10 2026-03-10 "
                             "2026-03-12 2026-03-12 2026-03-16 2026-03-18 2026-03-31 2026-03-31 2026-04-02 "
                             "2026-04-09 2026-04-22 2026-04-30 2026-05-12 2026-05-15 2026-05-27 2026-06-10 "
                             "2026-06-15 2026-06-30 2026-06-30 2026-12-15"));
    EXPECT_EQ(amounts, 28);
    EXPECT_NEAR(total, 108000.45, 0.005);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(126)}) << prompt.describe().toStdString();
}

// The texts of the main road in the user's language: the login, the menus, the bank movements
// window, the analyses and their chart, the jobs window, its fulfilment dialog; an Italian user
// reads the design texts, a US user the English ones, and no window's translation fails.
TEST_P(CountryInstallationTest, TheMainRoadSpeaksTheLanguageOfItsUsers)
{
    const bool us = QLatin1String(GetParam()->code) == QLatin1String("US");
    const auto text = [us](const char *italian, const char *english) {
        return QString::fromUtf8(us ? english : italian);
    };
    ui::TestPrompt prompt;
    QStringList login;
    GConnections().ConnDizion.reset();
    GConnections().ConnDitte.reset();
    resetGlobals();
    GSession().DataLavoro = QString::fromLatin1(GetParam()->workingDate);
    {
        LoginScript script([&](Login &l) {
            login << l.Label1->text() << l.Label3->text() << l.lblWarning->text();
            typeLogin(l, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
        });
        Main();
    }
    PrincTesor *main = mainWindow();
    ASSERT_NE(main, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(login, (QStringList{
                         text("Utente", "User"), text("Data di lavoro", "Working date"),
                         text("Accesso riservato agli utenti autorizzati.", "Access reserved to authorised users.")}));

    ui::CommandBar &bar = *main->ActiveBarPrc;
    EXPECT_EQ(bar.Bands(QStringLiteral("zPrincipale")).Tools(QStringLiteral("Impostazioni")).Caption(),
              text("Impostazioni", "Settings"));
    EXPECT_EQ(bar.Bands(QStringLiteral("Movimenti Bancari")).Tools(QStringLiteral("Movimenti Tesoreria")).Caption(),
              text("Movimenti Tesoreria", "Bank Movements"));
    EXPECT_EQ(bar.Bands(QStringLiteral("Zavro Contabilità Analitica")).Tools(QStringLiteral("Operatori")).Caption(),
              text("Operatori", "Operators"));

    frmTesMov *w = click<frmTesMov>(main, QStringLiteral("zToolbarT"), QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(w->windowTitle(), text("Movimenti Tesoreria  '26", "Bank Movements  '26"));
    EXPECT_EQ(w->SSTab1->tabText(1), text("Scheda", "Card"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelMaskEdBox3"))->text(),
              text("Entrata in valuta", "Receipt in currency"));
    EXPECT_EQ(w->GridMov->Columns(6).Caption(), text("Entrata", "Receipt"));
    EXPECT_EQ(w->Label1->text().left(12), text("Gen  Feb  Ma", "Jan  Feb  Ma"));
    EXPECT_EQ(w->Combo2->itemText(0), text("... per Data Valuta", "... by value date"));
    EXPECT_EQ(w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Caption(),
              text("Crea", "New"));
    // a new movement left without its required fields names them as its card does; No drops it
    w->CreaMovTes();
    prompt.answer(ui::vbNo);
    w->SSTab1->setCurrentIndex(0);
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_EQ(prompt.texts().last(),
              DizionMsg(9740) + QStringLiteral("\r\n\r\n[") +
                  text("Risorsa, Causale, Importo in valuta", "Resource, Transaction type, Amount in currency") + u']');
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    prompt.clear();

    // the analyses and their chart
    int charts = 0;
    frmTesGr1::setModalRunner([&](frmTesGr1 &chart) {
        ++charts;
        EXPECT_EQ(chart.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Uscita")).Caption(),
                  text("Uscita", "Exit"));
        // the amounts' axis names the company's currency, whatever the user's country
        const QList<QAbstractAxis *> axes = chart.MSChart1->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        EXPECT_EQ(axes.first()->titleText(), QStringLiteral("E u r o"));
    });
    for (const char *tool :
         {"Disponibilità", "Consuntivi/Budget", "Riepiloghi per Soggetto", "Ripartizioni per Causale"}) {
        SCOPED_TRACE(tool);
        auto *a = click<TreasuryAnalysisWindow>(main, QStringLiteral("zToolbarT"), QString::fromUtf8(tool));
        ASSERT_NE(a, nullptr) << prompt.describe().toStdString();
        EXPECT_EQ(a->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Elabora")).Caption(),
                  text("Elabora", "Run"));
        ui::Band &tools = a->ActiveBar21->Bands(QStringLiteral("Principale"));
        for (int i = 0; i < tools.ToolCount(); ++i)
            if (tools.Tools(i).Name() == QLatin1String("Statistica")) {
                prompt.answer(ui::vbYes);
                tools.Tools(QStringLiteral("Elabora")).Click();
                tools.Tools(i).Click();
            }
        a->Uscita();
        QCoreApplication::processEvents();
    }
    frmTesGr1::setModalRunner({});
    EXPECT_EQ(charts, 2);

    // the jobs window and its fulfilment dialog
    frmComm *jobs = click<frmComm>(main, QStringLiteral("zToolbarC"), QStringLiteral("Commesse"));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(jobs->GridMovv->Columns(3).Caption(), text("Q.tà-Ord", "Qty Ord."));
    EXPECT_EQ(jobs->GridMovv->Columns(14).Caption(), text("Totale Ivato", "Total incl. VAT"));
    EXPECT_EQ(jobs->SSTab2->tabText(0), text("Generale", "General"));
    frmEvas fulfilment;
    ASSERT_TRUE(fulfilment.openCausals());
    fulfilment.prepareJob(QVariant(3));
    fulfilment.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fulfilment.Label4->text(), text("Causale di evasione", "Fulfilment transaction type"));
    EXPECT_EQ(fulfilment.ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Conferma")).Caption(),
              text("Conferma", "Confirm"));
    // the two questions of the runs before the charts, and no other box
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(126), DizionMsg(126)})) << prompt.describe().toStdString();
}

// An installation made before the order was recorded: the upgrade keeps its country (the
// installation file's line 8, whatever the option says) and records the order of its dates.
TEST_P(CountryInstallationTest, AnUpgradeKeepsTheCountryAndRecordsTheOrderOfItsDates)
{
    const bool us = QLatin1String(GetParam()->code) == QLatin1String("US");
    const auto ditte = db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DITTE.mdf"))));
    ditte->execute(QStringLiteral("DROP TABLE tbInstallazione"));
    db::forgetTableInfo();
    EXPECT_EQ(storedDateOrder(*ditte), QString());

    InstallOptions o;
    o.root = hostRoot();
    o.server = onPostgres() ? dataSource() : QString();
    o.years = {2025, 2026};
    o.sourceDir = qEnvironmentVariable("ZAVRO_SOURCE_DIR");
    o.upgrade = true;
    o.country = us ? QStringLiteral("IT") : QStringLiteral("US");
    QStringList changes;
    ASSERT_EQ(createInstallation(o, nullptr, &changes), QString());
    db::forgetTableInfo();
    const QString order = us ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy");
    EXPECT_EQ(storedDateOrder(*db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DITTE.mdf"))))),
              order);
    EXPECT_TRUE(changes.contains(QStringLiteral("Order of the stored dates recorded: ") + order))
        << changes.join(u'\n').toStdString();
    QFile ini(hostRoot() + QStringLiteral("/DODERI/ALTRO/Zavro.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(::installationCountry(QString::fromUtf8(ini.readAll())),
              us ? QStringLiteral("US") : QStringLiteral("IT"));
}

INSTANTIATE_TEST_SUITE_P(Countries, CountryInstallationTest, ::testing::Values(&unitedStates, &italy), countryName);

} // namespace
