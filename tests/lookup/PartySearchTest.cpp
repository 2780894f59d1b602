// The party search: each kind and box, with and without the statement search (QrySelCF),
// always inside the opener's own condition; names with either apostrophe; typed wildcards
// matching themselves.
#include "LookupFixture.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "lookup/SeekCF.h"
#include "lookup/frmSeekCF.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace
{

class PartySearchTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString clienti = QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf");
        const QString customer =
            QStringLiteral("INSERT INTO tbClienti (NOMINATIVO, ISO, RICARSCON, PART_IVA, COD_FISC, PROVINCIA) VALUES "
                           "(?, ?, ?, ?, ?, ?)");
        const QList<QVariantList> customers = {{"ROSSINI EXPORT GMBH", "DE", 0, "DE123456789", "", "ZZ"},
                                               {"ROSSINI ITALIA SRL", "IT", 1, "01234567897", "", "ZZ"},
                                               {"ROSSINI SERVIZI SRL", QVariant(), 0, "", "", "MI"},
                                               {"D'ANGELINI LUCA", "IT", 0, "", "DNGLCU80A01F205X", "MI"},
                                               {QStringLiteral("D\u2019ANGELINI MARIA"), "IT", 0, "", "", "MI"},
                                               {"SCONTI 100% SRL", "IT", 0, "", "", "MI"},
                                               {"SCONTI 1000 SRL", "IT", 0, "", "", "MI"},
                                               {"SCONTI_A SRL", "IT", 0, "", "", "MI"},
                                               {"SCONTIXA SRL", "IT", 0, "", "", "MI"}};
        for (const QVariantList &row : customers)
            execute(clienti, customer, row);
        execute(clienti, QStringLiteral("INSERT INTO tbFornitori (NOMINATIVO, VETTORE, RITENUTA) VALUES (?, ?, ?)"),
                {QStringLiteral("ROSSINI TRASPORTI"), 1, 0});
        execute(clienti, QStringLiteral("INSERT INTO tbFornitori (NOMINATIVO, VETTORE, RITENUTA) VALUES (?, ?, ?)"),
                {QStringLiteral("ROSSINI CONSULENZE"), 0, 1});
        execute(clienti, QStringLiteral("INSERT INTO tbAgenti (NOMINATIVO) VALUES (?)"),
                {QStringLiteral("ROSSINI AGENTE")});
    }
    void TearDown() override
    {
        frmSeekCF::setModalRunner({});
        LookupTest::TearDown();
    }

    // Opens the search and runs `user` in it; returns the names the list then holds.
    QStringList search(const QString &kind, const QString &caller, const std::function<void(frmSeekCF &)> &user,
                       QString *current = nullptr)
    {
        QStringList names;
        frmSeekCF::setModalRunner([&](frmSeekCF &w) {
            user(w);
            const db::RecordsetPtr rs = w.DatSeekCF->Recordset();
            if (current)
                *current = rs->Eof() || rs->Bof() ? QString() : rs->value(QStringLiteral("NOMINATIVO")).toString();
            const db::RecordsetPtr copy = rs->Clone();
            for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
                names << copy->value(QStringLiteral("NOMINATIVO")).toString();
            w.Unload();
        });
        SeekCF(kind, caller);
        names.sort();
        return names;
    }
    static void typeName(frmSeekCF &w, const QString &text) { w.MaskEdBox2->setText(text); }
    static QStringList beginning(const QStringList &names, const QString &prefix)
    {
        QStringList out;
        for (const QString &n : names)
            if (n.startsWith(prefix))
                out << n;
        return out;
    }
};

// With the statement search on, a name search narrows the opener's list: each kind and
// caller keeps its own condition (foreign parties, re-charge parties, the company's extra
// condition, carriers, withholding-tax suppliers).
TEST_F(PartySearchTest, NameSearchReadsAgainInsideTheOpenersCondition)
{
    GOptions().QrySelCF = true;
    struct Case {
        const char *kind, *caller, *extra;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"C", "10", "", {"ROSSINI EXPORT GMBH", "ROSSINI ITALIA SRL", "ROSSINI SERVIZI SRL"}},
        {"C", "70", "", {"ROSSINI EXPORT GMBH"}},
        {"C", "211", "", {"ROSSINI ITALIA SRL"}},
        {"C", "10", "PROVINCIA = 'ZZ'", {"ROSSINI EXPORT GMBH", "ROSSINI ITALIA SRL"}},
        {"V", "50", "PROVINCIA = 'ZZ'", {"ROSSINI TRASPORTI"}},
        {"R", "64", "", {"ROSSINI CONSULENZE"}},
        {"A", "68", "", {"ROSSINI AGENTE"}},
    };
    for (const Case &c : cases) {
        GOptions().QryIntegrCF = QString::fromLatin1(c.extra);
        const QStringList names = search(QString::fromLatin1(c.kind), QString::fromLatin1(c.caller),
                                         [](frmSeekCF &w) { typeName(w, "ROSSINI"); });
        EXPECT_EQ(names, c.expected) << c.kind << " " << c.caller << " " << c.extra;
    }
}

