// The monitor window: opened docked by Tasks_Manager, its list with pictures, colours and
// blinking, a message from one person to another, the double-click on each kind of row,
// the purges and the two confirmations to close it.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "monitor/TasksManager.h"
#include "monitor/frmTasks.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/OtherWorkstation.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace
{

// Drives a real monitor window inside the shown main window and checks the grid, the tools, the
// message boxes and the table tbTasks against each other. A test writes its rows and logs a user
// in, opens the window through Tasks_Manager, then calls Form_Activate, which reads the store into
// the grid for the session's user. Answers to message boxes are queued on the prompt before the
// click that asks for them, and the log is read afterwards. Several tests switch "Connesso" off
// before the first activation, so that the day's cycle adds no rows of its own to the list.
class MonitorWindowTest : public MonitorTest
{
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        // A skip or fatal failure in the base only ends the base's own SetUp, so it is tested
        // again here; otherwise the lines below would use a main window that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The placement test computes from the size of the client area, and Qt calls a child
        // visible only when its parents are shown, so the main window needs a real size and must
        // be on screen.
        main->resize(1000, 760);
        main->show();
        QApplication::processEvents();
    }
    frmTasks *monitor() const
    {
        // A window already unloaded may still be in the list of subwindows, so it is passed over;
        // the result is null when no live monitor is left, which is how the tests recognise a
        // refused or closed one.
        for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<frmTasks *>(sub->widget()); w && !w->unloaded())
                return w;
        return nullptr;
    }
    // Gives null when Tasks_Manager refuses to open a monitor, so callers assert the result before
    // using it.
    frmTasks *open(int program = ProgramXJ)
    {
        Tasks_Manager(main.get(), program);
        QApplication::processEvents();
        return monitor();
    }
    static ui::Tool &tool(frmTasks *w, const QString &name)
    {
        return w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(name);
    }
    static QStringList rows(frmTasks *w)
    {
        QStringList list;
        for (int r = 0; r < w->FGridTsk->rowCount(); ++r)
            list << w->FGridTsk->item(r, frmTasks::ColDescription)->text();
        return list;
    }
    // Needs the whole text of the description; gives -1 when it is not listed and the first row
    // when it is listed twice.
    static int rowOf(frmTasks *w, const QString &description) { return int(rows(w).indexOf(description)); }
    void doubleClick(frmTasks *w, const QString &description)
    {
        const int row = rowOf(w, description);
        // A failed assertion leaves only this helper, not the calling test: the double-click is
        // skipped and the test goes on with its own checks.
        ASSERT_GE(row, 0) << description.toStdString();
        // The handler takes no argument, so the row has to be made the current one before the
        // call.
        w->FGridTsk->setCurrentCell(row, frmTasks::ColDescription);
        w->FGridTsk_DblClick();
    }
};

TEST_F(MonitorWindowTest, NoMonitorWithoutTheOptionOrForService)
{
    // Each user is refused for one reason: ADMIN with the option at 0, SERVICE with the option at
    // 2, the value that lets ADMIN open a monitor in the other tests.
    for (const char *user : {"ADMIN", "SERVICE"}) {
        GOptions().TTasks = QByteArray(user) == "ADMIN" ? 0 : 2;
        logIn(QString::fromLatin1(user));
        EXPECT_EQ(open(), nullptr) << user;
        // A refusal must leave neither an entry in the window registry nor an empty frame in the
        // client area.
        EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("ZeroZero")));
        EXPECT_TRUE(main->clientArea()->subWindowList().isEmpty());
    }
}

