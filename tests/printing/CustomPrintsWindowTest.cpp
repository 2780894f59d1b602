// The custom prints window on the demonstration company: opened from "Stampe Varie", it runs
// the demonstration treasury prints over the year's bank movements; its detail tab holds the
// definition's lock against a second workstation, naming the holder; deleting and duplicating
// write the definition and its conditions as one whole.
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/MainCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "printing/CustomPrintStore.h"
#include "printing/PrintingOpeners.h"
#include "printing/ReportViewers.h"
#include "printing/frmSttp.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>

namespace
{

class CustomPrintsWindowTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on; the same holds after opening the working day.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        // The global list receives a plain pointer; the fixture remains the owner of the window.
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        // The order matters: viewers and child windows go while the prompt and the global list
        // still exist, and the list is cleared before the main window it points to is destroyed.
        // The main window may be null here when SetUp returned early.
        closeViewers();
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                delete sub;
        prompt.reset();
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }

    // The window of the treasury's "Stampe Varie".
    frmSttp *open()
    {
        // Takes the route of a user: a toolbar band with the tool is built, the command registered
        // for that tool is looked up and run with the menu entry's text. The band carries the
        // treasury's name, which the first test expects to find in the window's Tag.
        ui::Band &band = main->commandBar()->addBand(QStringLiteral("Zavro Tesoreria"), ui::BandType::Toolbar);
        ui::Tool &tool = band.addTool(QStringLiteral("Stampe Varie"));
        for (const MainCommand &command : printingCommands())
            if (command.tool == QLatin1String("Stampe Varie"))
                command.run(*main, tool, QStringLiteral("Stampe Personalizzate"));
        // Lets pending events run before the new window is looked for.
        QCoreApplication::processEvents();
        // A window that has been unloaded can still be in the list, so it is passed over. The
        // result is null when no window is found, which the tests assert against.
        for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<frmSttp *>(sub->widget()); w && !w->unloaded())
                return w;
        return nullptr;
    }
    // Moves the data control's own recordset, because the window's actions work on its current
    // record. The name must match exactly; without a match the test is marked failed but
    // continues, with the recordset at its end.
    static void moveTo(ui::DataControl *data, const QString &name)
    {
        db::RecordsetPtr rs = data->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(QStringLiteral("NOME")).toString() == name)
                return;
        ADD_FAILURE() << "no custom print " << name.toStdString();
    }
    // The database that holds the definitions in tbStamp and their conditions in tbStampp.
    QString ximpostaz() const
    {
        return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    }
    // Returns the first cell of the first row, or an invalid QVariant when there are no rows,
    // which toInt turns into 0. It reads the database directly, so the checks do not depend on
    // what the window displays.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(ximpostaz())->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    // Gathers the texts of all open viewers together, so viewers of an earlier print must be
    // closed first or their texts would be counted again.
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

    std::unique_ptr<StandInMainWindow> main;
    std::unique_ptr<ui::TestPrompt> prompt;
};

// These must equal the NOME of the demonstration definitions, since moveTo searches by them.
const QString yearPrint = QStringLiteral("MOVIMENTI BANCARI DELL'ANNO PER BANCA");
const QString periodPrint = QStringLiteral("MOVIMENTI BANCARI DEL PERIODO");

} // namespace

