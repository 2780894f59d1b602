/*
 * Changes and checks the state of an open document through the recordsets its window holds.
 * InvertiQta rewrites the rows in a transaction of their own connection, EvasOrdTesta queries the
 * rows table and then saves the header, and VrfCampTC0 only reads and reports. The three share no
 * state, and each runs inside atRoutineBoundary, so an exception raised in the body ends there
 * instead of reaching the window.
 */
#include "documents/engine/RowStates.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

namespace
{

// Messages: a required field is blank.
constexpr int msgRequiredField = 712;

bool rowsHaveField(db::Recordset &rows, const QString &field)
{
    return rows.fields().indexOf(field) >= 0;
}

} // namespace

bool InvertiQta(int selector, const db::RecordsetPtr &rows)
{
    bool changed = true;
    // The boundary's result and `changed` cover different failures: an exception passed on ends
    // the routine early, while a lock conflict is handled inside and the body still ends normally.
    // The return value needs both.
    const bool ended = atRoutineBoundary(QStringLiteral("Sect. InvertiQta()"), [&] {
        ui::setMousePointerHourglass();
        // The rows are read afresh first, so the direction and the quantities come from what is
        // stored now. An empty document returns true with nothing written.
        rows->Requery();
        if (rows->RecordCount() <= 0)
            return;
        const QString column = selector == 2   ? QStringLiteral("QUANTITA3")
                               : selector == 3 ? QStringLiteral("QTA_SCAR")
                                               : QStringLiteral("QUANTITA1");
        rows->MoveFirst();
        // The first row decides for the whole document, even when it is itself fulfilled and will
        // be passed over: if it holds 5, the open rows all go to 0; if it holds 0, each takes its
        // own QUANTITA.
        const bool toNone = numberOf(*rows, column) != 0;

        // every open row in one transaction: all of them change, or none
        const std::shared_ptr<db::Connection> connection = rows->ActiveConnection();
        connection->BeginTrans();
        try {
            for (; !rows->Eof(); rows->MoveNext()) {
                if (numberOf(*rows, QStringLiteral("RUN")) != 0)
                    continue;
                (*rows)[column].setValue(toNone ? 0.0 : numberOf(*rows, QStringLiteral("QUANTITA")));
                // The two Null columns are filled whatever the direction, so an inverted row holds
                // real numbers there afterwards. A value already present is kept.
                if ((*rows)[QStringLiteral("QUANTITA2")].isNull())
                    (*rows)[QStringLiteral("QUANTITA2")].setValue((*rows)[QStringLiteral("QUANTITA")].Value());
                if (selector >= 1 && selector <= 3 && rowsHaveField(*rows, QStringLiteral("QUANTITA3")) &&
                    (*rows)[QStringLiteral("QUANTITA3")].isNull())
                    (*rows)[QStringLiteral("QUANTITA3")].setValue(0);
                rows->Update();
            }
            connection->CommitTrans();
        } catch (const db::DbException &e) {
            // a row held elsewhere: the transaction goes back, the rows are shown as stored and
            // the user is told who holds the row
            changed = false;
            // The pending edit of the row that failed is dropped before the rows are read again.
            rows->CancelUpdate();
            short lockFlag = -1;
            QString section = QStringLiteral("InvertiQta()");
            const bool lockConflict =
                !connection->errors().isEmpty() && connection->errors().Item(0).nativeError == db::nativeLockConflict;
            // A failure other than a lock undoes the transaction and goes on to the routine
            // boundary, which reports it. The rows are read again first, so the window does not go
            // on showing values that were rolled back.
            if (!lockConflict) {
                if (connection->inTransaction())
                    connection->RollbackTrans();
                rows->Requery();
                throw;
            }
            // The lock is reported from the connection and the caught error while the transaction
            // is still open; the rollback follows.
            ElencoBlocchiDB(connection.get(), e.error().number, lockFlag, section, e.error().description);
            if (connection->inTransaction())
                connection->RollbackTrans();
            rows->Requery();
        }
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
    });
    ui::setMousePointerDefault();
    return ended && changed;
}

