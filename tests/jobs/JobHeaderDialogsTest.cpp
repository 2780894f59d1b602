// The header dialogs of the jobs window on the demonstration job "DETTAGLIO RIGHE - TELAIO
// SU MISURA": the transport data ("Dati Trasp.") bind for a job exactly its delivery time,
// carriage terms, means of transport, shipment, delivery terms, guarantee, packages, weights
// and the automatic packages flag; the carriers, times, stamps and the warehouse causal stay
// disabled whatever the means of transport. The accounting data ("Dati Cont.") bind the VAT
// code and rates, forced rate, counterpart, currency, levy exemption and the amounts; a VAT
// code rewrites every line or, with a line held on another workstation, none. A change marks
// the job for recalculation and is saved with the job.

#include "JobsFixture.h"

#include "support/ModalRunner.h"
#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "documents/headerdialogs/frmPrdPOBK.h"
#include "documents/headerdialogs/frmPrdPODC.h"
#include "documents/headerdialogs/frmPrdPODT.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{

// The tests find their job by this text, on screen through moveTo() and in SQL against tbCom26,
// where the scalar reads take it as naming a single header row.
const QString headerJob = QStringLiteral("DETTAGLIO RIGHE - TELAIO SU MISURA");

} // namespace

// Opens the job's card and reaches its dialogs through the command bars. The dialogs are modal, so
// a test installs a ModalRunner holding the checks before it clicks the tool, and compares what
// the callback collected once the click has returned.
class JobHeaderDialogsTest : public JobsTest
{
protected:
    // Returns null when the jobs window does not open, so callers assert on the result before
    // using it. A refused lock is not reported here: callers that ask for an editable card check
    // headerLocked() themselves.
    frmComm *openJob(bool editable)
    {
        frmComm *w = clickJobs();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("DESCRIZIONE"), headerJob);
        w->SSTab1->setCurrentIndex(1);
        // Editing starts only after the move and the change of tab, so that the lock falls on this
        // job's header and not on the row that was current when the window opened.
        if (editable)
            w->AbilitaModifica();
        return w;
    }
    static ui::Tool &tool(ui::CommandBar *bar, const char *name)
    {
        // The tool comes back by reference, so setChecked() and Click() act on the bar's own tool.
        return bar->Bands(QStringLiteral("Principale")).Tools(QLatin1String(name));
    }
    // The job's lines: key, VAT rate, code and non-deductible share.
    QList<QVariantList> lineVat()
    {
        QList<QVariantList> rows;
        // The description is stored on the header alone, hence the join by document number.
        // Ordering by SQZ lets two results be compared element by element and makes last() the
        // same line each time.
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT l.SQZ, l.CODICE_IVA, l.ALIQCOD, l.PERC_IND FROM tbComm26 l INNER JOIN tbCom26 h "
                               "ON h.NUMERO_DOC = l.NUMERO_DOC WHERE h.DESCRIZIONE = ? ORDER BY l.SQZ"),
                {headerJob});
        // The cells lie in one flat list, four to a row: the ALIQCOD of row 2 is cells[2 * 4 + 2],
        // that is cells[10]. The key stays a raw QVariant because it is passed back as a query
        // parameter; the rate becomes trimmed text, so it is compared with "10" and not with a
        // number.
        for (int i = 0; i < r.rowCount; ++i)
            rows << QVariantList{r.cells[i * 4], r.cells[i * 4 + 1].toString().trimmed(), r.cells[i * 4 + 2].toInt(),
                                 r.cells[i * 4 + 3].toDouble()};
        return rows;
    }
};

