/*
 * Works out which alarms are due for a company, from fiscal and personal deadlines through orders,
 * instalments and the backup to custom alarms. AllarmCnt builds an AlarmCount over the caller's
 * own count and texts and runs it; the settings row selects the checks and sets the date window
 * they share. Each hit passes through raise, which writes the text and the count. Mode 0 answers
 * whether there is an alarm and reports progress, while mode 1 goes through the checks and reports
 * each slot found.
 */
#include "monitor/engine/Alarms.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>
#include <optional>

namespace
{

// The dictionary entry of each slot's text.
constexpr int slotEntries[8] = {1644, 1645, 1647, 1648, 1642, 1643, 1649, 1650};

// The values index slotEntries and the caller's texts, so their order must match both.
enum Slot : int {
    SlotFiscal = 0,
    SlotPersonal = 1,
    SlotCustomerOrders = 2,
    SlotSupplierOrders = 3,
    SlotSales = 4,
    SlotPurchases = 5,
    SlotBackup = 6,
    SlotCustom = 7,
};

// A switch or number of the settings row: a null is 0.
int numberOf(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

QString companyDatabase(const TaskScope &scope, const QString &base)
{
    return connectionStringFor(scope.companyFolder + base + QStringLiteral(".mdf"));
}

// The day and month a deadline's date text begins with ("15-03-…", "15/03/…", "1503…"),
// month first for "US"; nothing when it does not begin with them.
std::optional<std::pair<int, int>> deadlineDayAndMonth(const QString &text, bool us)
{
    // The separated form is tried first, since it accepts single digits: "5/3" gives 5 and 3.
    // "1503" has no separator and falls to the compact form, giving 15 and 3.
    static const QRegularExpression separated(QStringLiteral("^\\s*(\\d{1,2})[-/.](\\d{1,2})"));
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{2})(\\d{2})"));
    QRegularExpressionMatch m = separated.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    // The result is day first in both cases: for "US", "03/15" is captured as 3 and 15 and
    // returned as 15 and 3.
    return us ? std::pair{second, first} : std::pair{first, second};
}

// The computation, slot by slot; the groups after the first alarm are skipped in mode 0.
class AlarmCount
{
public:
    // Scope, count, texts and display are held by reference, so the caller's objects must outlive
    // the computation; results are written straight into them.
    AlarmCount(int mode, const TaskScope &scope, int &count, AlarmTexts &texts, const AlarmDisplay &display)
        : mode_(mode), scope_(scope), count_(count), texts_(texts), display_(display)
    {
    }

    bool found() const { return found_; }

    void run()
    {
        progress(50);
        db::Connection settingsDb;
        settingsDb.Open(companyDatabase(scope_, QStringLiteral("XIMPOSTAZ")));
        const db::RecordsetPtr settings = settingsDb.OpenRecordset(QStringLiteral("SELECT * FROM tbAllarm"));
        const db::RecordsetPtr custom = settingsDb.OpenRecordset(
            QStringLiteral("SELECT RITARDO, DATASCAD FROM tbAllarm1 WHERE ONOFF = 1 ORDER BY SQZ"));
        // Without a settings row, or with its main switch off, nothing is checked, custom alarms
        // included.
        if (settings->Eof() || numberOf(settings->value(QStringLiteral("ONOFF"))) == 0)
            return;
        auto on = [&](const char *field) { return numberOf(settings->value(QLatin1String(field))) != 0; };
        // Zero days skips the checks that share the window; custom alarms have their own days and
        // still run.
        const int days = numberOf(settings->value(QStringLiteral("RITARDO")));
        ahead_ = on("PIUMENO");
        if (days != 0) {
            // The window includes both ends. With 10 days on 15 March it runs from 15 to 25 March
            // when looking ahead, and from 5 to 15 March when looking back.
            first_ = ahead_ ? scope_.today : scope_.today.addDays(-days);
            last_ = ahead_ ? scope_.today.addDays(days) : scope_.today;
            // The two deadline checks do not ask goOn, so both can raise their slot even in mode
            // 0.
            if (on("SCADFIS"))
                deadlines(QStringLiteral("F"), SlotFiscal);
            if (on("SCADPERS"))
                deadlines(QStringLiteral("P"), SlotPersonal);
            progress(60);
            if (goOn() && on("ORDCLI"))
                orders(QStringLiteral("OC"), SlotCustomerOrders);
            if (goOn() && on("ORDFOR"))
                orders(QStringLiteral("OF"), SlotSupplierOrders);
            progress(70);
            if (goOn() && on("SCADVEND"))
                instalments(QStringLiteral("tbSosp"), SlotSales);
            if (goOn() && on("SCADACQ"))
                instalments(QStringLiteral("tbSospA"), SlotPurchases);
            progress(80);
            // The backup check applies to company number 1 alone.
            if (goOn() && on("SALVDAT") && companyNumberOf(scope_.companyFolder) == 1)
                backup(days);
            progress(90);
        }
        if (goOn())
            customAlarms(*custom);
    }

private:
    // Mode 0 needs a single hit, so the remaining databases need not be opened after one; other
    // modes go on.
    bool goOn() const { return mode_ != 0 || !found_; }

