#include "install/DemoPackagingLevy.h"

#include "platform/db/Session.h"

#include <QVariantList>

namespace
{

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
    for (const LevyArticle &a : levyArticles) {
        const QString code = QString::fromLatin1(a.code);
        if (articoli.execute(QStringLiteral("SELECT COUNT(*) FROM tbArticoli WHERE CODICE = ?"), {code})
                .cells.value(0)
                .toInt() > 0)
            continue;
        articoli.execute(
            QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, UNITA_MISP, PESONETTO, "
                           "SOGGCONAI, CODMATCONAI, CODICE_IVA, PERC_IVA, PREZZ_VEN1) VALUES (?, ?, ?, ?, ?, "
                           "1, ?, 1, 22, ?)"),
            {code, QString::fromLatin1(a.description), QString::fromLatin1(a.unit), QString::fromLatin1(a.weightUnit),
             a.netWeight, a.material, a.price});
    }
    clienti.execute(QStringLiteral("UPDATE tbClienti SET SOGGCONAI = 1 WHERE CODICE = ?"), {levyCustomer});
}
