/*
 * Adds a fixed list of packaging articles, each with a zero stock row per warehouse, and then
 * marks one customer in tbClienti. Articles and stock rows share one transaction on `articoli`, so
 * an error leaves none of them. The customer is updated through the other session, after the
 * commit and outside that transaction.
 */
#include "install/DemoPackagingLevy.h"

#include "articles/engine/Warehouses.h"
#include "platform/db/Session.h"

#include <QStringList>
#include <QVariantList>

namespace
{

// One row of the list below. The weight counts in its own unit: 350 with GR. is 0.35 kg, 0.25 with
// Q.LI is 25 kg.
struct LevyArticle {
    const char *code;
    const char *description;
    const char *unit;
    const char *weightUnit;
    double netWeight; // per unit, in `weightUnit`
    int material;     // tbCnMateriali: 3 paper, 4 wood, 5 plastic
    double price;
};

const LevyArticle levyArticles[] = {
    {"IMB-SCAT-403030", "SCATOLA CARTONE ONDULATO 40X30X30", "PZ", "GR.", 350, 3, 0.85},
    {"IMB-FILM-PE500", "FILM ESTENSIBILE PE 500 MM", "RT", "KG.", 2.4, 5, 9.60},
    {"IMB-PALL-EPAL", "PALLET LEGNO 120X80 EPAL", "PZ", "Q.LI", 0.25, 4, 11.50},
};

// The customer subject to the levy, with an exemption row for plastic.
constexpr int levyCustomer = 2;

} // namespace

void seedDemoPackagingLevy(db::Session &articoli, db::Session &clienti)
{
    // every article has its totals in every warehouse, as the article lists join them
    QStringList warehouses;
    const db::QueryResult w = articoli.execute(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
    for (int i = 0; i < w.rowCount; ++i)
        warehouses << warehouseSuffix(w.cells[i].toString());
    // With no warehouse listed, the empty suffix still gives each article its row in tbArt itself.
    if (warehouses.isEmpty())
        warehouses << QString();

    articoli.begin();
    try {
        for (const LevyArticle &a : levyArticles) {
            const QString code = QString::fromLatin1(a.code);
            // An article there already keeps its data, and no stock rows are added for it.
            if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE = ?"), {code})
                    .cells.value(0)
                    .toInt() > 0)
                continue;
            articoli.execute(
                QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS0, UNITA_MIS1, UNITA_MISP, "
                               "PESONETTO, SOGGCONAI, CODMATCONAI, CODICE_IVA, PERC_IVA, CODICE_IV1, PERC_IV1, "
                               "PREZZ_VEN1, VALUTA, VALUTA_TIP, INVENTARIO) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 1, 22, 1, "
                               "22, ?, 1, 'EURO', 1)"),
                {code, QString::fromLatin1(a.description), QString::fromLatin1(a.unit), QString::fromLatin1(a.unit),
                 QString::fromLatin1(a.weightUnit), a.netWeight, a.material, a.price});
            // The insert sets no NUMERO, so it is read back by the article's code to key the stock
            // rows.
            const QVariant number =
                articoli.execute(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code})
                    .cells.value(0);
            for (const QString &suffix : warehouses)
                articoli.execute(QStringLiteral("INSERT INTO tbArt") + suffix +
                                     QStringLiteral(" (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD) "
                                                    "VALUES (?, 0, 0, 0, 0)"),
                                 {number});
        }
        articoli.commit();
    } catch (...) {
        articoli.rollback();
        throw;
    }
    // Runs even when no article was added; repeating it leaves the same value.
    clienti.execute(QStringLiteral("UPDATE tbClienti SET SOGGCONAI = 1 WHERE CODICE = ?"), {levyCustomer});
}
