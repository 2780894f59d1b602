/*
 * Works out what a bill of materials costs from its components and its work phases, and stores the
 * result on the bill and on the article it produces. BillCosting::run costs a single bill inside a
 * transaction opened by costingTransaction, which turns failures into messages told after the
 * rollback. DistBaseCalc wraps one such run, while DistBaseCalcLiv first collects the sub-bills
 * level by level through DistBaseCalcLiv0 and then costs them from the last found back to the
 * first. That order matters, because each run stores the price that a parent bill may then read
 * for its component. ElabLavCentro stands apart and sets the cost of one phase from its work
 * centre.
 */
#include "production/engine/BomCosting.h"

#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProcessLog.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultCell.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"

#include <QDate>
#include <QHash>
#include <optional>

namespace production
{
namespace
{

// The file number the roll-up's process log is written under.
constexpr short logFile = 7;

// Treats a null as 0, so blank database fields add nothing to the sums below.
double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

double number(db::Recordset &rs, const QString &field)
{
    return number(rs.value(field));
}

// An empty text gives no date at all, which outOfDates takes as an open end.
std::optional<QDate> dateOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return dateOfStoredText(text.trimmed());
}

// Rounds to the number of price decimals set in the options; the stored cost parts go through
// here.
double prices(double value)
{
    return ArrotDec(value, int(GOptions().NumDecPrz));
}

// The date checks of a component (or of a sub-bill's row): skipped when its valid-from date
// lies after the reference date, or its valid-until date before the check date.
bool outOfDates(const QVariant &from, const QVariant &until, const std::optional<QDate> &reference,
                const std::optional<QDate> &check)
{
    // Both limits are inclusive: with a reference date of 10 March, a component valid from 10
    // March counts and one valid from 11 March is skipped. A limit is tested only when both of its
    // dates are present.
    const std::optional<QDate> validFrom = dateOf(from.toString());
    if (validFrom && reference && *validFrom > *reference)
        return true;
    const std::optional<QDate> validUntil = dateOf(until.toString());
    return validUntil && check && *validUntil < *check;
}

// The production catalogue's tables, reached from the ARTICOLI connection so that a launch's
// phases are read in the costing's own transaction.
QString produz()
{
    return companyTables(QStringLiteral("PRODUZ"));
}

// A failure a costing tells: a message box once the transaction has been rolled back.
[[noreturn]] void refuse(const QString &text)
{
    // The text is captured by value, because the message is shown after the stack frame that built
    // it has gone.
    throw PostingRefused{[text] { ui::MsgBox(text, ui::vbInformation, zavroTitle); }};
}

// The costing of one bill inside the caller's transaction; throws PostingRefused with what to
// tell when the bill cannot be costed, any other error with `step` naming how far it came.
struct BillCosting {
    db::Connection &articoli;
    const BomCostingChoices &choices;
    // Belongs to the caller and must outlive this object; costingTransaction reads it after a
    // failure to name the step reached.
    QString &step;
    // the unit prices rounded so far: a roll-up meets the same components bill after bill
    QHash<double, double> rounded;

    // Looks the exact value up before rounding it. The results hold only while the number of price
    // decimals stays the same, so the object should not be kept beyond one costing.
    double unitPrice(double value)
    {
        const auto known = rounded.constFind(value);
        if (known != rounded.cend())
            return *known;
        const double r = prices(value);
        rounded.insert(value, r);
        return r;
    }

    db::QueryResult query(const QString &sql, const QVariantList &params)
    {
        return articoli.session()->execute(sql, params);
    }

