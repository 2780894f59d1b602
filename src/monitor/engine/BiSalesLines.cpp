/*
 * Fills the sheet with invoice lines taken from one pair of tables per invoice kind and year.
 * ElabOpt1_13 and ElabOpt12 differ in the statement they build: each hands salesYearLoop a
 * function that turns a table suffix and a year into SQL. The loop clears the sheet, opens the
 * invoice database and pastes each result under the previous one, with the row counter r carrying
 * the position across years and kinds. It answers -1 when at least one row was found, otherwise 0
 * after a message or the error box.
 */
#include "monitor/engine/BiSalesLines.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "monitor/engine/BiReadOnlyConnection.h"
#include "monitor/engine/BiRun.h"
#include "monitor/engine/BiSalesStatements.h"
#include "platform/ui/Prompt.h"

namespace bi
{

// With s "FV24" the tables are tbMovFV24 and tbMovvFV24. The articles and tbDist are left-joined,
// so a line whose code is in neither is still listed, with Null costs. DIST 0 gives cost 0, and
// DIST 1 takes the costs from tbDist. The single arg() call fills the six places in one pass, so a
// "%" inside a value is not taken for another place.
QString salesLinesWithCostsStatement(const QString &s, int year, const QString &articles)
{
    const QString head = QStringLiteral("tbMov") + s;
    const QString rows = QStringLiteral("tbMovv") + s;
    const QString article = articles + QStringLiteral(".dbo.tbArticoli");
    const QString bill = articles + QStringLiteral(".dbo.tbDist");
    // The invoice date is a date text (ddmmyyyy, mmddyyyy for "US"): read through the date function, it reaches the
    // sheet as a date cell.
    return QStringLiteral("SELECT %1, CONVERT(date, %2.DATA, %6) AS DATA, %2.NOMIN_CF, %3.CODICE, %3.DESCRIZION, "
                          "%3.QUANTITA, %3.PREZZ_SCONT, %3.QUANTITA * %3.PREZZ_SCONT AS TotQta, "
                          "CASE WHEN tbArticoli.DIST = 0 THEN 0 WHEN tbArticoli.DIST = 1 THEN tbDist.COST_MAT "
                          "ELSE NULL END AS T_MTR, "
                          "CASE WHEN tbArticoli.DIST = 0 THEN 0 WHEN tbArticoli.DIST = 1 THEN tbDist.COST_LAV "
                          "ELSE NULL END AS T_TSK, "
                          "tbDist.PREZZ_VEN1, %3.PREZZ_VEND "
                          "FROM %2 INNER JOIN %3 ON %2.NUMERO_DOC = %3.NUMERO_DOC "
                          "LEFT JOIN %4 ON %3.CODICE = tbArticoli.CODICE "
                          "LEFT JOIN %5 ON %3.CODICE = tbDist.CODICE "
                          "WHERE %3.PREZZ_VEND <> 0 ORDER BY %3.NUMERO_DOC, %3.SQZ")
        .arg(QString::number(year), head, rows, article, bill,
             GLocale().Iso == QLatin1String("US") ? QStringLiteral("101") : QStringLiteral("103"));
}

namespace
{

// The year loop of the sales extractions: for each kind (the sales invoices when ticked, then
// the accompanying ones when ticked or when the sales ones are not) and each year from Combo3
// to Combo4, the statement of that year's tables, pasted one below the other from the row of
// XX1. Years without rows are skipped: only when no year of any kind has rows is there
// nothing to show (message 145).
short salesYearLoop(BiRun &run, const QString &routine,
                    const std::function<QString(const QString &s, int year)> &statement)
{
    try {
        run.write(QStringLiteral("Starting process ") + routine + QStringLiteral("()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        // AzzeraDati has already shown its own message when it fails, so the routine just stops. A
        // simulation has no open workbook to clear.
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Opening database(s) ..."));
        const BiParameters &p = run.parameters;
        const int firstYear = p.fromYear.trimmed().toInt();
        const int lastYear = p.year.trimmed().toInt();
        QStringList kinds;
        if (p.salesInvoices)
            kinds << QStringLiteral("FV");
        // When neither kind is ticked, "AC" is added, so kinds is never empty; kinds.first() below
        // relies on that.
        if (p.accompanyingInvoices || !p.salesInvoices)
            kinds << QStringLiteral("AC");
        // The padding keeps the two digits of early years: 2005 gives 5 and then "05", 2024 gives
        // "24".
        const auto suffix = [](const QString &kind, int year) {
            return kind + QString::number(year % 100).rightJustified(2, u'0');
        };

        BiReadOnlyConnection fatture(QStringLiteral("FATTURE.mdf"));
        // TOP(0) returns no rows, but the server must still resolve the table name, so a missing
        // table of the first year shows up before the loop begins.
        fatture.OpenRecordset(QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMov") + suffix(kinds.first(), firstYear));

        // Reads the start row by dropping one character: "A2" gives 2. XX1 therefore needs a
        // one-letter column, since "AB2" would leave "B2" and give 0.
        int r = run.row.XX[0].trimmed().mid(1).toInt();
        bool anyRows = false;
        for (const QString &kind : kinds) {
            // With the first year after the last, the body does not run and the routine ends in
            // message 145. checkBiParameters refuses such a range for extraction 1 alone.
            for (int y = firstYear; y <= lastYear; ++y) {
                const QString s = suffix(kind, y);
                run.write(QStringLiteral("Loop data ... [") + s + u']');
                const QString sql = statement(s, y);
                run.logStatement(sql);
                db::RecordsetPtr rs = fatture.OpenRecordset(sql);
                if (rs->Eof())
                    continue;
                anyRows = true;
                run.write(QStringLiteral("Transfering data ... [%1/A%2]").arg(s).arg(r));
                qsizetype n = 0;
                // A simulation walks through the records to count them, so r advances as if they
                // had been pasted.
                if (run.simulation)
                    for (; !rs->Eof(); rs->MoveNext())
                        ++n;
                else
                    n = run.pasteRecordset(*rs, QStringLiteral("A%1").arg(r));
                // Starting at 2, a year of 120 rows moves r to 122, and the next result is pasted
                // at A122.
                r += int(n);
            }
        }
        // The sheet has been cleared by now, but the 0 keeps runBiExtraction from saving, so the
        // file on disk keeps its old rows.
        if (!anyRows) {
            ui::MsgBox(DizionMsg(145));
            return 0;
        }
        // The count assumes that the data start on row 2: r at 122 means 120 rows. Another start
        // row in XX1 needs another subtraction here.
        run.rowCount = r - 2;
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ") + routine + QStringLiteral("()"));
        return 0;
    }
}

QString salesCatalogueName(const QString &base)
{
    // NomeDbDitta works on the variable it is given, so the constant base is copied first.
    QString name = base;
    NomeDbDitta(name, GCompanyFolder().PathDitta);
    return name;
}

} // namespace

short ElabOpt1_13(BiRun &run)
{
    // The catalogue names are built outside the try of salesYearLoop. An exception here goes up to
    // the caller, which in runBiExtraction means its own error box.
    const QString articles = salesCatalogueName(QStringLiteral("ARTICOLI"));
    if (run.row.RIFBI == 1) {
        const QString customers = salesCatalogueName(QStringLiteral("CLIENTI"));
        return salesYearLoop(run, QStringLiteral("ElabOpt1_13"), [&](const QString &s, int year) {
            // The names are captured by reference, which holds because salesYearLoop calls the
            // function before it returns and does not keep it.
            return salesLinesByCustomerStatement(s, year, articles, customers);
        });
    }
    return salesYearLoop(run, QStringLiteral("ElabOpt1_13"),
                         [&](const QString &s, int year) { return salesLinesWithCostsStatement(s, year, articles); });
}

short ElabOpt12(BiRun &run)
{
    const QString articles = salesCatalogueName(QStringLiteral("ARTICOLI"));
    return salesYearLoop(run, QStringLiteral("ElabOpt12"), [&](const QString &s, int year) {
        return salesLinesBySubCategoryStatement(s, year, articles);
    });
}

} // namespace bi
