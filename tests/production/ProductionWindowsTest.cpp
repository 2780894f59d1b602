// Work centres and operators on the demonstration company: the warnings of a centre left
// incomplete, the delete guard and the customer rows that go with a centre, the card lock
// between two users, new rows, the two pages of processing types, and the operators' photo
// files, which are deleted only when nobody shows them any more.
#include "core/RecordLocks.h"
#include "core/windows/GridRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/frmSttpV.h"
#include "production/ProductionOpeners.h"
#include "production/frmOper.h"
#include "production/frmPrdCC.h"
#include "support/DemoWindowFixture.h"
#include "support/UserTyping.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

class ProductionTest : public DemoWindowTest
{
protected:
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    // Binds a window's list as the main window's opener binds it.
    void bindList(WorkWindow &window, ui::DataControl *list, ui::DataGrid *grid, const QString &table,
                  const QString &extra, const QString &order)
    {
        window.StrAdo0 = CampiGrid(*grid) + extra;
        list->setConnectionString(articoli());
        QueryDB2(list, QString(),
                 QStringLiteral("SELECT ") + window.StrAdo0 + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" ORDER BY ") + order,
                 QString());
        ASSERT_TRUE(list->Recordset());
    }
    std::unique_ptr<frmPrdCC> centres()
    {
        auto w = std::make_unique<frmPrdCC>();
        bindList(*w, w->DatCC, w->GridCC, QStringLiteral("tbCC"), QStringLiteral(", TIPOLAV1, COSTOL1, RETE, PATHH"),
                 QStringLiteral("Codice"));
        w->DatMov->setConnectionString(articoli());
        return w;
    }
    std::unique_ptr<frmOper> operators()
    {
        auto w = std::make_unique<frmOper>();
        bindList(*w, w->DatOper, w->GridOper, QStringLiteral("tbOperat"), QStringLiteral(", PATHH"),
                 QStringLiteral("Nominativo"));
        return w;
    }
    int count(const QString &sql, const QVariantList &params = {}) { return scalar(articoli(), sql, params).toInt(); }
    // The texts of the report shown in the viewer, which is closed.
    static QStringList shownReportTexts()
    {
        QStringList texts;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<frmSttpV *>(top); viewer && viewer->isVisible()) {
                for (const report::Page &page : viewer->pages().pages)
                    for (const report::PageItem &item : page.items)
                        texts << item.text;
                viewer->unload();
            }
        return texts;
    }
};

// "Stampa" on the lists runs their reports on the company's centres and operators.
TEST_F(ProductionTest, TheListsPrintTheirReports)
{
    auto c = centres();
    c->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    const QStringList centreTexts = shownReportTexts();
    EXPECT_TRUE(centreTexts.contains(QStringLiteral("TAGLIO LAMIERA"))) << centreTexts.join(u'|').toStdString();
    EXPECT_TRUE(centreTexts.contains(QStringLiteral("102001")));
    auto o = operators();
    o->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    const QStringList operatorTexts = shownReportTexts();
    EXPECT_TRUE(operatorTexts.contains(QStringLiteral("ROMANO PAOLO"))) << operatorTexts.join(u'|').toStdString();
}

TEST(WorkCentreWarnings, TheLastFailingCheckGivesTheMessage)
{
    const struct {
        QVariant type, cost, unit;
        int message;
    } cases[] = {
        {QStringLiteral("TAGLIO"), 10.0, QStringLiteral("ORE"), 0},
        {QVariant(), 10.0, QStringLiteral("ORE"), 467},
        {QStringLiteral("  "), 10.0, QStringLiteral("ORE"), 467},
        {QStringLiteral("TAGLIO"), 0.0, QStringLiteral("ORE"), 468},
        {QStringLiteral("TAGLIO"), QVariant(), QStringLiteral("ORE"), 468},
        {QVariant(), 0.0, QStringLiteral("ORE"), 468},
        {QStringLiteral("TAGLIO"), 10.0, QString(), 469},
        {QVariant(), 0.0, QVariant(), 469},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workCentreWarning(c.type, c.cost, c.unit), c.message) << c.message;
}

