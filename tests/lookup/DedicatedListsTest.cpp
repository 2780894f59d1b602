// The dedicated list openers on the demonstration company: the analytic chart filling split
// and movement rows, the general sub-accounts by class, cost centres, analytic causals,
// currencies, categories with the VAT-code change of a document row, and the municipalities.

#include "LookupFixture.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"

#include "core/Messages.h"
#include "lookup/DedicatedLists.h"
#include "platform/widgets/DataGrid.h"

#include <QCheckBox>

namespace
{

class DedicatedListsTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().DataLavoro = QStringLiteral("150126");
        GOptions().AutoCda = QStringLiteral("NUOVO");
        ASSERT_EQ(DizionAC(1), 0);
    }
    void TearDown() override
    {
        DizionAC(0);
        LookupTest::TearDown();
    }

    // The user moves to the row matching the criterion and confirms it; `seen` keeps the
    // window's statement and row count.
    void choose(const QString &criterion)
    {
        frmSeekXXX::setModalRunner([this, criterion](frmSeekXXX &w) {
            ++shown;
            seenStatement = w.DatXXX->RecordSource();
            seenRows = w.DatXXX->Recordset()->RecordCount();
            const db::RecordsetPtr rs = w.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(criterion);
            ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
            w.ConfermaXXX();
        });
    }
    void leave()
    {
        frmSeekXXX::setModalRunner([this](frmSeekXXX &w) {
            ++shown;
            seenStatement = w.DatXXX->RecordSource();
            seenRows = w.DatXXX->Recordset()->RecordCount();
            w.UscitaXXX();
        });
    }

    int shown = 0;
    QString seenStatement;
    int seenRows = -1;
};

const QStringList analyticRowFields = {
    QStringLiteral("NUMERO"),     QStringLiteral("CODCONTO"),    QStringLiteral("CODCONTO1"),
    QStringLiteral("VALPERC"),    QStringLiteral("DESCR1"),      QStringLiteral("TIPOCONTO"),
    QStringLiteral("TIPOCOSTO"),  QStringLiteral("SPECIFCOSTO"), QStringLiteral("DATACONS"),
    QStringLiteral("CODCENTROC"), QStringLiteral("CENTRO")};

} // namespace

// The split of a general account: with no rows a row is added for the account; a second
// choice while the current row is described adds another.
TEST_F(DedicatedListsTest, AnalyticSplitAppendsARowForTheAccountAndFillsItsDefaultCentre)
{
    FakeCaller caller(QStringLiteral("Prova"));
    ui::DataControl *header =
        caller.data(QStringLiteral("DatPC"), listOf({QStringLiteral("CODCONTO")}, {{QStringLiteral("901002")}}));
    ui::DataControl *rows = caller.data(QStringLiteral("DatRip"), listOf(analyticRowFields, {}));
    choose(QStringLiteral("CODCONTO = '101001'"));
    SeekXPConti(1, QString(), header, rows, &caller);
    const db::RecordsetPtr rs = rows->Recordset();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("CODCONTO")).toString(), QStringLiteral("901002"));
    EXPECT_EQ(rs->value(QStringLiteral("CODCONTO1")).toString(), QStringLiteral("101001"));
    EXPECT_EQ(rs->value(QStringLiteral("VALPERC")).toInt(), 100);
    EXPECT_EQ(rs->value(QStringLiteral("DESCR1")).toString(), QStringLiteral("MATERIE PRIME"));
    EXPECT_EQ(rs->value(QStringLiteral("CODCENTROC")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("CENTRO")).toString(), QStringLiteral("PRODUZIONE"));
    EXPECT_TRUE(seenStatement.contains(QLatin1String("Len(RTrim(CODCONTO)) > 4")));

    choose(QStringLiteral("CODCONTO = '102001'"));
    SeekXPConti(1, QString(), header, rows, &caller);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("CODCONTO1")).toString(), QStringLiteral("102001"));

    // left without a choice: nothing is written
    leave();
    SeekXPConti(1, QString(), header, rows, &caller);
    EXPECT_EQ(rs->RecordCount(), 2);
}