// Without the statement search the list keeps all the opener's rows and is positioned:
// the code box by equality, the name box by containment, the VAT and fiscal-code boxes on
// leaving them (entering them empties them).
TEST_F(PartySearchTest, BoxesPositionTheListWithoutReadingItAgain)
{
    GOptions().QrySelCF = false;
    const int code = session(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"))
                         ->execute(QStringLiteral("SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?"),
                                   {QStringLiteral("ROSSINI SERVIZI SRL")})
                         .cells.value(0)
                         .toInt();
    struct Case {
        const char *what;
        std::function<void(frmSeekCF &)> user;
        QString expected;
    };
    const QList<Case> cases = {
        {"code", [code](frmSeekCF &w) { w.MaskEdBox1->setText(QString::number(code)); }, "ROSSINI SERVIZI SRL"},
        {"name", [](frmSeekCF &w) { typeName(w, "INI ITAL"); }, "ROSSINI ITALIA SRL"},
        {"VAT",
         [](frmSeekCF &w) {
             w.MaskEdBox3->setText(QStringLiteral("old"));
             w.MaskEdBox3_GotFocus();
             EXPECT_TRUE(w.MaskEdBox3->text().isEmpty());
             w.MaskEdBox3->setText(QStringLiteral("0123456789"));
             w.MaskEdBox3_LostFocus();
         },
         "ROSSINI ITALIA SRL"},
        {"fiscal code",
         [](frmSeekCF &w) {
             w.MaskEdBox4->setText(QStringLiteral("DNGLCU80"));
             w.MaskEdBox4_LostFocus();
         },
         "D'ANGELINI LUCA"},
    };
    for (const Case &c : cases) {
        QString current;
        const QStringList names = search(QStringLiteral("C"), QStringLiteral("10"), c.user, &current);
        EXPECT_EQ(current, c.expected) << c.what;
        EXPECT_GT(names.size(), 50) << c.what; // the whole list stays
    }
    // the opener's condition holds here too: a foreign-party list positions among foreign parties
    QString current;
    const QStringList foreign = search(
        QStringLiteral("C"), QStringLiteral("70"), [](frmSeekCF &w) { typeName(w, "ROSSINI"); }, &current);
    EXPECT_TRUE(foreign.contains(QStringLiteral("ROSSINI EXPORT GMBH")));
    EXPECT_FALSE(foreign.contains(QStringLiteral("ROSSINI ITALIA SRL")));
    EXPECT_FALSE(foreign.contains(QStringLiteral("ROSSINI SERVIZI SRL")));
    EXPECT_EQ(current, QStringLiteral("ROSSINI EXPORT GMBH"));
}

// Enter confirms the row the list stands on, as F2 and a double click do; in a box that
// searches only when it is left (the VAT number, and every box with the option RicTab) Enter
// moves to the list, which runs that search, and the next Enter confirms the row found.
TEST_F(PartySearchTest, EnterConfirmsTheRowFoundAndRunsTheSearchOfABoxLeftFirst)
{
    GOptions().QrySelCF = false;
    const auto enter = [](QWidget *w) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &key);
    };
    for (const bool ricTab : {false, true}) {
        SCOPED_TRACE(ricTab ? "RicTab" : "searching as typed");
        GOptions().RicTab = ricTab;
        QStringList seen;
        QString confirmed;
        frmSeekCF::setModalRunner([&](frmSeekCF &w) {
            w.activateWindow();
            QApplication::setActiveWindow(&w);
            w.MaskEdBox2->setFocus();
            typeName(w, QStringLiteral("INI ITAL"));
            enter(w.MaskEdBox2);
            const db::RecordsetPtr rs = w.DatSeekCF->Recordset();
            seen << (w.isVisible() ? QStringLiteral("open on ") : QStringLiteral("closed on ")) +
                        rs->value(QStringLiteral("NOMINATIVO")).toString();
            if (w.isVisible()) {
                EXPECT_TRUE(w.GridSeekCF->hasFocus());
                enter(w.GridSeekCF);
            }
            seen << (w.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
            // confirmed for caller "0": hidden, its row current and its caller code kept
            if (!w.isVisible() && w.vrf->text() == QLatin1String("0"))
                confirmed = rs->value(QStringLiteral("NOMINATIVO")).toString();
            w.Unload();
        });
        SeekCF(QStringLiteral("C"), QStringLiteral("0"));
        EXPECT_EQ(seen, ricTab
                            ? (QStringList{QStringLiteral("open on ROSSINI ITALIA SRL"), QStringLiteral("closed")})
                            : (QStringList{QStringLiteral("closed on ROSSINI ITALIA SRL"), QStringLiteral("closed")}));
        EXPECT_EQ(confirmed, QStringLiteral("ROSSINI ITALIA SRL"));
    }
    GOptions().RicTab = false;
}