TEST_F(CustomPrintsWindowTest, TheDemoTreasuryPrintsRunOverTheYearsBankMovements)
{
    frmSttp *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tag(), QStringLiteral("Stampe Personalizzate (Tesoreria)"));
    ASSERT_EQ(w->DatSttp->Recordset()->RecordCount(), 2);
    // Counted straight from the year's table, as an independent measure for the printed rows.
    const int movements =
        db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")))
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbTesor26"))
            .cells[0]
            .toInt();
    ASSERT_GT(movements, 0);

    const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/2026$"));
    // Requires at least one thousands group: "1.234,56" matches this and the amount pattern,
    // "12,50" only the latter.
    const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+,\\d\\d$"));
    const QRegularExpression amount(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    for (const QString &name : {yearPrint, periodPrint}) {
        moveTo(w->DatSttp, name);
        w->Stampa();
        const QStringList texts = viewerTexts();
        ASSERT_FALSE(texts.isEmpty()) << name.toStdString();
        int dates = 0, amounts = 0, thousands = 0;
        for (const QString &t : texts) {
            dates += date.match(t).hasMatch();
            amounts += amount.match(t).hasMatch();
            thousands += grouped.match(t).hasMatch();
            // A closing ellipsis would mean that a text was cut to fit its column.
            EXPECT_FALSE(t.endsWith(QChar(0x2026))) << t.toStdString();
        }
        // every movement of the working year has its dates; amounts show the Italian way
        EXPECT_GE(dates, movements) << texts.join(u'|').toStdString();
        EXPECT_GT(amounts, 0) << texts.join(u'|').toStdString();
        EXPECT_GT(thousands, 0) << texts.join(u'|').toStdString();
        // the movements in the order of their dates (of value, by bank, in the year's print), not
        // of the dates' texts (01/02 before 15/01)
        const int sortColumn = name == yearPrint ? 1 : 0;
        QDate previous;
        int ordered = 0;
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages)
                for (const report::PageItem &item : page.items) {
                    // In a grouped print the dates start afresh with each bank, so the comparison
                    // must not reach across a group header.
                    if (item.band == report::Band::GroupHeader)
                        previous = QDate();
                    if (item.band != report::Band::Detail || item.column != sortColumn)
                        continue;
                    const QDate d = QDate::fromString(item.text, QStringLiteral("dd/MM/yyyy"));
                    // Cells of that column that hold no date are left out of the comparison.
                    if (!d.isValid())
                        continue;
                    // Equal dates are allowed, as several movements can fall on one day.
                    EXPECT_TRUE(!previous.isValid() || previous <= d)
                        << name.toStdString() << ": " << item.text.toStdString() << " after "
                        << previous.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
                    previous = d;
                    ++ordered;
                }
        // With fewer than two dates nothing would have been compared and the order check would
        // pass without meaning.
        EXPECT_GT(ordered, 1) << name.toStdString();
        // the amounts in their columns: the detail rows' amounts of one column add up to the
        // year's income, of another to its payments
        QMap<int, double> columnSums;
        // Adds the numeric values instead of the shown texts, so formatting plays no part. Only
        // detail rows count, since totals in other bands would add the same amounts twice.
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages)
                for (const report::PageItem &item : page.items)
                    if (item.kind == report::PageItem::Text && item.band == report::Band::Detail &&
                        item.valueKind == report::ValueKind::Number && item.column >= 0)
                        columnSums[item.column] += item.value.toDouble();
        const db::QueryResult year =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")))
                ->execute(QStringLiteral("SELECT SUM(COALESCE(ENTRATA, 0)), SUM(COALESCE(USCITA, 0)) FROM tbTesor26"));
        // Finds the column whose sum equals the total to within half a cent, which absorbs the
        // error of adding doubles. It returns -1 when no column fits, hence the checks for at
        // least 0 below.
        const auto columnOf = [&](double total) {
            for (auto it = columnSums.cbegin(); it != columnSums.cend(); ++it)
                if (std::abs(it.value() - total) < 0.005)
                    return it.key();
            return -1;
        };
        const int income = columnOf(year.cells.value(0).toDouble());
        const int payments = columnOf(year.cells.value(1).toDouble());
        EXPECT_GE(income, 0) << name.toStdString() << " " << year.cells.value(0).toDouble();
        EXPECT_GE(payments, 0) << name.toStdString() << " " << year.cells.value(1).toDouble();
        // Income and payments must be found in two different columns, not both matched by one.
        EXPECT_NE(income, payments);
        if (name == yearPrint)
            EXPECT_TRUE(texts.contains(QStringLiteral("Movimenti per banca"))) << texts.join(u'|').toStdString();
        else
            EXPECT_TRUE(texts.contains(QStringLiteral("01/01/2026 - 31/12/2026"))) << texts.join(u'|').toStdString();
        // The next print's texts and sums are taken from all open viewers, so these must be gone
        // by then.
        closeViewers();
    }
}

TEST_F(CustomPrintsWindowTest, ASecondWorkstationCannotOpenAHeldDefinitionAndIsToldWhoHoldsIt)
{
    frmSttp *first = open();
    ASSERT_NE(first, nullptr);
    moveTo(first->DatSttp, yearPrint);
    // Going to the detail tab is what takes the definition's lock and loads its conditions.
    first->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(first->lockHeld());
    EXPECT_EQ(first->DatSttpp->Recordset()->RecordCount(), 2);

    // another user's workstation: its own window on its own connection
    GSession().Utente = QStringLiteral("BOB").leftJustified(15);
    frmSttp second;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr list;
    // Built by hand instead of through open(), so that this window gets a connection of its own. A
    // result of 0 means success, with connection and list filled in.
    ASSERT_EQ(ApriDBAdo(&second, second.DatSttp, file, QStringLiteral("SELECT * FROM tbStamp ORDER BY NUMERO"),
                        connection, list),
              0);
    second.DatSttp->setConnectionString(connectionStringFor(file));
    moveTo(second.DatSttp, yearPrint);
    // The answer must be waiting before the tab changes, because the box appears during that call.
    prompt->answer(ui::vbOK);
    second.SSTab1->setCurrentIndex(1);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("LoginName: ADMIN"))) << prompt->texts()[0].toStdString();
    EXPECT_FALSE(second.lockHeld());
    // Without the lock the window falls back to the list tab.
    EXPECT_EQ(second.SSTab1->currentIndex(), 0);

    // deleting the held definition is refused as a whole with the lock box
    prompt->clear();
    // Two boxes are expected: the question whether to delete, then the notice that the definition
    // is locked.
    prompt->answer(ui::vbYes);
    prompt->answer(ui::vbOK);
    second.CancStampa();
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_TRUE(prompt->texts()[1].startsWith(DizionMsg(87) + QStringLiteral("\r\n") + DizionMsg(136)))
        << prompt->texts()[1].toStdString();
    // Both tables are counted, since a refusal halfway could leave a definition without its
    // conditions.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStampp WHERE NUMERO = 1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStamp WHERE NUMERO = 1")).toInt(), 1);

    // Esc on the detail tab returns to the list and releases it; the second workstation takes it
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the effects can be checked at once.
    QCoreApplication::sendEvent(first, &esc);
    EXPECT_EQ(first->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(first->lockHeld());
    // The key leaves just the tab; the window itself stays open.
    EXPECT_FALSE(first->unloaded());
    prompt->clear();
    // The recordset is positioned again so that the attempt is made on the same definition as
    // before.
    moveTo(second.DatSttp, yearPrint);
    second.SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(second.lockHeld());
    // Back to the list first, then out of the window, and the connection is closed last because
    // the window works on it.
    second.SSTab1->setCurrentIndex(0);
    second.Uscita();
    closeIfOpen(connection);
}

