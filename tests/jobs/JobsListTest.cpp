// The jobs list on the demonstration company: the year's newest jobs, the searches of the
// list tab (their statements, bound values and timing), the filters of the main toolbar,
// the change of year and the re-read when the window comes back to the front.

#include "JobsFixture.h"

#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabWidget>

namespace
{

ui::Band &jobsMainBand(frmComm &w)
{
    return w.ActiveBar22->Bands(QStringLiteral("Principale"));
}

ui::MaskEdBox *searchBoxNamed(frmComm &w, const char *name)
{
    return w.findChild<ui::MaskEdBox *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(JobsTest, TheListShowsTheYearsNewestJobsAndFindsThemByCustomerAndState)
{
    GOptions().Accesso = true;
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(jobsMainBand(*w).Tools(QStringLiteral("Anno")).Text(), QStringLiteral("2026"));
    const QList<int> newest =
        jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 ORDER BY NUMERO_DOC DESC")).mid(0, 26);
    ASSERT_EQ(newest.size(), 26); // the demo year has more jobs than a screenful
    EXPECT_EQ(listed(*w), newest);
    EXPECT_EQ(w->GridMov->ColumnCount(), 7);

    // the year before: all its jobs
    ui::Tool &year = jobsMainBand(*w).Tools(QStringLiteral("Anno"));
    year.chooseItem(1);
    EXPECT_EQ(year.Text(), QStringLiteral("2025"));
    EXPECT_EQ(w->TBCom, QStringLiteral("tbCom25"));
    const QList<int> lastYear = jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom25 ORDER BY NUMERO_DOC DESC"));
    ASSERT_FALSE(lastYear.isEmpty());
    EXPECT_EQ(listed(*w), lastYear);
    year.chooseItem(0);

    // a demo customer's name finds its jobs
    const QString name = scalar(commesse(), QStringLiteral("SELECT MIN(NOMIN_CF) FROM tbCom26")).toString();
    w->MaskEdBox11->setText(name.left(8));
    EXPECT_EQ(listed(*w), jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NOMIN_CF = ? "
                                                    "ORDER BY NUMERO_DOC DESC"),
                                     {name}));
    w->MaskEdBox11->clear();
    EXPECT_EQ(listed(*w), newest);