// A movement row still holding the new-record code (or blank) is filled in place; an
// account without a default centre leaves the row's centre alone.
TEST_F(DedicatedListsTest, MovementRowsReuseABlankOrNewRecordRow)
{
    FakeCaller caller(QStringLiteral("Prova"));
    ui::DataControl *header = caller.data(QStringLiteral("DatMov"), listOf({QStringLiteral("NUMERO")}, {{41}}));
    for (const QVariant &description :
         {QVariant(QStringLiteral("NUOVO")), QVariant(), QVariant(QStringLiteral("  "))}) {
        SCOPED_TRACE(description.toString().toStdString());
        ui::DataControl *rows = caller.data(
            QStringLiteral("DatMovv"),
            listOf(analyticRowFields, {{41, QVariant(), QVariant(), QVariant(), description, QVariant(), QVariant(),
                                        QVariant(), QVariant(), 7, QStringLiteral("CENTRO SETTE")}}));
        choose(QStringLiteral("CODCONTO = '201001'")); // no default centre
        SeekXPConti(2, QString(), header, rows, &caller);
        const db::RecordsetPtr rs = rows->Recordset();
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->value(QStringLiteral("CODCONTO")).toString(), QStringLiteral("201001"));
        EXPECT_EQ(rs->value(QStringLiteral("DESCR1")).toString(), QStringLiteral("ENERGIA E UTENZE"));
        EXPECT_EQ(rs->value(QStringLiteral("DATACONS")).toString(), QStringLiteral("150126"));
        EXPECT_EQ(rs->value(QStringLiteral("TIPOCOSTO")).toInt(), 1);
        EXPECT_EQ(rs->value(QStringLiteral("CODCENTROC")).toInt(), 7);
        EXPECT_EQ(rs->value(QStringLiteral("CENTRO")).toString(), QStringLiteral("CENTRO SETTE"));
    }
    // a described row: a new row for the movement is appended
    ui::DataControl *rows =
        caller.data(QStringLiteral("DatMovv2"),
                    listOf(analyticRowFields,
                           {{41, QStringLiteral("101001"), QVariant(), QVariant(), QStringLiteral("MATERIE PRIME"),
                             QVariant(), QVariant(), QVariant(), QVariant(), 2, QStringLiteral("PRODUZIONE")}}));
    choose(QStringLiteral("CODCONTO = '201003'"));
    SeekXPConti(2, QString(), header, rows, &caller);
    ASSERT_EQ(rows->Recordset()->RecordCount(), 2);
    EXPECT_EQ(rows->Recordset()->value(QStringLiteral("NUMERO")).toInt(), 41);
    EXPECT_EQ(rows->Recordset()->value(QStringLiteral("CODCONTO")).toString(), QStringLiteral("201003"));
}

