/*
 * Adds up a party's exposure by running one query per source through addTotals, which sums the
 * rows into a variable of its caller. The instalments go into a local, the other three sums
 * straight into the reference parameters. Two flags record which reads succeeded, and they decide
 * both the returned figure and `complete`. The sign of `mode` matters only for the instalments and
 * is dropped before the other sources are read.
 */
#include "accounting/engine/CalcTotFido.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/MousePointer.h"

#include <cstdlib>

namespace
{

// Adds TOTXXX of every row of the statement (on the company database `file`) to `total`.
// False when the database or the statement could not be opened (reported by the data layer).
bool addTotals(const QString &database, const QString &statement, int partyCode, double &total)
{
    QString file = GCompanyFolder().PathDitta + database;
    ConnectionPtr connection;
    db::RecordsetPtr rows;
    if (ApriDBAdo(nullptr, nullptr, file, statement, connection, rows, {partyCode}) != 0)
        return false;
    // Closes the rows on every way out, including an exception thrown while reading. It holds a
    // reference and is declared after `rows`, so it is destroyed first.
    struct Closer {
        db::RecordsetPtr &rs;
        ~Closer()
        {
            if (rs)
                rs->Close();
        }
    } closer{rows};
    if (rows->RecordCount() > 0)
        rows->MoveFirst();
    while (!rows->Eof()) {
        // an amount not filled in counts nothing
        const QVariant amount = rows->value(QStringLiteral("TOTXXX"));
        if (!amount.isNull())
            total += amount.toDouble();
        rows->MoveNext();
    }
    return true;
}

} // namespace

double CalcTotFido(int &mode, int partyCode, double &transportTotal, double &orderTotal, double &movementTotal,
                   bool *complete)
{
    ui::setMousePointerHourglass();
    double instalments = 0;
    // Starts true because a negative mode skips the instalments, which must not count as a failed
    // read; allRead starts false so that an error on the way leaves the result incomplete.
    bool instalmentsRead = true;
    bool allRead = false;
    atRoutineExit(QStringLiteral("Sect. CalcTotFido()"), [&] {
        if (mode >= 0) {
            // settled instalments are no longer owed
            const QString table = mode == 2 ? QStringLiteral("tbSospA") : QStringLiteral("tbSosp");
            instalmentsRead =
                addTotals(QStringLiteral("ANNI.mdf"),
                          QStringLiteral("SELECT TOTXXX FROM ") + table +
                              QStringLiteral(" WHERE CODICE_CF = ? AND (CONTROLLO IS NULL OR CONTROLLO <> '*')"),
                          partyCode, instalments);
        }
        // Must follow the instalment test and precede the supplier test: -2 skips tbSospA above
        // but still reads the supplier tables below. The caller's variable changes too, so passing
        // it again would include the instalments.
        mode = std::abs(mode);
        const bool supplier = mode == 2;
        const QString year = GSession().AnnoTab;
        // The && chain stops at the first source that cannot be opened. With instalments of 500,
        // transport documents of 200 and unreadable orders, the movements are not tried and the
        // result is 500, although transportTotal has already grown by 200.
        allRead = addTotals(QStringLiteral("BOLLE.mdf"),
                            QStringLiteral("SELECT TOTXXX FROM ") +
                                (supplier ? QStringLiteral("tbMovCar") : QStringLiteral("tbMov")) + year +
                                QStringLiteral(" WHERE RUNDOC = 0 AND CODICE_CF = ?"),
                            partyCode, transportTotal) &&
                  addTotals(QStringLiteral("MOVIMENT.mdf"),
                            QStringLiteral("SELECT TOTXXX FROM tbMov") +
                                (supplier ? QStringLiteral("OF") : QStringLiteral("OC")) +
                                QStringLiteral(" WHERE RUNDOC = 0 AND CODICE_CF = ?"),
                            partyCode, orderTotal) &&
                  addTotals(QStringLiteral("MOVIMENT.mdf"),
                            QStringLiteral("SELECT TOTXXX FROM tbMov") + year + QStringLiteral(" WHERE CNT = 1 AND ") +
                                QStringLiteral("(Tipo_Caus = 'X' AND ClFr_Caus = '") +
                                (supplier ? QStringLiteral("F") : QStringLiteral("C")) +
                                QStringLiteral("') AND RUNDOC = 0 AND CODICE_CF = ?"),
                            partyCode, movementTotal);
    });
    // A failed instalment read does not stop the other three; their sums are still returned, and
    // only this flag tells that the instalments are missing.
    if (complete)
        *complete = instalmentsRead && allRead;
    // the documents and movements count only when every one of their lists could be read
    return allRead ? instalments + transportTotal + orderTotal + movementTotal : instalments;
}