// A centre that a phase uses stays (the panel's schema 1 cuts on centre 1, the guard's schema 2
// bends on centre 2), and the message names the schema; an unused centre goes with its customer
// rows.
TEST_F(ProductionTest, ACentreUsedByAPhaseStaysAndAnUnusedOneGoesWithItsCustomers)
{
    run(articoli(), QStringLiteral("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (1, 1, 5)"));
    run(articoli(), QStringLiteral("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (4, 1, 5)"));
    run(articoli(), QStringLiteral("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (4, 2, 3)"));
    auto w = centres();
    ASSERT_TRUE(w);
    ui::Tool &remove = w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella"));
    for (const auto &[centre, schema] : {std::pair{1, " 1!"}, std::pair{2, " 2!"}}) {
        ui::TestPrompt prompt;
        moveTo(w->DatCC, QStringLiteral("CODICE"), centre);
        prompt.clear();
        prompt.answer(ui::vbOK);
        remove.Click();
        EXPECT_EQ(prompt.texts().last(), DizionMsg(466) + QString::fromLatin1(schema));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCC WHERE CODICE = ?"), {centre}), 1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCCSc WHERE CODICE = 1")), 1);
    {
        ui::TestPrompt prompt;
        moveTo(w->DatCC, QStringLiteral("CODICE"), 4);
        prompt.clear();
        prompt.answer(ui::vbYes);
        remove.Click();
        prompt.clear();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCC WHERE CODICE = 4")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCCSc WHERE CODICE = 4")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCCSc WHERE CODICE = 1")), 1);
}

// A centre held by another user keeps both: the delete is refused and nothing goes.
TEST_F(ProductionTest, AHeldCentreIsNotDeletedNorItsCustomers)
{
    run(articoli(), QStringLiteral("INSERT INTO tbCCSc (CODICE, CODICE_CF, SCON_RICAR) VALUES (3, 1, 5)"));
    auto other = std::make_shared<db::Connection>();
    other->Open(articoli());
    db::RecordsetPtr held;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbCC WHERE CODICE = ?"), flag, {3}), 0);
    EXPECT_ANY_THROW(deleteWorkCentre(articoli(), 3));
    other->RollbackTrans();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCC WHERE CODICE = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCCSc WHERE CODICE = 3")), 1);
}

// Two users on one card: the second is refused with the holder named, on both windows.
TEST_F(ProductionTest, TheSecondUserOfACardIsRefusedNamingTheHolder)
{
    const auto refused = [](QTabWidget *tabs) {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        tabs->setCurrentIndex(1);
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_TRUE(prompt.texts()[0].startsWith(DizionMsg(87)));
        EXPECT_EQ(tabs->currentIndex(), 0);
    };
    {
        auto holder = centres();
        auto other = centres();
        moveTo(holder->DatCC, QStringLiteral("CODICE"), 4);
        holder->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(holder->rowLocked());
        EXPECT_EQ(holder->MaskEdBox1->text().trimmed(), QStringLiteral("TORNITURA"));
        moveTo(other->DatCC, QStringLiteral("CODICE"), 4);
        refused(other->SSTab1);
        EXPECT_FALSE(other->rowLocked());
        holder->SSTab1->setCurrentIndex(0);
    }
    {
        auto holder = operators();
        auto other = operators();
        moveTo(holder->DatOper, QStringLiteral("CODICE"), 2);
        holder->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(holder->rowLocked());
        moveTo(other->DatOper, QStringLiteral("CODICE"), 2);
        refused(other->SSTab1);
        holder->SSTab1->setCurrentIndex(0);
    }
}

// A centre left without its first cost, from the main window's "Centri di Lavoro": it is
// written as left, and moving on in the list warns naming it: the warning, a blank line and
// the centre's number in brackets.
TEST_F(ProductionTest, ACentreLeftWithoutItsFirstCostIsNamedInTheWarning)
{
    ui::TestPrompt prompt;
    auto *w = openFromMainTool<frmPrdCC>(productionCommands(), QStringLiteral("Zavro Contabilità Analitica"),
                                         QStringLiteral("Centri di Lavoro"));
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatCC, QStringLiteral("CODICE"), 4);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->rowLocked()) << prompt.describe().toStdString();
    EXPECT_EQ(w->MaskEdBox1->text().trimmed(), QStringLiteral("TORNITURA"));
    typeAndLeave(w->MaskEdBox6, QStringLiteral("0"));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(w->rowLocked());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT COSTOL1 FROM tbCC WHERE CODICE = 4")).toDouble(), 0);

    prompt.answer(ui::vbOK);
    moveTo(w->DatCC, QStringLiteral("CODICE"), 1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(468) + QStringLiteral("\n\n[N. 4]")});
    closeWindow(w);
}

