/*
 * Stored print definitions become report runs here in three steps. The database readers turn rows
 * into plain structures, EsecStpPrs works out the report path and the text lists from them without
 * running anything, and runCustomPrint copies those lists into the report runner's globals and
 * starts the report. EsecStpPrs stops at the first problem and leaves its message number in the
 * refusal field. runCustomPrint does not look at that field, so its caller has to check it first.
 */
#include "printing/CustomPrintRun.h"

#include "core/DateTexts.h"
#include "core/GlobalPrintLists.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/report/ReportFormula.h"

#include <QDate>
#include <QFileInfo>

namespace
{

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString dateFormula(const QString &name, const QDate &date)
{
    // Month and day carry no leading zero: 5 March 2026 under the name Data1 gives
    // "Data1+Date(2026,3,5)".
    return name + QStringLiteral("+Date(%1,%2,%3)").arg(date.year()).arg(date.month()).arg(date.day());
}

// A whole number typed in a caller's box, as the report language reads it.
std::optional<QString> wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Printed again from the number rather than passed on as typed, because it goes unquoted into
    // the selection: " 007 " becomes "7", while "12a" is refused.
    return QString::number(value);
}

QString callerPrefix(const QString &vrf)
{
    if (vrf == QLatin1String("5") || vrf == QLatin1String("6") || vrf == QLatin1String("7"))
        return QStringLiteral("tbMov");
    if (vrf == QLatin1String("3000"))
        return QStringLiteral("tbCom");
    if (vrf == QLatin1String("3001"))
        return QStringLiteral("tbPrv");
    return QString();
}

void addClause(QString &selection, const QString &clause)
{
    // The first clause gets no AND before it. Clauses are joined as given, with no brackets added
    // around them.
    if (!selection.isEmpty())
        selection += QStringLiteral(" AND ");
    selection += clause;
}

