// The bank movements' "Ricerca": dialog states mapped to the listed movements of a fixture
// year, the saved searches edited live, the refusals, the window's bank over the saved
// resource, and the tick list finding ticked movements with "Controllo".
#include "TreasuryFixture.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/frmSqlTes.h"
#include "treasury/frmTesMov.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace
{

// Gives each test a movement table with twelve known rows and two banks, so that the result of a
// search can be compared as a plain list of movement numbers. The dialog is driven by a modal
// runner, which must be set before the click on "Ricerca" that opens it. What the search did is
// then read back from the window's recordset or from the saved searches in tbTSeek.
class MovementSearchTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().StileDataSql = 3;
        // Emptied first, so that the expected lists and the total of twelve rest on the rows below
        // alone.
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor26"));
        // NUMERO, DATAV, DATACONS, DAREAVERE, amount, BANCA/CC, CAUSALE, CLASSIF, NOMIN_CF, NPP, IMPSALD, RUN
        struct Row {
            const char *number, *valueDate, *due, *side;
            double amount;
            const char *bank, *causal, *classif, *subject;
            int extendable, actual, ticked;
        };
        // Value dates come in two forms on purpose: "050126" has a two-digit year, "10012026" and
        // "01022026" have four digits, and the date range must find both. S11 and S12 lie after
        // the working date, S05 and S07 are ticked.
        const Row rows[] = {
            {"S01", "050126", "", "E", 100, "A", "INCASSO", "VENDITE", "ROSSI SPA", 0, 1, 0},
            {"S02", "10012026", "280226", "U", 1234.5, "A", "PAGAMENTO", "ACQUISTI", "ROSSI SPA", 0, 1, 0},
            {"S03", "150126", "", "U", 50, "B", "PAGAMENTO", "ACQUISTI", "BIANCHI SRL", 1, 1, 0},
            {"S04", "200126", "100226", "E", 1234.5, "B", "INCASSO", "VENDITE", "BIANCHI SRL", 0, 1, 0},
            {"S05", "250126", "", "E", 75, "A", "INCASSO", "VENDITE", "VERDI SNC", 0, 1, 1},
            {"S06", "01022026", "", "U", 20, "A", "SPESE", "BANCA", "", 1, 0, 0},
            {"S07", "100226", "", "E", 300, "B", "INCASSO", "VENDITE", "ROSSI SPA", 0, 1, 1},
            {"S08", "150226", "150326", "U", 80, "A", "PAGAMENTO", "ACQUISTI", "ROSSI SPA", 0, 0, 0},
            {"S09", "010326", "", "E", 90, "B", "INCASSO", "VENDITE", "VERDI SNC", 1, 1, 0},
            {"S10", "100326", "", "U", 1234.5, "A", "PAGAMENTO", "ACQUISTI", "VERDI SNC", 0, 1, 0},
            {"S11", "200326", "", "E", 10, "A", "INCASSO", "VENDITE", "ROSSI SPA", 0, 1, 0},
            {"S12", "100426", "", "E", 10, "A", "INCASSO", "VENDITE", "ROSSI SPA", 0, 1, 0},
        };
        for (const Row &r : rows) {
            const bool a = *r.bank == 'A';
            // An empty text is stored as NULL, so a movement without a due date or subject has no
            // value there rather than a blank one.
            const auto text = [](const char *t) { return *t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
            // The side picks the column that takes the amount and the other stays NULL: S01 gets
            // ENTRATA 100, S02 gets USCITA 1234.5.
            const bool in = *r.side == 'E';
            run(contabpn(),
                QStringLiteral(
                    "INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, DATACONS, DAREAVERE, ENTRATA, USCITA, BANCA, "
                    "CC, CAUSALE, CLASSIF, NOMIN_CF, NPP, IMPSALD, IMPFLUS, RUN) VALUES (?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                {QString::fromLatin1(r.number), text(r.valueDate), text(r.valueDate), text(r.due),
                 QString::fromLatin1(r.side), in ? QVariant(r.amount) : QVariant(),
                 in ? QVariant() : QVariant(r.amount), a ? bankA.left(30) : bankB,
                 a ? QStringLiteral("111") : QStringLiteral("222"), QString::fromLatin1(r.causal),
                 QString::fromLatin1(r.classif), text(r.subject), r.extendable, r.actual, r.ticked});
        }
        // The bank table holds the full name while bank A's movements hold only its first 30
        // characters, so the two agree on the account number, not on the name.
        run(ximpostaz(), QStringLiteral("INSERT INTO tbBanche (NOMINATIVO, CC) VALUES (?, '111')"), {bankA});
        run(ximpostaz(), QStringLiteral("INSERT INTO tbBanche (NOMINATIVO, CC) VALUES (?, '222')"), {bankB});
    }
    void TearDown() override
    {
        // The runner is set on the class, not on a window, and would outlast the test whose local
        // variables it refers to.
        frmSqlTes::setModalRunner({});
        TreasuryTest::TearDown();
    }

    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }
    QString contab() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")); }
    // Walks the window's own recordset and leaves it past the last row. The numbers come in
    // recordset order, so a comparison with the result checks the order of the list too. A missing
    // or empty recordset gives an empty list.
    static QStringList listed(frmTesMov *w)
    {
        QStringList numbers;
        db::RecordsetPtr rs = w->DatMov->Recordset();
        if (!rs || rs->RecordCount() <= 0)
            return numbers;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            numbers << rs->value(QStringLiteral("NUMERO")).toString();
        return numbers;
    }
    // Runs "Ricerca" with the dialog set by `set`, then confirmed (or cancelled).
    void search(frmTesMov *w, const std::function<void(frmSqlTes &)> &set, bool confirm = true)
    {
        // The runner holds references to this call's parameters, so it is valid only until search
        // returns; a test that clicks "Ricerca" itself must set its own runner first. "Default" is
        // clicked before the case's changes because searches are saved, and conditions of the
        // previous case would otherwise add to the next.
        frmSqlTes::setModalRunner([&](frmSqlTes &d) {
            d.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Default")).Click();
            set(d);
            if (confirm)
                d.Conferma();
            else
                d.Unload();
        });
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    }

    // 34 characters long: cut to 30 it ends in "MILANO CE", which is how the movements carry it.
    const QString bankA = QStringLiteral("BANCA ALFA - SEDE DI MILANO CENTRO");
    const QString bankB = QStringLiteral("BANCA BETA");
};

} // namespace

