// The bank movements window's prints on the demonstration company: "Stampa" on the list
// offers the six movement prints in the print-choice dialog; the list prints show exactly
// the movements listed, in the list's order, with Italian dates and amounts; the advances
// detail reads its period from the dialog's dates; on the detail tab only the window's image
// is offered.
#include "TreasuryFixture.h"
#include "core/GlobalLocale.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ReportViewers.h"
#include "printing/frmSqlXX.h"
#include "treasury/MovementPrints.h"
#include "treasury/frmTesMov.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

namespace
{

// The tests press "Stampa" on the real window, let a runner fill in the print-choice dialog, and
// then read the texts laid out on the pages of the open viewers. The runner and the viewers
// outlive a single print, so they are cleared between prints and after each test.
class BankMovementPrintsTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        GLocale().StileDataSql = 3;
    }
    void TearDown() override
    {
        // The runner is shared by the whole program and may refer to a finished test's locals.
        // Viewers left open would also add their texts to the next test's, because the readers
        // below go through every open viewer.
        frmSqlXX::setModalRunner({});
        closeViewers();
        TreasuryTest::TearDown();
    }
    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }

    // "Stampa" on the window, confirming the option in the dialog with "Anteprima".
    static void printChoice(frmTesMov *w, int option, const QString &from = {}, const QString &to = {})
    {
        // The runner must be in place before the click that opens the dialog. It copies the option
        // and the dates, so it stays valid after this function has returned.
        frmSqlXX::setModalRunner([=](frmSqlXX &dialog) {
            EXPECT_EQ(dialog.windowTitle(), DizionMsg(1359));
            EXPECT_EQ(dialog.vrf->text(), QStringLiteral("7000"));
            EXPECT_TRUE(dialog.Opt5->isEnabled());
            EXPECT_TRUE(dialog.Opt6->isEnabled());
            dialog.option(option)->setChecked(true);
            // Without a first date the dialog keeps its own period; the second date counts only
            // together with the first.
            if (!from.isEmpty()) {
                dialog.MaskEdBox1->setText(from);
                dialog.MaskEdBox2->setText(to);
            }
            dialog.Anteprima();
        });
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
        QCoreApplication::processEvents();
    }
    // Texts keep the order of viewers, pages and items, which lets the tests compare the order
    // printed with the order listed. Close the viewers before the next print, or the texts of both
    // run together.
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
    // The printed rows of the detail band, each row's texts by report column.
    static QList<QMap<int, QString>> detailRows()
    {
        QList<QMap<int, QString>> rows;
        for (frmSttpV *v : openViewers())
            for (const report::Page &page : v->pages().pages) {
                // A map for each page keeps rows with the same number on two pages apart, and QMap
                // hands them back in rising row order. Items without a row number are left out.
                QMap<int, QMap<int, QString>> byRow;
                for (const report::PageItem &item : page.items)
                    if (item.kind == report::PageItem::Text && item.band == report::Band::Detail && item.row >= 0)
                        byRow[item.row].insert(item.column, item.text);
                for (const auto &row : std::as_const(byRow))
                    rows << row;
            }
        return rows;
    }
    // Uses the Italian locale whatever the machine is set to: 12345.5 becomes "12.345,50".
    static QString italianAmount(double value) { return QLocale(QLocale::Italian).toString(value, 'f', 2); }
    // Walks the window's own recordset and leaves it past the last row. Movements with an empty
    // value in the column are skipped, so the list can be shorter than the record count.
    static QStringList listed(frmTesMov *w, const char *column)
    {
        QStringList values;
        db::RecordsetPtr rs = w->DatMov->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (const QString v = rs->value(QString::fromLatin1(column)).toString(); !v.isEmpty())
                values << v;
        return values;
    }
};

} // namespace