TEST_F(MonitorWindowTest, OpensDockedListsTheDayAndRemovesTheProgramsTips)
{
    // Both rows are tips with template number 0, thus real tips and not templates; they differ
    // only in their program, and opening the monitor of ProgramXJ may delete only the first.
    add({.program = ProgramXJ, .kind = KindTip, .description = QStringLiteral("VECCHIO CONSIGLIO")});
    add({.program = ProgramMain, .kind = KindTip, .description = QStringLiteral("CONSIGLIO DEL PRINCIPALE")});
    // Written before the window opens, because the SW_TT checked below is expected to carry this
    // value.
    run(company(QStringLiteral("ANNI")), QStringLiteral("UPDATE tbConf1 SET TTASKS1 = 1"));
    frmTasks *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("ZeroZero")), w);
    EXPECT_EQ(openTaskMonitorProgram(), ProgramXJ);
    EXPECT_EQ(w->SW_TT, 1);
    EXPECT_EQ(descriptions(QStringLiteral("TIPO = 6 AND TIPO_0 = 0")),
              QStringList{QStringLiteral("CONSIGLIO DEL PRINCIPALE")});
    // at the bottom right of the client area, where the placement rule puts it
    QWidget *frame = windowFrame(w);
    const QSize client = main->clientArea()->viewport()->size();
    EXPECT_EQ(frame->height(), ui::twipsToPixels(4000));
    // The top edge lies 4600 twips above the bottom of the client area: 4000 of height and 600 of
    // gap. The size goes from pixels to twips and back so that the expected value is rounded the
    // same way as the window's own.
    EXPECT_EQ(frame->y(), ui::twipsToPixels(ui::pixelsToTwips(client.height()) - 4000 - 600));
    EXPECT_EQ(frame->x() + frame->width(), ui::twipsToPixels(ui::pixelsToTwips(client.width()) - 200));
    // "Connesso" starts on: the first activation runs the day's cycle; the person sees the greeting
    w->Form_Activate();
    EXPECT_TRUE(rows(w).contains(DizionMsg(1608) + u'!'));
    EXPECT_TRUE(w->FGridTsk->isVisible());
    // a second monitor is refused and nothing of it stays
    prompt->answer(ui::vbOK);
    // The refusal shows one box that names the routine, while the registry entry and the only
    // subwindow still belong to the first monitor.
    Tasks_Manager(main.get(), ProgramXJ);
    EXPECT_EQ(main->clientArea()->subWindowList().size(), 1);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("ZeroZero")), w);
    ASSERT_EQ(prompt->log().size(), 1);
    EXPECT_TRUE(prompt->log()[0].text.contains(QStringLiteral("Sect. Tasks_Manager()")));
}