    void progress(int percent)
    {
        if (mode_ == 0 && display_.progress)
            display_.progress(percent);
    }

    // The standard slots set the count to 1 however many of them are found, and a custom alarm
    // adds one. Fiscal, sales and custom together therefore give 2. This relies on the custom
    // alarms running last, as a later standard slot would set the count back to 1. With no hit the
    // count keeps the caller's value.
    void raise(int slot)
    {
        found_ = true;
        texts_[size_t(slot)] = DizionMsgFrm(slotEntries[slot], QStringLiteral("tbForm"));
        if (slot == SlotCustom)
            ++count_;
        else
            count_ = 1;
        if (mode_ == 1 && display_.found)
            display_.found(slot);
    }

    // A stored date, with or without its separators ("15-03-26", "150326").
    std::optional<QDate> storedDate(QString text) const
    {
        // Dropping the separators lets both spellings reach dateOf as the same digits.
        static const QRegularExpression separators(QStringLiteral("[-/.\\s]"));
        return scope_.dateOf(text.remove(separators));
    }

    QString style() const { return QString::number(scope_.dateStyle); }
    // The two values fill the question marks of the BETWEEN conditions in order, start then end.
    // Their text must agree with the conversion style that style() writes into the statement.
    QVariantList window() const { return {scope_.separatedDateText(first_), scope_.separatedDateText(last_)}; }

    void deadlines(const QString &category, int slot)
    {
        db::Connection anni;
        anni.Open(companyDatabase(scope_, QStringLiteral("ANNI")));
        const db::RecordsetPtr dates =
            anni.OpenRecordset(QStringLiteral("SELECT tbScad.CATEGORIA, tbScadd.DATA FROM tbScadd INNER JOIN tbScad ON "
                                              "tbScadd.NUMERO_DOC = tbScad.NUMERO_DOC WHERE tbScad.CATEGORIA = ?"),
                               {category});
        // The dates repeat yearly and are kept as text, so they are compared here rather than in
        // SQL. Rows whose text has no readable day and month are passed over, and the first hit
        // ends the search because a slot is raised once.
        for (; !dates->Eof(); dates->MoveNext()) {
            const auto dayMonth = deadlineDayAndMonth(dates->value(QStringLiteral("DATA")).toString(), scope_.us);
            if (dayMonth && yearlyDeadlineIn(dayMonth->first, dayMonth->second, first_, last_)) {
                raise(slot);
                return;
            }
        }
    }

    void orders(const QString &kind, int slot)
    {
        db::Connection moviment;
        moviment.Open(companyDatabase(scope_, QStringLiteral("MOVIMENT")));
        // The kind completes the table names: "OC" reads tbMovOC for the heads and tbMovvOC for
        // the rows.
        const QString head = QStringLiteral("tbMov") + kind;
        const QString rows = QStringLiteral("tbMovv") + kind;
        const db::RecordsetPtr open = moviment.OpenRecordset(
            QStringLiteral("SELECT TOP(1) ") + head + QStringLiteral(".NUMERO_DOC FROM ") + head +
                QStringLiteral(" INNER JOIN ") + rows + QStringLiteral(" ON ") + head +
                QStringLiteral(".NUMERO_DOC = ") + rows + QStringLiteral(".NUMERO_DOC WHERE ") + head +
                QStringLiteral(".RUNDOC = 0 AND ") + rows + QStringLiteral(".DATACONS IS NOT NULL AND RTrim(") + rows +
                QStringLiteral(".DATACONS) <> '' AND CONVERT(datetime, ") + rows + QStringLiteral(".DATACONS, ") +
                style() + QStringLiteral(") BETWEEN CONVERT(datetime, ?, ") + style() +
                QStringLiteral(") AND CONVERT(datetime, ?, ") + style() + u')',
            window());
        // One row is enough, hence TOP(1): the alarm tells that something is due, not how much.
        if (!open->Eof())
            raise(slot);
    }

