// Row insertion in the line grids (see Spazz1.h).

#include "core/windows/Spazz1.h"
#include "core/DatabaseServices.h"
#include "core/GlobalCurrency.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/GridRoutines.h"

#include <QCoreApplication>
#include <QSet>
#include <QWidget>
#include <stdexcept>

namespace
{

const QString kSection = QStringLiteral("Sect. Spazz1()");

// A step that already showed its own error box (CopiaRecord, the lock service).
struct ReportedFailure {
};

// Handles waiting events so that the windows can repaint during a long move. Their handlers run
// inside this call, even with the rows half moved and the transaction open, so they must leave the
// rows recordset where it stands.
void letSpazz1MessagesRun()
{
    QCoreApplication::processEvents();
}

bool has(const db::RecordsetPtr &rs, const QString &field)
{
    return rs->fields().indexOf(field) >= 0;
}

// Sets a field the rows recordset has; rows of some windows lack some of the defaults.
void setIfPresent(const db::RecordsetPtr &rs, const QString &field, const QVariant &value)
{
    if (has(rs, field))
        rs->fields()[field].setValue(value);
}

// A null QVariant stands for no header, a closed one, no current row or a field it lacks. Callers
// either store that null or test it to keep a default set before.
QVariant headerValue(const db::RecordsetPtr &header, const QString &field)
{
    if (!header || header->State() != db::adStateOpen || header->Bof() || header->Eof() || !has(header, field))
        return QVariant();
    return header->value(field);
}

// Throws instead of returning a code, so that the remaining steps are skipped and Spazz1 goes on
// to its undo branch.
void write(const db::RecordsetPtr &rows)
{
    short lockFlag = 0;
    if (BlockDBAdo(BlockWrite, rows, QString(), lockFlag) != 0)
        throw ReportedFailure{};
}

// The table whose rows hang on a row by its SQZ, for the caller codes that have one.
QString dependentTable(const QString &callerCode)
{
    if (callerCode == u"7")
        return QStringLiteral("tbTraccOrdOF");
    if (callerCode == u"3007")
        return QStringLiteral("tbListtNote");
    return QString();
}

// The defaults the calling window gives the blank row at the insertion point, once the rows
// below it have moved down: the link to the header and, by its caller code, the line kind,
// the unit of measure and the VAT.
void giveDefaults(const QString &code, const QString &linkField, const db::RecordsetPtr &header,
                  const db::RecordsetPtr &rows, const QString &umTool)
{
    // Spazz1 has set the link on the appended row, but after a move the current row is another
    // one, just blanked, and needs it again.
    if (!linkField.isEmpty())
        setIfPresent(rows, linkField, headerValue(header, linkField));
    // Returns at once: neither the VAT defaults nor the clearing of the VX fields below applies to
    // this caller.
    if (code == u"6001") {
        // an analytic line starts as a cost line dated with its movement
        setIfPresent(rows, QStringLiteral("TIPOCONTO"), 1);
        setIfPresent(rows, QStringLiteral("DATACONS"), headerValue(header, QStringLiteral("DATA")));
        return;
    }
    if (code == u"8001") {
        setIfPresent(rows, QStringLiteral("TIPOCONF"), headerValue(header, linkField));
        setIfPresent(rows, QStringLiteral("TIPOCAMPO"), QStringLiteral("C"));
    }
    if (code == u"302") {
        setIfPresent(rows, QStringLiteral("DAREAVERE"), QStringLiteral("D"));
        setIfPresent(rows, QStringLiteral("IMPORTO"), 0);
        setIfPresent(rows, QStringLiteral("IMPORTO1"), QVariant());
    }
    static const QSet<QString> noLineDefaults{QStringLiteral("300"),  QStringLiteral("302"),  QStringLiteral("3007"),
                                              QStringLiteral("4001"), QStringLiteral("8000"), QStringLiteral("8001")};
    // "302" and "8001" have received their own defaults above; the other codes of the set get the
    // link alone.
    if (noLineDefaults.contains(code))
        return;
    if (code != u"3102")
        setIfPresent(rows, QStringLiteral("UNITA_MIS1"), QString());
    // Caller "15" gets this default but not the header's VAT, because the next test leaves it out.
    if (code != u"400" && code != u"3002" && code != u"3102")
        setIfPresent(rows, QStringLiteral("CODICE_IVA"), GCurrency().PercIvaDef);
    if (code != u"15" && code != u"400" && code != u"3002" && code != u"3102") {
        setIfPresent(rows, QStringLiteral("ALIQCOD"), GCurrency().CodIvaDef);
        const QVariant headerVat = headerValue(header, QStringLiteral("PERC_IVA"));
        // The header's VAT wins over the program defaults. With PERC_IVA 10 in the header,
        // CODICE_IVA becomes 10, and ALIQCOD and PERC_IND are taken from the header too, even if
        // they are null there.
        if (!headerVat.isNull()) {
            setIfPresent(rows, QStringLiteral("CODICE_IVA"), headerVat);
            setIfPresent(rows, QStringLiteral("ALIQCOD"), headerValue(header, QStringLiteral("ALIQCOD")));
            setIfPresent(rows, QStringLiteral("PERC_IND"), headerValue(header, QStringLiteral("PERC_IND")));
        }
    }
    if (code == u"3000" || code == u"3001")
        setIfPresent(rows, QStringLiteral("TIPO"), QStringLiteral("V"));
    if (code == u"3002") {
        QString unit = umTool;
        // The window's own unit comes first; ElabLingArt is asked only when it is empty. The three
        // locals just serve as its arguments and are not read afterwards.
        if (unit.isEmpty()) {
            QString text;
            QString key2;
            int key1 = 0;
            unit = ElabLingArt(157, text, key2, key1);
        }
        setIfPresent(rows, QStringLiteral("UNITA_MIS11"), unit);
    }
    if (code == u"15")
        setIfPresent(rows, QStringLiteral("STAMPA"), 1);
    static const QSet<QString> deliveryDate{QStringLiteral("5"),    QStringLiteral("6"),    QStringLiteral("7"),
                                            QStringLiteral("3000"), QStringLiteral("3001"), QStringLiteral("4000")};
    if (deliveryDate.contains(code)) {
        setIfPresent(rows, QStringLiteral("DATACONS"), headerValue(header, QStringLiteral("DATA")));
        const QVariant headerDelivery = headerValue(header, QStringLiteral("DATACONS"));
        // Overwrites the header's DATA set just before, so the order matters: a header with both
        // dates gives DATACONS, one without a delivery date gives DATA. Caller "5" keeps DATA in
        // both cases.
        if (code != u"5" && !headerDelivery.isNull())
            setIfPresent(rows, QStringLiteral("DATACONS"), headerDelivery);
    }
    if (code == u"400") {
        setIfPresent(rows, QStringLiteral("NUMERO"), headerValue(header, QStringLiteral("NUMERO")));
        setIfPresent(rows, QStringLiteral("ORD"), QVariant());
    }
    if (code != u"3002" && code != u"3102") {
        // Clears eleven fields, VX00 and VX1 to VX10; the first has two digits and so stands
        // outside the loop.
        setIfPresent(rows, QStringLiteral("VX00"), QVariant());
        for (int i = 1; i <= 10; ++i)
            setIfPresent(rows, QStringLiteral("VX%1").arg(i), QVariant());
        const QVariant offer = headerValue(header, QStringLiteral("RIFVSOFF"));
        // Cut to 20 characters first and trimmed after, so leading blanks use up part of the 20.
        if (code == u"6" && !offer.isNull() && !offer.toString().trimmed().isEmpty())
            setIfPresent(rows, QStringLiteral("NOTE10"), offer.toString().left(20).trimmed());
    }
}

// Moves the content of the rows from the insertion point on down by one, with
// their dependent rows, and blanks the row at the insertion point (not for caller "300").
void moveRowsDown(const QString &code, const QString &copyKey, const db::RecordsetPtr &rows, const QVariant &insertAt,
                  db::Connection &connection)
{
    // The copy stands one row above `rows` throughout, and the walk goes from the bottom up, so no
    // row is overwritten before its content has moved on. With SQZ 10, 20, 30 and a new 40,
    // inserting at 20 copies 30 into 40, then 20 into 30, and stops on 20.
    const db::RecordsetPtr copy = rows->detachedCopy();
    copy->MoveLast();
    copy->MovePrevious();
    rows->MoveLast();
    const QString dependent = dependentTable(code);
    while (!rows->Bof() && !copy->Bof() && rows->value(QStringLiteral("SQZ")) != insertAt) {
        const QVariant movedFrom = copy->value(QStringLiteral("SQZ"));
        short mode = 1;
        if (CopiaRecord(mode, rows, copy, copyKey, 0) != 0)
            throw ReportedFailure{};
        // In the same example the dependents of 30 go to 40, then those of 20 to 30. Each target
        // number has been vacated by then, so the dependents of two rows do not mix.
        if (!dependent.isEmpty())
            connection.Execute(QStringLiteral("UPDATE %1 SET SQZ = ? WHERE SQZ = ?").arg(dependent),
                               {rows->value(QStringLiteral("SQZ")), movedFrom});
        letSpazz1MessagesRun();
        rows->MovePrevious();
        copy->MovePrevious();
    }
    // The walk passed the first row without meeting the insertion point, so there is no row to
    // blank.
    if (rows->Bof())
        return;
    // Happens when inserting at the first row: `rows` stands on it and the copy has stepped before
    // its own start.
    if (copy->Bof())
        copy->MoveFirst(); // the blanking reads only the copy's fields
    // For "300" the row keeps its content, so it starts out as a repeat of the row now below it.
    if (code != u"300") {
        short mode = 5;
        if (CopiaRecord(mode, rows, copy, copyKey, 0) != 0)
            throw ReportedFailure{};
    }
}

} // namespace