TEST_F(MonitorWindowTest, RowsShowTheirKindsPictureAndColourAndTheListBlinksWhenItChanges)
{
    add({.kind = KindUrgentNotice, .priority = 2, .description = QStringLiteral("URGENTE"), .expiry = "311226"});
    add({.kind = KindLink, .priority = 1, .description = QStringLiteral("SITO"), .expiry = "311226"});
    add({.kind = KindTip, .description = QStringLiteral("CONSIGLIO"), .expiry = "311226"});
    frmTasks *w = open();
    ASSERT_TRUE(w);
    // Must come before the first activation: the day's cycle would add its greeting, and the exact
    // list of three rows below would no longer match.
    tool(w, QStringLiteral("Connesso")).setChecked(false);
    w->Form_Activate();
    EXPECT_EQ(rows(w), (QStringList{QStringLiteral("URGENTE"), QStringLiteral("SITO"), QStringLiteral("CONSIGLIO")}));
    const int urgent = rowOf(w, QStringLiteral("URGENTE"));
    // An urgent notice has a picture and a link has none, but both have a colour; for the urgent
    // row the priority cell is coloured as well as the description.
    EXPECT_FALSE(w->FGridTsk->item(urgent, frmTasks::ColPicture)->icon().isNull());
    EXPECT_TRUE(w->FGridTsk->item(rowOf(w, QStringLiteral("SITO")), frmTasks::ColPicture)->icon().isNull());
    EXPECT_EQ(w->FGridTsk->item(urgent, frmTasks::ColDescription)->background().color(), QColor(255, 192, 192));
    EXPECT_EQ(w->FGridTsk->item(urgent, frmTasks::ColPriority)->background().color(), QColor(255, 192, 192));
    EXPECT_EQ(w->FGridTsk->item(rowOf(w, QStringLiteral("SITO")), frmTasks::ColDescription)->background().color(),
              QColor(192, 192, 255));
    EXPECT_EQ(w->FGridTsk->item(rowOf(w, QStringLiteral("CONSIGLIO")), frmTasks::ColDescription)->background().color(),
              QColor(255, 192, 255));
    EXPECT_EQ(w->FGridTsk->item(urgent, frmTasks::ColExpiry)->text(), QStringLiteral("31-12-26"));

    // the first list shown blinks twice, later changes once: the counter is never reset
    EXPECT_TRUE(w->Timer1->isActive());
    int ticks = 0;
    // The handler is called directly instead of waiting for the timer, and the limit of 10 turns a
    // timer that never stops into a failed count instead of an endless loop.
    while (w->Timer1->isActive() && ticks < 10) {
        w->Timer1_Timer();
        ++ticks;
    }
    // One blink takes two ticks, so the two blinks of the first list take four and leave the
    // counter at 2.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(w->blinkCounter(), 2);
    EXPECT_TRUE(w->FGridTsk->isVisible());
    w->Form_Activate();
    EXPECT_FALSE(w->Timer1->isActive()) << "a list unchanged in size does not blink";
    // a cycle that brings a notice of the information centre
    writeFile(db::hostPath(QStringLiteral("D:\\DODERI\\ALTRO\\Monitor.ini")),
              {QStringLiteral("[Addresses]"), QStringLiteral("InfoServer=https://info.example/Info_Center.dat")});
    // The text the fixture's downloader hands over in place of the address in Monitor.ini: four
    // heading lines, then one record whose first field becomes the description in the grid.
    downloader.content = feed({QStringLiteral("NOVITA;;0;0;1;0;311226")}).join(u'\n').toUtf8();
    // The click only switches the tool on and notes the request; the next activation does the
    // work. Once the centre has answered, both the tool and the request are off again.
    tool(w, QStringLiteral("Connesso")).Click();
    EXPECT_TRUE(w->connectRequest());
    w->Form_Activate();
    EXPECT_TRUE(rows(w).contains(QStringLiteral("NOVITA")));
    EXPECT_FALSE(tool(w, QStringLiteral("Connesso")).Checked()) << "the centre was reached";
    EXPECT_FALSE(w->connectRequest());
    ASSERT_TRUE(w->Timer1->isActive());
    // Two ticks are one blink: the counter goes from 2 to 3 and the timer stops.
    w->Timer1_Timer();
    w->Timer1_Timer();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->blinkCounter(), 3);

    // a refresh from the priority list never blinks
    const int all = int(rows(w).size());
    // Entry 2 is priority 2, which only the urgent row has. The list shrinks to one row, a change
    // in size that would start a blink on an activation.
    tool(w, QStringLiteral("Priorità")).chooseItem(2);
    EXPECT_EQ(rows(w), QStringList{QStringLiteral("URGENTE")});
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->helpMode());
    tool(w, QStringLiteral("Priorità")).chooseItem(3); // the empty entry: every priority
    EXPECT_EQ(rows(w).size(), all);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(MonitorWindowTest, AMessageGoesToTheUserAndCompanyChosenAndTheAddresseeDeletesIt)
{
    // Company 5 gets its catalogues as well as its place in the list, unlike company 7 below, so
    // the tool offers the codes 1 and 5 only.
    installCompany(5, QStringLiteral("SECONDA DITTA"), {2026});
    // a company named in the list of companies whose catalogues the installation does not hold:
    // no one can open it, and no one writes to it
    run(ditte(), QStringLiteral("INSERT INTO tbDitte (CODICE, TIPO, RAGSOC) VALUES (7, 'SENZA ARCHIVI', 'X')"));
    const int lucia = addUser(QStringLiteral("LUCIA"));
    addUser(QStringLiteral("MARIO"));
    logIn(QStringLiteral("MARIO"));
    frmTasks *w = open();
    ASSERT_TRUE(w);
    tool(w, QStringLiteral("Connesso")).setChecked(false);
    w->Form_Activate();
    // the lists keep the companies' codes and the users' numbers
    EXPECT_EQ(w->companyCodes(), (QList<int>{1, 5}));
    ui::Tool &users = tool(w, QStringLiteral("Utenti"));
    // The entries of the tool and userNumbers run in parallel: the position of a number in one is
    // the position of the user in the other.
    const int luciaEntry = int(w->userNumbers().indexOf(lucia));
    ASSERT_GE(luciaEntry, 0);
    // The number is padded to two characters, so a user numbered 7 would read "( 7) LUCIA".
    EXPECT_EQ(users.CBList(luciaEntry), QStringLiteral("(%1) LUCIA").arg(lucia, 2));

    // the first click shows the lists; the person picks the company and the addressee
    tool(w, QStringLiteral("Messaggio")).Click();
    EXPECT_TRUE(users.Visible());
    EXPECT_FALSE(tool(w, QStringLiteral("Priorità")).Visible());
    EXPECT_EQ(count(QStringLiteral("TIPO = 5")), 0);
    // These are positions in the list of companies, not codes: position 1 is company 5 and
    // position 0 is company 1, so the first message goes to the other company.
    for (int company : {1, 0}) {
        tool(w, QStringLiteral("Aziende")).setCBListIndex(company);
        users.setCBListIndex(luciaEntry);
        // With the lists shown and an entry chosen in both, the same tool now opens the entry box
        // instead of showing the lists.
        tool(w, QStringLiteral("Messaggio")).Click();
        ASSERT_TRUE(w->MaskEdBox1->isVisible());
        EXPECT_EQ(w->MaskEdBox1->text(), DizionMsg(880) + QStringLiteral(" (30)"));
        // The blanks around the first text must not reach the store; the row is read back below
        // without them.
        w->MaskEdBox1->setText(company == 1 ? QStringLiteral("  Chiamami domani, grazie ")
                                            : QStringLiteral("Riunione alle 15"));
        // Leaving the box is what sends the message; the handler is called directly, so the test
        // does not depend on where the focus really goes.
        w->MaskEdBox1_LostFocus();
        EXPECT_FALSE(w->MaskEdBox1->isVisible());
        EXPECT_FALSE(w->editing());
    }
    const db::QueryResult sent = run(ditte(), QStringLiteral("SELECT DESCRIZION, DITTA, RIF_UT, BLOC, SW, PRIORITY, "
                                                             "MITTENTE FROM tbTasks WHERE TIPO = 5 ORDER BY SQZ"));
    ASSERT_EQ(sent.rowCount, 2);
    // The cells are one flat list, seven to a row: the first message is at 0 to 6, the second at 7
    // to 13, its sender at 13. The session's name is padded to 15 characters by logIn, yet the
    // sender is compared with the bare MARIO.
    EXPECT_EQ(sent.cells.mid(0, 7),
              (QVariantList{QStringLiteral("Chiamami domani, grazie"), 5, lucia, 1, 0, 2, QStringLiteral("MARIO")}));
    EXPECT_EQ(sent.cells.mid(7, 3), (QVariantList{QStringLiteral("Riunione alle 15"), 1, lucia}));
    EXPECT_EQ(sent.cells.value(13), QVariant(QStringLiteral("MARIO")));

    // the message reaches LUCIA in company 1 under its writer's name, and she deletes it
    logIn(QStringLiteral("LUCIA"));
    // The window stays open while the session's user changes; activating it again reads the list
    // anew for LUCIA.
    w->Form_Activate();
    const QString shown = DizionMsg(11701) + QStringLiteral(" MARIO: Riunione alle 15");
    EXPECT_TRUE(rows(w).contains(shown)) << rows(w).join(u'|').toStdString();
    // This message is hers too, but it was written to company 5 and she works in company 1.
    EXPECT_FALSE(rows(w).filter(QStringLiteral("Chiamami domani")).size());
    prompt->answer(ui::vbYes);
    doubleClick(w, shown);
    // The question quotes the text as it was stored, without the heading and the sender's name
    // that the grid puts before it.
    EXPECT_EQ(prompt->log().last().text, DizionMsg(3) + QStringLiteral("\r\n\r\n[Riunione alle 15]"));
    // The one left is the message for company 5.
    EXPECT_EQ(count(QStringLiteral("TIPO = 5")), 1);
    EXPECT_FALSE(rows(w).contains(shown));
}