TEST_F(JobHeaderDialogsTest, TheTransportDataOfAJob)
{
    // Message boxes are answered and recorded here, so an empty texts() at the end shows that the
    // dialog asked nothing.
    ui::TestPrompt prompt;
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    // Read before the dialog opens: the dialog works on the same recordset, so afterwards there
    // would be no earlier value to compare with.
    const QVariant causal = w->DatMov->Recordset()->value(QStringLiteral("CODICE_CAUS"));
    // The mark is cleared first, so that finding it set after the dialog can be put down to the
    // dialog's changes.
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
    // Starts false and is set only in the callback, so a dialog that never opens fails the check
    // after the click.
    bool sameHeader = false;
    {
        ModalRunner<frmPrdPODT> runner([&](frmPrdPODT &d) {
            // Compares the pointers, not the contents: the dialog edits the window's own
            // recordset, which is why its values can be read from the window without being copied
            // back.
            sameHeader = d.DatMov->Recordset() == w->DatMov->Recordset();
            EXPECT_EQ(d.windowTitle(), DizionMsg(1431));
            // the boxes a job binds, and those it leaves unbound and disabled
            const QList<std::pair<const char *, const char *>> bound = {
                {"Text7", "TEMPICONS"},  {"Text9", "SPEDIZIONE"},     {"Text14", "RESA"},
                {"Text10", "GARANZIA"},  {"MaskEdBox16", "NUMCOLLI"}, {"MaskEdBox1", "COLLPES"},
                {"MaskEdBox20", "PESO"}, {"MaskEdBox27", "TARA"}};
            for (const auto &[name, field] : bound) {
                SCOPED_TRACE(name);
                EXPECT_EQ(d.box(QLatin1String(name))->DataField(), QLatin1String(field));
                EXPECT_TRUE(d.box(QLatin1String(name))->isEnabled());
            }
            // An empty DataField means that the box has no column of the job to write to; being
            // disabled, it takes no typing either.
            for (const char *name : {"Text4", "Text17", "Text18", "Text2", "MaskEdBox2", "MaskEdBox19", "MaskEdBox17",
                                     "MaskEdBox3", "MaskEdBox18", "MaskEdBox21", "Text3", "Text6", "Text1", "Text5",
                                     "Text29", "MaskEdBox62", "MaskEdBox47", "MaskEdBox48", "MaskEdBox65"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(d.box(QLatin1String(name))->DataField().isEmpty());
                EXPECT_FALSE(d.box(QLatin1String(name))->isEnabled());
            }
            EXPECT_TRUE(d.Combo3->isEnabled());
            EXPECT_TRUE(d.Combo4->isEnabled());
            EXPECT_TRUE(d.Check8->isEnabled());
            EXPECT_FALSE(d.DBCombo5->isEnabled());
            EXPECT_FALSE(d.DBCombo2->isEnabled());
            // whatever the means of transport, the carriers, times and stamps stay disabled
            for (int i = 0; i < d.Combo4->count(); ++i) {
                // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
                // user, so the signal is emitted by hand to run the handler. The loop leaves the
                // last entry chosen, and TRASPMEZZ is read further down with that choice in place.
                d.Combo4->setCurrentIndex(i);
                emit d.Combo4->activated(i);
                for (QWidget *c : std::initializer_list<QWidget *>{
                         d.box(QStringLiteral("Text17")), d.box(QStringLiteral("MaskEdBox2")),
                         d.box(QStringLiteral("MaskEdBox19")), d.Command9, d.Command12, d.Command13})
                    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString() << " " << i;
            }
            // "Auto Colli/Peso" ticked, then a number of packages typed: the tick is cleared
            d.Check8->click();
            // The tick reaches the shared recordset at once, before anything is saved.
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("COLLPES1")).toInt(), 1);
            // Qt emits textEdited() for typing but not for setText(), so it is raised by hand. The
            // box keeps its own text; only the reaction to the edit is wanted here.
            emit d.box(QStringLiteral("MaskEdBox16"))->textEdited(QStringLiteral("3"));
            EXPECT_FALSE(d.Check8->isChecked());
            EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("COLLPES1")).toInt(), 0);
            // Typed with a decimal comma, as the user does; the last check expects the table to
            // hold the number 12.5.
            typeAndLeave(d.box(QStringLiteral("MaskEdBox20")), QStringLiteral("12,5"));
            d.hide();
        });
        tool(w->ActiveBar21, "Dati Trasp.").Click();
    }
    EXPECT_TRUE(sameHeader);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    // the causal list wrote nothing
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("CODICE_CAUS")), causal);
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("TRASPMEZZ")).toString().trimmed(),
              QStringLiteral("Vettore"));
    // Leaving the card saves the job. Events are processed before the query because it reads the
    // table, not the recordset that already holds the new weight.
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(
        scalar(commesse(), QStringLiteral("SELECT PESO FROM tbCom26 WHERE DESCRIZIONE = ?"), {headerJob}).toDouble(),
        12.5);
}

