// The accounting causals in their link modes: the debit/credit warning of the list, the
// causal's lines (picked from the chart, cancelled, sided, deleted, a missing account
// marked) and the link to a treasury or analytic causal written by the lookup.
#include "ChartFixture.h"
#include "core/GlobalOptions.h"

#include "accounting/engine/GestCausCont.h"
#include "accounting/frmCoCaus.h"
#include "core/windows/GridRoutines.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

class CausalsWindow : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(contab(),
            QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, NOTE) VALUES (90, 'VENDITE DI PROVA', NULL), "
                           "(91, 'SOLO DARE', NULL)"));
        const QString line =
            QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO, DAREAVERE, PROFESS) VALUES (?, ?, ?, 0)");
        run(contab(), line, {90, QStringLiteral("300"), QStringLiteral("D")});
        run(contab(), line, {90, QStringLiteral("801001"), QStringLiteral("A")});
        run(contab(), line, {91, QStringLiteral("901001"), QStringLiteral("D")});
        run(contab(), line, {91, QStringLiteral("888888"), QStringLiteral("D")});
    }
    void TearDown() override
    {
        if (w)
            w->Uscita();
        w.reset();
        ChartWindowTest::TearDown();
    }
    // The window as the opener of a link mode binds it, on causal 5 and the test's causals.
    void open(bool analytic)
    {
        w = std::make_unique<frmCoCaus>();
        w->setTag(analytic ? QStringLiteral("Causali Contabili - Analitica")
                           : QStringLiteral("Causali Contabili - Tesoreria"));
        w->registerAs(QStringLiteral("Trecentouno"));
        w->Text2->setDataSource(w->DatCaus);
        w->Text2->setDataField(analytic ? QStringLiteral("CAUSANA") : QStringLiteral("CAUSTES"));
        w->StrAdo0 = CampiGrid(*w->GridCaus) + QStringLiteral(", SQZ");
        bind(w->DatReg, QStringLiteral("SELECT * FROM tbRegistri ORDER BY RegIva1"));
        bind(w->DatCauss, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCauss"));
        bind(w->DatCaus, QStringLiteral("SELECT ") + w->StrAdo0 +
                             QStringLiteral(" FROM tbCaus WHERE NUMERO = 5 OR NUMERO >= 90 ORDER BY NUMERO"));
        bind(w->DatAna, analytic ? QStringLiteral("SELECT TOP(0) NUMERO FROM tbXCaus")
                                 : QStringLiteral("SELECT TOP(0) NUMERO FROM tbTCaus"));
    }
    void detailOf(int number)
    {
        moveTo(w->DatCaus, QStringLiteral("NUMERO"), number);
        w->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w->causalLocked());
    }
    void backToList()
    {
        w->SSTab1->setCurrentIndex(0);
        EXPECT_FALSE(w->causalLocked());
    }
    // The lines of a causal as "account side".
    QStringList storedLines(int number)
    {
        const db::QueryResult r =
            run(contab(), QStringLiteral("SELECT CODCONTO, DAREAVERE FROM tbCauss WHERE NUMERO = ? ORDER BY SQZ"),
                {number});
        QStringList lines;
        for (int i = 0; i < r.rowCount; ++i)
            lines << r.cells[i * 2].toString().trimmed() + u' ' + r.cells[i * 2 + 1].toString().trimmed();
        return lines;
    }
    void tool(const char *name) { w->ActiveBarPrc->click(QStringLiteral("Principale"), QString::fromUtf8(name)); }

    std::unique_ptr<frmCoCaus> w;
};

// Moving onto a causal without a credit line warns with its number; causal 5 and a causal
// with both sides do not.
TEST_F(CausalsWindow, MovingOntoACausalWithoutBothSidesWarns)
{
    open(false);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    const db::RecordsetPtr list = w->DatCaus->Recordset();
    list->MoveFirst(); // 5
    list->MoveNext();  // 90
    list->MoveNext();  // 91
    list->MovePrevious();
    list->MoveFirst();
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(99) + QStringLiteral("\n\n") + DizionMsg(970) + QStringLiteral("91]")});
}

