// The envelope print on the seeded envelope layout and the demonstration customers, printed on
// the recording printer: the reference list first, then the address at the envelope's
// offset, the second site's fields, copies with background and logo.
#include "printing/EnvelopePrint.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/report/RecordingPrinter.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>

namespace
{

// Each test edits the layout rows or the customer through its own connections, calls StampBusta,
// then reads the result back from the recording printer and the test prompt. StampBusta is handed
// neither of the two, so both must exist before it is called.
class EnvelopePrintTest : public InstallationTest
{
protected:
    std::unique_ptr<ui::TestPrompt> prompt;
    std::unique_ptr<report::RecordingPrinter> printer;
    db::Connection ximpostaz;
    db::Connection clienti;
    std::unique_ptr<QWidget> caller;
    // Plain pointers to children of caller, which owns them; they dangle once caller is reset.
    ui::DataControl *party = nullptr;
    QComboBox *references = nullptr;

    void SetUp() override
    {
        InstallationTest::SetUp();
        // A fatal failure or skip inside the base set-up only leaves that function, so it has to
        // be checked here before anything uses the installation.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        prompt = std::make_unique<ui::TestPrompt>();
        printer = std::make_unique<report::RecordingPrinter>();
        ximpostaz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
        const QString parties = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf"));
        clienti.Open(parties);
        // Written before the recordset below is opened, so the row it reads already carries the
        // reference.
        clienti.Execute(QStringLiteral("UPDATE tbClienti SET PERS_RIF = 'ING. VERDI' WHERE CODICE = 1"));
        caller = std::make_unique<QWidget>();
        party = new ui::DataControl(caller.get());
        party->setConnectionString(parties);
        references = new QComboBox(caller.get());
        references->setEditable(true);
        // Adding to an empty combo box selects its first entry, so the text starts as UFFICIO
        // ACQUISTI. A later ING. VERDI can therefore only have come from the customer's PERS_RIF.
        references->addItems({QStringLiteral("UFFICIO ACQUISTI"), QStringLiteral("DIREZIONE")});
        references->hide();
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = 1"), parties, db::adOpenKeyset,
                 db::adLockOptimistic);
        party->setRecordset(rs);
    }
    void TearDown() override
    {
        // Deletes the data control and the combo box with their parent while the installation
        // still stands; the base class tears that down last.
        caller.reset();
        printer.reset();
        prompt.reset();
        InstallationTest::TearDown();
    }

    // The assignments are pasted into the SET clause as they are, so one call can set several
    // columns and strings bring their own quotes. Columns not named keep their earlier values: the
    // PRVW = -1 of the copies test still holds at its last print.
    void envelope(const QString &assignments)
    {
        ximpostaz.Execute(QStringLiteral("UPDATE tbMConf SET ") + assignments +
                          QStringLiteral(" WHERE MODD = 1 AND CNT1 = 'B'"));
    }

    // The outputs of one text, as "page x y".
    QStringList placesOf(const QString &text) const
    {
        QStringList out;
        // Text is compared whole after trimming, and the page leads each entry, so a text printed
        // on three copies gives three entries.
        for (const report::RecordingPrinter::Output &o : printer->outputs)
            if (!o.isPicture && o.text.trimmed() == text)
                out << QStringLiteral("%1 %2 %3").arg(o.page).arg(o.x).arg(o.y);
        return out;
    }

    QString hostFolder() const { return db::hostPath(QStringLiteral("D:\\CONDIVISA\\DITTA001")) + u'/'; }
};

} // namespace

TEST_F(EnvelopePrintTest, TheFirstCallShowsTheReferencesAndTheNextPrintsAtTheEnvelopesOffset)
{
    envelope(QStringLiteral("PRVW = 0"));
    short mode = 0;
    // The mode goes in by reference: 0 comes back as 1, and passing that same variable again makes
    // the second call print.
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_EQ(mode, 1);
    // The caller window is never shown, so isVisible would be false in any case; isHidden tells
    // whether the box itself was revealed.
    EXPECT_FALSE(references->isHidden());
    EXPECT_EQ(references->currentText(), QStringLiteral("ING. VERDI"));
    EXPECT_TRUE(printer->outputs.isEmpty());
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();

    // The answer is queued before the call, because the question comes up while StampBusta is
    // running.
    prompt->answer(ui::vbYes);
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(3)});
    ASSERT_EQ(printer->ended, 1) << printer->toText().toStdString();
    // XBUSTA 2 and YBUSTA 1: the name of column 60, row 12 stands at cell 62, 13
    EXPECT_EQ(placesOf(QStringLiteral("MECCANICA LOMBARDA S.R.L.")), QStringList{QStringLiteral("1 7440 3120")});
    // A cell is 120 wide and 240 high here: 62 x 120 = 7440 and 13 x 240 = 3120 for the name. The
    // reference at 2640 is cell row 11, that is row 10 plus the YBUSTA of 1.
    EXPECT_EQ(placesOf(QStringLiteral("ING. VERDI")), QStringList{QStringLiteral("1 7440 2640")});
    for (const char *text : {"VIA DELL'INDUSTRIA 14", "24121", "BERGAMO", "BG", "ITALIA"})
        EXPECT_EQ(placesOf(QString::fromUtf8(text)).size(), 1) << text;
    // no background: the layout does without; the logo element is off
    EXPECT_FALSE(std::any_of(printer->outputs.begin(), printer->outputs.end(),
                             [](const report::RecordingPrinter::Output &o) { return o.isPicture; }));
}

