/*
 * Fills tbList and tbListt from lists written in the code, each head before its rows because they
 * need its NUMERO_DOC. A single row already in tbList, whatever it is, stops the whole run.
 */
#include "install/DemoSpecialPriceLists.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

#include <QList>

namespace
{

// A row of a demo list: code, text, unit, quantity, unit price, destination (empty for none).
struct SpecialListRow {
    const char *code;
    const char *description;
    const char *unit;
    double quantity;
    double price;
    // Use an empty string for no destination, never a null pointer, since the loop below reads its
    // first character.
    const char *destination;
};

struct SpecialList {
    const char *title;
    const char *note;
    QList<SpecialListRow> rows;
};

} // namespace

void seedDemoSpecialPriceLists(db::Session &commesse)
{
    if (install::demoFirstCell(commesse, QStringLiteral("SELECT COUNT(*) FROM tbList")).toInt() > 0)
        return;
    // Keep the titles distinct, as a list's number is looked up by its title after the insert.
    const QList<SpecialList> lists = {{"LISTINO INTERVENTI MANUTENZIONE",
                                       "Interventi presso il cliente",
                                       {{"MAN-USC", "Diritto di uscita tecnico", "NR", 1, 60.0, ""},
                                        {"MAN-ORA", "Ora di manutenzione ordinaria", "ORE", 4, 45.0, ""},
                                        {"MAN-KIT", "Kit guarnizioni linea di montaggio", "NR", 2, 18.5, "LINEA-B"}}},
                                      {"LISTINO CARPENTERIA LEGGERA",
                                       "Lavorazioni a misura",
                                       {{"CAR-TGL", "Taglio laser lamiera fino a 5 mm", "MT", 10, 3.2, ""},
                                        {"CAR-SLD", "Saldatura a filo continuo", "MT", 6, 12.75, ""}}}};
    for (const SpecialList &l : lists) {
        commesse.execute(QStringLiteral("INSERT INTO tbList (TITOLO, CODICE_TC, NOTE) VALUES (?, 0, ?)"),
                         {QString::fromUtf8(l.title), QString::fromUtf8(l.note)});
        // The highest number is taken in case the title occurs more than once.
        const QVariant list =
            install::demoFirstCell(commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbList WHERE TITOLO = ?"),
                                   {QString::fromUtf8(l.title)});
        // PREZZ_ACQU takes the unit price and PREZZ_VEND the row's total: 4 hours at 45.00 give
        // 180.00, and 2 kits at 18.50 give 37.00. An empty destination is stored as a null CODDES,
        // not as empty text.
        for (const SpecialListRow &r : l.rows)
            // a row's total is its quantity at its unit price, VAT 22%
            commesse.execute(
                QStringLiteral("INSERT INTO tbListt (NUMERO_DOC, CODICE, DESCRIZION, UNITA_MIS1, UNITA_MIS2, "
                               "QUANTITA, PREZZ_ACQU, PREZZ_VEND, CODICE_IVA, ALIQCOD, PERC_IND, CODDES) "
                               "VALUES (?, ?, ?, ?, 1, ?, ?, ?, 22, 1, 0, ?)"),
                {list, QString::fromUtf8(r.code), QString::fromUtf8(r.description), QString::fromUtf8(r.unit),
                 r.quantity, r.price, install::demoCents(r.quantity * r.price),
                 *r.destination ? QVariant(QString::fromUtf8(r.destination)) : QVariant()});
    }
}