TEST_F(MonitorWindowTest, DoubleClickOpensOnlyWebPagesAndLeavesAlarmsAndOthersMessagesAlone)
{
    add({.kind = KindLink,
         .description = QStringLiteral("PAGINA"),
         .path = QStringLiteral("https://example.org/a"),
         .expiry = "311226"});
    add({.kind = KindLink,
         .description = QStringLiteral("PROGRAMMA"),
         .path = QStringLiteral("C:\\WINDOWS\\calc.exe"),
         .expiry = "311226"});
    add({.kind = KindLink,
         .description = QStringLiteral("CHIARO"),
         .path = QStringLiteral("http://example.org/b"),
         .expiry = "311226"});
    add({.kind = KindNotice, .description = QStringLiteral("SENZA INDIRIZZO"), .expiry = "311226"});
    add({.program = ProgramXJ, .kind = KindAlarm, .description = QStringLiteral("(A) ALLARME"), .expiry = "311226"});
    add({.kind = KindMessage, .user = 0, .description = QStringLiteral("A TUTTI"), .expiry = "311226"});
    addUser(QStringLiteral("MARIO"));
    logIn(QStringLiteral("MARIO"));
    frmTasks *w = open();
    ASSERT_TRUE(w);
    tool(w, QStringLiteral("Connesso")).setChecked(false);
    w->Form_Activate();

    doubleClick(w, QStringLiteral("PAGINA"));
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://example.org/a")});
    const struct {
        const char *row;
        int message;
        const char *path;
    } refused[] = {{"PROGRAMMA", 9611, "C:\\WINDOWS\\calc.exe"},
                   {"CHIARO", 9611, "http://example.org/b"},
                   {"SENZA INDIRIZZO", 82, ""},
                   {"A TUTTI", 87, ""}};
    for (const auto &r : refused) {
        // The log is emptied for each row, so the single box counted below belongs to this
        // double-click alone.
        prompt->clear();
        prompt->answer(ui::vbOK);
        w->Form_Activate();
        doubleClick(w, QString::fromLatin1(r.row));
        ASSERT_EQ(prompt->log().size(), 1) << r.row;
        const QString path = QString::fromLatin1(r.path);
        EXPECT_EQ(prompt->log()[0].text,
                  DizionMsg(r.message) + (path.isEmpty() ? QString() : QStringLiteral("\r\n\r\n[") + path + u']'));
    }
    prompt->clear();
    w->Form_Activate();
    doubleClick(w, QStringLiteral("(A) ALLARME"));
    EXPECT_TRUE(prompt->log().isEmpty());
    // Still the one page opened at the start: neither the refused rows nor the alarm reached the
    // desktop.
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(count(QStringLiteral("DESCRIZION = 'A TUTTI'")), 1);
    // a row deleted meanwhile
    w->Form_Activate();
    // Deleted straight in the table after the activation, so the grid still shows the row and the
    // double-click has to find out that it is gone.
    run(ditte(), QStringLiteral("DELETE FROM tbTasks WHERE DESCRIZION = 'PAGINA'"));
    prompt->answer(ui::vbOK);
    doubleClick(w, QStringLiteral("PAGINA"));
    EXPECT_EQ(prompt->log().last().text, DizionMsg(82));
}

