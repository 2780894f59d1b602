/*
 * Fills four small tables of the jobs catalogue with fixed rows: list codes, their captions,
 * serial numbers and one row of folders with blank paths. The rows do not refer to the year or to
 * any job, so the session is the sole input.
 */
#include "install/DemoJobLists.h"

#include "install/DemoCells.h"
#include "platform/db/Session.h"

void seedDemoJobLists(db::Session &commesse)
{
    // This one check stands for the four tables: a single row in tbVarie, even one the office
    // entered, leaves the other three untouched as well.
    if (install::demoFirstCell(commesse, QStringLiteral("SELECT COUNT(*) FROM tbVarie")).toInt() > 0)
        return;
    const char *const lists[][3] = {{"LINEA-A", "Linea di montaggio A", "400"},
                                    {"LINEA-B", "Linea di montaggio B", "230"}};
    for (const auto &l : lists)
        commesse.execute(QStringLiteral("INSERT INTO tbVarie (CODDES, DESCRIZIONE, CAMPO1) VALUES (?, ?, ?)"),
                         {QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2])});
    commesse.execute(QStringLiteral("INSERT INTO tbVarieCnf (DATITECNICI, STRINGA1, STRINGA2) VALUES (?, ?, ?)"),
                     {QStringLiteral("Dati tecnici"), QStringLiteral("Tensione (V)"), QString()});
    const char *const serials[][5] = {{"MT-2026-001", "MAN-PAN-01", "SCH-E-01", "SCH-P-01", "PANNELLATRICE"},
                                      {"MT-2026-002", "MAN-VER-01", "SCH-E-02", "SCH-P-02", "VERNICIATRICE"}};
    for (const auto &s : serials)
        commesse.execute(
            QStringLiteral(
                "INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX) VALUES (?, ?, ?, ?, ?)"),
            {QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), QString::fromLatin1(s[2]), QString::fromLatin1(s[3]),
             QString::fromLatin1(s[4])});
    commesse.execute(QStringLiteral("INSERT INTO tbConfTech (PATHWRIT, PATHREAD, PATHCNC) VALUES (?, ?, ?)"),
                     {QString(), QString(), QString()});
}