// The class rules of the general sub-accounts: "*" the whole chart, "**" the 9… accounts,
// a digit class by the typed code; a code of another class is refused, six typed
// characters open nothing, and leaving with a code in the box asks whether to empty it.
TEST_F(DedicatedListsTest, SubAccountsFollowTheClassRules)
{
    FakeCaller caller(QStringLiteral("Prova"));
    ui::MaskEdBox *box = caller.masked(QStringLiteral("MaskEdBox4"));
    ui::TestPrompt prompt;

    QString cls = QStringLiteral("*");
    QString field;
    choose(QStringLiteral("CODCONTO = '801001'"));
    SeekPConti(box, cls, field);
    EXPECT_EQ(box->text(), QStringLiteral("801001"));
    EXPECT_EQ(cls, QStringLiteral("VENDITE DI MERCI"));
    const int wholeChart = seenRows;

    cls = QStringLiteral("**");
    box->clear();
    choose(QStringLiteral("CODCONTO = '901001'"));
    SeekPConti(box, cls, field);
    EXPECT_LT(seenRows, wholeChart);
    EXPECT_EQ(seenRows, 18); // the cost sub-accounts, never 999999
    EXPECT_EQ(cls, QStringLiteral("**"));

    cls = QStringLiteral("1");
    box->setText(QStringLiteral("1020"));
    choose(QStringLiteral("CODCONTO = '102002'"));
    SeekPConti(box, cls, field);
    EXPECT_EQ(seenRows, 2); // 102001 and 102002
    EXPECT_EQ(box->text(), QStringLiteral("102002"));

    shown = 0;
    box->setText(QStringLiteral("102001"));
    SeekPConti(box, cls, field);
    EXPECT_EQ(shown, 0); // the typed sub-account stands

    cls = QStringLiteral("8");
    box->setText(QStringLiteral("41"));
    prompt.answer(ui::vbOK);
    SeekPConti(box, cls, field);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(225) + QStringLiteral(" '8'!")});
    EXPECT_TRUE(box->text().trimmed().isEmpty());

    cls = QStringLiteral("4");
    box->setText(QStringLiteral("41"));
    leave();
    prompt.answer(ui::vbYes);
    SeekPConti(box, cls, field);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(230));
    EXPECT_TRUE(box->text().trimmed().isEmpty());
}

// Cost centres refuse a caller without rows; analytic causals left without a choice empty
// the caller's fields; currencies from bank movements keep 15 characters of the name.
TEST_F(DedicatedListsTest, CentresCausalsAndCurrencies)
{
    FakeCaller caller(QStringLiteral("Prova"));
    ui::TestPrompt prompt;
    ui::DataControl *empty = caller.data(QStringLiteral("DatVuoto"), listOf({QStringLiteral("CODCENTROC")}, {}));
    prompt.answer(ui::vbOK);
    SeekXCdC(0, empty, &caller);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(229)});
    EXPECT_EQ(shown, 0);

    caller.text(QStringLiteral("Text1"));
    caller.text(QStringLiteral("MaskEdBox2"));
    choose(QStringLiteral("CENTRO = 'PRODUZIONE'"));
    SeekXCdC(6, nullptr, &caller);
    EXPECT_EQ(caller.textOf(QStringLiteral("Text1")), QStringLiteral("2"));
    EXPECT_EQ(caller.textOf(QStringLiteral("MaskEdBox2")), QStringLiteral("PRODUZIONE"));

    caller.text(QStringLiteral("MaskEdBox1"))->setText(QStringLiteral("VECCHIA"));
    leave();
    SeekXCaus(2, &caller);
    EXPECT_EQ(caller.textOf(QStringLiteral("Text1")), QString());
    EXPECT_EQ(caller.textOf(QStringLiteral("MaskEdBox1")), QString());

    execute(QStringLiteral("ALTRO\\VARIE.mdf"),
            QStringLiteral("INSERT INTO tbValute (CODICE, SIGLA, XXX, EXTRAEURO, DECIMALI) VALUES (?, ?, ?, ?, ?)"),
            {990, QStringLiteral("ZZD"), QStringLiteral("DOLLARO DI ZETALANDIA"), 1.5, 3});
    ui::DataControl *movement = caller.data(
        QStringLiteral("DatMov"), listOf({QStringLiteral("VALUTA"), QStringLiteral("CAMBIO"), QStringLiteral("NUMDEC")},
                                         {{QVariant(), QVariant(), QVariant()}}));
    choose(QStringLiteral("CODICE = 990"));
    SeekValute(&caller, QStringLiteral("7000"));
    EXPECT_EQ(movement->Recordset()->value(QStringLiteral("VALUTA")).toString(), QStringLiteral("DOLLARO DI ZETA"));
    EXPECT_DOUBLE_EQ(movement->Recordset()->value(QStringLiteral("CAMBIO")).toDouble(), 1.5);
    EXPECT_EQ(movement->Recordset()->value(QStringLiteral("NUMDEC")).toInt(), 3);
}