TEST_F(MonitorWindowTest, PurgeResetAndSimulationAskAndRefuseAsTheyShould)
{
    addUser(QStringLiteral("MARIO"));
    logIn(QStringLiteral("MARIO"));
    frmTasks *w = open();
    ASSERT_TRUE(w);
    tool(w, QStringLiteral("Connesso")).setChecked(false);
    w->Form_Activate();
    // an empty list has nothing to purge
    prompt->answer(ui::vbOK);
    tool(w, QStringLiteral("Purge")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(5)});
    // only ADMIN resets the store, and only ADMIN simulates
    const int before = count();
    prompt->clear();
    // One answer for each of the two refused tools, which ask in the order of the clicks.
    prompt->answer(ui::vbOK).answer(ui::vbOK);
    tool(w, QStringLiteral("AI")).Click();
    tool(w, QStringLiteral("Simulazione")).Click();
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(87), DizionMsg(87)}));
    // The click checks the tool before the refusal, so the refusal has to uncheck it again.
    EXPECT_FALSE(tool(w, QStringLiteral("Simulazione")).Checked());
    EXPECT_EQ(count(), before);

    logIn(QStringLiteral("ADMIN"));
    prompt->clear();
    prompt->answer(ui::vbOK);
    // Being ADMIN is not enough: without this file the simulation is refused with a message that
    // names it.
    QFile::remove(tempFile(QStringLiteral("Info_Center.dat")));
    tool(w, QStringLiteral("Simulazione")).Click();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(87) + QStringLiteral("\r\n\r\n[") + DizionMsg(597) +
                                           QStringLiteral(" (...\\Info_Center.dat)]")});
    // The four heading lines without any record are enough for the simulation to be switched on.
    writeFile(tempFile(QStringLiteral("Info_Center.dat")), feed({}));
    tool(w, QStringLiteral("Simulazione")).Click();
    EXPECT_TRUE(tool(w, QStringLiteral("Simulazione")).Checked());

    // the reset: two questions, then the three rows and the message of the end
    prompt->clear();
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w, QStringLiteral("AI")).Click();
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(50), DizionMsg(625), DizionMsg(43)}));
    // Counts the whole table, so the tip templates are gone as well as the old rows.
    EXPECT_EQ(count(), 3);
    // It was switched off at the start of the test; the reset switches it on again.
    EXPECT_TRUE(tool(w, QStringLiteral("Connesso")).Checked());

    // ADMIN's purge asks once more and empties the store
    w->Form_Activate();
    prompt->clear();
    prompt->answer(ui::vbYes).answer(ui::vbYes);
    tool(w, QStringLiteral("Purge")).Click();
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(3), DizionMsg(1012) + QStringLiteral(" (") +
                                                              DizionMsgFrm(1595, QStringLiteral("tbForm")) +
                                                              QStringLiteral(" ADMIN)")}));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(w->connectRequest());
}