// "Piano Conti" adds a line for the chosen account; leaving the lookup without a choice
// leaves no line behind. "AVERE" sets a line's side, "Cancella Sottoconto" deletes it.
TEST_F(CausalsWindow, LinesPickedFromTheChartOrCancelled)
{
    open(false);
    detailOf(90);
    const db::RecordsetPtr lines = w->DatCauss->Recordset();
    EXPECT_EQ(lines->RecordCount(), 2);
    // past the last line, as the user clicks below it: the pick adds a line
    lines->MoveLast();
    lines->MoveNext();
    ui::TestPrompt prompt;
    nextLookup(QStringLiteral("CODCONTO = '911002'"));
    tool("Piano Conti");
    EXPECT_EQ(storedLines(90),
              (QStringList{QStringLiteral("300 D"), QStringLiteral("801001 A"), QStringLiteral("911002 D")}));
    nextLookup(QString());
    tool("Piano Conti");
    EXPECT_EQ(storedLines(90).size(), 3);

    lines->MoveLast();
    EXPECT_EQ(lines->value(QStringLiteral("DESCR1")).toString().trimmed(), QStringLiteral("SPESE TELEFONICHE"));
    ASSERT_TRUE(w->Option10->isEnabled());
    w->Option10->click();
    EXPECT_EQ(storedLines(90).last(), QStringLiteral("911002 A"));

    prompt.answer(ui::vbYes);
    tool("Cancella Sottoconto");
    EXPECT_EQ(storedLines(90), (QStringList{QStringLiteral("300 D"), QStringLiteral("801001 A")}));
    backToList();
    EXPECT_TRUE(prompt.texts() == QStringList{DizionMsg(3)});
}