    // The mode decides where the figures come from. Modes 0 and 5 take the phases from tbFass, and
    // the others take those of the given launch; mode 2 also rewrites tbFass from them. Mode 0 can
    // use the caller's current row and leaves the last-costing dates alone. The caller must have a
    // transaction open, since several tables are changed in turn.
    double run(const QString &code, long launch, short mode, double pieces, long tolerance, db::Recordset *currentBill)
    {
        step = QStringLiteral("Starting process ...");
        const db::QueryResult article =
            query(QStringLiteral("SELECT NUMERO, UNITA_MISP, ESCLCALCPES FROM tbArticoli WHERE CODICE = ?"), {code});
        if (article.rowCount == 0)
            refuse(DizionMsg(463) + QStringLiteral(" [") + code + u']');
        const QVariant producedNumber = db::cell(article, 0, 0);
        const QString weightUnit = db::cell(article, 0, 1).toString().trimmed();

        // the bill: the caller's current row in mode 0, else read by its code
        db::RecordsetPtr read;
        // Mode 0 without a row falls through to the read by code, so a null pointer is allowed in
        // every mode.
        db::Recordset *bill = currentBill;
        if (mode != 0 || !bill) {
            // The field list must contain NUMERO, CODSCH, COSTFISS and PREZZ_VEN1, which are read
            // from the bill further down. The row a caller passes in mode 0 needs the same fields.
            read = db::Recordset::fromResult(
                query(QStringLiteral("SELECT ") + bomCostingFields + QStringLiteral(" FROM tbDist WHERE CODICE = ?"),
                      {code}));
            if (read->Eof())
                refuse(DizionMsg(253) + QStringLiteral(" [") + code + u']');
            bill = read.get();
        }
        const QVariant billNumber = bill->value(QStringLiteral("NUMERO"));
        const long schema = long(number(*bill, QStringLiteral("CODSCH")));

        // the dates: always in the launch modes, else only when one is given
        const bool datesGiven = !choices.checkDate.trimmed().isEmpty() || !choices.referenceDate.trimmed().isEmpty();
        const bool useDates = mode == 1 || mode == 2 || datesGiven;
        // Without a reference date the session's working date stands in, but the check date has no
        // such substitute: when it is empty, valid-until dates are not tested.
        const std::optional<QDate> reference =
            dateOf(choices.referenceDate.trimmed().isEmpty() ? GSession().DataLavoro : choices.referenceDate);
        const std::optional<QDate> check = dateOf(choices.checkDate);

        // the components with their articles, in one statement (a component whose article is
        // missing comes without one, and counts nothing)
        step = QStringLiteral("Items BOM ...");
        // The cells are read by position through the enum below, so a column added or moved here
        // must be added or moved there too.
        const db::QueryResult items =
            query(QStringLiteral("SELECT D.QUANTITA, D.QUANTITA_SCARTO, D.AA, D.BB, D.CC, D.PESOLORDO AS FATTPESO, "
                                 "D.DATA1, D.DATA2, A.NUMERO, A.PREZZ_VEN1, A.UNITA_MISP, A.PESONETTO, A.TARA "
                                 "FROM tbDistt D LEFT JOIN tbArticoli A ON A.CODICE = D.CODICE "
                                 "WHERE D.NUMERO = ? ORDER BY D.SQZ"),
                  {billNumber});
        // the statement's columns
        enum { quantity, scrap, aa, bb, cc, weightFactor, from, until, part, basePrice, unitP, net, tareP };
        double materials = 0, netWeight = 0, tare = 0;
        // A table name cannot be bound as a parameter, so the warehouse suffix is joined into the
        // text. Only lots with some quantity not yet committed are taken.
        const QString lots = QStringLiteral("SELECT PREZZ_ACQU, VALUTA FROM tbSituaz") + choices.warehouseSuffix +
                             QStringLiteral(" WHERE NUMERO = ? AND (QUANTITA - IMPEGNATO) > 0");
        step = QStringLiteral("Items BOM ... (") + code + u')';
        for (int r = 0; r < items.rowCount; ++r) {
            const auto item = [&](int column) { return db::cell(items, r, column); };
            if (useDates && outOfDates(item(from), item(until), reference, check))
                continue;
            if (item(part).isNull())
                continue;
            double q = number(item(quantity));
            // With scrap mode 1 a quantity of 10 with a scrap of 1 counts as 9; in the other modes
            // it stays 10.
            if (choices.scrapMode == 1)
                q -= number(item(scrap));
            // A factor of 0 is passed over instead of wiping out the quantity. For example, a
            // quantity of 2 with AA 1.5, BB 0, CC 4 and no weight factor becomes 2 x 1.5 x 4 = 12.
            if (choices.dimensionMode == 1)
                for (const int factor : {aa, bb, cc, weightFactor}) {
                    const double f = number(item(factor));
                    if (f != 0)
                        q *= f;
                }
            // the free lots of the component's own article, else its base price
            double unit = number(item(basePrice));
            // The price is the plain mean over the free lots, whatever quantity each one holds:
            // lots at 10 and 14, both with VALUTA 1, give 12. With no free lot the base price
            // stays.
            if (choices.lotPrices == 1) {
                const db::QueryResult free = articoli.session()->execute(lots, {item(part)});
                if (free.rowCount > 0) {
                    double sum = 0;
                    for (int f = 0; f < free.rowCount; ++f)
                        sum += number(db::cell(free, f, 1)) * number(db::cell(free, f, 0));
                    unit = sum / free.rowCount;
                }
            }
            // The unit price is rounded before it is multiplied. If 1.236 rounds to 1.24, then 100
            // pieces cost 124 and not 123.6.
            unit = unitPrice(unit);
            materials += unit * q;
            // each piece of the component weighs: its weights times the quantity
            double partNet = 0, partTare = 0;
            // Fills the two weights passed by reference. They are declared inside the loop and so
            // start from 0 for each component.
            CalcolaPesoTara(weightUnit, partNet, partTare, item(unitP), item(net), item(tareP));
            netWeight += partNet * q;
            tare += partTare * q;
        }
        // The fixed cost is added once per bill, after the components, and is not multiplied by
        // any quantity.
        materials = prices(materials + number(*bill, QStringLiteral("COSTFISS")));

        double processing = 0, time = 0;
        // A bill without a schema has no phases, so its processing cost and its time stay 0.
        if (schema != 0) {
            step = QStringLiteral("Tasks BOM ...");
            if (mode == 0 || mode == 5) {
                step = QStringLiteral("Tasks BOM ... (BOM)");
                const db::QueryResult phases = articoli.session()->execute(
                    QStringLiteral("SELECT QUANT_SETUP, COSTUNIT_CC, QUANT_CC FROM tbFass WHERE CODICE = ?"),
                    {qlonglong(schema)});
                for (int r = 0; r < phases.rowCount; ++r) {
                    const double setup = number(db::cell(phases, r, 0));
                    const double perPiece = number(db::cell(phases, r, 2));
                    // Setup and time per piece are charged at the same unit cost: a setup of 0.5
                    // and 1.5 per piece at 20 give a time of 2 and a cost of 40.
                    time += perPiece + setup;
                    processing += (setup + perPiece) * number(db::cell(phases, r, 1));
                }
            } else {
                step = QStringLiteral("Tasks BOM ... (Production Launch)");
                const db::RecordsetPtr phases = articoli.OpenRecordset(
                    QStringLiteral("SELECT CODICE_CC, DESCRIZ_CC, NUMLAV_CC, UNITA_MIS1, COSTUNIT_CC, QUANT_SETUP, "
                                   "TEMPUNIT_CC, COSTOCNS, TEMPOCNS FROM ") +
                        produz() + QStringLiteral("tbLancf WHERE CODLANC = ? AND CODICE = ? ORDER BY SQZ"),
                    {qlonglong(launch), code});
                // The old phases of the schema are removed before the loop inserts the launch's
                // own. Both happen in the caller's transaction, so a later failure brings the old
                // ones back.
                if (mode == 2)
                    articoli.Execute(QStringLiteral("DELETE FROM tbFass WHERE CODICE = ?"), {qlonglong(schema)});
                double actual = 0;
                for (; !phases->Eof(); phases->MoveNext()) {
                    const double actualCost = number(*phases, QStringLiteral("COSTOCNS"));
                    if (mode == 2) {
                        double unitCost = number(*phases, QStringLiteral("COSTUNIT_CC"));
                        double perPiece = number(*phases, QStringLiteral("TEMPUNIT_CC"));
                        // Guards the divisions: without a piece count the launch's own COSTUNIT_CC
                        // and TEMPUNIT_CC are stored instead.
                        if (pieces > 0) {
                            unitCost = actualCost / pieces;
                            perPiece = number(*phases, QStringLiteral("TEMPOCNS")) / pieces;
                        }
                        articoli.Execute(QStringLiteral("INSERT INTO tbFass (CODICE, CODICE_CC, DESCRIZ_CC, NUMLAV_CC, "
                                                        "UNITA_MIS1, COSTUNIT_CC, QUANT_SETUP, QUANT_CC) "
                                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                         {qlonglong(schema), phases->value(QStringLiteral("CODICE_CC")),
                                          phases->value(QStringLiteral("DESCRIZ_CC")),
                                          phases->value(QStringLiteral("NUMLAV_CC")),
                                          phases->value(QStringLiteral("UNITA_MIS1")), unitCost,
                                          phases->value(QStringLiteral("QUANT_SETUP")), perPiece});
                    }
                    time +=
                        number(*phases, QStringLiteral("QUANT_SETUP")) + number(*phases, QStringLiteral("TEMPUNIT_CC"));
                    // An actual cost of 300 over 20 pieces adds 15; without a piece count the
                    // whole 300 is added.
                    actual += pieces > 0 ? actualCost / pieces : actualCost;
                }
                processing = prices(actual);
            }
            processing = prices(processing);
        }

        step = QStringLiteral("Data record ... (1)");
        // Both parts are already rounded, so the stored total agrees with the COST_MAT and
        // COST_LAV stored beside it.
        const double total = materials + processing;

        // a launch costing outside the tolerance keeps the bill and its article as they were
        bool keep = false;
        const double price = number(*bill, QStringLiteral("PREZZ_VEN1"));
        // With a price of 100 and a tolerance of 10, a total of 105 is stored, while 115 or 85 is
        // held back. A tolerance of 0 or a bill without a price switches the test off. The phases
        // that mode 2 has rewritten by now are not affected by it.
        if ((mode == 1 || mode == 2) && tolerance > 0 && price != 0) {
            const double t = double(tolerance) / 100.0;
            keep = total > price ? price * (1 + t) < total : price * (1 - t) > total;
        }
        if (!keep) {
            // The gross weight is written only when ESCLCALCPES is 0 or null. The statement then
            // has one more placeholder, so the two value lists below must match it in number and
            // order.
            const bool grossToo = number(db::cell(article, 0, 2)) == 0;
            // The PREZZ_VEN1 stored here is the base price that the component query reads, which
            // is how a sub-bill's new cost reaches its parent in a roll-up.
            articoli.Execute(
                QStringLiteral("UPDATE tbArticoli SET PREZZ_LIST = ?, PREZZ_ACQU = ?, PREZZ_LIS2 = ?, PREZZ_ACQ2 = ?, "
                               "PREZZ_VEN1 = ?, SCONTO = 0, SCONTO200 = 0, SCONTO204 = 0, SCONTO2 = 0, SCONTO201 = 0, "
                               "SCONTO205 = 0, PESONETTO = ?, TARA = ?") +
                    (grossToo ? QStringLiteral(", PESOLORDO = ?") : QString()) + QStringLiteral(" WHERE NUMERO = ?"),
                grossToo
                    ? QVariantList{total, total, total, total, total, netWeight, tare, netWeight + tare, producedNumber}
                    : QVariantList{total, total, total, total, total, netWeight, tare, producedNumber});
            // the bill's cost, and but in mode 0 its last-costing date, in one statement
            step = QStringLiteral("Data record ... (2)");
            if (mode != 0)
                articoli.Execute(QStringLiteral("UPDATE tbDist SET PREZZ_VEN1 = ?, COST_MAT = ?, COST_LAV = ?, "
                                                "TOTORE = ?, DATAU = ? WHERE NUMERO = ?"),
                                 {total, materials, processing, time, GSession().DataLavoro, billNumber});
            else
                articoli.Execute(QStringLiteral("UPDATE tbDist SET PREZZ_VEN1 = ?, COST_MAT = ?, COST_LAV = ?, "
                                                "TOTORE = ? WHERE NUMERO = ?"),
                                 {total, materials, processing, time, billNumber});
        } else if (mode != 0) {
            // A bill held back by the tolerance still records that it was costed on this date.
            articoli.Execute(QStringLiteral("UPDATE tbDist SET DATAU = ? WHERE NUMERO = ?"),
                             {GSession().DataLavoro, billNumber});
        }
        if (mode != 0 && schema > 0)
            articoli.Execute(QStringLiteral("UPDATE tbFas SET DATAU = ? WHERE CODICE = ?"),
                             {GSession().DataLavoro, qlonglong(schema)});
        // The total just worked out is returned even when the tolerance kept the stored prices
        // unchanged.
        return total;
    }
};

// Runs `body` as one costing transaction: a refusal is told after the rollback, any other
// error in the error box with the section and the step reached.
short costingTransaction(db::Connection &articoli, const QString &section, QString &step,
                         const std::function<void()> &body)
{
    // runPosting handles the transaction around this body, and an exception is how the body
    // reports that it failed.
    const int result = runPosting(articoli, nullptr, section, [&](PostingNotices &) {
        try {
            body();
        } catch (const PostingRefused &) {
            // Handlers are tried in order, so this one must stand before the general one to let a
            // refusal keep its own message.
            throw;
        } catch (const std::exception &e) {
            // The details are copied out now, because the exception and the current step text may
            // be gone when the message is shown.
            const PendingError error = PendingError::from(e);
            const QString where = section + step;
            throw PostingRefused{[error, where] { MsgErrore(error, where); }};
        }
    });
    // Turns a result of 0 into -1, the value the callers take for success; anything else becomes
    // 0.
    return result == 0 ? -1 : 0;
}

// The log line written in pieces: the text collects until a line end writes it.
struct LogLine {
    // Refers to the caller's text instead of holding one, so that DistBaseCalcLiv0 can add to the
    // same line directly.
    QString &text;
    void add(const QString &piece) { text += piece; }
    void end()
    {
        LogFile_Write(logFile, text);
        text.clear();
    }
};

} // namespace

// Costs one bill in a transaction of its own and returns -1 when it went through, else 0. If the
// costing is refused or fails, total keeps the value the caller had in it.
short DistBaseCalc(db::Connection &articoli, short readItems, const QString &code, long launch, short &lockFlag,
                   const BomCostingChoices &choices, short mode, QString &fieldList, double pieces, long tolerance,
                   double &total, db::Recordset *currentBill)
{
    Q_UNUSED(readItems) // the components are read afresh on every call
    if (mode != 0) {
        // The caller gets the field list and a cleared lock flag in every mode but 0, where both
        // are left as they came.
        fieldList = bomCostingFields;
        lockFlag = 0;
    }
    // Declared before the costing object, which keeps a reference to it.
    QString step;
    BillCosting costing{articoli, choices, step, {}};
    return costingTransaction(articoli, QStringLiteral("Sect. DistBaseCalc() - "), step,
                              [&] { total = costing.run(code, launch, mode, pieces, tolerance, currentBill); });
}

// Appends the direct sub-bills of one bill to the list and moves last to the newest entry. It
// returns -1 when all were added, and 0 when the list is full or the routine boundary caught an
// error. A sub-bill reached by two paths is listed twice.
short DistBaseCalcLiv0(db::Connection &articoli, int billNumber, const QString &billCode, QStringList &levelList,
                       int &last, const QString &referenceDate, bool useDates, QString &logLine, const QString &indent)
{
    return atRoutineBoundary(QStringLiteral("Sect. DistBaseCalcLiv0(") + billCode + u')', short(0), [&]() -> short {
        const db::QueryResult rows = articoli.session()->execute(
            QStringLiteral("SELECT NUMERO1, CODICE, DATA1, DATA2 FROM tbDistt WHERE DIST = 1 AND NUMERO = ? "
                           "ORDER BY SQZ"),
            {billNumber});
        const std::optional<QDate> reference = dateOf(referenceDate);
        for (int r = 0; r < rows.rowCount; ++r) {
            // One date serves for both limits here, whereas the costing itself tests valid-until
            // against the separate check date.
            if (useDates && outOfDates(db::cell(rows, r, 2), db::cell(rows, r, 3), reference, reference))
                continue;
            // Tested before last moves, so last never passes the final index. The limit also ends
            // the search when bills contain each other in a circle, which would otherwise add
            // entries without end.
            if (last + 1 > bomLevelListLast) {
                ui::MsgBox(DizionMsg(9) + QStringLiteral(" (") + DizionMsg(1468) + u')', ui::vbInformation, zavroTitle);
                return 0;
            }
            ++last;
            const QString code = db::cell(rows, r, 1).toString().trimmed();
            while (levelList.size() <= last)
                levelList.append(QString());
            // An entry is the bill number, a dash and the code, such as 42-AB-10. Readers split at
            // the first dash, so the code may contain dashes itself.
            levelList[last] = db::cell(rows, r, 0).toString() + u'-' + code;
            logLine += indent + code;
        }
        return -1;
    });
}

// Re-costs all the bills below the start bill and returns -1 once they are stored. It returns 0
// when the start bill is missing, the list overflows, the user declines or a costing fails. The
// start bill itself is entry 0 and is not costed here; price ends with the cost of entry 1, or
// unchanged if there are no sub-bills.
short DistBaseCalcLiv(db::Connection &articoli, int startBill, const BomCostingChoices &choices, QString &fieldList,
                      double &price)
{
    QString step = QStringLiteral("Starting process ...");
    // These flags live outside the guarded body so that the closing steps know what to undo,
    // however the body ended.
    bool bar = false;
    bool logOpen = false;
    short result = 0;
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. DistBaseCalcLiv() ") + step; },
        [&] {
            const db::QueryResult start = articoli.session()->execute(
                QStringLiteral("SELECT D.NUMERO, D.CODICE, A.DESCRIZION FROM tbDist D LEFT JOIN tbArticoli A "
                               "ON A.NUMERO = D.NUMERO WHERE D.NUMERO = ?"),
                {startBill});
            if (start.rowCount == 0) {
                ui::MsgBox(DizionMsg(253) + QStringLiteral(" [") + QString::number(startBill) + u']', ui::vbInformation,
                           zavroTitle);
                return;
            }
            QString status;
            LogFile_Open(1, DizionMsg(1468), status, logFile);
            logOpen = true;
            QString text;
            LogLine line{text};
            line.add(QStringLiteral("  ") + DizionMsg(335) + QStringLiteral(" ..."));
            line.end();
            line.add(QStringLiteral(" >") + db::cell(start, 0, 1).toString().trimmed() + u' ' +
                     db::cell(start, 0, 2).toString().trimmed());

            // the sub-bills, level by level: a level's entries follow those of the level above
            QStringList levels(bomLevelListLast + 1);
            levels[0] = QString::number(startBill) + u'-' + db::cell(start, 0, 1).toString().trimmed();
            int last = 0;
            int levelFirst = 0;
            QString indent = QStringLiteral("  >");
            const bool useDates = !choices.checkDate.trimmed().isEmpty() || !choices.referenceDate.trimmed().isEmpty();
            const QString reference =
                choices.referenceDate.trimmed().isEmpty() ? GSession().DataLavoro : choices.referenceDate;
            step = QStringLiteral("Extracting BOMs ...");
            for (;;) {
                // Fixed before the inner loop, because last grows while the entries of this level
                // are being expanded.
                const int levelLast = last;
                for (int entry = levelFirst; entry <= levelLast; ++entry) {
                    const QString &e = levels.at(entry);
                    const int dash = e.indexOf(u'-');
                    // Leaving here means that no price has been changed yet, since the costing
                    // starts only after the whole list is complete.
                    if (DistBaseCalcLiv0(articoli, e.left(dash).toInt(), e.mid(dash + 1), levels, last, reference,
                                         useDates, text, indent) == 0)
                        return;
                }
                // A level that added nothing is the deepest. If A holds B and C, and C holds D,
                // the passes cover entry 0, entries 1 to 2 and entry 3; the last pass adds none
                // and ends the loop.
                if (last == levelLast)
                    break;
                levelFirst = levelLast + 1;
                indent = QStringLiteral("  ") + indent;
            }
            line.end();
            line.add(QStringLiteral("  ") + DizionMsg(876) + QStringLiteral(" arrayyLv()"));
            line.end();
            for (int entry = 0; entry <= last; ++entry)
                line.add(QStringLiteral("  ") + levels.at(entry).mid(levels.at(entry).indexOf(u'-') + 1));
            line.end();

            // Asked only when there are sub-bills, and the number shown leaves out the start bill.
            // Any answer but yes ends the routine with result 0.
            if (last > 0 && ui::MsgBox(DizionMsg(461) + crlf + crlf + u'[' + DizionMsg(876) + u'(' +
                                           QString::number(last) + QStringLiteral(")]"),
                                       ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return;

            step = QStringLiteral("Processing BOMs ...");
            bar = setMainProgress(0, last + 1);
            line.add(QStringLiteral("  ") + DizionMsg(1478) + QStringLiteral(" (") + DizionMsg(158) + u')');
            line.end();

            // every sub-bill from the deepest up, in one transaction: all or none keep new prices
            QString costingStep;
            BillCosting costing{articoli, choices, costingStep, {}};
            fieldList = bomCostingFields;
            result = costingTransaction(articoli, QStringLiteral("Sect. DistBaseCalc() - "), costingStep, [&] {
                // Children are always appended after their parent, so counting down costs each
                // sub-bill before the bills that use it. In the example above the order is D, C,
                // B.
                for (int entry = last; entry >= 1; --entry) {
                    const QString code = levels.at(entry).mid(levels.at(entry).indexOf(u'-') + 1);
                    // Mode 5 reads the bill by its code and its phases from tbFass, so the launch,
                    // the piece count and the tolerance play no part.
                    price = costing.run(code, 0, 5, 1, 0, nullptr);
                    // Codes are padded or cut to 15 characters so that the prices line up in the
                    // log.
                    line.add(QStringLiteral(" >") + code.leftJustified(15, u' ', true) + u' ' + DizionMsg(1053) +
                             QStringLiteral(": ") + ui::displayText(price, QStringLiteral("#,###.#0")));
                    if (bar)
                        setMainProgress(mainProgress() + 1);
                }
            });
            line.end();
            if (result == -1)
                step = QStringLiteral("End Process!");
        });
    // Both closing steps stand outside the boundary, so they also run after an early return from
    // the body.
    if (bar)
        setMainProgress(0);
    if (logOpen)
        LogFile_Close(0, logFile);
    return result;
}

// Applies the kind of work chosen in a list to a phase and takes the matching cost from its work
// centre. The index counts from 0 and NUMLAV_CC from 1, so index 2 means type 3 and the cost in
// COSTOL3. The index must not exceed 9, since the query reads ten cost columns.
void ElabLavCentro(int &selectedIndex, db::Recordset &phase)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabLavCentro()"), [&] {
        // Nothing chosen, or a choice equal to the stored type, leaves the phase untouched,
        // including a unit cost already in it.
        if (selectedIndex < 0 || selectedIndex + 1 == int(number(phase, QStringLiteral("NUMLAV_CC"))))
            return;
        const int type = selectedIndex + 1;
        const db::RecordsetPtr centre = phase.ActiveConnection()->OpenRecordset(
            QStringLiteral("SELECT COSTOL1, COSTOL2, COSTOL3, COSTOL4, COSTOL5, COSTOL6, COSTOL7, COSTOL8, COSTOL9, "
                           "COSTOL10 FROM tbCC WHERE CODICE = ?"),
            {phase.value(QStringLiteral("CODICE_CC"))});
        // A phase whose work centre is not found gets a cost of 0.
        const double cost = centre->Eof() ? 0.0 : number(*centre, QStringLiteral("COSTOL") + QString::number(type));
        phase[QStringLiteral("NUMLAV_CC")].setValue(type);
        phase[QStringLiteral("COSTUNIT_CC")].setValue(cost);
        phase.Update();
        // Cleared only after the record is saved, so a second call with the same variable does
        // nothing.
        selectedIndex = -1;
    });
}

} // namespace production