    void instalments(const QString &table, int slot)
    {
        db::Connection anni;
        anni.Open(companyDatabase(scope_, QStringLiteral("ANNI")));
        const db::RecordsetPtr due =
            anni.OpenRecordset(QStringLiteral("SELECT TOP(1) SQZ FROM ") + table +
                                   QStringLiteral(" WHERE DATA_SCAD BETWEEN CONVERT(datetime, ?, ") + style() +
                                   QStringLiteral(") AND CONVERT(datetime, ?, ") + style() + u')',
                               window());
        if (!due->Eof())
            raise(slot);
    }

    // No backup yet, or the last one older than the window's days.
    void backup(int days)
    {
        db::Connection anni;
        anni.Open(companyDatabase(scope_, QStringLiteral("ANNI")));
        const db::RecordsetPtr conf = anni.OpenRecordset(QStringLiteral("SELECT SALVDATA FROM tbConf1"));
        const std::optional<QDate> last =
            storedDate(conf->Eof() ? QString() : conf->value(QStringLiteral("SALVDATA")).toString());
        // A missing or unreadable date counts as no backup. With 7 days, a backup made 7 days ago
        // raises nothing and one made 8 days ago does.
        if (!last || last->daysTo(scope_.today) > std::abs(days))
            raise(SlotBackup);
    }

    void customAlarms(db::Recordset &custom)
    {
        for (custom.MoveFirst(); !custom.Eof(); custom.MoveNext()) {
            const int days = numberOf(custom.value(QStringLiteral("RITARDO")));
            // A custom alarm without days is switched off in effect, and one with an unreadable
            // date is passed over; the search goes on with the next row.
            if (days == 0)
                continue;
            const std::optional<QDate> due = storedDate(custom.value(QStringLiteral("DATASCAD")).toString());
            if (!due)
                continue;
            // The direction comes from the main settings row, the days from the alarm's own. With
            // 10 days on 15 March, looking ahead covers 15 to 24 March, since today counts as one
            // of the days; looking back covers 5 to 15 March.
            const bool near = ahead_ ? scope_.today <= *due && *due <= scope_.today.addDays(days - 1)
                                     : scope_.today.addDays(-days) <= *due && *due <= scope_.today;
            if (near) {
                raise(SlotCustom);
                // Stops at the first custom alarm that is near, so this group adds at most one to
                // the count.
                return;
            }
        }
    }

    int mode_;
    const TaskScope &scope_;
    int &count_;
    AlarmTexts &texts_;
    const AlarmDisplay &display_;
    bool ahead_ = false;
    bool found_ = false;
    // Set in run only when the days are not zero; the checks that read them are called inside that
    // branch.
    QDate first_;
    QDate last_;
};

} // namespace

int alarmTextEntry(int slot)
{
    // A slot outside 0 to 7 gives 0 instead of reading past the table.
    return slot >= 0 && slot < 8 ? slotEntries[slot] : 0;
}

bool yearlyDeadlineIn(int day, int month, const QDate &first, const QDate &last)
{
    // 29 February is moved to the 28th in leap years too, so the deadline has a valid date in each
    // year.
    if (month == 2 && day == 29)
        day = 28;
    // Trying each year the window touches handles a window across New Year: for 20 December 2025
    // to 10 January 2026, 5 January misses in 2025 and matches in 2026. A day that the month
    // lacks, such as 31 April, gives an invalid date and no match.
    for (int year = first.year(); year <= last.year(); ++year) {
        const QDate date(year, month, day);
        if (date.isValid() && first <= date && date <= last)
            return true;
    }
    return false;
}

bool AllarmCnt(int mode, const TaskScope &scope, int &count, AlarmTexts &texts, const AlarmDisplay &display)
{
    AlarmCount computation(mode, scope, count, texts, display);
    // A database that cannot be opened or read ends the computation with what it found.
    atRoutineBoundary(QStringLiteral("Sect. AllarmCnt()"), [&] { computation.run(); });
    // The result is meaningful for mode 0 only; in other modes it is false even when alarms were
    // found, and the caller reads the count and texts.
    return mode == 0 && computation.found();
}
