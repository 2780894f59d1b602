// The set-up of a family document list window (SettaDocumenti) on the demo company's customer
// and supplier orders, with a stand-in target window: registered under its kind's key, its
// kind, field list and statement of the headers not yet processed (with "Accesso" the newest
// 26 first), its data controls opened, the confirmation code stored as a customer order.
#include "DocumentsFixture.h"

#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "documents/DocumentListSetup.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QLineEdit>
#include <QWidget>

namespace document_list_setup_test
{

// Builds a plain widget holding the children the set-up looks for, and counts the open orders
// straight from the table, so that the set-up's own statement is checked against a separate one.
class DocumentListSetupTest : public DocumentsTest
{
protected:
    // A target window with the members the set-up reaches.
    std::unique_ptr<QWidget> target()
    {
        // The set-up finds the children by object name, so these names must match exactly. The
        // window owns them, and they go when the returned pointer does.
        auto window = std::make_unique<QWidget>();
        for (const char *name : {"DatMov", "DatMovv", "DatTracc", "DatPagam"}) {
            auto *data = new ui::DataControl(window.get());
            data->setObjectName(QString::fromLatin1(name));
        }
        auto *grid = new ui::DataGrid(window.get());
        grid->setObjectName(QStringLiteral("GridMov"));
        // The grid's columns supply the start of the field list: the statement checked below
        // begins with these four names in this order.
        for (const char *field : {"NUMERO_DOC", "NUMERO", "DATA", "NOMIN_CF"})
            grid->addColumn(QString::fromLatin1(field));
        auto *vrf = new QLineEdit(window.get());
        vrf->setObjectName(QStringLiteral("vrf"));
        return window;
    }
    qlonglong openOrders(const char *kind)
    {
        return rows(QStringLiteral("MOVIMENT.mdf"),
                    QStringLiteral("SELECT COUNT(*) FROM tbMov%1 WHERE RUNDOC = 0").arg(QLatin1String(kind)))[0][0]
            .toLongLong();
    }
    // Undoes the global changes here and not at the end of the test, so they are undone even when
    // an ASSERT ends it early.
    void TearDown() override
    {
        setDocumentListRunner({});
        GOptions().Accesso = false;
        for (const char *key : {"Sei", "Sette"})
            GWindows().Finestre.remove(QString::fromLatin1(key));
        DocumentsTest::TearDown();
    }
};

TEST_F(DocumentListSetupTest, TheListWindowOfEachKindOpensOnItsOpenDocuments)
{
    int shown = 0;
    setDocumentListRunner([&](QWidget &) { ++shown; });
    // The confirmation code 4001 shares kind and key with code 6 and is stored as 6; only its tag
    // differs.
    const struct {
        short code;
        const char *kind;
        const char *key;
        const char *tag;
        short stored;
    } cases[] = {{6, "OC", "Sei", "Ordini Cliente", 6},
                 {7, "OF", "Sette", "Ordini Fornitore", 7},
                 {4001, "OC", "Sei", "Ordini Cliente - Conferma", 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        auto window = target();
        // A copy, because SettaDocumenti writes the stored code back through it: 4001 goes in and
        // 6 comes out.
        short code = c.code;
        QString condition;
        SettaDocumenti(window.get(), code, nullptr, condition, QStringLiteral("Elenco"), 0);
        EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
        EXPECT_EQ(code, c.stored);
        EXPECT_EQ(GWindows().Finestre.item(QString::fromLatin1(c.key)), window.get());
        EXPECT_EQ(window->property("RifMem").toString(), QString::fromLatin1(c.key));
        EXPECT_EQ(window->property("SpcTB").toString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Elenco"));
        EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("vrf"))->text(), QString::number(c.stored));
        // Only the start is compared; the condition and the order are checked on
        // documentListStatement itself further down.
        EXPECT_TRUE(window->property("SqlFAD0").toString().startsWith(
            QStringLiteral("SELECT NUMERO_DOC, NUMERO, DATA, NOMIN_CF, NUMEROBIS, DEPOSITO, tbMov%1.RICARSCON")
                .arg(QLatin1String(c.kind))));
        const db::RecordsetPtr rs = window->findChild<ui::DataControl *>(QStringLiteral("DatMov"))->Recordset();
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), openOrders(c.kind));
        // The window ends with this round and the third case uses the key Sei again, so the entry
        // must go first.
        GWindows().Finestre.remove(QString::fromLatin1(c.key));
    }
    EXPECT_EQ(shown, 3);

    // with "Accesso": at most 26, newest first
    GOptions().Accesso = true;
    auto window = target();
    short code = 6;
    QString condition;
    SettaDocumenti(window.get(), code, nullptr, condition, QStringLiteral("Elenco"), 0);
    const QString statement = window->property("SqlFAD0").toString();
    EXPECT_TRUE(statement.startsWith(QStringLiteral("SELECT TOP(26) ")));
    EXPECT_TRUE(statement.endsWith(QStringLiteral(" ORDER BY NUMERO_DOC DESC")));
    const db::RecordsetPtr rs = window->findChild<ui::DataControl *>(QStringLiteral("DatMov"))->Recordset();
    ASSERT_TRUE(rs && rs->State() == db::adStateOpen);
    // An upper bound and not an exact count, as the company may have fewer than 26 open orders.
    EXPECT_LE(rs->RecordCount(), 26);
}

// Needs no fixture, since the statement is built from its arguments alone, without a database.
TEST(DocumentListStatement, NewestFirstWithAccessAndTheCallersCondition)
{
    // The caller's condition brings its own AND and is placed after the fixed one.
    EXPECT_EQ(
        documentListStatement(QStringLiteral("NUMERO_DOC"), QStringLiteral("OC"), QStringLiteral("AND CNT = 1"), false),
        QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC WHERE RUNDOC = 0 AND CNT = 1 ORDER BY NUMERO_DOC"));
    // With an empty condition the blanks on both sides of its place remain, hence the two blanks
    // before ORDER BY.
    EXPECT_EQ(documentListStatement(QStringLiteral("NUMERO_DOC"), QStringLiteral("PR"), QString(), true),
              QStringLiteral("SELECT TOP(26) NUMERO_DOC FROM tbMovPR WHERE RUNDOC = 0  ORDER BY NUMERO_DOC DESC"));
    EXPECT_EQ(documentListKind(4001)->key, QStringLiteral("Sei"));
    // A code that is not in the table gives a null pointer, so a caller must test the result
    // before reading its key.
    EXPECT_EQ(documentListKind(8), nullptr);
}

} // namespace document_list_setup_test
