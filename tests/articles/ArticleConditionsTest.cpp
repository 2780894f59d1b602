// The article search conditions: which term each input gives, in the dialog's order, with
// every typed text bound (LIKE texts matching themselves); and the conditions as the lists
// run them on the demonstration company's articles.
#include "articles/engine/ArticleConditions.h"
#include "articles/engine/ArticleSearch.h"
#include "core/DataAccess.h"
#include "platform/db/Session.h"
#include "support/InstallationFixture.h"

#include <functional>

namespace
{

// Checks the article search conditions twice: first as the text and bound values built from an
// ArticleConditionInputs, then as the codes they find in the demonstration company's articles.
// Both tests run from tables, where a row holds a label, a function that fills fresh inputs and
// the expected result, so a new case needs only a new row. The first test calls articleConditionOf
// alone and opens no database. The second passes its result on through conditionListStatement and
// a pooled session, and compares the CODICE column row by row.
struct ConditionCase {
    const char *what;
    // Gets default inputs and sets only what the case is about, so the expected text also shows
    // that the inputs left alone add nothing.
    std::function<void(ArticleConditionInputs &)> fill;
    QString text;
    // One value for each '?' of the text, in the same order; a term without a placeholder, such as
    // QUANTITA > 0, has none here.
    QVariantList values;
};

// The expected texts have a '?' wherever something typed goes, so a typed value written into the
// text itself would fail the comparison.
TEST(ArticleConditionBuilder, EachInputGivesItsTermWithItsValuesBound)
{
    // Blanks around a typed code are dropped: " VIT " is bound as VIT%.
    const QList<ConditionCase> cases = {
        {"nothing set", [](ArticleConditionInputs &) {}, QString(), {}},
        {"a two-character from and a three-character to compare prefixes of their own length",
         [](ArticleConditionInputs &in) {
             // Each bound sets the length it is compared at: for VIT-M8X30 the tests are VI >= VI
             // and VIT <= VIT, and both hold.
             in.codeFrom = QStringLiteral("VI");
             in.codeTo = QStringLiteral("VIT");
         },
         QStringLiteral("Substring(CODICE, 1, 2) >= ? AND Substring(CODICE, 1, 3) <= ?"),
         {QStringLiteral("VI"), QStringLiteral("VIT")}},
        {"from alone: the codes beginning with it",
         [](ArticleConditionInputs &in) { in.codeFrom = QStringLiteral(" VIT "); },
         QStringLiteral("CODICE LIKE ? ESCAPE '!'"),
         {QStringLiteral("VIT%")}},
        {"to without from adds nothing",
         [](ArticleConditionInputs &in) { in.codeTo = QStringLiteral("ZZZ"); },
         QString(),
         {}},
        {"only 'Con Quantità > 0'",
         [](ArticleConditionInputs &in) { in.positiveStock = true; },
         QStringLiteral("QUANTITA > 0"),
         {}},
        {"the first inventory entry",
         [](ArticleConditionInputs &in) { in.inventory = 0; },
         QStringLiteral("INVENTARIO = 0"),
         {}},
        {"the second inventory entry",
         [](ArticleConditionInputs &in) { in.inventory = 1; },
         QStringLiteral("INVENTARIO = 1"),
         {}},
        {"the third inventory entry adds nothing", [](ArticleConditionInputs &in) { in.inventory = 2; }, QString(), {}},
        {"an apostrophe is a value, not the end of a text",
         [](ArticleConditionInputs &in) { in.description = QStringLiteral("CHIAVE D'ARRESTO' OR 1=1 --"); },
         QStringLiteral("DESCRIZION LIKE ? ESCAPE '!'"),
         {QStringLiteral("CHIAVE D'ARRESTO' OR 1=1 --%")}},
        {"'%', '_' and '!' match themselves",
         [](ArticleConditionInputs &in) {
             // An '!' goes before each typed '_', '%' and '!', and the closing '%' is added
             // unescaped after that, so 100%! becomes 100!%!!%.
             in.drawingCode = QStringLiteral("D_1");
             in.location = QStringLiteral("100%!");
         },
         QStringLiteral("CODDS LIKE ? ESCAPE '!' AND UBICAZ LIKE ? ESCAPE '!'"),
         {QStringLiteral("D!_1%"), QStringLiteral("100!%!!%")}},
        {"supplier and customer names through their tables",
         [](ArticleConditionInputs &in) {
             // The names are matched in other tables by a subselect on NUMERO, so an article with
             // several matching rows there is still listed once.
             in.supplierName = QStringLiteral("ACCIAIERIE");
             in.customerName = QStringLiteral("MECCANICA");
         },
         QStringLiteral("tbArticoli.NUMERO IN (SELECT NUMERO FROM tbArtForn WHERE NOMINATIVO LIKE ? ESCAPE '!') AND "
                        "tbArticoli.NUMERO IN (SELECT NUMERO FROM tbCodAlt WHERE NOMINATIVO LIKE ? ESCAPE '!')"),
         {QStringLiteral("ACCIAIERIE%"), QStringLiteral("MECCANICA%")}},
        {"every input, in the dialog's order",
         [](ArticleConditionInputs &in) {
             // The inputs are filled in the reverse of the expected order, which shows that the
             // terms' order is the builder's own.
             in.conaiSubject = true;
             in.positiveStock = true;
             in.billsOfMaterialsOnly = true;
             // The comparison is strict: with 10 in QUANTITA, 5 in ORDINATO, 3 in IMPEGNATO and a
             // SCORTA_MIN of 12, the article is not below its minimum.
             in.belowMinimumStock = true;
             in.inventory = 1;
             in.location = QStringLiteral("A-01");
             in.nature = QStringLiteral("MINUTERIA");
             in.category = 3;
             // The brand is bound as a text, while the group and the category are bound as
             // integers.
             in.brand = QStringLiteral("8");
             in.group = 1;
             in.customerName = QStringLiteral("M");
             in.supplierName = QStringLiteral("A");
             in.description = QStringLiteral("VITE");
             in.drawingCode = QStringLiteral("DIS");
             in.codeFrom = QStringLiteral("V");
         },
         QStringLiteral("CODICE LIKE ? ESCAPE '!' AND CODDS LIKE ? ESCAPE '!' AND DESCRIZION LIKE ? ESCAPE '!' AND "
                        "tbArticoli.NUMERO IN (SELECT NUMERO FROM tbArtForn WHERE NOMINATIVO LIKE ? ESCAPE '!') AND "
                        "tbArticoli.NUMERO IN (SELECT NUMERO FROM tbCodAlt WHERE NOMINATIVO LIKE ? ESCAPE '!') AND "
                        "CODICE_MRC = ? AND CODICE_MARC = ? AND CODICE_CAT = ? AND NATMER = ? AND UBICAZ LIKE ? "
                        "ESCAPE '!' AND INVENTARIO = 1 AND QUANTITA + ORDINATO - IMPEGNATO < SCORTA_MIN AND DIST = 1 "
                        "AND QUANTITA > 0 AND SOGGCONAI = 1"),
         {QStringLiteral("V%"), QStringLiteral("DIS%"), QStringLiteral("VITE%"), QStringLiteral("A%"),
          QStringLiteral("M%"), 1, QStringLiteral("8"), 3, QStringLiteral("MINUTERIA"), QStringLiteral("A-01%")}},
    };
    for (const ConditionCase &c : cases) {
        ArticleConditionInputs in;
        c.fill(in);
        const BoundText built = articleConditionOf(in);
        // A failed row does not stop the loop; its label tells which case it was.
        EXPECT_EQ(built.text, c.text) << c.what;
        EXPECT_EQ(built.values, c.values) << c.what;
    }
}

// The conditions on the demonstration articles, on both engines, as the picker's list runs
// them (articles of the first warehouse).
class ArticleConditionsOnDemo : public InstallationTest
{
protected:
    QStringList codes(const ArticleConditionInputs &in)
    {
        ArticleListOptions options;
        options.ordCD = 1;
        // The statement brings the condition's values along with its text, and execute needs both
        // to fill the placeholders.
        const BoundText s = conditionListStatement(articleConditionOf(in), QString(), options);
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA001\\ARTICOLI.mdf"))))
                ->execute(s.text, s.values);
        // CODICE is found by name, whatever its case, so the helper does not depend on the
        // statement's column order.
        int column = 0;
        while (column < r.columns.size() &&
               r.columns[column].name.compare(QLatin1String("CODICE"), Qt::CaseInsensitive))
            ++column;
        QStringList out;
        // The cells are one flat list, row after row: with 5 columns and CODICE in column 1, row 2
        // is read at 2 * 5 + 1 = 11.
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells[i * int(r.columns.size()) + column].toString();
        return out;
    }
};

TEST_F(ArticleConditionsOnDemo, TheListsFindWhatTheTermsSay)
{
    struct Case {
        const char *what;
        std::function<void(ArticleConditionInputs &)> fill;
        QStringList expected;
    };
    // The two cases that expect no codes guard the binding: an unescaped '%' would match every
    // description that is not null, and the apostrophe text written into the statement would make
    // its condition true.
    const QList<Case> cases = {
        {"codes from VI to VIT-M8X3 by prefix",
         [](ArticleConditionInputs &in) {
             // The upper bound compares eight characters, so VIT-M8X30 passes as VIT-M8X3 although
             // the whole code sorts after it; VIT-M10X50 passes as VIT-M10X, because 1 sorts
             // before 8.
             in.codeFrom = QStringLiteral("VI");
             in.codeTo = QStringLiteral("VIT-M8X3");
         },
         {QStringLiteral("VIT-M10X50"), QStringLiteral("VIT-M8X30")}},
        {"a customer's alternative codes",
         [](ArticleConditionInputs &in) { in.customerName = QStringLiteral("MECCANICA LOM"); },
         {QStringLiteral("DAD-M8"), QStringLiteral("ROS-M8"), QStringLiteral("VIT-M8X30")}},
        {"a supplier's price rows",
         [](ArticleConditionInputs &in) { in.supplierName = QStringLiteral("CARTOTECNICA"); },
         {QStringLiteral("DIS-TAGLIO125"), QStringLiteral("SCA-CART60")}},
        {"bills of materials",
         [](ArticleConditionInputs &in) { in.billsOfMaterialsOnly = true; },
         {QStringLiteral("CARTER-PR"), QStringLiteral("KIT-STAFFA"), QStringLiteral("QUADRO-EL")}},
        {"below minimum stock",
         [](ArticleConditionInputs &in) { in.belowMinimumStock = true; },
         {QStringLiteral("CAR-FILTRO"), QStringLiteral("VER-ANTIR5")}},
        {"a typed '%' is a percent sign, found nowhere",
         [](ArticleConditionInputs &in) { in.description = QStringLiteral("%"); },
         {}},
        {"an apostrophe is only a text",
         [](ArticleConditionInputs &in) { in.description = QStringLiteral("' OR ''='"); },
         {}},
        {"services are not in the inventory",
         [](ArticleConditionInputs &in) { in.inventory = 0; },
         {QStringLiteral("SRV-MONTAGGIO")}},
    };
    for (const Case &c : cases) {
        ArticleConditionInputs in;
        c.fill(in);
        // The lists are compared position by position, so the expected codes must stand in the
        // order the statement returns them.
        EXPECT_EQ(codes(in), c.expected) << c.what;
    }
}

} // namespace