// A name typed with either apostrophe finds the names stored with either; "%" and "_" typed
// by the user match themselves, in both ways of searching.
TEST_F(PartySearchTest, ApostrophesAndWildcardsInNames)
{
    for (const bool statement : {true, false}) {
        GOptions().QrySelCF = statement;
        for (const QString &typed : {QStringLiteral("D'ANGELINI"), QStringLiteral("D\u2019ANGELINI")}) {
            QString current;
            const QStringList names = search(
                QStringLiteral("C"), QStringLiteral("10"), [&](frmSeekCF &w) { typeName(w, typed); }, &current);
            if (statement) {
                EXPECT_EQ(names,
                          (QStringList{QStringLiteral("D'ANGELINI LUCA"), QStringLiteral("D\u2019ANGELINI MARIA")}));
            }
            EXPECT_TRUE(current.contains(QStringLiteral("ANGELINI"))) << typed.toStdString();
        }
    }
    GOptions().QrySelCF = true;
    EXPECT_EQ(search(QStringLiteral("C"), QStringLiteral("10"), [](frmSeekCF &w) { typeName(w, "SCONTI 100%"); }),
              QStringList{QStringLiteral("SCONTI 100% SRL")});
    EXPECT_EQ(search(QStringLiteral("C"), QStringLiteral("10"), [](frmSeekCF &w) { typeName(w, "SCONTI_"); }),
              QStringList{QStringLiteral("SCONTI_A SRL")});
}

// With FastExe and QrySelCF the list opens empty, fills as the user types and empties again
// when the box is cleared; with "Altra Sede" the name column and the search use the
// alternative site.
TEST_F(PartySearchTest, EmptyStartAndAlternativeSite)
{
    GOptions().QrySelCF = true;
    GOptions().FastExe = true;
    execute(QStringLiteral("DITTE\\DITTA001\\CLIENTI.mdf"),
            QStringLiteral("UPDATE tbClienti SET NOMINATIVO1 = ? WHERE NOMINATIVO = ?"),
            {QStringLiteral("SEDE OPERATIVA ROSSINI"), QStringLiteral("ROSSINI SERVIZI SRL")});
    int atStart = -1, typed = -1, cleared = -1;
    QString column1, found;
    search(QStringLiteral("C"), QStringLiteral("10"), [&](frmSeekCF &w) {
        atStart = w.DatSeekCF->Recordset()->RecordCount();
        typeName(w, "ROSSINI");
        typed = w.DatSeekCF->Recordset()->RecordCount();
        typeName(w, QString());
        cleared = w.DatSeekCF->Recordset()->RecordCount();
        w.ActiveBar21_ToolClick(
            &w.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Altra Sede")));
        column1 = w.GridSeekCF->Columns(1).DataField();
        typeName(w, "SEDE OPER");
        found = w.DatSeekCF->Recordset()->value(QStringLiteral("NOMINATIVO")).toString();
    });
    EXPECT_EQ(atStart, 0);
    EXPECT_EQ(typed, 3);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(column1, QStringLiteral("NOMINATIVO1"));
    EXPECT_EQ(found, QStringLiteral("ROSSINI SERVIZI SRL"));
}

// The opener's tools by caller code and the captions by kind.
TEST_F(PartySearchTest, ToolsAndCaptionsByCaller)
{
    struct Case {
        const char *kind, *caller;
        bool altraSede, schedule;
        int caption;
    };
    for (const Case &c : {Case{"C", "3000", false, false, 939}, Case{"C", "10", true, true, 939},
                          Case{"F", "11", true, true, 940}, Case{"A", "68", false, false, 1112}}) {
        bool altraSede = false, schedule = false;
        QString caption, codeColumn;
        search(QString::fromLatin1(c.kind), QString::fromLatin1(c.caller), [&](frmSeekCF &w) {
            ui::Band &band = w.ActiveBar21->Bands(QStringLiteral("Principale"));
            altraSede = band.Tools(QStringLiteral("Altra Sede")).Visible();
            schedule = band.Tools(QStringLiteral("Scadenzario")).Enabled();
            caption = w.windowTitle();
            codeColumn = w.GridSeekCF->Columns(0).DataField();
        });
        EXPECT_EQ(altraSede, c.altraSede) << c.caller;
        EXPECT_EQ(schedule, c.schedule) << c.caller;
        EXPECT_EQ(caption, DizionMsg(c.caption)) << c.caller;
        EXPECT_EQ(codeColumn, QString::fromLatin1(c.kind) == QLatin1String("A") ? QStringLiteral("CODICE_AG")
                                                                                : QStringLiteral("CODICE"));
    }
}

} // namespace