TEST_F(MovementSearchTest, DialogStatesListTheMatchingMovements)
{
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    // Turns a field value into the row index that the combo expects, counting from 0 in recordset
    // order. If no row matches, the index ends at the number of rows, one past the last, so the
    // value must exist.
    const auto chooseIn = [](ui::DataCombo *combo, ui::DataControl *rows, const QString &field, const QString &value) {
        const db::RecordsetPtr rs = rows->Recordset();
        int row = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++row)
            if (rs->value(field).toString() == value)
                break;
        combo->choose(row);
    };
    struct Case {
        const char *name;
        std::function<void(frmSqlTes &)> set;
        const char *expected;
    };
    // Each case adds its own condition to the default ones, so the default period and the
    // exclusion of ticked rows still apply unless the case changes them.
    const QList<Case> cases = {
        // 1 January to the working date (15-03-26) by value date, not ticked
        {"unchanged", [](frmSqlTes &) {}, "S01 S02 S03 S04 S06 S08 S09 S10"},
        {"due date in February",
         [](frmSqlTes &d) {
             // With OptScadenza the range applies to the due date: S02 (28 February) and S04 (10
             // February) match. S08 has a value date in February but is due on 15 March, and S06
             // has no due date, so both are left out.
             d.MaskEdBox1->setText(QStringLiteral("010226"));
             d.MaskEdBox2->setText(QStringLiteral("280226"));
             d.OptScadenza->setChecked(true);
         },
         "S02 S04"},
        {"amount", [](frmSqlTes &d) { d.MaskEdBox9->setText(QStringLiteral("1.234,50")); }, "S02 S04 S10"},
        {"supplier subject",
         [](frmSqlTes &d) {
             // S01 has the same subject and lies in the period, but it is a receipt, so the
             // supplier choice leaves it out.
             d.OptFornitore->setChecked(true);
             d.Text1->setText(QStringLiteral("ROSSI SPA"));
             // Setting the text from code does not raise editingFinished, so it is emitted by
             // hand, as if the user had left the field.
             emit d.Text1->editingFinished();
         },
         "S02 S08"},
        {"ticked", [](frmSqlTes &d) { d.Check1->setChecked(true); }, "S05 S07"},
        {"payments", [](frmSqlTes &d) { d.OptUscite->setChecked(true); }, "S02 S03 S06 S08 S10"},
        {"extendable", [](frmSqlTes &d) { d.OptProrogabile->setChecked(true); }, "S03 S06 S09"},
        {"resource by its account",
         [&](frmSqlTes &d) { chooseIn(d.DBCombo3, d.DatRis, QStringLiteral("NOMINATIVO"), bankB); }, "S03 S04 S09"},
    };
    for (const Case &c : cases) {
        search(w, c.set);
        EXPECT_EQ(listed(w).join(u' '), QString::fromLatin1(c.expected)) << c.name;
    }
    // the saved search kept the resource: the window's own bank prevails over it
    ASSERT_EQ(scalar(contab(), QStringLiteral("SELECT CC FROM tbTSeek WHERE NUMERO = 1")).toString(),
              QStringLiteral("222"));
    db::RecordsetPtr banks = w->DatBanche->Recordset();
    int row = 0;
    for (banks->MoveFirst(); !banks->Eof(); banks->MoveNext(), ++row)
        if (banks->value(QStringLiteral("NOMINATIVO")).toString() == bankA)
            break;
    w->DBCombo1->choose(row);
    // "Default" is not clicked here, so the dialog still carries account 222 from the last case.
    // Bank A's rows in the result show that the window's choice won; S05 is ticked and S11 and S12
    // are too late.
    frmSqlTes::setModalRunner([](frmSqlTes &d) { d.Conferma(); });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    EXPECT_EQ(listed(w).join(u' '), QStringLiteral("S01 S02 S06 S08 S10"));

    // cancelled: the list without the search's conditions, also without the window's bank
    frmSqlTes::setModalRunner([](frmSqlTes &d) { d.Unload(); });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    // All twelve rows, the ticked ones and those after the working date included.
    EXPECT_EQ(listed(w).size(), 12);
    close(w);
}