TEST(MovementPrints, ChoicesReportsAndTheAdvancesDetailsFormulas)
{
    EXPECT_EQ(movementPrintFor(1).report, QStringLiteral("MovTes1"));
    EXPECT_EQ(movementPrintFor(1).addedColumns, QStringLiteral(", NUMREG, DATAREG"));
    EXPECT_FALSE(movementPrintFor(3).tableList);
    EXPECT_TRUE(movementPrintFor(4).tableList);
    EXPECT_TRUE(movementPrintFor(5).addedColumns.isEmpty());
    EXPECT_TRUE(movementPrintFor(6).addedColumns.endsWith(QStringLiteral(", DATA, NPP, ENTRATA, USCITA")));
    // The choices end at 6; a number beyond them gives an empty report name.
    EXPECT_TRUE(movementPrintFor(7).report.isEmpty());

    // The year is cut to its last two digits, as in the names of the year tables. With false as
    // the second argument the third entry stays empty.
    const auto tables = movementPrintTables(QStringLiteral("2026"), true);
    EXPECT_EQ(tables[0], QStringLiteral("26"));
    EXPECT_EQ(tables[3], QStringLiteral("CONTABPN+tbPNotaa+tbPNotaa"));
    EXPECT_TRUE(movementPrintTables(QStringLiteral("2026"), false)[2].isEmpty());

    // the period from the dialog, the date column from the sort list; both date forms read
    const auto f = advancesDetailFormulas(QDate(2026, 1, 1), QDate(2026, 12, 31), 4);
    // Month and day go in without leading zeros, so 1 January 2026 gives Date(2026,1,1).
    EXPECT_EQ(f[0], QStringLiteral("Form1+Date(2026,1,1)"));
    EXPECT_EQ(f[1], QStringLiteral("Form2+Date(2026,12,31)"));
    EXPECT_EQ(f[2], QStringLiteral("Dataa+DateFromText({tbTesor.DATA})"));
    // Only the date column is looked at here, so no period is given: choice 4 reads DATA and
    // choice 1 DATACONS.
    EXPECT_EQ(advancesDetailFormulas({}, {}, 1)[2], QStringLiteral("Dataa+DateFromText({tbTesor.DATACONS})"));
}

