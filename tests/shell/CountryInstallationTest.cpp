// A US installation made by the installer, beside an Italian one, as their users meet them:
// the program started on the installation file, ADMIN logging in, amounts and dates typed key
// by key into the bank movement card and a job line and saved through the windows, the value
// read back from the tables and the text the box shows; a four-digit year typed into a date
// box; a program whose installation file asks for the other date order.

#include "ShellFixture.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/StoredDateOrder.h"
#include "jobs/frmComm.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"
#include "support/UserTyping.h"
#include "treasury/frmTesMov.h"

#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalReset.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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
    "1,234.56"};
const Country italy = {"IT",
                       "150326",
                       {{"1234,56", 1234.56, "1.234,56"}, {"1.234,56", 1234.56, "1.234,56"}, {"12,50", 12.5, "12,50"}},
                       "16-12-26",
                       "161226",
                       "16/12/2026",
                       "16/12/1926",
                       "6,5",
                       "1234,56"};

std::string countryName(const ::testing::TestParamInfo<const Country *> &info)
{
    return info.param->code;
}

class CountryInstallationTest : public ShellTest, public ::testing::WithParamInterface<const Country *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()->code); }

    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
    }
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        if (PrincTesor *main = mainWindow())
            for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
                delete sub;
        ShellTest::TearDown();
    }

    static PrincTesor *mainWindow()
    {
        return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
    }
    // The program started on the installation file and ADMIN logged in on the working date.
    PrincTesor *start()
    {
        GConnections().ConnDizion.reset();
        GConnections().ConnDitte.reset();
        resetGlobals();
        GSession().DataLavoro = QString::fromLatin1(GetParam()->workingDate);
        LoginScript script(
            [](Login &login) { typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo")); });
        Main();
        return mainWindow();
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

    // The window a main-window tool opened.
    template <typename W> W *click(PrincTesor *main, const QString &band, const QString &tool)
    {
        main->ActiveBarPrc->click(band, tool);
        QCoreApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<W *>(sub->widget()))
                return w;
        return nullptr;
    }
    // The next coded-table lookup confirms the row of the criterion.
    static void chooseInLookup(const QString &criterion)
    {
        frmSeekXXX::setModalRunner([criterion](frmSeekXXX &lookup) {
            db::RecordsetPtr rs = lookup.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(criterion);
            ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
            lookup.ConfermaXXX();
        });
    }
    // A new movement of the bank movements window, with its causal and bank picked: what is
    // left to type are the amount and the dates.
    int newMovement(frmTesMov *w)
    {
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
        const int number = w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt();
        chooseInLookup(QStringLiteral("NUMERO = 1"));
        w->Command1->click();
        chooseInLookup(QStringLiteral("NOMINATIVO = 'INTESA SANPAOLO - FILIALE DI MILANO'"));
        w->Command2->click();
        frmSeekXXX::setModalRunner({});
        w->SSTab1->setCurrentIndex(1);
        return number;
    }
    // The cell typed into key by key after a click on it, and Enter.
    static void typeIntoCell(ui::DataGrid *grid, int row, int column, const QString &text)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeKeys(editor, text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

TEST_P(CountryInstallationTest, AProgramAskingForTheOtherDateOrderDoesNotOpenTheInstallation)
{
    const Country &c = *GetParam();
    const bool us = QLatin1String(c.code) == QLatin1String("US");
    const QString recorded =
        storedDateOrder(*db::pooledSession(connectionStringFor(stored(QStringLiteral("ALTRO\\DITTE.mdf")))));
    EXPECT_EQ(recorded, us ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy"));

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
    EXPECT_EQ(start(), nullptr);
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

INSTANTIATE_TEST_SUITE_P(Countries, CountryInstallationTest, ::testing::Values(&unitedStates, &italy), countryName);

} // namespace