// New rows are written at once: a centre with the first hour unit, an operator with the
// new-record name; the card shows types 6 to 10 on the scroll bar's second step.
TEST_F(ProductionTest, NewRowsAndTheSecondPageOfTypes)
{
    auto w = centres();
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM tbCC"));
    w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
    ASSERT_TRUE(w->rowLocked());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbCC")), before + 1);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("ORE"));
    EXPECT_EQ(w->Label5->text(), DizionMsg(798));
    w->VScroll2->setValue(2);
    EXPECT_EQ(w->MaskEdBox5->DataField(), QStringLiteral("TIPOLAV6"));
    EXPECT_EQ(w->MaskEdBox14->DataField(), QStringLiteral("COSTOL10"));
    EXPECT_EQ(w->Label5->text(), DizionMsg(799));
    (*w->DatCC->Recordset())[QStringLiteral("TIPOLAV6")].setValue(QStringLiteral("LUCIDATURA"));
    {
        // leaving the new centre, which has no first type nor cost, warns
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        w->SSTab1->setCurrentIndex(0);
        w->DatCC->Recordset()->MoveFirst();
        w->DatCC->setRecordset(w->DatCC->Recordset());
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_TRUE(prompt.texts()[0].startsWith(DizionMsg(468)));
    }
    EXPECT_EQ(
        scalar(articoli(), QStringLiteral("SELECT TIPOLAV6 FROM tbCC WHERE CODICE = (SELECT MAX(CODICE) FROM tbCC)"))
            .toString(),
        QStringLiteral("LUCIDATURA"));

    auto o = operators();
    o->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Crea")).Click();
    ASSERT_TRUE(o->rowLocked());
    EXPECT_EQ(o->MaskEdBox3->text().trimmed(), QStringLiteral("NUOVO"));
    EXPECT_TRUE(o->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Foto")).Enabled());
    o->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbOperat WHERE NOMINATIVO = 'NUOVO'")), 1);
}

// The photo files: a file two operators share and a file outside the picture folder stay; a
// file only the deleted operator showed goes; a cancelled choice keeps the photo; a delete
// that is refused keeps the file.
TEST_F(ProductionTest, PhotoFilesGoOnlyWhenNobodyShowsThem)
{
    const db::QueryResult r =
        run(articoli(), QStringLiteral("SELECT CODICE, PATHH FROM tbOperat WHERE PATHH IS NOT NULL ORDER BY CODICE"));
    ASSERT_GE(r.rowCount, 3);
    // the first two operators of production share one file
    const QString shared = r.cells[1].toString();
    ASSERT_EQ(r.cells[3].toString(), shared);
    ASSERT_TRUE(QFile::exists(db::hostPath(shared)));
    EXPECT_FALSE(deleteOperatorPhoto(articoli(), shared));
    EXPECT_TRUE(QFile::exists(db::hostPath(shared)));

    // outside the picture folder (also through "..")
    const QString outside = QStringLiteral("D:\\CONDIVISA\\TEMP\\OUTSIDE.JPG");
    QImage(10, 10, QImage::Format_RGB32).save(db::hostPath(outside), "JPG");
    ASSERT_TRUE(QFile::exists(db::hostPath(outside)));
    EXPECT_FALSE(deleteOperatorPhoto(articoli(), outside));
    EXPECT_FALSE(
        deleteOperatorPhoto(articoli(), operatorPictureFolder() + QStringLiteral("..\\..\\TEMP\\OUTSIDE.JPG")));
    EXPECT_TRUE(QFile::exists(db::hostPath(outside)));

    auto w = operators();
    // a cancelled dialog keeps the operator's photo
    const QVariant code = r.cells[4];
    const QString own = r.cells[5].toString();
    moveTo(w->DatOper, QStringLiteral("CODICE"), code);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w->rowLocked());
    {
        ui::TestPrompt prompt;
        prompt.answerFile(QString());
        w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Foto")).Click();
    }
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(scalar(articoli(), QStringLiteral("SELECT PATHH FROM tbOperat WHERE CODICE = ?"), {code}).toString(),
              own);

    // a refused delete keeps the file
    auto other = std::make_shared<db::Connection>();
    other->Open(articoli());
    db::RecordsetPtr held;
    short flag = 0;
    ASSERT_EQ(BlockRdAdoXX(other, held, QStringLiteral("SELECT * FROM tbOperat WHERE CODICE = ?"), flag, {code}), 0);
    ui::Tool &remove = w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella"));
    moveTo(w->DatOper, QStringLiteral("CODICE"), code);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        prompt.answer(ui::vbOK);
        remove.Click();
        prompt.clear();
    }
    other->RollbackTrans();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbOperat WHERE CODICE = ?"), {code}), 1);
    EXPECT_TRUE(QFile::exists(db::hostPath(own)));

    // deleted: the file only this operator showed goes after the row
    moveTo(w->DatOper, QStringLiteral("CODICE"), code);
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        remove.Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbOperat WHERE CODICE = ?"), {code}), 0);
    EXPECT_FALSE(QFile::exists(db::hostPath(own)));
}

} // namespace