TEST_F(CustomPrintsWindowTest, DuplicateAndDeleteWriteTheDefinitionWithItsConditions)
{
    frmSttp *w = open();
    ASSERT_NE(w, nullptr);
    moveTo(w->DatSttp, yearPrint);
    // Yes confirms the duplication and OK closes the message that reports it done.
    prompt->answer(ui::vbYes);
    prompt->answer(ui::vbOK);
    w->DuplicaStampa();
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_EQ(prompt->texts()[1], DizionMsg(43));
    // The copy receives the highest number, above those of the two demonstration definitions.
    const int copy = scalar(QStringLiteral("SELECT MAX(NUMERO) FROM tbStamp")).toInt();
    ASSERT_GT(copy, 2);
    // the long name is cut so that the copy's number fits the 40 characters
    const QString name = scalar(QStringLiteral("SELECT NOME FROM tbStamp WHERE NUMERO = ?"), {copy}).toString();
    // The 3 stands for the blank and the two brackets. With copy number 3 the name keeps 40 - 3 -
    // 1 = 36 characters, so the 37 of the original lose the last one, and " (3)" brings the total
    // to 40.
    EXPECT_EQ(name, yearPrint.left(40 - 3 - QString::number(copy).size()) + QStringLiteral(" (%1)").arg(copy));
    EXPECT_LE(name.size(), 40);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStampp WHERE NUMERO = ?"), {copy}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALORE FROM tbStampp WHERE NUMERO = ? AND TIPO = 'F'"), {copy}).toString(),
              QStringLiteral("Titolo+'Movimenti per banca'"));
    // A short name is not cut; only the number is appended.
    EXPECT_EQ(duplicateName(QStringLiteral("BREVE"), 12), QStringLiteral("BREVE (12)"));

    // the copy goes with its conditions
    moveTo(w->DatSttp, name);
    prompt->clear();
    prompt->answer(ui::vbYes);
    w->CancStampa();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStamp WHERE NUMERO = ?"), {copy}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStampp WHERE NUMERO = ?"), {copy}).toInt(), 0);
    // The original's conditions must survive the removal of its copy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbStampp WHERE NUMERO = 1")).toInt(), 2);

    // no definition: message 5
    db::pooledSession(ximpostaz())->execute(QStringLiteral("DELETE FROM tbStamp"));
    w->DatSttp->Recordset()->Requery();
    prompt->clear();
    prompt->answer(ui::vbOK);
    w->DuplicaStampa();
    // Just one box: with no definition there is no question to confirm.
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
}

TEST_F(CustomPrintsWindowTest, ADatabaseRowNamingATableTheDatabaseLacksStopsThePrint)
{
    // Changed before the window opens, and on definition 1, which is the year's print selected
    // below.
    db::pooledSession(ximpostaz())
        ->execute(QStringLiteral("UPDATE tbStampp SET TBFILE1 = 'tbTesorX' WHERE NUMERO = 1 AND TIPO = 'D'"));
    frmSttp *w = open();
    ASSERT_NE(w, nullptr);
    moveTo(w->DatSttp, yearPrint);
    prompt->answer(ui::vbOK);
    w->Stampa();
    ASSERT_EQ(prompt->texts().size(), 1);
    // The message names the table with the working year attached, tbTesorX and 26, as it was
    // looked for in the database.
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("tbTesorX26"))) << prompt->texts()[0].toStdString();
    // The print stops before a viewer is opened.
    EXPECT_TRUE(openViewers().isEmpty());
}
