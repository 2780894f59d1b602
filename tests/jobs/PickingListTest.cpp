// The picking lists of the demonstration jobs: "Lista Prelievo" of the job window (its
// production mode) opens them read-only on the job; over every job of the year (as the family's
// main window opens them) a row's detail takes a warehouse article with its supplier and the
// work centres of its cycle and works out the quantity from the dimensions; the row's
// processing books time at a centre into the row and the job's processing line of the centre.
#include "JobsFixture.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/rowwindows/frmDetRigLP.h"
#include "documents/rowwindows/frmDetRigLvLst.h"
#include "jobs/frmLista.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/UserTyping.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

namespace
{

class PickingListTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // a processing line of a demonstration job and its centre: the job the list is about
        const db::QueryResult line =
            run(commesse(), QStringLiteral("SELECT NUMERO_DOC, CODCENTRO, SQZ FROM tbComm26 WHERE CODCENTRO > 0 "
                                           "ORDER BY SQZ"));
        ASSERT_GT(line.rowCount, 0);
        job = line.cells.value(0);
        centre = line.cells.value(1);
        jobLine = line.cells.value(2);
        for (const char *drawing : {"T-100", "T-200"})
            run(commesse(),
                QStringLiteral(
                    "INSERT INTO tbLista26 (NUMERO_DOC, CODICE1, QUANTITA, CODCENTROC1) VALUES (?, ?, 0, ?)"),
                {job, QString::fromLatin1(drawing), centre});
    }
    void TearDown() override
    {
        frmDetRigLP::setModalRunner({});
        frmDetRigLvLst::setModalRunner({});
        frmSeekA::setModalRunner({});
        if (auto *lists = qobject_cast<frmLista *>(GWindows().Finestre.item(QStringLiteral("Tremiladue"))))
            lists->Uscita();
        JobsTest::TearDown();
    }
    // The lists over every job of 2026, standing on the demonstration job.
    frmLista *openAll()
    {
        auto *lists = new frmLista;
        if (!ElabListaPrel(*lists, main.get(), nullptr, QStringLiteral("2026"), QString(), QVariant())) {
            lists->Uscita();
            return nullptr;
        }
        moveTo(lists->DatMov, QStringLiteral("NUMERO_DOC"), job);
        moveTo(lists->DatMovv, QStringLiteral("CODICE1"), QStringLiteral("T-100"));
        return lists;
    }
    QVariantList stored(const QString &columns)
    {
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT ") + columns +
                                          QStringLiteral(" FROM tbLista26 WHERE NUMERO_DOC = ? AND CODICE1 = 'T-100'"),
                                      {job});
        return r.cells;
    }
    static ui::Tool &rowTool(frmLista &w, const char *name)
    {
        return w.ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
    }

    // The lists of the demonstration job, as the job window's "Lista Prelievo" opens them.
    frmLista *openFromJobWindow(ui::TestPrompt &prompt)
    {
        frmComm *w = showProductionCard(job);
        if (!w)
            return nullptr;
        ui::Tool &lists = w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Lista Prelievo"));
        EXPECT_TRUE(lists.Enabled()) << prompt.describe().toStdString();
        lists.Click();
        return qobject_cast<frmLista *>(GWindows().Finestre.item(QStringLiteral("Tremiladue")));
    }
    // Every column of the job's rows, as stored.
    QList<QVariantList> allRows()
    {
        return rowsOf(commesse(), QStringLiteral("SELECT * FROM tbLista26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job});
    }

    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    static void moveToCode(frmSeekA &picker, const QString &code)
    {
        moveTo(picker.DatSeekA, QStringLiteral("CODICE"), code);
    }

    QVariant job, centre, jobLine;
};

TEST_F(PickingListTest, TheJobWindowShowsItsJobsListsReadOnly)
{
    ui::TestPrompt prompt;
    frmLista *l = openFromJobWindow(prompt);
    ASSERT_NE(l, nullptr) << prompt.describe().toStdString();
    frmComm *w = jobsWindow();
    EXPECT_EQ(l->windowTitle(), DizionMsg(796));
    EXPECT_EQ(l->DatMov->Recordset(), w->DatMov->Recordset());
    EXPECT_EQ(l->DatMovv->Recordset()->RecordCount(), 2);
    EXPECT_FALSE(l->SSTab1->isTabVisible(0));
    EXPECT_FALSE(rowTool(*l, "Nuova Riga").Enabled());
    EXPECT_FALSE(rowTool(*l, "Inverti").Enabled());
    EXPECT_FALSE(l->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(0).Enabled());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The lists the job window opens are read-only, and so are the row windows they open: what a
// clerk types into the row's detail or its processing, books or confirms writes nothing.
TEST_F(PickingListTest, TheRowWindowsOfAReadOnlyListWriteNothing)
{
    ui::TestPrompt prompt;
    frmLista *l = openFromJobWindow(prompt);
    ASSERT_NE(l, nullptr) << prompt.describe().toStdString();
    const QList<QVariantList> before = allRows();
    ASSERT_EQ(before.size(), 2);
    int shown = 0;
    frmDetRigLP::setModalRunner([&](frmDetRigLP &w) {
        ++shown;
        EXPECT_TRUE(w.readOnly());
        for (const char *field : {"AX", "PEZZI", "CODICE1", "NOTE"})
            clickAndType(w.box(QString::fromLatin1(field)), QStringLiteral("7"));
        // the buttons that would change the row's drawing, article, supplier or list type
        for (QPushButton *b : {w.CmdDisegno, w.CmdArticolo, w.CmdCancella, w.CmdFornitore, w.CmdTipologia})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        pressEscape(w);
        EXPECT_FALSE(w.isVisible());
    });
    rowTool(*l, "Dettaglio Riga").Click();
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        ++shown;
        EXPECT_TRUE(w.readOnly());
        // neither the fields nor a booking can be had
        w.tool(QStringLiteral("Modifica Campi")).Click();
        clickAndType(w.Time[0], QStringLiteral("9"));
        clickAndType(w.MaskValore, QStringLiteral("2"));
        w.CmdBook->click();
        w.CheckAggiorna->click();
        w.tool(QStringLiteral("Conferma")).Click();
        pressKey(w, Qt::Key_F2);
        EXPECT_FALSE(w.booked(1));
        pressEscape(w);
        EXPECT_FALSE(w.isVisible());
    });
    rowTool(*l, "Lavorazione").Click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(allRows(), before);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(PickingListTest, ARowTakesAWarehouseArticleAndItsQuantityFromTheDimensions)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    const db::QueryResult article =
        run(articoli(), QStringLiteral("SELECT NUMERO, PREZZ_VEN1, DESCRIZION, CODICE_CF FROM tbArticoli WHERE "
                                       "CODICE = 'CARTER-PR'"));
    ASSERT_EQ(article.rowCount, 1);
    int shown = 0;
    frmDetRigLP::setModalRunner([&](frmDetRigLP &w) {
        ++shown;
        // the warehouse article, chosen in the picker
        frmSeekA::setModalRunner([](frmSeekA &picker) {
            moveToCode(picker, QStringLiteral("CARTER-PR"));
            picker.Cmd1->click();
        });
        w.CmdArticolo->click();
        // the dimensions: 2 x 3 x 4, five pieces, no specific weight
        typeAndLeave(w.box(QStringLiteral("AX")), QStringLiteral("2"));
        typeAndLeave(w.box(QStringLiteral("BX")), QStringLiteral("3"));
        typeAndLeave(w.box(QStringLiteral("PEZZI")), QStringLiteral("5"));
        typeAndLeave(w.box(QStringLiteral("PESOSP")), QStringLiteral("0"));
        typeAndLeave(w.box(QStringLiteral("CX")), QStringLiteral("4"));
        w.leave();
    });
    rowTool(*lists, "Dettaglio Riga").Click();
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    const QVariantList row = stored(QStringLiteral(
        "NUMERO, CODICE, NOTE, CODICE_CF, PREZZ_ACQU, PREZZ_ORIG, DIST, CODCENTROC1, CODCENTROC2, CODCENTROC3, "
        "CODCENTROC4, QUANTITA, PREZZ_VEND"));
    ASSERT_EQ(row.size(), 13);
    EXPECT_EQ(row[0].toLongLong(), article.cells.value(0).toLongLong());
    EXPECT_EQ(row[1].toString(), QStringLiteral("CARTER-PR"));
    EXPECT_EQ(row[2].toString(), article.cells.value(2).toString().left(50));
    EXPECT_EQ(row[3].toLongLong(), article.cells.value(3).toLongLong());
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 95);
    EXPECT_DOUBLE_EQ(row[5].toDouble(), 95);
    EXPECT_EQ(row[6].toInt(), 1);
    // the work cycle of its bill: cutting, bending, painting
    EXPECT_EQ((QList<int>{row[7].toInt(), row[8].toInt(), row[9].toInt(), row[10].toInt()}), (QList<int>{1, 2, 6, 0}));
    EXPECT_DOUBLE_EQ(row[11].toDouble(), 120);
    EXPECT_DOUBLE_EQ(row[12].toDouble(), 95 * 120);

    // a specific weight with dimensions in centimetres: the volume over 100000
    lists->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("UM")).setText(QStringLiteral("cm"));
    frmDetRigLP::setModalRunner([&](frmDetRigLP &w) {
        typeAndLeave(w.box(QStringLiteral("PEZZI")), QStringLiteral("1"));
        typeAndLeave(w.box(QStringLiteral("AX")), QStringLiteral("100"));
        typeAndLeave(w.box(QStringLiteral("BX")), QStringLiteral("50"));
        typeAndLeave(w.box(QStringLiteral("CX")), QStringLiteral("20"));
        typeAndLeave(w.box(QStringLiteral("PESOSP")), QStringLiteral("7,85"));
        w.leave();
    });
    rowTool(*lists, "Dettaglio Riga").Click();
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("QUANTITA")).value(0).toDouble(), 7.85);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The row window's ways out, each as a clerk takes it: Escape, F2 and the close box each write
// the typed pieces into the row (a specific weight in centimetres: 7,85 a piece of 100 x 50 x 20).
TEST_F(PickingListTest, EscapeF2AndTheCloseBoxEachLeaveTheRowWritten)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    lists->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("UM")).setText(QStringLiteral("cm"));
    const QList<std::pair<const char *, std::function<void(frmDetRigLP &)>>> ways = {
        {"Escape", [](frmDetRigLP &w) { pressEscape(w); }},
        {"F2", [](frmDetRigLP &w) { pressKey(w, Qt::Key_F2); }},
        {"close box", [](frmDetRigLP &w) { w.close(); }},
    };
    int pieces = 0;
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        ++pieces;
        bool hidden = false;
        frmDetRigLP::setModalRunner([&](frmDetRigLP &w) {
            typeAndLeave(w.box(QStringLiteral("PEZZI")), QString::number(pieces));
            typeAndLeave(w.box(QStringLiteral("AX")), QStringLiteral("100"));
            typeAndLeave(w.box(QStringLiteral("BX")), QStringLiteral("50"));
            typeAndLeave(w.box(QStringLiteral("CX")), QStringLiteral("20"));
            typeAndLeave(w.box(QStringLiteral("PESOSP")), QStringLiteral("7,85"));
            leave(w);
            hidden = !w.isVisible();
        });
        rowTool(*lists, "Dettaglio Riga").Click();
        EXPECT_TRUE(hidden);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("QUANTITA")).value(0).toDouble(), 7.85 * pieces);
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The drawing button: a file chosen gives the row its drawing code and path and one piece; a
// path of 256 characters or more is refused (message 587) and changes nothing; no file chosen
// leaves the row without a drawing.
TEST_F(PickingListTest, TheDrawingIsTheChosenFileAndATooLongPathChangesNothing)
{
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr);
    const QVariant key = lists->DatMovv->Recordset()->value(QStringLiteral("SQZ"));
    const QString folder = QStringLiteral("/srv/disegni/");
    const QString tooLong = folder + QString(256 - folder.size() - 4, u'x') + QStringLiteral(".dwg");
    ASSERT_EQ(tooLong.size(), 256);
    struct DrawingCase {
        QString chosen;
        QStringList boxes;
        QVariantList row; // CODICE1, PATHH, QUANTITA
    };
    const DrawingCase cases[] = {
        {tooLong, {DizionMsg(587)}, {QStringLiteral("T-100"), QVariant(), 0.0}},
        {folder + QStringLiteral("t-300.rev2.dwg"), {}, {QStringLiteral("T-300"), folder + "t-300.rev2.dwg", 1.0}},
        {QString(), {}, {QString(), QString(), 1.0}},
    };
    for (const DrawingCase &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ui::TestPrompt prompt;
        prompt.answerFile(c.chosen);
        for (int i = 0; i < c.boxes.size(); ++i)
            prompt.answer(ui::vbOK);
        frmDetRigLP::setModalRunner([&](frmDetRigLP &w) {
            w.CmdDisegno->click();
            w.leave();
        });
        rowTool(*lists, "Dettaglio Riga").Click();
        EXPECT_EQ(prompt.texts(), c.boxes) << prompt.describe().toStdString();
        const QVariantList row =
            run(commesse(), QStringLiteral("SELECT CODICE1, PATHH, QUANTITA FROM tbLista26 WHERE SQZ = ?"), {key})
                .cells;
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row[0].toString(), c.row[0].toString());
        EXPECT_EQ(row[1], c.row[1].isNull() ? QVariant() : QVariant(c.row[1].toString()));
        EXPECT_DOUBLE_EQ(row[2].toDouble(), c.row[2].toDouble());
    }
}