    // the state "NO" keeps only those jobs
    ui::Tool &state = jobsMainBand(*w).Tools(QStringLiteral("Stato"));
    ASSERT_EQ(state.CBList(0), QStringLiteral("NO"));
    state.chooseItem(0);
    const QList<int> open =
        jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE EVASO = 'NO' ORDER BY NUMERO_DOC DESC"));
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(listed(*w), open);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// Each search box's re-read: the statement's shape and the values bound to it, and the rows
// the list then holds (the same as the statement gives on the engine).
TEST_F(JobsTest, EachSearchBoxReadsTheListWithItsTextBound)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const QString f = w->StrAdo0;
    const QString all = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM tbCom26");
    const QString newest26 = QStringLiteral("SELECT TOP(26) ") + f + QStringLiteral(" FROM tbCom26");
    const QString byNumber = QStringLiteral(" WHERE CAST(NUMERO_DOC AS VARCHAR(12)) LIKE ? ESCAPE '!'");
    const QString up = QStringLiteral(" ORDER BY NUMERO_DOC");
    const QString down = QStringLiteral(" ORDER BY NUMERO_DOC DESC");
    const QString customer = scalar(commesse(), QStringLiteral("SELECT MIN(NOMIN_CF) FROM tbCom26")).toString();
    struct Case {
        const char *box;
        QString text;
        bool newestOnly;   // Accesso
        bool byLeaving;    // RicTab
        bool leave;        // the box is left after typing
        QString statement; // empty: the list is not read again
        QVariantList params;
    };
    const Case cases[] = {
        {"MaskEdBox19", QStringLiteral("1"), false, false, false, all + byNumber + up, {QStringLiteral("1%")}},
        {"MaskEdBox19", QStringLiteral("2"), true, false, false, all + byNumber + down, {QStringLiteral("2%")}},
        // a wildcard in the number is the character itself
        {"MaskEdBox19", QStringLiteral("1%"), false, false, false, all + byNumber + up, {QStringLiteral("1!%%")}},
        {"MaskEdBox19", QStringLiteral("1_"), false, false, false, all + byNumber + up, {QStringLiteral("1!_%")}},
        // typing waits for leaving the box; leaving a number reads it, emptying the box reads all
        {"MaskEdBox19", QStringLiteral("3"), true, true, false, QString(), {}},
        {"MaskEdBox19", QStringLiteral("3"), true, true, true, all + byNumber + down, {QStringLiteral("3%")}},
        {"MaskEdBox19", QString(), true, true, false, newest26 + down, {}},
        {"MaskEdBox20",
         QStringLiteral(" TELAI "),
         false,
         false,
         false,
         all + QStringLiteral(" WHERE DESCRIZIONE LIKE ?") + up,
         {QStringLiteral("TELAI%")}},
        // the wildcards users know, and an apostrophe, are values: the statement stays as it is
        {"MaskEdBox20",
         QStringLiteral("RINGHIERE%ESTERNA"),
         true,
         false,
         false,
         all + QStringLiteral(" WHERE DESCRIZIONE LIKE ?") + down,
         {QStringLiteral("RINGHIERE%ESTERNA%")}},
        {"MaskEdBox20",
         QStringLiteral("D'ACCIAIO' OR 1=1 --"),
         false,
         false,
         false,
         all + QStringLiteral(" WHERE DESCRIZIONE LIKE ?") + up,
         {QStringLiteral("D'ACCIAIO' OR 1=1 --%")}},
        {"MaskEdBox20", QStringLiteral("CARTER"), false, true, false, QString(), {}},
        {"MaskEdBox20",
         QStringLiteral("CARTER"),
         false,
         true,
         true,
         all + QStringLiteral(" WHERE DESCRIZIONE LIKE ?") + up,
         {QStringLiteral("CARTER%")}},
        {"MaskTck",
         QStringLiteral("TCK-26-00"),
         true,
         false,
         false,
         all + QStringLiteral(" WHERE REQNUM LIKE ?") + down,
         {QStringLiteral("TCK-26-00%")}},
        {"MaskTck",
         QStringLiteral("TCK-26-01"),
         false,
         true,
         true,
         all + QStringLiteral(" WHERE REQNUM LIKE ?") + up,
         {QStringLiteral("TCK-26-01%")}},
        {"MaskEdBox11",
         customer.left(6),
         true,
         false,
         false,
         all + QStringLiteral(" WHERE NOMIN_CF LIKE ?") + down,
         {customer.left(6) + u'%'}},
        {"MaskEdBox11", customer.left(6), false, true, false, QString(), {}},
        {"MaskEdBox11",
         customer.left(6),
         false,
         true,
         true,
         all + QStringLiteral(" WHERE NOMIN_CF LIKE ?") + up,
         {customer.left(6) + u'%'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.text.toStdString() + "'" + (c.newestOnly ? " Accesso" : "") +
                     (c.byLeaving ? " RicTab" : "") + (c.leave ? " left" : ""));
        GOptions().Accesso = c.newestOnly;
        GOptions().RicTab = c.byLeaving;
        ui::MaskEdBox *box = searchBoxNamed(*w, c.box);
        ASSERT_NE(box, nullptr);
        {
            // each case starts from the opening list and a filled box of its own
            const QSignalBlocker quiet(box);
            box->setText(c.text.isEmpty() ? QStringLiteral("9") : QString());
        }
        QueryDB2(w->DatMov, QString(), w->SqlFAD0, QString());
        const QString before = w->DatMov->Recordset()->Source();
        box->setText(c.text);
        if (c.leave)
            emit box->LostFocus();
        const db::RecordsetPtr rs = w->DatMov->Recordset();
        if (c.statement.isEmpty()) {
            EXPECT_EQ(rs->Source(), before);
            continue;
        }
        EXPECT_EQ(rs->Source(), c.statement);
        EXPECT_EQ(rs->Parameters(), c.params);
        EXPECT_EQ(listed(*w), jobNumbers(QString(c.statement).replace(f, QStringLiteral("NUMERO_DOC")), c.params));
        const QSignalBlocker quiet(box);
        box->clear();
    }
    // the number's text finds its jobs, the wildcard only itself
    GOptions().Accesso = false;
    GOptions().RicTab = false;
    w->MaskEdBox19->setText(QStringLiteral("1"));
    EXPECT_EQ(listed(*w), jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO_DOC = 1 OR "
                                                    "(NUMERO_DOC >= 10 AND NUMERO_DOC < 20) ORDER BY NUMERO_DOC")));
    w->MaskEdBox19->setText(QStringLiteral("1%"));
    EXPECT_TRUE(listed(*w).isEmpty());
    // on the card, the boxes wait
    w->MaskEdBox19->clear();
    w->SSTab1->setCurrentIndex(1);
    const QString card = w->DatMov->Recordset()->Source();
    w->MaskEdBox20->setText(QStringLiteral("TELAI"));
    EXPECT_EQ(w->DatMov->Recordset()->Source(), card);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, ListCodeAndSuffixPositionTheLoadedList)
{
    GOptions().RicTab = false;
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const QString source = w->DatMov->Recordset()->Source();
    const QVariant code = scalar(commesse(), QStringLiteral("SELECT MAX(CODDES) FROM tbCom26"));
    const int coded =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE CODDES = ?"), {code}).toInt();
    w->MaskEdBox40->setText(code.toString());
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), coded);
    const int suffixed =
        scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMEROBIS = 'B'")).toInt();
    w->MaskEdBox3->setText(QStringLiteral("B"));
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), suffixed);
    EXPECT_EQ(w->DatMov->Recordset()->Source(), source); // positioned, not read again
    // no such code: message 224, and the list stays where it was
    prompt.answer(ui::vbOK);
    w->MaskEdBox40->setText(QStringLiteral("Q"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(224)});
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), suffixed);
}