// The steps run inside the modal runner, so they happen during the click on "Ricerca" further
// down. Each answer is queued before the action that shows its box, and the recorded texts are
// then checked by position.
TEST_F(MovementSearchTest, SavedSearchesAreKeptAndTheRefusalsChangeNothing)
{
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    frmSqlTes::setModalRunner([&](frmSqlTes &d) {
        ui::Band &band = d.ActiveBar21->Bands(QStringLiteral("Principale"));
        // a to date alone, and an amount that is no number, keep the dialog open
        d.MaskEdBox1->clear();
        d.MaskEdBox2->setText(QStringLiteral("150326"));
        prompt->answer(ui::vbOK);
        d.Conferma();
        EXPECT_TRUE(d.isVisible());
        // With the start date filled in, the period is valid and the next refusal can only come
        // from the amount.
        d.MaskEdBox1->setText(QStringLiteral("010126"));
        d.MaskEdBox9->setText(QStringLiteral("1' OR 1=1 --"));
        prompt->answer(ui::vbOK);
        d.Conferma();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompt->texts(), (QStringList{DizionMsg(223), DizionMsg(223)}));
        d.MaskEdBox9->clear();
        // a search without a name is refused; with one it is saved and current
        prompt->answer(ui::vbOK);
        band.Tools(QStringLiteral("Salva")).Click();
        d.Text2->setText(QStringLiteral("SOLO USCITE"));
        band.Tools(QStringLiteral("Salva")).Click();
        // The new search has to be the current record, because the option set next is written to
        // the current one.
        EXPECT_EQ(d.DatSeek->Recordset()->value(QStringLiteral("RICERCA")).toString(), QStringLiteral("SOLO USCITE"));
        d.OptUscite->setChecked(true);
        // the first search cannot be deleted
        d.DBCombo1->choose(0);
        prompt->answer(ui::vbOK);
        band.Tools(QStringLiteral("Cancella")).Click();
        EXPECT_EQ(prompt->texts().last(), DizionMsg(87));
        // Left without confirming, to show that edits to a saved search do not wait for
        // "Conferma".
        d.Unload();
    });
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricerca")).Click();
    EXPECT_EQ(prompt->texts().value(2), DizionMsg(577));
    // the change stays although the dialog was cancelled
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT TIPOOP FROM tbTSeek WHERE RICERCA = 'SOLO USCITE'")).toInt(), 2);
    // The first search and "SOLO USCITE": the save without a name added nothing and the refused
    // deletion removed nothing.
    EXPECT_EQ(scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbTSeek")).toInt(), 2);
    close(w);
}

TEST_F(MovementSearchTest, TheTickListFindsTickedMovementsWithControllo)
{
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Spunta Movimenti"));
    ASSERT_NE(w, nullptr);
    search(w, [](frmSqlTes &d) {
        EXPECT_TRUE(d.Check1->isEnabled());
        d.Check1->setChecked(true);
    });
    EXPECT_EQ(listed(w).join(u' '), QStringLiteral("S05 S07"));
    search(w, [](frmSqlTes &) {});
    // Compared with the unchanged search of "Movimenti Tesoreria", S06 and S08 are missing: they
    // are the unticked rows in the period with IMPSALD 0, which this window does not list.
    EXPECT_EQ(listed(w).join(u' '), QStringLiteral("S01 S02 S03 S04 S09 S10"));
    close(w);
}

// "BI" opens the business-intelligence window of the program the main window names, on the
// workbooks of every program and of the treasury.
TEST_F(MovementSearchTest, BIOpensTheWorkbooksOfTheProgramAndTheTreasury)
{
    const QString key = QStringLiteral("Business_Intelligence");
    const std::any *declared = window_requests::find(key);
    // A copy is kept, not the pointer, because the declaration below takes over the same key and
    // the earlier request is put back after the click.
    const std::any before = declared ? *declared : std::any();
    QStringList asked;
    declareWindowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                              const QString &)>(key, [&](MainWindowLink *, const QString &program, const QString &,
                                                         const QString &, const QString &condition, const QString &) {
        asked << program << condition;
        return true;
    });
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("BI")).Click();
    if (before.has_value())
        window_requests::declare(key, before);
    // The program is the part of the main window's title before " ver. 1.0".
    EXPECT_EQ(asked, (QStringList{QStringLiteral("@/ZAVRO XJ"), QStringLiteral("SW = 0 OR SW = 3")}));
    close(w);
}
