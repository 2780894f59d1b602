// The picker's row import: the fields of a line (fixed columns or separated), the quantity, the
// prices of the header's list, and the import into the calling document's rows on the
// demonstration company, on both engines: one whole or nothing, the file deleted only after a
// complete import and never through a link.
#include "PickerFixture.h"

#include "articles/engine/RowImport.h"
#include "articles/frmIArt.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/HostPaths.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

namespace
{

TEST(RowImportLines, FixedColumnsAndSeparatedFields)
{
    const struct Case {
        const char *line;
        RowImportLayout layout;
        const char *reference, *code, *quantity, *description;
    } cases[] = {
        // fixed columns: reference 1-5, code 7-16, quantity from 18, description from 25
        {"12345 VIT-M8X30  10     VITI", {1, 7, 18, 25, {}}, "12345", "VIT-M8X30", "10     VITI", "VITI"},
        {"VIT-M8X30  10", {0, 1, 12, 0, {}}, "", "VIT-M8X30", "10", ""},
        // separated, without and with the reference
        {"VIT-M8X30;12;VITE M8", {0, 0, 0, 0, ";"}, "", "VIT-M8X30", "12", "VITE M8"},
        {"77; DAD-M8 ;3", {1, 0, 0, 0, ";"}, "77", "DAD-M8", "3", ""},
        // one character after the quantity's separator is no description
        {"DAD-M8;3;X", {0, 0, 0, 0, ";"}, "", "DAD-M8", "3", ""},
        // a missing separator: the field runs to the end of the line
        {"DAD-M8", {0, 0, 0, 0, ";"}, "", "DAD-M8", "", ""},
        {";5", {0, 0, 0, 0, ";"}, "", "", "5", ""},
    };
    for (const Case &c : cases) {
        const RowImportFields f = cutImportLine(QString::fromLatin1(c.line), c.layout);
        EXPECT_EQ(f.reference, QString::fromLatin1(c.reference)) << c.line;
        EXPECT_EQ(f.code, QString::fromLatin1(c.code)) << c.line;
        EXPECT_EQ(f.quantity, QString::fromLatin1(c.quantity)) << c.line;
        EXPECT_EQ(f.description, QString::fromLatin1(c.description)) << c.line;
    }
    EXPECT_EQ(importQuantity(QStringLiteral("12")), 12);
    EXPECT_EQ(importQuantity(QStringLiteral(" 2,5 ")), 2.5);
    EXPECT_EQ(importQuantity(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(importQuantity(QStringLiteral("12 PZ")), std::nullopt);
    EXPECT_EQ(importQuantity(QStringLiteral("")), std::nullopt);
}

TEST(RowImportPricesTable, DiscountsMarkUpAndTheTotalOfTheRow)
{
    const struct Case {
        bool discountMode;
        double list, first, second, third, quantity;
        bool onTotal;
        double sale, net;
    } cases[] = {
        {true, 10, 0, 0, 0, 3, false, 30, 10},        // net 10 a piece, 3 pieces
        {true, 100, 10, 5, 0, 3, false, 256.5, 85.5}, // cascaded discounts
        {false, 80, 25, 0, 0, 1, false, 100, 100},    // mark-up
        {true, 10, 10, 0, 0, 3, true, 27, 9},         // discounts on the row's total
    };
    for (const Case &c : cases) {
        RowImportPriceInput in;
        in.discountMode = c.discountMode;
        in.listPrice = c.list;
        in.first = c.first;
        in.second = c.second;
        in.third = c.third;
        in.quantity = c.quantity;
        in.discountOnTotal = c.onTotal;
        in.vatRate = 22;
        const RowImportPrices p = importRowPrices(in);
        EXPECT_DOUBLE_EQ(p.sale, c.sale) << c.list;
        EXPECT_DOUBLE_EQ(p.net, c.net) << c.list;
        EXPECT_DOUBLE_EQ(p.withVat, std::round(c.sale * 122) / 100) << c.list;
        EXPECT_DOUBLE_EQ(p.margin, std::round((c.sale - c.quantity * c.list) * 100) / 100) << c.list;
    }
}

// A document window that calls the picker with code 5: its header and rows are the demo job's.
struct ImportCallerStandIn {
    QWidget window;
    ui::DataControl *DatMov = new ui::DataControl(&window);
    ui::DataControl *DatMovv = new ui::DataControl(&window);
    ImportCallerStandIn()
    {
        DatMov->setObjectName(QStringLiteral("DatMov"));
        DatMovv->setObjectName(QStringLiteral("DatMovv"));
    }
};

class RowImportTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom") + GSession().AnnoTab +
                                     QStringLiteral(" WHERE NUMERO = 2"))
                  .toLongLong();
        path = GFolders().CartellaCondivisa + QStringLiteral("righe.txt");
    }
    void TearDown() override
    {
        frmIArt::setModalRunner({});
        GWindows().Finestre.remove(QStringLiteral("Cinque"));
        PickerTest::TearDown();
    }
    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    QString lines() const { return QStringLiteral("tbComm") + GSession().AnnoTab; }
    void writeFile(const QString &at, const QByteArray &text)
    {
        QFile file(db::hostPath(at));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    int rowCount()
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT COUNT(*) FROM ") + lines() + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                      {job})
            .toInt();
    }
    int articleCount(const char *code)
    {
        return scalar(articoli(), QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE = ?"),
                      {QString::fromLatin1(code)})
            .toInt();
    }
    // Runs "Import" on a picker of caller 5 with the file `file` and the settings given.
    void import(const QString &file, const char *code, const char *quantity, const char *separator, const char *skip,
                bool deleteFile, bool create, const char *reference = "0")
    {
        ImportCallerStandIn caller;
        auto header = std::make_shared<db::Recordset>();
        header->Open(QStringLiteral("SELECT * FROM tbCom") + GSession().AnnoTab + QStringLiteral(" WHERE NUMERO = 2"),
                     commesse(), db::adOpenKeyset, db::adLockOptimistic);
        caller.DatMov->setRecordset(header);
        auto rows = std::make_shared<db::Recordset>();
        rows->Open(QStringLiteral("SELECT * FROM ") + lines() + QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                   commesse(), db::adOpenKeyset, db::adLockOptimistic, {job});
        caller.DatMovv->setRecordset(rows);
        GWindows().Finestre.add(QStringLiteral("Cinque"), &caller.window);
        frmIArt::setModalRunner([&](frmIArt &w) {
            w.Text1->setText(file);
            w.MaskEdBox0->setText(QString::fromLatin1(reference));
            w.MaskEdBox1->setText(QString::fromLatin1(code));
            w.MaskEdBox2->setText(QString::fromLatin1(quantity));
            w.MaskEdBox3->setText(QString::fromLatin1(separator));
            w.MaskEdBox4->setText(QString::fromLatin1(skip));
            w.toolAt(0).setChecked(deleteFile);
            w.toolAt(1).setChecked(false);
            w.toolAt(2).setChecked(create);
            w.VerifParImp();
        });
        withPicker(QStringLiteral("5"), QString(), [&](frmSeekA &w) { w.ImportArt(); });
        GWindows().Finestre.remove(QStringLiteral("Cinque"));
    }