// A line whose account is not in the chart is listed with a marked description; causal 5
// takes no line tools.
TEST_F(CausalsWindow, ALineWithoutItsAccountIsShownMarked)
{
    open(false);
    ui::TestPrompt warning;
    warning.answer(ui::vbOK); // passing onto causal 91 in the list
    detailOf(91);
    const db::RecordsetPtr lines = w->DatCauss->Recordset();
    ASSERT_EQ(lines->RecordCount(), 2);
    lines->MoveLast();
    EXPECT_EQ(lines->value(QStringLiteral("CODCONTO")).toString().trimmed(), QStringLiteral("888888"));
    EXPECT_EQ(lines->value(QStringLiteral("DESCR1")).toString(), DizionMsg(9961));
    lines->MoveFirst();
    EXPECT_EQ(lines->value(QStringLiteral("DESCR1")).toString().trimmed(), QStringLiteral("ACQUISTI DI MERCI"));
    EXPECT_TRUE(w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Piano Conti")).Enabled());
    backToList();

    ui::TestPrompt prompt;
    detailOf(5);
    EXPECT_FALSE(w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Piano Conti")).Enabled());
    EXPECT_FALSE(
        w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Cancella Sottoconto")).Enabled());
    backToList();
}

// The link button writes the chosen causal's number and name; leaving the lookup without a
// choice removes the link. Both modes, each on its own field and table.
TEST_F(CausalsWindow, TheLinkLookupWritesTheLinkedCausal)
{
    for (const bool analytic : {false, true}) {
        SCOPED_TRACE(analytic ? "analytic" : "treasury");
        open(analytic);
        const QString field = analytic ? QStringLiteral("CAUSANA") : QStringLiteral("CAUSTES");
        const QString table = analytic ? QStringLiteral("tbXCaus") : QStringLiteral("tbTCaus");
        const QString name =
            scalar(contab(), QStringLiteral("SELECT CAUSALE FROM ") + table + QStringLiteral(" WHERE NUMERO = 2"))
                .toString();
        ui::TestPrompt prompt; // no box expected
        detailOf(90);
        nextLookup(QStringLiteral("NUMERO = 2"));
        w->Command4->click();
        EXPECT_EQ(w->Text2->text().trimmed(), QStringLiteral("2"));
        EXPECT_EQ(w->Text3->text().trimmed(), name.trimmed());
        backToList();
        const QString stored = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbCaus WHERE NUMERO = 90");
        EXPECT_EQ(scalar(contab(), stored).toInt(), 2);

        detailOf(90);
        EXPECT_EQ(w->Text3->text().trimmed(), name.trimmed());
        nextLookup(QString());
        w->Command4->click();
        EXPECT_EQ(w->Text3->text(), QString());
        backToList();
        EXPECT_EQ(scalar(contab(), stored).toInt(), 0);
        w->Uscita();
        w.reset();
    }
}

// The search boxes filter the list: the number as the text it begins with, the description
// as typed; an emptied box lists every causal again. Reading the list anew does not warn.
TEST_F(CausalsWindow, TheSearchBoxesFilterTheList)
{
    open(false);
    ui::TestPrompt prompt; // no box expected
    const auto listed = [this] {
        QStringList numbers;
        // read on a clone: walking the list itself would be the user's moves
        const db::RecordsetPtr rs = w->DatCaus->Recordset()->Clone();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            numbers << rs->value(QStringLiteral("NUMERO")).toString();
        return numbers;
    };
    w->MaskEdBox11->setText(QStringLiteral("9"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("9"), QStringLiteral("90"), QStringLiteral("91")}));
    w->MaskEdBox11->setText(QString());
    w->MaskEdBox1->setText(QStringLiteral("SOLO D"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("91")});
    w->MaskEdBox1->setText(QStringLiteral("100%"));
    EXPECT_TRUE(listed().isEmpty());
}

// A causal the database refuses to write, from the main window's "Causali Contabili": back to
// the list the box tells the refusal once and the card stays on the causal, held, with what
// was typed; nothing is written, also not by the list's grid. Typed again as the database
// takes it, the causal is written and released, and the list comes back.
TEST_F(CausalsWindow, ACausalTheDatabaseRefusesStaysOnTheCardWithWhatWasTyped)
{
    refuseRowsWith(QStringLiteral("tbCaus"), QStringLiteral("TIPODOC"), QStringLiteral("ZZ"));
    ui::TestPrompt prompt;
    auto *c = openTool<frmCoCaus>(QStringLiteral("Piano dei Conti + Causali"), QStringLiteral("Causali Contabili"));
    ASSERT_NE(c, nullptr) << prompt.describe().toStdString();
    const auto typeOf = [this] {
        return scalar(contab(), QStringLiteral("SELECT TIPODOC FROM tbCaus WHERE NUMERO = 90"));
    };
    typeAndLeave(c->MaskEdBox11, QStringLiteral("90"));
    c->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(c->causalLocked()) << prompt.describe().toStdString();
    ASSERT_EQ(c->Text4->text().trimmed(), QStringLiteral("90"));
    typeAndLeave(c->MaskEdBox7, QStringLiteral("ZZ"));

    prompt.answer(ui::vbOK);
    c->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(prompt.log().size(), 1) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(c->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(c->causalLocked());
    EXPECT_EQ(c->MaskEdBox7->text(), QStringLiteral("ZZ"));
    EXPECT_TRUE(typeOf().isNull());
    {
        // still held for this card
        OtherWorkstation other(contab());
        prompt.answer(ui::vbOK);
        EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbCaus WHERE NUMERO = ?"), 90), -1);
    }
    prompt.clear();

    typeAndLeave(c->MaskEdBox7, QStringLiteral("FV"));
    c->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(c->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(c->causalLocked());
    EXPECT_EQ(typeOf().toString().trimmed(), QStringLiteral("FV"));
    EXPECT_EQ(c->DatCaus->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 90);
    closeWindow(c);
}

// A document window's causal list holds the default causal of its kind; a kind without one
// says so (380); a kind that takes no causal is left alone.
TEST_F(CausalsWindow, TheCausalListOfADocumentWindow)
{
    QWidget document;
    auto *causals = new ui::DataControl(&document);
    causals->setObjectName(QStringLiteral("DatCC"));
    EXPECT_EQ(GestCausCont0(QStringLiteral("10"), &document), 0);
    ASSERT_TRUE(causals->Recordset());
    EXPECT_EQ(causals->Recordset()->RecordCount(), 1);
    EXPECT_EQ(causals->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(GestCausCont0(QStringLiteral("11"), &document), 0);
    EXPECT_EQ(causals->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 2);

    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    GOptions().AutoFattCod = 0; // no self-invoice causal configured
    EXPECT_EQ(GestCausCont0(QStringLiteral("38"), &document), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(380)});
    EXPECT_EQ(GestCausCont0(QStringLiteral("60"), &document), 0);
}

} // namespace