// The second workstation of the test below: LUCIA deleting a message on her monitor holds
// its row until the first workstation says go.
TEST_F(MonitorWindowTest, WorkstationHoldsAMessageWhileDeletingIt)
{
    OtherWorkstation lucia(ditte());
    // The row's number comes from the first workstation through the environment; when the variable
    // is missing it becomes 0.
    const int held = lucia.hold(QStringLiteral("SELECT * FROM tbTasks WHERE SQZ = ?"),
                                qEnvironmentVariable("ZAVRO_TASK_ROW").toLongLong());
    std::printf("HELD %d\n", held);
    // Output to a pipe is buffered, so without the flush the other process would not see the line
    // while this one waits below.
    std::fflush(stdout);
    std::string go;
    // Blocks until a line arrives or the input is closed, so the row is not held for ever if the
    // first workstation ends early.
    std::getline(std::cin, go);
    lucia.release();
}

// The administrator's reset from the monitor while another workstation holds a message: the
// reset does not wait for it, passes over the held row and writes the three welcome rows; once
// released, the next reset takes it too.
TEST_F(MonitorWindowTest, TheResetPassesOverAMessageAnotherWorkstationHolds)
{
    const int lucia = addUser(QStringLiteral("LUCIA"));
    TaskRow message;
    message.kind = 5;
    message.priority = 2;
    message.company = 1;
    message.user = lucia;
    message.description = QStringLiteral("Riunione alle 15");
    message.date = QStringLiteral("150326");
    message.expiry = QStringLiteral("150326");
    message.blocked = 1;
    add(message);
    // SQZ grows with each row written, so the highest one among the messages is the row just
    // added.
    const QVariant row = scalar(ditte(), QStringLiteral("SELECT MAX(SQZ) FROM tbTasks WHERE TIPO = 5"));
    ASSERT_FALSE(row.isNull());

    QObject owner;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZAVRO_TASK_ROW"), row.toString());
    QProcess &child =
        *startWorkstation(QStringLiteral("MonitorWindowTest.WorkstationHoldsAMessageWhileDeletingIt"), env, &owner);
    QByteArray out;
    // The test program prints its own lines first and output arrives in pieces, so it is gathered
    // until the word appears; a child that ends or stays silent for 60 seconds ends the loop and
    // fails the assertion below.
    while (!out.contains("HELD") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("HELD 0")) << out.toStdString();

    frmTasks *w = open();
    ASSERT_TRUE(w);
    tool(w, QStringLiteral("Connesso")).setChecked(false);
    w->Form_Activate();
    prompt->clear();
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w, QStringLiteral("AI")).Click();
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(50), DizionMsg(625), DizionMsg(43)}));
    // The held message comes first because its SQZ is lower than those of the rows the reset has
    // just written.
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Riunione alle 15"), QStringLiteral("Benvenuto!"),
                                           QStringLiteral("Sito @/Zavro"), QStringLiteral("Assistenza tecnica")}));

    child.write("GO\n");
    child.closeWriteChannel();
    // waitForFinished returns false for a process that has already ended, so that state is tested
    // first.
    ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(120000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();

    prompt->clear();
    prompt->answer(ui::vbYes).answer(ui::vbYes).answer(ui::vbOK);
    tool(w, QStringLiteral("AI")).Click();
    // The three rows of the first reset are replaced, not doubled, and the released message is
    // gone.
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Benvenuto!"), QStringLiteral("Sito @/Zavro"),
                                           QStringLiteral("Assistenza tecnica")}));
}