    qlonglong job = 0;
    QString path;
};

TEST_F(RowImportTest, TheRowsOfAFileComeInAsOneWhole)
{
    ui::TestPrompt prompt;
    const int before = rowCount();
    // separated, a blank code counted, a new article created once and found by the next line
    writeFile(path, "VIT-M8X30;10\n;5\nNUOVO-IMP;2;ARTICOLO IMPORTATO\nNUOVO-IMP;3\n");
    prompt.answer(ui::vbOK);
    import(path, "", "", ";", "0", false, true);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(158) + QStringLiteral(" 3/4!")});
    EXPECT_EQ(rowCount(), before + 3);
    EXPECT_EQ(articleCount("NUOVO-IMP"), 1);
    EXPECT_TRUE(QFile::exists(db::hostPath(path)));

    // fixed columns after three header lines; the file goes once the import is committed
    prompt.clear();
    writeFile(path, "HEADER 1\nHEADER 2\nHEADER 3\nDAD-M8    4\n");
    prompt.answer(ui::vbOK);
    import(path, "1", "11", "", "3", true, false);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].startsWith(DizionMsg(158) + QStringLiteral(" 1/1!")))
        << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.texts()[0].endsWith(QFileInfo(db::hostPath(path)).fileName()));
    EXPECT_EQ(rowCount(), before + 4);
    EXPECT_FALSE(QFile::exists(db::hostPath(path)));
}

TEST_F(RowImportTest, AStoppedOrFailedImportWritesNothingAndKeepsTheFile)
{
    ui::TestPrompt prompt;
    const int before = rowCount();
    // a quantity that is not a number
    writeFile(path, "VIT-M8X30;10\nDAD-M8;dieci\n");
    prompt.answer(ui::vbOK);
    import(path, "", "", ";", "0", true, false);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("dieci"))) << prompt.describe().toStdString();
    EXPECT_EQ(rowCount(), before);
    EXPECT_TRUE(QFile::exists(db::hostPath(path)));

    // a missing article, and "Yes" to stop: the row before it is not kept either
    prompt.clear();
    writeFile(path, "VIT-M8X30;10\nMANCANTE-1;2\n");
    prompt.answer(ui::vbYes);
    import(path, "", "", ";", "0", true, false);
    EXPECT_EQ(prompt.texts(),
              QStringList{DizionMsg(187) + QStringLiteral(" ('MANCANTE-1')!\r\n\r\n") + DizionMsg(706)});
    EXPECT_EQ(rowCount(), before);
    EXPECT_EQ(articleCount("MANCANTE-1"), 0);
    EXPECT_TRUE(QFile::exists(db::hostPath(path)));

    // a link named ".txt" is neither read nor deleted
    prompt.clear();
    const QString link = GFolders().CartellaCondivisa + QStringLiteral("collegamento.txt");
    ASSERT_TRUE(QFile::link(db::hostPath(path), db::hostPath(link)));
    prompt.answer(ui::vbOK);
    import(link, "", "", ";", "0", true, true);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(60)});
    EXPECT_TRUE(QFileInfo(db::hostPath(link)).isSymLink());
    EXPECT_TRUE(QFile::exists(db::hostPath(path)));
    EXPECT_EQ(rowCount(), before);
}

} // namespace