TEST_F(JobHeaderDialogsTest, AReadOnlyJobsTransportDataCannotBeChanged)
{
    ui::TestPrompt prompt;
    frmComm *w = openJob(false);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_FALSE(w->headerLocked());
    // Starts true, so that a dialog which never opens fails the test: only the callback can turn
    // it false.
    bool anyEnabled = true;
    {
        ModalRunner<frmPrdPODT> runner([&](frmPrdPODT &d) {
            // This plain assignment drops the starting value, and the loop then only adds to it: a
            // single enabled box is enough to leave the result true.
            anyEnabled = d.Combo3->isEnabled() || d.Combo4->isEnabled() || d.Check8->isEnabled();
            for (const char *name :
                 {"Text7", "Text9", "Text14", "Text10", "MaskEdBox16", "MaskEdBox1", "MaskEdBox20", "MaskEdBox27"})
                anyEnabled = anyEnabled || d.box(QLatin1String(name))->isEnabled();
        });
        tool(w->ActiveBar21, "Dati Trasp.").Click();
    }
    EXPECT_FALSE(anyEnabled);
    // The mark was not cleared beforehand in this test, so the check also covers moving to the job
    // and opening its card.
    EXPECT_FALSE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobHeaderDialogsTest, TheAccountingDataOfAJob)
{
    ui::TestPrompt prompt;
    // Set before the window opens, so that its recordset already reads the job as an EU one; the
    // check on DBCombo6 depends on it.
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET CEE = 1 WHERE DESCRIZIONE = ?"), {headerJob});
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
    const QList<QVariantList> before = lineVat();
    // Three lines are required so that the loop over the lines at the end has something to check
    // and cannot pass on an empty result.
    ASSERT_EQ(before.size(), 3);
    {
        ModalRunner<frmPrdPODC> runner([&](frmPrdPODC &d) {
            EXPECT_EQ(d.windowTitle(), DizionMsg(1432));
            const QList<std::pair<const char *, const char *>> bound = {
                {"Text1", "ALIQCOD"},         {"Text2", "PERC_IVA"},      {"Text3", "PERC_IND"},
                {"MaskEdBox25", "PCPART"},    {"MaskEdBox350", "VALUTA"}, {"MaskEdBox351", "CAMBIO"},
                {"MaskEdBox38", "ESENCONAI"}, {"MaskEdBox26", "BOLLI"},   {"MaskEdBox31", "INCASSO"},
                {"MaskEdBox32", "VARIE"},     {"MaskEdBox3", "SPEDIZ"},   {"MaskEdBox34", "IMBALLO"},
                {"MaskEdBox35", "ACCONTO"},   {"MaskEdBox36", "ABBUONO"}, {"MaskEdBox4", "CAPARRA"},
                {"MaskEdBox5", "DATACAP"}};
            for (const auto &[name, field] : bound) {
                SCOPED_TRACE(name);
                EXPECT_EQ(d.box(QLatin1String(name))->DataField(), QLatin1String(field));
                EXPECT_TRUE(d.box(QLatin1String(name))->isEnabled());
            }
            EXPECT_TRUE(d.box(QStringLiteral("Text5"))->DataField().isEmpty());
            for (QWidget *c : std::initializer_list<QWidget *>{d.DBCombo4, d.Check13, d.Command1, d.Command2})
                EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
            for (QWidget *c : std::initializer_list<QWidget *>{d.Check1, d.Check7, d.Check5, d.Check4, d.Check3,
                                                               d.Check69, d.Check8, d.Check15, d.Command3})
                EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
            // an EU job: the Intrastat causal is editable
            EXPECT_TRUE(d.DBCombo6->isEnabled());
            // the close box does not close the dialog
            d.close();
            // Since close() is refused, the callback has to leave through pressEscape() further
            // down.
            EXPECT_TRUE(d.isVisible());
            // a VAT code on a job with lines asks 1007 "?" and rewrites every line
            prompt.answer(ui::vbYes);
            // Searches by the entry's data, the VAT code 2, and not by its position in the list. A
            // missing code gives -1, which the next line stops.
            const int reduced = d.DBCombo4->findData(2);
            // A failed ASSERT returns from the callback only; the test goes on with the checks
            // after the click.
            ASSERT_GE(reduced, 0);
            d.DBCombo4->setCurrentIndex(reduced);
            // The handler is called directly with the index, as setCurrentIndex() alone does not
            // stand for a user's choice. The answer must already be queued, because the question
            // is asked inside this call.
            d.DBCombo4_Click(reduced);
            // Comparing the whole list also shows that this was the only box so far, so nothing
            // was asked when the dialog opened or refused to close.
            EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(1007) + QStringLiteral("?")});
            EXPECT_TRUE(d.changed());
            pressEscape(d);
        });
        tool(w->ActiveBar21, "Dati Cont.").Click();
    }
    EXPECT_TRUE(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked());
    // Choosing code 2 brings its rate along: the header holds ALIQCOD 2 and PERC_IVA 10, although
    // only the code was picked.
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("ALIQCOD")).toInt(), 2);
    EXPECT_DOUBLE_EQ(w->DatMov->Recordset()->value(QStringLiteral("PERC_IVA")).toDouble(), 10);
    // the lines take the code with the job: saved, every line has it
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        scalar(commesse(), QStringLiteral("SELECT ALIQCOD FROM tbCom26 WHERE DESCRIZIONE = ?"), {headerJob}).toInt(),
        2);
    // Read from the table after the save. Element 1 is the rate as text and element 2 the code, so
    // each line has to show "10" and 2, the same pair as the header.
    for (const QVariantList &line : lineVat()) {
        EXPECT_EQ(line[1].toString(), QStringLiteral("10"));
        EXPECT_EQ(line[2].toInt(), 2);
    }
}

