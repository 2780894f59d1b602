/*
 * Builds the text lines of a fulfilment run and hands them to LogFile_Write. LogFile_Proc0 writes
 * the line that fulfilmentRowLine makes for a source row, and LogFile_Proc1 walks a lot recordset
 * from its first record to its end. Both expect the log to be open under the file number and run
 * inside atRoutineBoundary.
 */
#include "documents/engine/fulfilment/FulfilmentLog.h"

#include "core/NumberTexts.h"
#include "core/ProcessLog.h"
#include "core/RoutineBoundary.h"

namespace
{

const QString logQuantityPattern = QStringLiteral("#,###.###0");

// A figure of the log, in the installation's separators and right-aligned in 11 characters.
QString logNumber(const QVariant &value, const QString &pattern)
{
    // A Null figure is shown as 0. The padding does not cut, so a figure longer than 11 characters
    // pushes the rest of its line to the right.
    return shownNumberText(value.isNull() ? 0.0 : value.toDouble(), pattern).rightJustified(11, u' ');
}

} // namespace

QString fulfilmentRowLine(const QString &code, const QString &description, const QString &unit, double quantity)
{
    // The texts are cut as well as padded so that the columns line up: 2 + 15 + 1 + 50 + 1 + 4 + 1
    // + 11 gives 85 characters.
    return QStringLiteral(" >") + code.left(15).leftJustified(15) + u' ' + description.left(50).leftJustified(50) +
           u' ' + unit.left(4).leftJustified(4) + u' ' + logNumber(quantity, logQuantityPattern);
}

void LogFile_Proc0(const QString &code, const QString &description, const QString &unit, double quantity,
                   short fileNumber)
{
    atRoutineBoundary(QStringLiteral("Sect. LogFile_Proc0()"),
                      [&] { LogFile_Write(fileNumber, fulfilmentRowLine(code, description, unit, quantity)); });
}

void LogFile_Proc1(db::Recordset &lots, short fileNumber)
{
    atRoutineBoundary(QStringLiteral("Sect. LogFile_Proc1()"), [&] {
        LogFile_Write(fileNumber, QStringLiteral(" >>Suppl. ---- Price ------ Q.ty --- Ordered -- Committed"));
        if (lots.RecordCount() > 0)
            lots.MoveFirst();
        for (; lots.RecordCount() > 0 && !lots.Eof(); lots.MoveNext())
            LogFile_Write(fileNumber,
                          QStringLiteral(" >>") +
                              lots.value(QStringLiteral("CODICE_CF")).toString().trimmed().rightJustified(5) + u' ' +
                              logNumber(lots.value(QStringLiteral("PREZZ_ACQU")), QStringLiteral("#,###.#0")) + u' ' +
                              logNumber(lots.value(QStringLiteral("QUANTITA")), logQuantityPattern) + u' ' +
                              logNumber(lots.value(QStringLiteral("ORDINATO")), logQuantityPattern) +
                              logNumber(lots.value(QStringLiteral("IMPEGNATO")), logQuantityPattern));
        LogFile_Write(fileNumber, QString());
        // The loop leaves the recordset past its end; the caller gets it back on the first lot.
        if (lots.RecordCount() > 0)
            lots.MoveFirst();
    });
}