// Changing the VAT code of the second row of a three-row document grid recomputes that
// row's price from its net price at the new rate (unit prices rounded to NumDecPrz), or,
// with "***", its amount from the net of the old rate (rounded to NumDec); the other rows
// and a choice of the same code change nothing.
TEST_F(DedicatedListsTest, VatCodeChangeRecomputesTheRowsPrices)
{
    GOptions().NumDecPrz = 4;
    GCurrency().NumDec = 2;
    using P = RowGridPriceColumns;
    QStringList fields;
    for (int i = 0; i < 17; ++i)
        fields << QStringLiteral("F%1").arg(i);
    fields[P::vatRate] = QStringLiteral("CODICE_IVA");
    fields[P::price + P::rateFromPrice] = QStringLiteral("RATE2");
    fields[P::priceStarred + P::rateFromPrice] = QStringLiteral("RATE3");
    fields << QStringLiteral("ALIQCOD") << QStringLiteral("PERC_IND");
    QList<QVariantList> rows;
    for (int r = 0; r < 3; ++r) {
        QVariantList row;
        for (int i = 0; i < 17; ++i)
            row << 0.0;
        row[P::grossAmount] = 122.0;
        row[P::amount] = 122.0;
        row[P::discount] = 5.0;
        row[P::vatRate] = 22.0;
        row[P::price + P::netFromPrice] = 10.1234;
        row[P::price + P::rateFromPrice] = 10.0;
        row[P::priceStarred + P::netFromPrice] = 20.5; // also the plain price column
        row[P::priceStarred + P::rateFromPrice] = 10.0;
        row << 1 << 0.0; // VAT code 1: 22 %
        rows << row;
    }
    struct Case {
        const char *field;
        const char *chooses;
        int changedColumn;
        double expected;
    };
    const Case cases[] = {
        {"", "CODICE_IVA = 2", P::price, 11.1357}, // 10.1234 at 10 %, four decimals
        {"*", "CODICE_IVA = 2", P::priceStarred, 22.55},
        {"***", "CODICE_IVA = 2", P::grossAmount, 110.0}, // 122 less 22 % VAT, plus 10 %, two decimals
        {"", "CODICE_IVA = 1", P::price, 20.5},           // same code: nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        FakeCaller caller(QStringLiteral("Prova"));
        caller.setProperty("Tag", QStringLiteral("Documento"));
        caller.check(QStringLiteral("Check2"), false);
        const db::RecordsetPtr rs = listOf(fields, rows);
        ui::DataControl *data = caller.data(QStringLiteral("DatMovv"), rs);
        auto *grid = new ui::DataGrid(&caller);
        grid->setObjectName(QStringLiteral("GridMovv"));
        grid->setDataSource(data);
        for (const QString &f : fields)
            grid->addColumn(f);
        // the rate columns follow the row's VAT rate, as the document's grid shows it
        rs->MoveFirst();
        rs->MoveNext();
        choose(QString::fromUtf8(c.chooses));
        SeekSettori(2, &caller, QString::fromUtf8(c.field));
        const bool sameCode = QString::fromUtf8(c.chooses).endsWith(QLatin1String("= 1"));
        rs->MoveFirst();
        rs->MoveNext();
        const double newRate = rs->value(QStringLiteral("CODICE_IVA")).toDouble();
        const double value = rs->value(fields[c.changedColumn]).toDouble();
        if (sameCode) {
            EXPECT_DOUBLE_EQ(value, c.expected);
            EXPECT_FALSE(caller.findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
        } else if (QString::fromUtf8(c.field) == QLatin1String("***")) {
            EXPECT_DOUBLE_EQ(newRate, 10.0);
            EXPECT_DOUBLE_EQ(value, c.expected);
            EXPECT_DOUBLE_EQ(rs->value(fields[P::amount]).toDouble(), c.expected);
            EXPECT_DOUBLE_EQ(rs->value(fields[P::discount]).toDouble(), 0.0);
            EXPECT_TRUE(caller.findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
        } else {
            EXPECT_NEAR(value, c.expected, 1e-9);
            EXPECT_TRUE(caller.findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
        }
        // the first and third rows are untouched
        for (const int r : {0, 2}) {
            rs->MoveFirst();
            for (int i = 0; i < r; ++i)
                rs->MoveNext();
            EXPECT_DOUBLE_EQ(rs->value(fields[P::grossAmount]).toDouble(), 122.0);
            EXPECT_DOUBLE_EQ(rs->value(fields[P::price]).toDouble(), 20.5);
            EXPECT_DOUBLE_EQ(rs->value(fields[P::priceStarred]).toDouble(), 0.0);
            EXPECT_EQ(rs->value(QStringLiteral("ALIQCOD")).toInt(), 1);
        }
    }
}

// The article category: chosen, its code is written and saved; left without a choice, 0.
TEST_F(DedicatedListsTest, CategoryIsWrittenOrClearedWhenLeft)
{
    FakeCaller caller(QStringLiteral("Prova"));
    ui::DataControl *rows = caller.data(QStringLiteral("DatMovv"), listOf({QStringLiteral("CODICE_CAT")}, {{5}}));
    const QVariant first = session(QStringLiteral("ALTRO\\VARIE.mdf"))
                               ->execute(QStringLiteral("SELECT TOP(1) CODICE FROM tbSettori ORDER BY XXX"))
                               .cells.value(0);
    choose(QStringLiteral("CODICE = ") + first.toString());
    SeekSettori(3, &caller, QStringLiteral("CODICE_CAT"));
    EXPECT_EQ(rows->Recordset()->value(QStringLiteral("CODICE_CAT")).toInt(), first.toInt());
    leave();
    SeekSettori(3, &caller, QStringLiteral("CODICE_CAT"));
    EXPECT_EQ(rows->Recordset()->value(QStringLiteral("CODICE_CAT")).toInt(), 0);
}

// A person picks a municipality by typing the first letters of its name, and the address
// gets its postal code, name and province. Every Italian municipality is there.
TEST_F(DedicatedListsTest, AMunicipalityIsPickedByItsFirstLetters)
{
    EXPECT_EQ(session(QStringLiteral("ALTRO\\VARIE.mdf"))
                  ->execute(QStringLiteral("SELECT COUNT(*) FROM tbComuni"))
                  .cells.value(0)
                  .toInt(),
              7904);
    GOptions().LimitMgTop = 50;
    const db::RecordsetPtr address =
        listOf({QStringLiteral("CAP"), QStringLiteral("LOCALITA"), QStringLiteral("PROVINCIA")},
               {{QVariant(), QVariant(), QVariant()}});
    QString tag;
    int listed = -1;
    frmSeekXXX::setModalRunner([&](frmSeekXXX &w) {
        tag = w.Tag();
        w.MaskEdBox1->setText(QStringLiteral("L'AQ"));
        w.VerSqlMsk1();
        listed = w.DatXXX->Recordset()->RecordCount();
        w.ConfermaXXX();
    });
    SeekComuni(address, QStringLiteral("CAP"), QStringLiteral("LOCALITA"), QStringLiteral("PROVINCIA"));
    EXPECT_EQ(tag, QStringLiteral("Selezionare un Comune"));
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(address->value(QStringLiteral("CAP")).toString(), QStringLiteral("67100"));
    EXPECT_EQ(address->value(QStringLiteral("LOCALITA")).toString(), QStringLiteral("L'AQUILA"));
    EXPECT_EQ(address->value(QStringLiteral("PROVINCIA")).toString(), QStringLiteral("AQ"));
}