void EvasOrdTesta(qint32 number, const QString &rowsTable, const db::RecordsetPtr &header, const db::RecordsetPtr &rows)
{
    atRoutineBoundary(QStringLiteral("Sect. EvasOrdTesta()"), [&] {
        // the table name is the calling window's own; the number is bound
        auto open = std::make_shared<db::Recordset>();
        // One row that qualifies is enough to keep the document open, so the query is only tested
        // for a first record. ESCL 0 leaves excluded rows out of the test.
        open->Open(QStringLiteral("SELECT NUMERO_DOC FROM ") + rowsTable +
                       QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 AND ") + rowsTable +
                       QStringLiteral(".ESCL = 0"),
                   rows->ActiveConnectionString(), db::adOpenForwardOnly, db::adLockReadOnly, {number});
        const bool stillOpen = !open->Eof();
        open->Close();
        if (stillOpen)
            return;
        short lockFlag = 0;
        // The header is locked before it is written. A result other than 0 means the lock was not
        // obtained, and the header stays as it is.
        if (BlockDBAdo(BlockWrite, header, QString(), lockFlag) != 0)
            return;
        (*header)[QStringLiteral("RUNDOC")].setValue(1);
        const QString table = rowsTable.trimmed();
        // The two order tables are compared without regard to case; for them only RUNDOC is set
        // and EVASO keeps its text.
        if (table.compare(QLatin1String("tbMovvOC"), Qt::CaseInsensitive) != 0 &&
            table.compare(QLatin1String("tbMovvOF"), Qt::CaseInsensitive) != 0) {
            QString text, key2;
            int key1 = 1;
            (*header)[QStringLiteral("EVASO")].setValue(ElabLingArt(12, text, key2, key1));
        }
        header->Update();
    });
}

int VrfCampTC0(const db::RecordsetPtr &header, db::RecordsetPtr &rows, const QString &rowsTable, const QString &number)
{
    atRoutineBoundary(QStringLiteral("Sect. VrfCampTC0()"), [&] {
        if (!GOptions().VrfCampTC0Abil)
            return;
        auto setting = std::make_shared<db::Recordset>();
        setting->Open(QStringLiteral("SELECT VRFCAMPTC1 FROM tbConf1"),
                      connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")),
                      db::adOpenForwardOnly, db::adLockReadOnly);
        const QString configured = setting->Eof() ? QString() : trimmedOf(*setting, QStringLiteral("VRFCAMPTC1"));
        setting->Close();
        // The setting needs its letter and at least one character of a field name; anything
        // shorter turns the check off. "TNOTE" checks NOTE in the header, "RNOTE" checks NOTE in
        // the rows.
        if (configured.size() < 2)
            return;
        const QString field = configured.mid(1);
        QString finding;
        if (configured.startsWith(u'T')) {
            if (header->fields().indexOf(field) < 0)
                throw db::DbException(db::adErrItemNotFound, QStringLiteral("Item cannot be found in the collection "
                                                                            "corresponding to the requested name or "
                                                                            "ordinal: ") +
                                                                 field);
            if (trimmedOf(*header, field).isEmpty())
                finding = QStringLiteral("[Head Record]");
        } else {
            // the configured name becomes part of the statement only as a column of the table
            const QString connection = rows->ActiveConnectionString();
            auto probe = std::make_shared<db::Recordset>();
            // TOP(0) returns the table's columns without reading a row, which is enough to look
            // the configured name up.
            probe->Open(QStringLiteral("SELECT TOP(0) * FROM ") + rowsTable, connection, db::adOpenForwardOnly,
                        db::adLockReadOnly);
            QString column;
            // The name as the table spells it is what goes into the statement below, not the
            // configured text.
            for (const db::ColumnInfo &c : probe->columns())
                if (c.name.compare(field, Qt::CaseInsensitive) == 0)
                    column = c.name;
            probe->Close();
            if (column.isEmpty())
                throw db::DbException(db::adErrItemNotFound, QStringLiteral("Item cannot be found in the collection "
                                                                            "corresponding to the requested name or "
                                                                            "ordinal: ") +
                                                                 field);
            // `rows` is a reference to the caller's pointer, so from here the caller holds this
            // read-only list of incomplete rows in place of the recordset it passed in. The
            // connection text was taken from the old recordset beforehand.
            rows = std::make_shared<db::Recordset>();
            rows->Open(QStringLiteral("SELECT NUMERO_DOC, CODICE FROM ") + rowsTable +
                           QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO > 0 AND ([") + column +
                           QStringLiteral("] IS NULL OR RTRIM([") + column + QStringLiteral("]) = '')"),
                       connection, db::adOpenStatic, db::adLockReadOnly, {number.trimmed().toInt()});
            // Only the first incomplete row is named in the message, however many there are.
            if (!rows->Eof())
                finding = QStringLiteral("[Body Record / ") + trimmedOf(*rows, QStringLiteral("CODICE")) + u']';
        }
        if (!finding.isEmpty())
            ui::MsgBox(DizionMsg(msgRequiredField) + QStringLiteral(": '") + field + QStringLiteral("'!") +
                           QStringLiteral("\r\n\r\n") + finding,
                       ui::vbInformation, zavroTitle);
    });
    return 0;
}