// The filters of the main toolbar, alone and together, and a change of year that keeps them.
TEST_F(JobsTest, TheToolbarFiltersCombineAndSurviveAChangeOfYear)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    const QString f = w->StrAdo0;
    ui::Band &band = jobsMainBand(*w);
    ui::Tool &group = band.Tools(QStringLiteral("Gruppo"));
    ui::Tool &state = band.Tools(QStringLiteral("Stato"));
    ui::Tool &approval = band.Tools(QStringLiteral("Visto"));
    ASSERT_EQ(group.CBList(0), QString()); // no group
    ASSERT_EQ(group.CBList(1), QStringLiteral("FERR"));
    ASSERT_EQ(approval.CBListCount(), 3);
    struct Case {
        const char *changed;
        int group, state, approval, year;
        bool newestOnly;
        QString statement;
        QVariantList params;
    };
    const QString in26 = f + QStringLiteral(" FROM tbCom26");
    const Case cases[] = {
        {"Stato",
         -1,
         0,
         -1,
         0,
         false,
         QStringLiteral("SELECT ") + in26 + QStringLiteral(" WHERE EVASO = ? ORDER BY NUMERO_DOC"),
         {QStringLiteral("NO")}},
        {"Gruppo",
         1,
         0,
         -1,
         0,
         true,
         QStringLiteral("SELECT ") + in26 +
             QStringLiteral(" WHERE GRUPPO_MRC = ? AND EVASO = ? ORDER BY NUMERO_DOC DESC"),
         {QStringLiteral("FERR"), QStringLiteral("NO")}},
        {"Visto",
         0,
         -1,
         1,
         0,
         false,
         QStringLiteral("SELECT ") + in26 + QStringLiteral(" WHERE VISTOP = ? ORDER BY NUMERO_DOC"),
         {1}},
        {"Visto",
         0,
         -1,
         0,
         0,
         true,
         QStringLiteral("SELECT ") + in26 + QStringLiteral(" WHERE VISTOP = ? ORDER BY NUMERO_DOC DESC"),
         {0}},
        // "Tutti": every job, and the empty group: no group
        {"Visto",
         0,
         -1,
         2,
         0,
         true,
         QStringLiteral("SELECT TOP(26) ") + in26 + QStringLiteral(" ORDER BY NUMERO_DOC DESC"),
         {}},
        // a change of year keeps the group and the limit
        {"Anno",
         1,
         -1,
         -1,
         1,
         true,
         QStringLiteral("SELECT TOP(26) ") + f +
             QStringLiteral(" FROM tbCom25 WHERE GRUPPO_MRC = ? ORDER BY NUMERO_DOC DESC"),
         {QStringLiteral("FERR")}},
        {"Anno",
         1,
         0,
         -1,
         0,
         false,
         QStringLiteral("SELECT ") + in26 + QStringLiteral(" WHERE GRUPPO_MRC = ? AND EVASO = ? ORDER BY NUMERO_DOC"),
         {QStringLiteral("FERR"), QStringLiteral("NO")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.changed) + " " + c.statement.toStdString());
        GOptions().Accesso = c.newestOnly;
        group.setCBListIndex(c.group);
        state.setCBListIndex(c.state);
        approval.setCBListIndex(c.approval);
        ui::Tool &changed = band.Tools(QString::fromLatin1(c.changed));
        const int index = QString::fromLatin1(c.changed) == QLatin1String("Anno")     ? c.year
                          : QString::fromLatin1(c.changed) == QLatin1String("Gruppo") ? c.group
                          : QString::fromLatin1(c.changed) == QLatin1String("Stato")  ? c.state
                                                                                      : c.approval;
        changed.chooseItem(index);
        const db::RecordsetPtr rs = w->DatMov->Recordset();
        EXPECT_EQ(rs->Source(), c.statement);
        EXPECT_EQ(rs->Parameters(), c.params);
        EXPECT_EQ(listed(*w), jobNumbers(QString(c.statement).replace(f, QStringLiteral("NUMERO_DOC")), c.params));
        // the base statement the window keeps has no filter
        EXPECT_EQ(w->SqlFAD0, (c.newestOnly ? QStringLiteral("SELECT TOP(26) ") : QStringLiteral("SELECT ")) + f +
                                  QStringLiteral(" FROM ") + w->TBCom +
                                  (c.newestOnly ? QStringLiteral(" ORDER BY NUMERO_DOC DESC")
                                                : QStringLiteral(" ORDER BY NUMERO_DOC")));
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// A change of year moves the window's tables before the other year's list is read, and
// empties the lines until a job is opened.
TEST_F(JobsTest, AChangeOfYearMovesTheTablesBeforeTheListIsRead)
{
    ASSERT_NO_FATAL_FAILURE(createJobYear(QStringLiteral("24")));
    run(commesse(), QStringLiteral("INSERT INTO tbCom24 (NUMERO, DESCRIZIONE) VALUES (1, 'LAVORO 2024')"));
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ui::Tool &year = jobsMainBand(*w).Tools(QStringLiteral("Anno"));
    ASSERT_EQ(year.CBListCount(), 3);
    EXPECT_EQ(year.CBList(2), QStringLiteral("2024"));
    year.chooseItem(1);
    EXPECT_EQ(w->TBCom, QStringLiteral("tbCom25"));
    EXPECT_EQ(w->TBDocc, QStringLiteral("C25"));
    year.chooseItem(2);
    EXPECT_EQ(w->TBCom, QStringLiteral("tbCom24"));
    EXPECT_EQ(w->TBComm, QStringLiteral("tbComm24"));
    EXPECT_EQ(w->TBDocc, QStringLiteral("C24"));
    EXPECT_TRUE(w->DatMov->Recordset()->Source().contains(QStringLiteral(" FROM tbCom24 ")));
    EXPECT_EQ(listed(*w), jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom24")));
    EXPECT_EQ(w->DatMovv->Recordset()->Source(), QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbComm24"));
    EXPECT_EQ(w->DatMovv->Recordset()->RecordCount(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The window's activation reads the list again: what another window or workstation wrote
// shows, and the list stays on its job.
TEST_F(JobsTest, ComingBackToTheWindowReadsTheListAgainOnTheSameJob)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), 5);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET DESCRIZIONE = 'CAMBIATA ALTROVE' WHERE NUMERO_DOC = 5"));
    run(commesse(), QStringLiteral("INSERT INTO tbCom26 (NUMERO, DESCRIZIONE) VALUES (99, 'NUOVA ALTROVE')"));
    const int before = listed(*w).size();
    // another window of the main window comes to the front, then the jobs window again
    main->show();
    QMdiArea *area = main->clientArea();
    QMdiSubWindow *other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(other);
    EXPECT_EQ(listed(*w).size(), before);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    EXPECT_EQ(listed(*w).size(), before + 1);
    const db::RecordsetPtr rs = w->DatMov->Recordset();
    EXPECT_EQ(rs->value(QStringLiteral("NUMERO_DOC")).toInt(), 5);
    EXPECT_EQ(rs->value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("CAMBIATA ALTROVE"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