// "Modifica Campi", after its question, frees the row's boxes, the centres' codes too, and holds
// the rows still until it is let go.
TEST_F(PickingListTest, ModificaCampiFreesTheRowsBoxesAndHoldsTheRows)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        QAbstractButton *next = w.DatMovv->navigationButton(ui::DataControl::NextButton);
        ui::Tool &fields = w.tool(QStringLiteral("Modifica Campi"));
        const auto freed = [&] {
            QList<bool> out;
            for (int i = 0; i < 4; ++i)
                out << !w.Code[i]->isReadOnly() << !w.Time[i]->isReadOnly() << !w.Cost[i]->isReadOnly();
            return out;
        };
        EXPECT_EQ(freed(), QList<bool>(12, false));
        EXPECT_TRUE(next->isEnabled());
        prompt.answer(ui::vbNo);
        fields.Click();
        EXPECT_FALSE(fields.Checked());
        EXPECT_EQ(freed(), QList<bool>(12, false));
        prompt.answer(ui::vbYes);
        fields.Click();
        EXPECT_TRUE(fields.Checked());
        EXPECT_EQ(freed(), QList<bool>(12, true));
        EXPECT_FALSE(next->isEnabled());
        EXPECT_FALSE(w.MaskValore->isReadOnly());
        // another centre typed over the first lands in the row
        const int other = centre.toInt() + 1;
        keyInAndLeave(w.Code[0], QString::number(other));
        EXPECT_EQ(w.DatMovv->Recordset()->value(QStringLiteral("CODCENTROC1")).toInt(), other);
        w.DatMovv->Recordset()->CancelUpdate();
        fields.Click();
        EXPECT_FALSE(fields.Checked());
        EXPECT_EQ(freed(), QList<bool>(12, false));
        EXPECT_TRUE(next->isEnabled());
        w.hide();
    });
    rowTool(*lists, "Lavorazione").Click();
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(3)}));
}