TEST_F(BankMovementPrintsTest, TheListPrintsShowTheMovementsListedInTheListsOrder)
{
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    const int rows = w->DatMov->Recordset()->RecordCount();
    ASSERT_GT(rows, 2);
    const QStringList numbers = listed(w, "NUMERO"); // the movements' numbers that are set
    const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/20\\d\\d$"));
    // Asks for dots between groups of three and two decimals after a comma: "1.234,50" matches and
    // "1234,50" does not.
    const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    // Option 5 is left out because it takes its period from the dialog's dates; it has a test of
    // its own below.
    for (int option : {1, 2, 3, 4, 6}) {
        SCOPED_TRACE(option);
        printChoice(w, option);
        const QStringList texts = viewerTexts();
        ASSERT_FALSE(texts.isEmpty());
        int dates = 0, amounts = 0;
        QStringList numbersShown;
        for (const QString &t : texts) {
            dates += date.match(t).hasMatch();
            amounts += amount.match(t).hasMatch();
            // A closing ellipsis would mean that a text was cut to fit its column.
            EXPECT_FALSE(t.endsWith(QChar(0x2026))) << t.toStdString();
            if (!t.isEmpty() && numbers.contains(t))
                numbersShown << t;
        }
        // Each movement brings at least one date and one amount. Headings and totals may add more,
        // so these are lower limits.
        EXPECT_GE(dates, rows) << texts.join(u'|').toStdString();
        EXPECT_GE(amounts, rows) << texts.join(u'|').toStdString();
        if (option == 4 || option == 6) {
            EXPECT_EQ(numbersShown, numbers);
            // each movement's row, in the list's order, shows its amount in the column of its side
            struct Shown {
                QString number, amount;
                bool entry;
            };
            QList<Shown> movements;
            db::RecordsetPtr rs = w->DatMov->Recordset();
            // Builds the expected rows from the list itself: a non-zero ENTRATA makes the movement
            // an income, and any other takes its amount from USCITA.
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                const QVariant in = rs->value(QStringLiteral("ENTRATA"));
                const bool entry = !in.isNull() && in.toDouble() != 0;
                if (const QString number = rs->value(QStringLiteral("NUMERO")).toString(); !number.isEmpty())
                    movements << Shown{
                        number, italianAmount(entry ? in.toDouble() : rs->value(QStringLiteral("USCITA")).toDouble()),
                        entry};
            }
            QSet<int> inColumns, outColumns;
            qsizetype checked = 0;
            // A printed row is compared only with the next movement expected, and the counter
            // moves on only at a match. If A and B are expected but B is printed before A, B is
            // passed over, A matches and the count stops at 1, so the size check below fails.
            for (const QMap<int, QString> &row : detailRows()) {
                if (checked >= movements.size() || !QStringList(row.values()).contains(movements[checked].number))
                    continue;
                const Shown &m = movements[checked++];
                SCOPED_TRACE(m.number.toStdString());
                // Looks for the column by its text; -1 means that the row does not show the amount
                // at all.
                const int column = row.key(m.amount, -1);
                EXPECT_GE(column, 0) << m.amount.toStdString() << " in "
                                     << QStringList(row.values()).join(u'|').toStdString();
                if (column >= 0)
                    (m.entry ? inColumns : outColumns) << column;
            }
            EXPECT_EQ(checked, numbers.size());
            // All incomes must share one column and all payments another. Either set may be empty
            // when the list has movements of one side only, hence the test before the two are
            // compared.
            EXPECT_LE(inColumns.size(), 1);
            EXPECT_LE(outColumns.size(), 1);
            if (!inColumns.isEmpty() && !outColumns.isEmpty()) {
                EXPECT_NE(*inColumns.cbegin(), *outColumns.cbegin()) << "income and payments in columns of their own";
            }
        }
        closeViewers();
    }
    EXPECT_TRUE(prompt->log().isEmpty()) << prompt->texts().join(u'|').toStdString();

    // a month's filter: only that month's movements print
    for (int month = 2; month <= 13; ++month) {
        // Tries the months one by one, slider 2 being January and 13 December, and stops at the
        // first that has some of the movements but not all of them.
        w->Slider1->setValue(month);
        if (w->DatMov->Recordset()->RecordCount() > 0 && w->DatMov->Recordset()->RecordCount() < rows)
            break;
    }
    const QStringList monthNumbers = listed(w, "NUMERO");
    ASSERT_LT(w->DatMov->Recordset()->RecordCount(), rows);
    printChoice(w, 4);
    QStringList shown;
    for (const QString &t : viewerTexts())
        if (!t.isEmpty() && numbers.contains(t))
            shown << t;
    // The texts were matched against the numbers of the whole year, so a movement of another month
    // on the page would show up here as an extra entry.
    EXPECT_EQ(shown, monthNumbers);
}

TEST_F(BankMovementPrintsTest, TheAdvancesDetailTakesTheDialogsPeriodAndADetailTabPrintsOnlyTheImage)
{
    frmTesMov *w = open<frmTesMov>(QStringLiteral("Movimenti Tesoreria"));
    ASSERT_NE(w, nullptr);
    // The dates are typed with two-digit years, and the heading must show them with four.
    printChoice(w, 5, QStringLiteral("01-01-26"), QStringLiteral("31-12-26"));
    const QStringList texts = viewerTexts();
    EXPECT_TRUE(texts.contains(DizionMsg(1359) + QStringLiteral(" 01/01/2026 - 31/12/2026")))
        << texts.join(u'|').toStdString();
    closeViewers();

    // a date that is not a date prints nothing
    prompt->answer(ui::vbOK);
    // 31 February has the right form but is no date: message 222 appears and no viewer opens.
    printChoice(w, 5, QStringLiteral("31-02-26"), QStringLiteral("31-12-26"));
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(222)});
    EXPECT_TRUE(openViewers().isEmpty());
    prompt->clear();

    // the detail tab: the image question, never the dialog
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    bool dialogShown = false;
    // This runner only notes that it was called, which on the detail tab must not happen. It
    // refers to a local of this test; TearDown removes it.
    frmSqlXX::setModalRunner([&](frmSqlXX &) { dialogShown = true; });
    // No to the image question, so that nothing is printed.
    prompt->answer(ui::vbNo);
    w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa")).Click();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(118)});
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
}