TEST_F(EnvelopePrintTest, TheSecondSitesFieldsButTheCountryOfTheSecondSite)
{
    clienti.Execute(QStringLiteral("UPDATE tbClienti SET NOMINATIVO1 = 'MECCANICA LOMBARDA - AMMINISTRAZIONE', "
                                   "INDIRIZZO1 = 'VIA ROMA 1', CAP1 = '20121', LOCALITA1 = 'MILANO', PROVINCIA1 = "
                                   "'MI', TIPOSEDE = 'Sede Amministrativa' WHERE CODICE = 1"));
    // The row was read in SetUp, before this update through another connection, so it is fetched
    // again for the print to see the new fields.
    party->Recordset()->Requery();
    ximpostaz.Execute(
        QStringLiteral("UPDATE tbModuli SET CAMPO = 'NAZIONE1' WHERE MODD = 1 AND CNT1 = 'B' AND CAMPO = 'NAZIONE'"));
    short mode = 4; // a direct print
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    ASSERT_EQ(printer->ended, 1) << prompt->describe().toStdString();
    const QStringList texts = printer->texts();
    // The list is searched for whole entries, so MI is not satisfied by MILANO. The update leaves
    // NAZIONE1 alone, and the country element now pointed at it prints ITALY where the first test
    // has ITALIA.
    for (const char *text : {"MECCANICA LOMBARDA - AMMINISTRAZIONE", "VIA ROMA 1", "20121", "MILANO", "MI", "ITALY"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("BERGAMO")));
    // a direct print with the list's first entry takes the party's own field
    EXPECT_TRUE(texts.contains(QStringLiteral("ING. VERDI"))) << texts.join(u'|').toStdString();
}

TEST_F(EnvelopePrintTest, CopiesWithBackgroundAndLogoAndABackgroundLookedForOnlyWhenDrawn)
{
    // without the picture and "No modulo predefinito" set, the envelope prints
    envelope(QStringLiteral("PRVW = -1, NUMCOPIE = 1, CNT2 = -1"));
    short mode = 4;
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_EQ(printer->ended, 1);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();

    // drawn and missing: message 216, nothing printed
    QFile::remove(hostFolder() + QStringLiteral("MODULI/MODBUST.bmp"));
    envelope(QStringLiteral("CNT2 = 0"));
    // Outputs pile up from one print to the next, so the earlier envelope must go before an empty
    // list can prove that nothing was printed.
    printer->outputs.clear();
    prompt->answer(ui::vbOK);
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(216)});
    EXPECT_TRUE(printer->outputs.isEmpty());

    // three copies, each with the background at the first element's cell and the logo
    ASSERT_TRUE(QDir().mkpath(hostFolder() + QStringLiteral("MODULI")));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(hostFolder() + QStringLiteral("MODULI/MODBUST.bmp"), "BMP"));
    ASSERT_TRUE(picture.save(hostFolder() + QStringLiteral("MODULI/logo.png"), "PNG"));
    envelope(QStringLiteral("NUMCOPIE = 3, LOGOAZIEND = 'D:\\CONDIVISA\\DITTA001\\MODULI\\logo.png'"));
    // Switches on the logo element, which the seeded layout leaves off.
    ximpostaz.Execute(QStringLiteral("UPDATE tbModuli SET CNT2 = -1 WHERE MODD = 1 AND CNT1 = 'B' AND CNT3 = 'L'"));
    printer->outputs.clear();
    // Drops message 216 of the previous print, which would otherwise still be in the log checked
    // below.
    prompt->clear();
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
    QStringList pictures;
    for (const report::RecordingPrinter::Output &o : printer->outputs)
        if (o.isPicture)
            pictures << QStringLiteral("%1 %2 %3").arg(o.page).arg(o.area.x()).arg(o.area.y());
    // the elements in number order: the logo (0, 0) is the last, the reference the first
    EXPECT_EQ(pictures,
              (QStringList{QStringLiteral("1 7440 2640"), QStringLiteral("1 240 240"), QStringLiteral("2 7440 2640"),
                           QStringLiteral("2 240 240"), QStringLiteral("3 7440 2640"), QStringLiteral("3 240 240")}));
    EXPECT_EQ(placesOf(QStringLiteral("MECCANICA LOMBARDA S.R.L.")).size(), 3);

    // no party: message 4
    auto empty = std::make_shared<db::Recordset>();
    empty->Open(QStringLiteral("SELECT * FROM tbClienti WHERE CODICE = -1"), party->ConnectionString(),
                db::adOpenKeyset, db::adLockOptimistic);
    party->setRecordset(empty);
    prompt->clear();
    prompt->answer(ui::vbOK);
    mode = 1;
    StampBusta(mode, 1, party, QStringLiteral("tbClienti"), references);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(4)});
}