// The value to book, entered with the mouse, shows what it holds selected: typing replaces it.
TEST_F(PickingListTest, TheValueToBookIsTypedOver)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    QString typed;
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        EXPECT_EQ(w.MaskValore->text(), QStringLiteral("0"));
        clickAndTypeKeys(w.MaskValore, QStringLiteral("3"));
        typed = w.MaskValore->text();
        w.hide();
    });
    rowTool(*lists, "Lavorazione").Click();
    EXPECT_EQ(typed, QStringLiteral("3"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// The processing window, shown, takes the texts the installation ships for its activation
// (group 2) in the user's language.
TEST_F(PickingListTest, TheProcessingWindowShowsTheUsersLanguage)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    GLocale().Dizionario = QStringLiteral("English");
    GLocale().LinguaCol = QStringLiteral("2");
    QString shownText;
    QString caption;
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        shownText = w.CheckAggiorna->text();
        caption = w.windowTitle();
        w.hide();
    });
    rowTool(*lists, "Lavorazione").Click();
    EXPECT_EQ(shownText, QStringLiteral("Also update the job's processing lines"));
    EXPECT_EQ(caption, QStringLiteral("Row detail ... Processing (Picking List)"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// Booking on a centre the job has no processing line of, with the job's lines to be updated:
// message 701, the job's lines unchanged, and the row still takes the booking.
TEST_F(PickingListTest, ABookingOnACentreWithoutAJobLineShows701AndStillUpdatesTheRow)
{
    const QVariant other =
        scalar(articoli(), QStringLiteral("SELECT MIN(CODICE) FROM tbCC WHERE CODICE <> ?"), {centre});
    ASSERT_FALSE(other.isNull());
    ASSERT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND CODCENTRO = ?"),
                     {job, other})
                  .toInt(),
              0);
    run(commesse(),
        QStringLiteral("INSERT INTO tbLista26 (NUMERO_DOC, CODICE1, QUANTITA, CODCENTROC1) VALUES (?, 'T-300', 0, ?)"),
        {job, other});
    const QList<QVariantList> jobLines =
        rowsOf(commesse(), QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job});
    const double rate =
        scalar(articoli(), QStringLiteral("SELECT COSTOL1 FROM tbCC WHERE CODICE = ?"), {other}).toDouble();
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    moveTo(lists->DatMovv, QStringLiteral("CODICE1"), QStringLiteral("T-300"));
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        w.MaskValore->setText(QStringLiteral("2"));
        w.CmdBook->click();
        w.CheckAggiorna->setChecked(true);
        prompt.answer(ui::vbYes).answer(ui::vbOK);
        w.tool(QStringLiteral("Conferma")).Click();
        EXPECT_FALSE(w.isVisible());
    });
    rowTool(*lists, "Lavorazione").Click();
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(3), DizionMsg(701)}));
    const db::QueryResult row =
        run(commesse(), QStringLiteral("SELECT TEMPOCNS1, COSTOCNS1 FROM tbLista26 WHERE CODICE1 = 'T-300'"));
    EXPECT_DOUBLE_EQ(row.cells.value(0).toDouble(), 2);
    EXPECT_DOUBLE_EQ(row.cells.value(1).toDouble(), 2 * rate);
    EXPECT_EQ(rowsOf(commesse(), QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job}),
              jobLines);
}