void Spazz1(const Spazz1Window &window, const QString &callerCode, const QString &linkField, const QString &copyKey,
            const db::RecordsetPtr &header, const db::RecordsetPtr &rows, int columnFlag)
{
    // Read before the append, which changes the current row. 0 means there was no current row: the
    // new row then stays at the end and nothing moves.
    const QVariant insertAt = rows->Eof() || rows->Bof() ? QVariant(0) : rows->value(QStringLiteral("SQZ"));
    const db::ConnectionPtr connection = rows->ActiveConnection();
    // Inside a transaction the caller has opened, this routine neither commits nor rolls back;
    // both are left to the caller.
    const bool ownTransaction = !connection->inTransaction();
    bool saved = false;
    try {
        // Stays false if the block is left by an exception, and that sends control to the undo
        // branch below.
        saved = atRoutineBoundary(kSection, [&] {
            if (ownTransaction)
                connection->BeginTrans();
            short lockFlag = 0;
            if (BlockDBAdo(BlockAppend, rows, QString(), lockFlag) != 0)
                throw ReportedFailure{};
            // Set before the first write so that the appended row is stored with its link. With an
            // empty caller code giveDefaults is not run, and this is the only place that sets it.
            if (!linkField.isEmpty())
                setIfPresent(rows, linkField, headerValue(header, linkField));
            write(rows);
            rows->MoveLast();
            letSpazz1MessagesRun();
            // RecordCount includes the row just appended, so more than 1 means an older row exists
            // to be moved.
            if (insertAt.toLongLong() != 0 && rows->RecordCount() > 1)
                moveRowsDown(callerCode, copyKey, rows, insertAt, *connection);
            if (!callerCode.isEmpty()) {
                giveDefaults(callerCode, linkField, header, rows, window.umTool);
                // A second write, for the defaults: the current row is now the one at the
                // insertion point, or the appended row if nothing moved.
                write(rows);
            }
            if (ownTransaction)
                connection->CommitTrans();
        });
    } catch (const ReportedFailure &) {
        // the failing step has shown its own error box
    }
    if (!saved) {
        // Nothing of the insertion stays: the rows are read again as they are stored.
        atRoutineBoundary(kSection, [&] {
            // A row still being edited is given up first, before the rollback and the Requery that
            // follow.
            if (rows->EditMode() != db::adEditNone)
                rows->CancelUpdate();
            if (ownTransaction && connection->inTransaction())
                connection->RollbackTrans();
            rows->Requery();
            // Goes back to the row that was current at the start, since Requery loses the
            // position.
            if (insertAt.toLongLong() != 0)
                rows->Find(QStringLiteral("SQZ = %1").arg(insertAt.toLongLong()));
        });
        return;
    }
    letSpazz1MessagesRun();
    if (callerCode.isEmpty())
        return;
    // The columns stay as they are with a columnFlag of 0, for caller "302", and for a window that
    // gives no grid.
    if (columnFlag != 0 && callerCode != u"302" && window.GridMovv) {
        if (callerCode == u"3000" || callerCode == u"3001")
            SetLeftColGrid(*window.GridMovv, 0, 2, 1, columnFlag);
        else
            SetLeftColGrid(*window.GridMovv, 2, 3, 1, columnFlag);
    }
    if (callerCode != u"3007" && window.ActiveBarPP)
        window.ActiveBarPP->setFocus();
}