// Only the dialog's change marker marks the job for recalculation: an amount typed sets it, an
// exchange rate or an Intrastat causal does not (its value still lands in the job).
TEST_F(JobHeaderDialogsTest, OnlyTheChangeMarkerMarksTheJobForRecalculation)
{
    ui::TestPrompt prompt;
    // The starting values differ from those typed below, 1 against 1.25 and 0 against 15.5, so a
    // match in the table can only come from the dialog. CEE = 1 makes the Intrastat causal
    // editable.
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET CEE = 1, CAMBIO = 1, SPEDIZ = 0, CODCAUSINT = NULL WHERE "
                       "DESCRIZIONE = ?"),
        {headerJob});
    // One entry for each kind of edit. Each gets a dialog of its own, because in a shared one the
    // mark set by the amount would hide that the other two leave it alone.
    const struct {
        const char *name;
        std::function<void(frmPrdPODC &)> change;
        const char *field;
        // A negative number says that the expected value is known only at run time and is taken
        // from the causal chosen in the dialog.
        double stored;
        bool marked;
    } cases[] = {
        {"the shipping amount", [](frmPrdPODC &d) { typeAndLeave(d.box(QStringLiteral("MaskEdBox3")), "15,5"); },
         "SPEDIZ", 15.5, true},
        {"the exchange rate", [](frmPrdPODC &d) { typeAndLeave(d.box(QStringLiteral("MaskEdBox351")), "1,25"); },
         "CAMBIO", 1.25, false},
        {"the Intrastat causal",
         [](frmPrdPODC &d) {
             // Entry 1 is the second of the list, so at least two are needed before it can be
             // selected.
             ASSERT_GT(d.DBCombo6->count(), 1);
             d.DBCombo6->setCurrentIndex(1);
             emit d.DBCombo6->activated(1);
         },
         "CODCAUSINT", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmComm *w = openJob(true);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        ASSERT_TRUE(w->headerLocked());
        tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
        // Starts as the opposite of what is expected, so that a callback which never runs fails
        // the comparison in both directions.
        bool marked = !c.marked;
        QVariant chosen;
        {
            ModalRunner<frmPrdPODC> runner([&](frmPrdPODC &d) {
                c.change(d);
                marked = d.changed();
                // Fetched while the dialog is open, since the combo belongs to it. It is read in
                // every round but compared only in the one for the causal.
                chosen = d.DBCombo6->currentData();
                pressEscape(d);
            });
            tool(w->ActiveBar21, "Dati Cont.").Click();
        }
        EXPECT_EQ(marked, c.marked);
        // The dialog's own marker and the window's tool are checked apart: the first says what the
        // edit did, the second that closing the dialog passed it on.
        EXPECT_EQ(tool(w->ActiveBar22, "Ricalcolo Mov.to").Checked(), c.marked);
        w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        // A bound parameter can stand for a value but not for a column, so the column name is
        // joined into the text; it comes from the table of cases above.
        const QVariant stored = scalar(commesse(),
                                       QStringLiteral("SELECT ") + QLatin1String(c.field) +
                                           QStringLiteral(" FROM tbCom26 WHERE DESCRIZIONE = ?"),
                                       {headerJob});
        // For the shipping amount c.stored is 15.5 and is compared as it is; for the causal it is
        // -1, so the data of the chosen entry takes its place.
        EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored >= 0 ? c.stored : chosen.toDouble());
        // Closed in every round, so that the next openJob() starts from a newly opened window with
        // no edit left over.
        close(w);
    }
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The accounting data on an Italian and on a US installation.
class JobAccountingDataByCountry : public JobHeaderDialogsTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // The parameter is "IT" or "US", from the instantiation below. The steps are the same for
    // both; only the expected list differs.
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