TEST_F(PickingListTest, ProcessingTimeIsBookedIntoTheRowAndTheJobsLine)
{
    ui::TestPrompt prompt;
    frmLista *lists = openAll();
    ASSERT_NE(lists, nullptr) << prompt.describe().toStdString();
    const double rate =
        scalar(articoli(), QStringLiteral("SELECT COSTOL1 FROM tbCC WHERE CODICE = ?"), {centre}).toDouble();
    const db::QueryResult before =
        run(commesse(), QStringLiteral("SELECT TEMPOCNS, COSTOCNS FROM tbComm26 WHERE SQZ = ?"), {jobLine});
    const double time0 = before.cells.value(0).toDouble(), cost0 = before.cells.value(1).toDouble();
    int shown = 0;
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        ++shown;
        EXPECT_EQ(w.CheckAnno->text(), QStringLiteral("2026"));
        EXPECT_TRUE(w.Option[0]->isChecked());
        EXPECT_FALSE(w.Option[1]->isEnabled());
        EXPECT_NE(w.Description[0]->text(), QStringLiteral("..."));
        // nothing booked yet: nothing to confirm
        prompt.answer(ui::vbOK);
        w.tool(QStringLiteral("Conferma")).Click();
        // two hours, then half an hour taken back
        w.MaskValore->setText(QStringLiteral("2"));
        w.CmdBook->click();
        w.OptMeno->setChecked(true);
        w.MaskValore->setText(QStringLiteral("0,5"));
        w.CmdBook->click();
        EXPECT_TRUE(w.booked(1));
        w.CheckAggiorna->setChecked(true);
        prompt.answer(ui::vbYes);
        w.tool(QStringLiteral("Conferma")).Click();
    });
    rowTool(*lists, "Lavorazione").Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(673), DizionMsg(3)}));
    const QVariantList row = stored(QStringLiteral("TEMPOCNS1, COSTOCNS1"));
    EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 1.5 * rate);
    const db::QueryResult after =
        run(commesse(), QStringLiteral("SELECT STATO, TEMPOCNS, COSTOCNS FROM tbComm26 WHERE SQZ = ?"), {jobLine});
    EXPECT_EQ(after.cells.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(after.cells.value(1).toDouble(), time0 + 1.5);
    EXPECT_DOUBLE_EQ(after.cells.value(2).toDouble(), cost0 + 1.5 * rate);

    // the third centre's look-up with no second centre before it: message 696
    frmDetRigLvLst::setModalRunner([&](frmDetRigLvLst &w) {
        prompt.clear();
        prompt.answer(ui::vbOK);
        w.ElabCentt(3);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(696)});
        w.hide();
    });
    rowTool(*lists, "Lavorazione").Click();
}

} // namespace