// The year of a row: the working year plus the row's offset, as a two-digit text.
QString offsetYear(const QString &workingYear, int offset)
{
    const int year = workingYear.toInt() + offset;
    // The remainder is shifted before it is taken again because C++ keeps the sign: "00" with
    // offset -1 gives -1, then 99. "99" with offset 1 gives "00".
    return QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString customPrintReportPath(const QString &fileRpt, const QString &sharedFolder, const QString &reportsFolder)
{
    QString path = fileRpt.trimmed();
    if (path.isEmpty() || !path.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        return QString();
    // Only a colon in second place marks a path with a drive; such a path skips the checks and the
    // joining below.
    const bool drivePath = path.size() > 1 && path[1] == u':';
    if (!drivePath) {
        // The copy with backslashes serves the tests alone, so both kinds of slash are caught.
        // ".." counts only as a whole path part: "a..b.rpt" passes, "..\b.rpt" does not.
        QString normalised = path;
        normalised.replace(u'/', u'\\');
        // a relative path stays under the shared folder
        if (normalised.startsWith(QLatin1String("\\\\")) || normalised.split(u'\\').contains(QStringLiteral("..")))
            return QString();
        // The folder is joined without a separator, so it must end in one; a single leading slash
        // of the definition is dropped to avoid doubling it.
        if (path.startsWith(u'\\') || path.startsWith(u'/'))
            path = path.mid(1);
        path = sharedFolder + path;
    }
    // a report of the standard reports folder is read from the user's reports folder, as the
    // standard prints are (STAMPE-US for a US user); one the user's folder lacks (an office's
    // own report kept in STAMPE alone) is read where the definition names it
    const QString standardFolder = sharedFolder + QStringLiteral("STAMPE\\");
    QString inStandard = path;
    inStandard.replace(u'/', u'\\');
    // This also holds for paths with a drive that point into the standard folder. With shared
    // folder "S:\" and reports folder "S:\STAMPE-US\", "STAMPE/a.rpt" is looked for as
    // "S:\STAMPE-US\a.rpt"; the reports folder must therefore end in a backslash too.
    if (!reportsFolder.isEmpty() && reportsFolder.compare(standardFolder, Qt::CaseInsensitive) != 0 &&
        inStandard.startsWith(standardFolder, Qt::CaseInsensitive)) {
        const QString own = reportsFolder + inStandard.mid(standardFolder.size());
        // The host form of the path is used for the existence test only; the path returned keeps
        // its drive form.
        if (QFileInfo::exists(db::hostPath(own)))
            return own;
    }
    return path;
}

CustomPrintLists EsecStpPrs(const CustomPrintDefinition &definition, const QList<CustomPrintCondition> &conditions,
                            const CustomPrintCaller &caller, const QString &workingYear, const QString &yearOverride,
                            const QString &sharedFolder, const QString &reportsFolder, const QString &selection)
{
    // A refusal returns what was gathered so far: a bad agent code, for instance, leaves the
    // report path and the date formulas filled in.
    CustomPrintLists out;
    out.selection = selection;
    // Zero is the number of a definition that was never filled from a row.
    if (definition.numero == 0) {
        out.refusal = 5;
        return out;
    }
    if (blank(definition.fileRpt)) {
        out.refusal = 512;
        return out;
    }
    out.reportPath = customPrintReportPath(definition.fileRpt, sharedFolder, reportsFolder);
    if (out.reportPath.isEmpty()) {
        out.refusal = 512;
        return out;
    }

    // The dates: the definition's own, or with "Utilizza altre date" the print-selection
    // dialog's boxes. The custom prints window has no date boxes: its stored dates stand.
    out.date1 = definition.data1;
    out.date2 = definition.data2;
    if (definition.dateStamp && !caller.fromCustomPrintsWindow) {
        out.date1 = caller.date1;
        out.date2 = caller.date2;
    }
    // With either date blank the report gets no date formulas and nothing is refused; the check
    // for real dates applies only when both are filled.
    if (!blank(out.date1) && !blank(out.date2)) {
        // stored or typed in the installation's order
        const auto first = dateOfStoredText(out.date1);
        const auto second = dateOfStoredText(out.date2);
        if (!first || !second) {
            out.refusal = 222;
            return out;
        }
        out.formulas << dateFormula(QStringLiteral("Data1"), *first) << dateFormula(QStringLiteral("Data2"), *second);
    }

    if (!caller.fromCustomPrintsWindow) {
        const QString prefix = callerPrefix(caller.vrf);
        if (!blank(caller.party)) {
            const auto code = wholeNumber(caller.party);
            if (!code) {
                out.refusal = 223;
                return out;
            }
            // Assigned, not added, so it has to come before the other clauses or it would wipe
            // them out. Caller "5" with party 12, agent 3 and foreign 1 gives "{tbMov.Codice_CF} =
            // 12 AND {tbMov.Codice_AG} = 3 AND {tbMov.Estero} = True".
            out.selection = u'{' + prefix + QStringLiteral(".Codice_CF} = ") + *code;
        }
        if (!blank(caller.agent)) {
            const auto code = wholeNumber(caller.agent);
            if (!code) {
                out.refusal = 223;
                return out;
            }
            addClause(out.selection, u'{' + prefix + QStringLiteral(".Codice_AG} = ") + *code);
        }
        if (caller.foreign == 0 || caller.foreign == 1)
            addClause(out.selection, u'{' + prefix + QStringLiteral(".Estero} = ") +
                                         (caller.foreign == 0 ? QStringLiteral("False") : QStringLiteral("True")));
        // Callers "5" and "6" compare the position as a number, "3000" and "3001" the shown text
        // as a quoted literal. Caller "7" gets no state clause.
        if (caller.state >= 0) {
            if (caller.vrf == QLatin1String("5") || caller.vrf == QLatin1String("6"))
                addClause(out.selection, u'{' + prefix + QStringLiteral(".RUNDOC} = ") + QString::number(caller.state));
            else if (caller.vrf == QLatin1String("3000") || caller.vrf == QLatin1String("3001"))
                addClause(out.selection,
                          u'{' + prefix + QStringLiteral(".EVASO} = ") + report::formulaTextLiteral(caller.stateText));
        }
    }

    // The year and database last written are carried from row to row, so the result depends on the
    // order of the conditions.
    QString lastYear;
    QString lastYearDatabase;
    for (const CustomPrintCondition &row : conditions) {
        const QString type = row.tipo.trimmed().toUpper();
        const QString name = row.valore.trimmed();
        if (type.isEmpty() || name.isEmpty())
            continue;
        QString valuePart;
        int offset = 0;
        const QString value = row.valore1.trimmed();
        if (!value.isEmpty()) {
            // A leading ">" is never a comparison, whatever the row's type: it sets the offset and
            // leaves the value part empty. An offset that is not a number counts as 0.
            if (value.startsWith(u'>')) {
                offset = value.mid(1).trimmed().toInt();
            } else {
                // A value of another type goes in unquoted, as stored. Without a value the name
                // stands alone, so it can hold a whole formula or clause.
                const bool text = row.tipo1.trimmed().isEmpty() || row.tipo1.trimmed().toUpper() == QLatin1String("C");
                valuePart = QStringLiteral(" = ") + (text ? report::formulaTextLiteral(value) : value);
            }
        }
        if (type == QLatin1String("D")) {
            if (row.anno) {
                // one year entry whenever the year of the row differs from the last one written,
                // or the database changes
                const QString year = yearOverride.isEmpty() ? offsetYear(workingYear, offset) : yearOverride;
                // The year goes in front of the database it applies to. With working year "25",
                // two rows for database A give "25", "A", "A"; a third with ">-1" adds "24", "A".
                if (name.compare(lastYearDatabase, Qt::CaseInsensitive) != 0 || year != lastYear) {
                    out.tables << year;
                    lastYear = year;
                    lastYearDatabase = name;
                }
            }
            // Both table names are needed for the three-part entry; with only one of them the
            // database name goes in alone.
            if (!blank(row.tbFile) && !blank(row.tbFile1))
                out.tables << name + u'+' + row.tbFile.trimmed() + u'+' + row.tbFile1.trimmed();
            else
                out.tables << name;
        } else if (type == QLatin1String("F")) {
            out.formulas << name + valuePart;
        } else if (type == QLatin1String("S")) {
            // Joined to the clauses from the caller's choices, so a stored condition narrows the
            // selection further.
            addClause(out.selection, name + valuePart);
        } else if (type == QLatin1String("P")) {
            QString entry = name;
            if (!blank(row.tbFile))
                entry += u'+' + row.tbFile.trimmed();
            if (row.anno) {
                // Built from the working year even when an override is given. It also changes the
                // year the next D row is compared with, which can make that row write its year
                // again.
                lastYear = offsetYear(workingYear, offset);
                // The year is attached without a separator: name "Par", table "Doc" and year "25"
                // give "Par+Doc25".
                entry += lastYear;
            }
            out.parameters << entry;
        }
    }
    return out;
}

// Reads the row the recordset stands on and does not move it, so the caller must have placed it on
// a row.
CustomPrintDefinition customPrintDefinition(db::Recordset &row)
{
    CustomPrintDefinition d;
    d.numero = row.value(QStringLiteral("NUMERO")).toInt();
    d.nome = row.value(QStringLiteral("NOME")).toString();
    d.fileRpt = row.value(QStringLiteral("FILERPT")).toString();
    d.data1 = row.value(QStringLiteral("DATA1")).toString();
    d.data2 = row.value(QStringLiteral("DATA2")).toString();
    d.dateStamp = row.value(QStringLiteral("DATESTAMP")).toInt() != 0;
    d.onlyFromDocuments = row.value(QStringLiteral("NOSTMPPRS")).toInt() != 0;
    return d;
}

QList<CustomPrintCondition> customPrintConditions(db::Connection &connection, int numero)
{
    QList<CustomPrintCondition> rows;
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT TIPO, VALORE, TBFILE, TBFILE1, ANNO, VALORE1, TIPO1 FROM tbStampp "
                           "WHERE NUMERO = ? ORDER BY SQZ"),
            connection, db::adOpenForwardOnly, db::adLockReadOnly, {numero});
    while (!rs.Eof()) {
        // Filled by position, in the order of the structure's fields. Most are strings, so
        // reordering them there would mix up values without a compile error.
        rows.append({rs.value(QStringLiteral("TIPO")).toString(), rs.value(QStringLiteral("VALORE")).toString(),
                     rs.value(QStringLiteral("TBFILE")).toString(), rs.value(QStringLiteral("TBFILE1")).toString(),
                     rs.value(QStringLiteral("ANNO")).toInt() != 0, rs.value(QStringLiteral("VALORE1")).toString(),
                     rs.value(QStringLiteral("TIPO1")).toString()});
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

bool runCustomPrint(CustomPrintLists &lists)
{
    PrintListGlobals &g = GPrintLists();
    // The lists are shared between prints, so each entry is cleared first or a shorter list would
    // leave entries of the previous report behind. Entries beyond the size of the shared list are
    // dropped.
    auto fill = [](auto &list, const QStringList &entries) {
        for (auto &entry : list)
            entry.clear();
        for (int i = 0; i < entries.size() && i < int(list.size()); ++i)
            list[size_t(i)] = entries[i];
    };
    fill(g.StmpTabelle, lists.tables);
    fill(g.StmpFormule, lists.formulas);
    fill(g.StmpParam, lists.parameters);
    short modal = 0, mode = 0, printFlag = 0;
    // StmpOrdin is not filled here and goes to the runner as it stands.
    StampRpt(modal, mode, printFlag, lists.reportPath, StampData{}, g.StmpTabelle, g.StmpFormule, lists.selection,
             g.StmpOrdin, g.StmpParam);
    return true;
}
