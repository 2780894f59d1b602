/*
 * Holds what the extraction routines share: reading a tbBI row, running a statement and pasting
 * its rows, and the table that maps a RIFBI to its routine. extractToSheet logs and opens a
 * statement, then counts its rows or pastes them through pasteRecordset. The table is state of the
 * whole process, which setBiRoutine and resetBiRoutines change and biRoutine reads.
 */
#include "monitor/engine/BiExtraction.h"

#include "monitor/engine/BiReadOnlyConnection.h"
#include "platform/office/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace bi
{

namespace
{

std::map<int, BiRoutineEntry> &biRoutineTable()
{
    // Filled from the built-in list at first use and kept from then on, so a replacement stays
    // until it is changed or reset.
    static std::map<int, BiRoutineEntry> table = builtInBiRoutines();
    return table;
}

} // namespace

BiRow biRowFrom(db::Recordset &rs)
{
    BiRow r;
    auto text = [&](const char *name) { return rs.value(QString::fromLatin1(name)).toString(); };
    auto number = [&](const char *name) { return rs.value(QString::fromLatin1(name)).toInt(); };
    r.RIFBI = number("RIFBI");
    r.BI = text("BI");
    r.NOTE = text("NOTE");
    r.MAXREC = number("MAXREC");
    r.SW = number("SW");
    r.PATHH = text("PATHH");
    for (int n = 0; n < 3; ++n) {
        // The columns count from 1, the arrays from 0: SCHEDADATI1 goes to SCHEDADATI[0].
        const QByteArray k = QByteArray::number(n + 1);
        r.SCHEDADATI[n] = text(("SCHEDADATI" + k).constData());
        r.XX[n] = text(("XX" + k).constData());
        r.YY[n] = text(("YY" + k).constData());
    }
    r.PAR_ANNO = number("PAR_ANNO");
    r.PAR_MESE = number("PAR_MESE") != 0;
    r.PAR_DATA = number("PAR_DATA") != 0;
    r.PAR_DT = number("PAR_DT") != 0;
    r.PAR_CAT = number("PAR_CAT") != 0;
    r.PAR_SOTCAT = number("PAR_SOTCAT") != 0;
    r.PAR_EVASO = number("PAR_EVASO") != 0;
    r.PAR_CF = number("PAR_CF") != 0;
    r.PAR_LST = number("PAR_LST") != 0;
    r.PAR_FV = number("PAR_FV") != 0;
    r.PAR_FA = number("PAR_FA") != 0;
    r.PAR_TD = number("PAR_TD") != 0;
    // Null has to be told apart here, since toInt would turn it into 0.
    r.PAR_TR = rs.value(QStringLiteral("PAR_TR")).isNull() ? -1 : number("PAR_TR");
    r.PAR_SQL = number("PAR_SQL");
    r.PAR_SQL1 = text("PAR_SQL1");
    return r;
}

void BiRun::logStatement(const QString &statement)
{
    if (showStatements)
        write(QStringLiteral("\r\n>>>\r\n") + statement + QStringLiteral("\r\n>>>"));
}

qsizetype BiRun::extractToSheet(const QString &catalogue, const QString &statement, const QVariantList &values)
{
    // Logged before opening, so a statement that fails to open is already in the log.
    logStatement(statement);
    BiReadOnlyConnection connection(catalogue);
    db::RecordsetPtr rs = connection.OpenRecordset(statement, values);
    write(QStringLiteral("Copying data ..."));
    qsizetype rows = 0;
    if (simulation)
        for (; !rs->Eof(); rs->MoveNext())
            ++rows;
    else
        rows = pasteRecordset(*rs, row.XX[0].trimmed());
    rowCount = double(rows);
    return rows;
}

qsizetype BiRun::pasteRecordset(db::Recordset &rs, const QString &cell, qsizetype maxRows, int maxColumns)
{
    if (!worksheet)
        return 0;
    // With 8 fields, -1 gives 8 columns, 5 gives 5 and 20 gives 8.
    const int columns = maxColumns < 0 ? rs.fields().Count() : std::min(maxColumns, rs.fields().Count());
    return worksheet->pasteRows(
        cell,
        [&](QVariantList &values) {
            if (rs.Eof())
                return false;
            values.reserve(columns);
            for (int i = 0; i < columns; ++i)
                values.append(rs.fields().Item(i).Value());
            rs.MoveNext();
            return true;
        },
        maxRows);
}

// The pointer leads into the table, so it must not be kept across resetBiRoutines or a
// setBiRoutine for the same number.
const BiRoutineEntry *biRoutine(int rifbi)
{
    const auto &table = biRoutineTable();
    const auto it = table.find(rifbi);
    return it == table.end() || !it->second.routine ? nullptr : &it->second;
}

// An empty routine takes the built-in one away too: biRoutine then answers nullptr until a routine
// is set again or the table is reset.
void setBiRoutine(int rifbi, const BiRoutineEntry &entry)
{
    if (entry.routine)
        biRoutineTable()[rifbi] = entry;
    else
        biRoutineTable().erase(rifbi);
}

void resetBiRoutines()
{
    biRoutineTable() = builtInBiRoutines();
}

bool isProgramExtraction(int rifbi)
{
    // Goes by the number alone, whether or not the table holds a routine for it.
    return (rifbi >= 1 && rifbi <= 15) || rifbi == 100;
}

} // namespace bi