TEST_F(MonitorWindowTest, ClosingAsksTwiceUnlessTheProgramClosesIt)
{
    frmTasks *w = open();
    ASSERT_TRUE(w);
    const struct {
        int first;
        int second;
        int boxes;
    } refusals[] = {{ui::vbNo, 0, 1}, {ui::vbYes, ui::vbNo, 2}};
    // A No to the first question must bring no second box; a Yes followed by a No must bring both.
    // The window stays open either way.
    for (const auto &r : refusals) {
        prompt->clear();
        prompt->answer(r.first);
        if (r.boxes == 2)
            prompt->answer(r.second);
        windowFrame(w)->close();
        QApplication::processEvents();
        EXPECT_EQ(monitor(), w);
        EXPECT_EQ(prompt->texts().first(), DizionMsg(1607));
    }
    prompt->clear();
    prompt->answer(ui::vbYes).answer(ui::vbYes);
    windowFrame(w)->close();
    QApplication::processEvents();
    EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(1607), DizionMsg(625)}));
    EXPECT_EQ(monitor(), nullptr);
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("ZeroZero")));

    // the program's own closing asks nothing
    ASSERT_TRUE(open());
    prompt->clear();
    // Here -1 means done, while the -1 of openTaskMonitorProgram below means that no monitor is
    // open.
    EXPECT_EQ(Tasks_Manager_Close(), -1);
    QApplication::processEvents();
    EXPECT_EQ(monitor(), nullptr);
    EXPECT_EQ(openTaskMonitorProgram(), -1);
    EXPECT_TRUE(prompt->log().isEmpty());
}

} // namespace