// For a US user the packaging levy, the Intrastat causal and "Ratei/Risconti" are not shown,
// labels and boxes alike; an Italian user sees them.
TEST_P(JobAccountingDataByCountry, AUsUserSeesNoLevyNorIntrastatCausal)
{
    const bool us = QLatin1String(GetParam()) == QLatin1String("US");
    ui::TestPrompt prompt;
    frmComm *w = openJob(false);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    QStringList shown;
    {
        ModalRunner<frmPrdPODC> runner([&](frmPrdPODC &d) {
            // the label of a box: the first column of the box's row
            const auto labelOf = [&](QWidget *box) -> QWidget * {
                // indexOf() gives -1 for a layout that does not hold the box itself, so the search
                // goes on until it meets the grid in which the box was placed.
                for (QGridLayout *grid : d.findChildren<QGridLayout *>()) {
                    const int at = grid->indexOf(box);
                    if (at < 0)
                        continue;
                    int row = 0, column = 0, rows = 0, columns = 0;
                    // Only the row matters: for a box at row 4, column 1, the label is looked up
                    // at row 4, column 0. An empty cell has no item and gives null.
                    grid->getItemPosition(at, &row, &column, &rows, &columns);
                    QLayoutItem *item = grid->itemAtPosition(row, 0);
                    return item ? item->widget() : nullptr;
                }
                return nullptr;
            };
            for (QWidget *box : std::initializer_list<QWidget *>{d.box(QStringLiteral("MaskEdBox38")), d.DBCombo6}) {
                QWidget *label = labelOf(box);
                // qobject_cast passes null through, so this stops both on a missing label and on
                // some other widget in the first column, before isVisible() is called on it.
                ASSERT_NE(qobject_cast<QLabel *>(label), nullptr) << box->objectName().toStdString();
                // isVisible() is true only while the dialog itself is on screen, so the names are
                // collected inside the callback and compared after it.
                if (label->isVisible())
                    shown << QStringLiteral("label of ") + box->objectName();
                if (box->isVisible())
                    shown << box->objectName();
            }
            if (d.Check3->isVisible())
                shown << d.Check3->objectName();
            pressEscape(d);
        });
        tool(w->ActiveBar21, "Dati Cont.").Click();
    }
    // The comparison depends on order, and the list follows the order in which the names were
    // added: each label before its box, MaskEdBox38 before DBCombo6, Check3 last.
    const QStringList expected =
        us ? QStringList()
           : QStringList{"label of MaskEdBox38", "MaskEdBox38", "label of DBCombo6", "DBCombo6", "Check3"};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The generator makes the test names end in /IT and /US where they would otherwise end in /0 and
// /1.
INSTANTIATE_TEST_SUITE_P(Countries, JobAccountingDataByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

TEST_F(JobHeaderDialogsTest, AVatCodeLeavesEveryLineAsItWasWhenOneIsHeldElsewhere)
{
    ui::TestPrompt prompt;
    const QList<QVariantList> before = lineVat();
    ASSERT_EQ(before.size(), 3);
    OtherWorkstation other(commesse());
    // The last line by key is held, not the first: if the lines are taken in key order, two are
    // reached before the refusal, and a rewrite that stopped halfway would show in lineVat().
    ASSERT_EQ(other.hold(QStringLiteral("SELECT * FROM tbComm26 WHERE SQZ = ?"), before.last()[0]), 0);
    frmComm *w = openJob(true);
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    ASSERT_TRUE(w->headerLocked());
    tool(w->ActiveBar22, "Ricalcolo Mov.to").setChecked(false);
    // Starts true, since the test expects false and only the callback can bring it.
    bool marked = true;
    {
        ModalRunner<frmPrdPODC> runner([&](frmPrdPODC &d) {
            // Answers are queued in the order in which the boxes appear: first yes to rewriting
            // the lines, then OK to the notice that a line is held.
            prompt.answer(ui::vbYes);
            prompt.answer(ui::vbOK); // the lock box
            const int reduced = d.DBCombo4->findData(3);
            ASSERT_GE(reduced, 0);
            d.DBCombo4->setCurrentIndex(reduced);
            d.DBCombo4_Click(reduced);
            marked = d.changed();
            pressEscape(d);
        });
        tool(w->ActiveBar21, "Dati Cont.").Click();
    }
    // The question and the lock box, and no more: one held line does not bring a box for each
    // line. The lock box is the last text, which the check on the holder's name relies on.
    EXPECT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
    EXPECT_FALSE(marked);
    // the embedded engine's registry names the holder; the server engine tells the row is held
    if (!onPostgres()) {
        EXPECT_TRUE(prompt.texts().last().contains(QLatin1String("LoginName: ")));
    }
    prompt.clear();
    EXPECT_EQ(lineVat(), before);
    // the header still held: leaving the card saves it, the lines stay as they were
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // Released only after the save, so that the header is written while the line is still held.
    // Reading the lines once more shows that no rewrite was waiting for the release.
    other.release();
    EXPECT_EQ(lineVat(), before);
}

TEST_F(JobHeaderDialogsTest, TheBankDataOfAJob)
{
    ui::TestPrompt prompt;
    // MIN() picks one existing bank without relying on a fixed number. With no bank it gives NULL,
    // which reads as 0 and stops at the next check.
    const QVariant bank = scalar(companyCatalogue(QStringLiteral("XIMPOSTAZ")),
                                 QStringLiteral("SELECT MIN(RIFBANCA) FROM tbBanche WHERE NOMINATIVO IS NOT NULL"));
    ASSERT_GT(bank.toInt(), 0);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET BANCAINC = ? WHERE DESCRIZIONE = ?"), {bank, headerJob});
    // The read-only round has to come first: the editable one removes the bank from the job, while
    // both expect Text22 to be filled when the dialog opens.
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        frmComm *w = openJob(editable);
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        bool opened = false;
        {
            // Installed before the accounting dialog opens, because the bank dialog is opened from
            // inside that dialog's callback and so runs modally within it.
            frmPrdPOBK::setModalRunner([&](frmPrdPOBK &b) {
                opened = true;
                EXPECT_EQ(b.box(QStringLiteral("MaskEdBox16"))->DataField(), QStringLiteral("VAR1"));
                EXPECT_EQ(b.box(QStringLiteral("MaskEdBox9"))->DataField(), QStringLiteral("ABI"));
                EXPECT_EQ(b.box(QStringLiteral("MaskEdBox21"))->DataField(), QStringLiteral("CAB"));
                for (const char *n : {"MaskEdBox54", "MaskEdBox10", "MaskEdBox15", "MaskEdBox18"}) {
                    EXPECT_TRUE(b.box(QLatin1String(n))->DataField().isEmpty()) << n;
                    EXPECT_FALSE(b.box(QLatin1String(n))->isEnabled()) << n;
                }
                EXPECT_FALSE(b.Text22->text().isEmpty());
                EXPECT_EQ(b.Command7->isEnabled(), editable);
                EXPECT_EQ(b.Command16->isEnabled(), editable);
                EXPECT_EQ(b.box(QStringLiteral("MaskEdBox9"))->isEnabled(), editable);
                if (editable) {
                    // no new collecting bank chosen while one is set: question 230 removes it
                    frmSeekXXX::setModalRunner([](frmSeekXXX &list) { list.Unload(); });
                    // Queued before Command7_Click(): the lookup list closes without a choice, and
                    // the question about removing the bank follows within the same call.
                    prompt.answer(ui::vbYes);
                    b.Command7_Click();
                    // The runner is static, so it is taken away as soon as the lookup has been
                    // used.
                    frmSeekXXX::setModalRunner({});
                    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(230)});
                    // Cleared because the end of the test expects that no box is left over from
                    // either round.
                    prompt.clear();
                    EXPECT_EQ(b.DatMov->Recordset()->value(QStringLiteral("BANCAINC")).toInt(), 0);
                    EXPECT_TRUE(b.Text22->text().isEmpty());
                }
            });
            ModalRunner<frmPrdPODC> runner([&](frmPrdPODC &d) {
                // Click() returns once the bank dialog's callback is done; only then does Escape
                // close the accounting dialog beneath it.
                d.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Banca")).Click();
                pressEscape(d);
            });
            tool(w->ActiveBar21, "Dati Cont.").Click();
            // The callback refers to locals of this round such as opened and editable, so it must
            // not stay installed after they are gone.
            frmPrdPOBK::setModalRunner({});
        }
        // The bank checks all sit in the callback; without this flag they would be skipped
        // unnoticed if the dialog never opened.
        EXPECT_TRUE(opened);
        w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        close(w);
    }
    // the removal reached the job when it was saved
    EXPECT_EQ(
        scalar(commesse(), QStringLiteral("SELECT BANCAINC FROM tbCom26 WHERE DESCRIZIONE = ?"), {headerJob}).toInt(),
        0);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
