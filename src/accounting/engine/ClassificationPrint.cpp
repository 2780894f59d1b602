/*
 * Reads the balance-sheet items with their accounts and turns them into text cells placed by page,
 * row and column. classificationCells collects the company header and a list of items, through one
 * joined query for moved accounts or one account query per item otherwise, and passes both to
 * layOutClassification. The layout does no database reading of its own. It opens a page only when
 * a line is about to be written, so the heading cells of a page come before its body cells.
 */
#include "accounting/engine/ClassificationPrint.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Session.h"

namespace
{

constexpr int centre = 65;
// Start columns of the account code and its three descriptions. The item's description starts at
// column 0, which leaves it 33 characters before the code; texts are not shortened here.
constexpr int accountColumns[] = {33, 41, 70, 99};

QString cell(const db::QueryResult &r, int row, int column)
{
    // The cells lie in one flat list, row after row: with 6 columns, row 2 column 1 is element 13.
    // An index past the end yields an empty text.
    return r.cells.value(row * int(r.columns.size()) + column).toString().trimmed();
}

std::shared_ptr<db::Session> companySession(const QString &catalogue)
{
    return db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + catalogue));
}

// The company's name and its address line.
QStringList companyHeader()
{
    const db::QueryResult r = companySession(QStringLiteral("ANNI.mdf"))
                                  ->execute(QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
                                                           "PART_IVA FROM tbConf"));
    // Without a configuration row the print still goes on, with two empty header lines.
    if (r.rowCount == 0)
        return {QString(), QString()};
    return {cell(r, 0, 0), cell(r, 0, 1) + QStringLiteral("  ") + cell(r, 0, 2) + u' ' + cell(r, 0, 3) + u' ' +
                               cell(r, 0, 4) + QStringLiteral("  ") + DizionMsg(1121) + u' ' + cell(r, 0, 5)};
}

} // namespace

QString classificationColumn(int kind)
{
    // Only these four literals can come back. classificationCells joins the result into its SQL
    // text as a column name, where a bound parameter cannot stand.
    switch (kind) {
    case 1:
        return QStringLiteral("RICLASS1");
    case 2:
        return QStringLiteral("RICLASS2");
    case 3:
        return QStringLiteral("RICLASS3");
    default:
        return QStringLiteral("CLASS");
    }
}

QList<ClassificationCell> layOutClassification(const QStringList &header, int kind, bool movedOnly,
                                               const QList<ClassificationItem> &items)
{
    QList<ClassificationCell> cells;
    short page = 0;
    // One past the last body row, so the first nextLine call opens page 1.
    int row = classificationLastRow + 1;
    // The titles are consecutive messages: kind 0 gives 10251, kind 3 gives 10254. The clamp keeps
    // other kinds within them.
    const QString title = DizionMsg(10251 + std::clamp(kind, 0, 3));
    const auto put = [&](int column, int r, const QString &text) { cells.append({page, r, column, text}); };
    // Half the length is taken off the centre: a text of 20 characters starts at column 55, and so
    // does one of 21, as the division drops the remainder.
    const auto centred = [&](int r, const QString &text) { put(centre - int(text.size()) / 2, r, text); };
    // Ends the page when the next line would fall below the body.
    const auto nextLine = [&] {
        if (row <= classificationLastRow)
            return;
        ++page;
        row = classificationFirstRow;
        put(0, 0, QString());
        centred(1, header.value(0));
        centred(2, header.value(1));
        centred(3, title);
        put(110, 3, DizionMsg(1043) + u' ' + QString::number(page));
        put(0, 5, DizionMsg(10255));
        put(0, 6, QString(135, u'-'));
    };
    for (const ClassificationItem &item : items) {
        // Makes room for the description. The call for the first account then finds the row
        // unchanged and does nothing, which keeps both on the same line and page.
        nextLine();
        put(0, row, item.description);
        if (item.accounts.isEmpty()) {
            ++row;
            continue;
        }
        for (const QStringList &account : item.accounts) {
            nextLine();
            for (int i = 0; i < 4; ++i)
                put(accountColumns[i], row, account.value(i));
            ++row;
        }
        // The empty row is only counted, not written. After an account on row 55 the counter
        // reaches 57, and the next item starts on row 8 of a new page.
        if (!movedOnly)
            ++row;
    }
    if (cells.isEmpty()) { // the header alone
        nextLine();
    }
    return cells;
}

QList<ClassificationCell> classificationCells(int kind, bool movedOnly)
{
    const QStringList header = companyHeader();
    const QString column = classificationColumn(kind);
    const auto contab = companySession(QStringLiteral("CONTAB.mdf"));
    QList<ClassificationItem> items;
    if (movedOnly) {
        // each moved account once, under its item
        QString journal = QStringLiteral("CONTABPN");
        // Changes the string in place. The result becomes the catalogue part of a three-part table
        // name, through which the CONTAB session reaches the journal.
        NomeDbDitta(journal, GCompanyFolder().PathDitta);
        journal += QStringLiteral(".dbo.tbPNotaa") + GSession().AnnoTab;
        // the moved account codes once each, then joined with the items and the chart
        const db::QueryResult r = contab->execute(
            QStringLiteral("SELECT tbBil.CONTO, tbBil.DESCR, tbPConti.CODCONTO, tbPConti.DESCR1, tbPConti.DESCR2, "
                           "tbPConti.DESCR3 FROM tbBil, tbPConti, (SELECT DISTINCT Substring(NUMCONTO, 1, 4) AS "
                           "MOSSO FROM ") +
            journal + QStringLiteral(") M WHERE M.MOSSO = tbPConti.CODCONTO AND tbPConti.") + column +
            QStringLiteral(" = tbBil.CONTO ORDER BY tbBil.CONTO, tbPConti.CODCONTO"));
        // Each joined row becomes an item of its own with a single account, so an item with three
        // moved accounts prints its description three times.
        for (int i = 0; i < r.rowCount; ++i)
            items.append({cell(r, i, 1), {{cell(r, i, 2), cell(r, i, 3), cell(r, i, 4), cell(r, i, 5)}}});
    } else {
        const db::QueryResult bil =
            contab->execute(QStringLiteral("SELECT CONTO, DESCR FROM tbBil WHERE CONTO <> '' ORDER BY CONTO"));
        for (int i = 0; i < bil.rowCount; ++i) {
            ClassificationItem item{cell(bil, i, 1), {}};
            // cell() has trimmed the item code, so the classification column is trimmed on the
            // right as well before the two are compared.
            const db::QueryResult accounts =
                contab->execute(QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2, DESCR3 FROM tbPConti WHERE RTrim(") +
                                    column + QStringLiteral(") = ? ORDER BY CODCONTO"),
                                {cell(bil, i, 0)});
            for (int a = 0; a < accounts.rowCount; ++a)
                item.accounts.append(
                    {cell(accounts, a, 0), cell(accounts, a, 1), cell(accounts, a, 2), cell(accounts, a, 3)});
            items.append(item);
        }
    }
    return layOutClassification(header, kind, movedOnly, items);
}
