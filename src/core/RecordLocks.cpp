#include "core/RecordLocks.h"

#include "core/ErrorBox.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

namespace
{

// The data control's own bound values, kept while it shows a locking recordset.
const char *const savedParamsProperty = "zavroSavedParameters";

// The error a step raised: number (0 none) and description.
struct Caught {
    long number = 0;
    QString description;
    void take(const std::exception &e)
    {
        const PendingError p = PendingError::from(e);
        number = p.Number;
        description = p.Description;
    }
};

// Runs `step`, recording its error instead of letting it through.
template <typename F> Caught attempt(F &&step)
{
    Caught c;
    try {
        step();
    } catch (const std::exception &e) {
        c.take(e);
    }
    return c;
}

QString truthText(short flag)
{
    return flag != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

void letMessagesRun()
{
    QCoreApplication::processEvents();
}

// Writes a pending edit.
void writePending(const db::RecordsetPtr &rs)
{
    if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
        rs->Update();
}

QString statementOf(ui::DataControl *data)
{
    const db::RecordsetPtr rs = dataControlRecordset(data);
    if (rs && rs->State() == db::adStateOpen && !rs->Source().isEmpty())
        return rs->Source();
    return dataControlRecordSource(data);
}

QVariantList parametersOf(ui::DataControl *data)
{
    const db::RecordsetPtr rs = dataControlRecordset(data);
    return rs && rs->State() == db::adStateOpen ? rs->Parameters() : QVariantList();
}

// Searches forward from the first record.
void findFromFirst(const db::RecordsetPtr &rs, const QString &criterion)
{
    rs->MoveFirst();
    if (!rs->Eof())
        rs->Find(criterion);
}

void showInformation(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

// Ends a lock: writes the locked record's pending edit and commits. When the write or the
// commit is refused (a rule of the table, a lost connection), the edit is dropped and the
// transaction rolled back, so that the lock ends in every case and nothing half-written
// stays; the error is kept in the connection's Errors collection for the report, and
// `refused` tells the caller that the release failed.
void saveAndCommit(const db::RecordsetPtr &locked, db::Connection &connection, short &lockFlag, bool &refused)
{
    try {
        if (locked &&
            (locked->hasCurrentRecord() || (locked->State() == db::adStateOpen && locked->EditMode() == db::adEditAdd)))
            writePending(locked);
        lockFlag = 0;
        connection.CommitTrans();
    } catch (const std::exception &) {
        refused = true;
        lockFlag = 0;
        QList<db::DbError> why;
        for (int i = 0; i < connection.errors().Count(); ++i)
            why << connection.errors().Item(i);
        if (locked && locked->State() == db::adStateOpen)
            locked->CancelUpdate();
        try {
            if (connection.inTransaction())
                connection.RollbackTrans();
        } catch (const std::exception &) {
            // the connection is gone, and its transaction with it
        }
        connection.errors().Clear();
        for (const db::DbError &e : std::as_const(why))
            connection.errors().add(e);
        throw;
    }
}

} // namespace

int ElencoBlocchiDB(db::Connection *connection, long errorNumber, short &lockFlag, QString &section,
                    const QString &description)
{
    ui::setMousePointerDefault();
    if (errorNumber == 0)
        return 0;
    const QString bareSection = section;
    if (!section.isEmpty())
        section = QStringLiteral(" [Sect. ") + section + u']';

    db::Errors *errors = connection ? &connection->errors() : nullptr;
    if (!errors || errors->isEmpty()) {
        // an error of the program or of the data components
        section = crlf + QStringLiteral("[Sect. ") + bareSection + u']';
        if (errorNumber == db::adErrNoCurrentRecord)
            showInformation(8);
        else if (errorNumber > 0)
            ui::MsgBox(DizionMsg(154) + u' ' + QString::number(errorNumber) + QStringLiteral(" - ") + description +
                           section,
                       ui::vbOKOnly);
        return 0;
    }

    if (errors->Item(0).nativeError == db::nativeLockConflict) {
        // the record is held by another connection: give up this transaction, name the holder
        if (lockFlag != 0) {
            try {
                if (connection->inTransaction())
                    connection->RollbackTrans();
            } catch (const std::exception &) {
                // the transaction is gone with the connection
            }
            lockFlag = 0;
        }
        QString holderLines;
        if (!connection->catalogue().isEmpty()) {
            try {
                if (const std::optional<db::LockHolder> holder = connection->lockHolder()) {
                    holderLines = crlf + crlf + QStringLiteral("Database Name: ") + holder->database + crlf +
                                  QStringLiteral("LoginName: ") + holder->login + crlf + QStringLiteral("HostName: ") +
                                  holder->host;
                    if (GSession().UtenteService && !section.isEmpty())
                        holderLines += crlf + section.trimmed();
                }
            } catch (const std::exception &) {
                // without the holder query the box names nobody
            }
        }
        ui::MsgBox(DizionMsg(87) + crlf + DizionMsg(136) + holderLines, ui::vbOKOnly);
        connection->errors().Clear();
        return -1;
    }

    // Other provider errors: at most five, up to the first that repeats the number before it.
    QString list;
    long previous = 0;
    for (int i = 0; i < errors->Count() && i < 5; ++i) {
        const db::DbError &e = errors->Item(i);
        if (i > 0 && e.number == previous)
            break;
        previous = e.number;
        list += QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" - ") + e.description + crlf +
                QStringLiteral("   (Source: ") + e.source + u')' + crlf + QStringLiteral("   (SQL State: ") +
                e.sqlState + u')' + crlf + QStringLiteral("   (NativeError: ") + QString::number(e.nativeError) + u')' +
                crlf;
    }
    ui::MsgBox(DizionMsg(227) + section + crlf + list + section, ui::vbOKOnly);
    errors->Clear();
    return errorNumber == db::adErrGeneralFailure ? -1 : 0;
}

int SBlockDBAdo(const db::RecordsetPtr &recordset, short keepPosition, short &lockFlag)
{
    if (lockFlag != -1)
        return 0;
    ConnectionPtr connection;
    bool refused = false;
    const Caught caught = attempt([&] {
        QVariantList key;
        QVariant bookmark;
        if (recordset && recordset->hasCurrentRecord()) {
            key = recordset->recordKey();
            bookmark = recordset->Bookmark();
        }
        connection = recordset->ActiveConnection();
        letMessagesRun();
        saveAndCommit(recordset, *connection, lockFlag, refused);
        recordset->Requery();
        if (keepPosition != -1 && !recordset->Bof() && !recordset->Eof()) {
            // back to the same record: by its key, which survives the re-read
            if (!recordset->seekKey(key) && bookmark.isValid())
                recordset->setBookmark(bookmark);
        }
    });
    lockFlag = 0;
    QString section = QStringLiteral("SBlockDBAdo()");
    const int report = ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description);
    return report == -1 || refused ? -1 : 0;
}

namespace
{

// BlockDBAdo's work. `report`: errors are told through ElencoBlocchiDB; without it nothing
// is shown and the connection's error list is cleared (AggRecAdo's silent mode).
int blockDBAdo(int mode, const db::RecordsetPtr &recordset, const QString &field, short &lockFlag, bool report)
{
    QString criterion;
    QString fieldName = field;
    if (mode == BlockWriteRefind) {
        const qsizetype plus = field.indexOf(u'+');
        criterion = plus < 0 ? QString() : field.left(plus);
        fieldName = plus < 0 ? field : field.mid(plus + 1);
    }
    // The recordset's active connection from the start: the errors of its writes land in
    // that connection's Errors collection, which the report reads (a recordset without a
    // connection has none).
    ConnectionPtr connection;
    try {
        if (recordset && recordset->State() == db::adStateOpen && !recordset->Source().isEmpty())
            connection = recordset->ActiveConnection();
    } catch (const std::exception &) {
        connection.reset();
    }
    bool lockTried = false;
    const Caught caught = attempt([&] {
        switch (mode) {
        case BlockWrite:
        case BlockWriteRefind:
            // a record being added counts: its pending write is the one to make
            if (recordset->RecordCount() <= 0 && recordset->EditMode() != db::adEditAdd)
                return;
            writePending(recordset);
            if (lockFlag != 0)
                SBlockDBAdo(recordset, 0, lockFlag);
            if (fieldName.isEmpty())
                return; // the plain call that saves a record
            if (!connection)
                connection = recordset->ActiveConnection();
            lockTried = true;
            connection->BeginTrans();
            connection->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
            if (mode == BlockWrite)
                lockFlag = -1;
            // the record's lock, and the record as it is stored once locked: nothing is
            // written, so a save another user made since the list was read stays
            (void)recordset->fields()[fieldName];
            recordset->LockCurrent();
            if (mode == BlockWriteRefind)
                lockFlag = -1;
            break;
        case BlockAppend:
            recordset->AddNew();
            break;
        case BlockDelete:
            if (lockFlag != 0)
                SBlockDBAdo(recordset, 0, lockFlag);
            recordset->Delete();
            letMessagesRun();
            break;
        default:
            break;
        }
    });
    int result = 0;
    if (caught.number != 0) {
        // a refused lock leaves no pending edit behind; a refused write keeps it, so that what
        // the user typed is still there
        if (lockTried && recordset && recordset->State() == db::adStateOpen)
            recordset->CancelUpdate();
        QString section = QStringLiteral("BlockDBAdo()");
        if (report) {
            if (ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description) == -1)
                result = -1;
        } else if (connection) {
            connection->errors().Clear();
        }
        // Whatever the report says of the error, a write, append or delete the database
        // refused did not happen: the caller stops where it is. A record that is no longer
        // there is no failure.
        if (caught.number != db::adErrNoCurrentRecord)
            result = -1;
    }
    if (mode == BlockWriteRefind && lockTried && lockFlag == 0) {
        // the lock was not obtained: back to the list as it is now, on the same record if it is still there
        const bool back = atRoutineBoundary(QStringLiteral("Sect. BlockDBAdo()"), [&] {
            ui::setMousePointerHourglass();
            recordset->CancelUpdate();
            if (connection && connection->inTransaction())
                connection->RollbackTrans();
            recordset->Requery();
            bool found = false;
            if (!criterion.trimmed().isEmpty()) {
                findFromFirst(recordset, criterion);
                found = !recordset->Eof();
            }
            if (!found) {
                ui::setMousePointerDefault();
                showInformation(8);
                if (recordset->RecordCount() > 0)
                    recordset->MoveFirst();
            }
            ui::setMousePointerDefault();
        });
        if (!back)
            result = -1;
    }
    return result;
}

} // namespace

int BlockDBAdo(int mode, const db::RecordsetPtr &recordset, const QString &field, short &lockFlag)
{
    return blockDBAdo(mode, recordset, field, lockFlag, true);
}

int saveRecordSilently(const db::RecordsetPtr &recordset)
{
    short noLock = 0;
    return blockDBAdo(BlockWrite, recordset, QString(), noLock, false);
}

int BlockRdAdoTB(ConnectionPtr &connection, ui::DataControl *data, QString &savedStatement,
                 const QString &lockStatement, short &lockFlag, const QVariant &bookmark, const QVariantList &params)
{
    if (lockFlag != 0)
        return 0;
    QString step = QStringLiteral("Sect. Start ...");
    const bool optimistic = savedStatement.startsWith(u'*');
    const Caught caught = attempt([&] {
        savedStatement = statementOf(data);
        setDataControlProperty(data, savedParamsProperty, parametersOf(data));
        step = QStringLiteral("Sect. Connection active");
        if (!connection || connection->State() != db::adStateOpen) {
            auto c = std::make_shared<db::Connection>();
            c->ConnectionTimeout = GInstallation().TimeoutConn;
            c->CommandTimeout = GInstallation().TimeoutCmd;
            c->Open(dataControlConnectionString(data));
            c->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
            connection = c;
        }
        auto rs = std::make_shared<db::Recordset>();
        if (!optimistic) {
            connection->BeginTrans();
            lockFlag = -1;
        }
        step = QStringLiteral("Sect. Open recordset");
        if (GSession().UtenteService)
            step += crlf + u'[' + lockStatement + u']';
        rs->Open(lockStatement, *connection, db::adOpenKeyset,
                 optimistic ? db::adLockOptimistic : db::adLockPessimistic, params);
        setDataControlRecordset(data, rs);
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
    });
    if (caught.number == 0)
        return 0;
    QString section = QStringLiteral("BlockRdAdoTB() - ") + step;
    const int report = ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description);
    if (report == -1 && bookmark.isValid() && !bookmark.isNull()) {
        // the list's condition as the position criterion; its order clause is no criterion
        const qsizetype where = savedStatement.indexOf(QStringLiteral("WHERE"));
        QString condition = where < 0 ? QString() : savedStatement.mid(where + 6);
        const qsizetype order = condition.indexOf(QStringLiteral(" ORDER BY"), 0, Qt::CaseInsensitive);
        if (order >= 0)
            condition.truncate(order);
        QString position = u'+' + condition;
        SBlockRdAdoTB(connection, data, savedStatement, lockFlag, position, bookmark);
    }
    return -1;
}

int SBlockRdAdoTB(ConnectionPtr &connection, ui::DataControl *data, QString &savedStatement, short &lockFlag,
                  QString &position, const QVariant &bookmark)
{
    ui::setMousePointerHourglass();
    QString step;
    bool refused = false;
    const Caught caught = attempt([&] {
        if (savedStatement.isEmpty() || !connection || connection->ConnectionString.isEmpty())
            return;
        QString criterion;
        const db::RecordsetPtr shown = dataControlRecordset(data);
        if (position.startsWith(u'+')) {
            criterion = position.mid(1);
        } else if (!position.isEmpty() && shown && shown->hasCurrentRecord()) {
            criterion = position + QStringLiteral(" = ") + shown->fields()[position].Value().toString();
        } else if ((!shown || shown->State() != db::adStateOpen || shown->RecordCount() <= 0) && lockFlag == 0) {
            savedStatement = statementOf(data);
        }
        step = QStringLiteral("Sect. Replace recordset (") + truthText(lockFlag) + u')';
        if (lockFlag != 0)
            saveAndCommit(shown, *connection, lockFlag, refused);
        step = QStringLiteral("Sect. Update recordset (") + truthText(lockFlag) + u')';
        auto rs = std::make_shared<db::Recordset>();
        if (savedStatement != QLatin1String("*")) {
            step = QStringLiteral("Sect. Unlocked");
            const QVariant kept = dataControlProperty(data, savedParamsProperty);
            rs->Open(savedStatement, *connection, db::adOpenKeyset, db::adLockOptimistic, kept.toList());
            setDataControlRecordset(data, rs);
            step = QStringLiteral("Sect. Positioning ...");
        }
        const bool zeroBookmark =
            bookmark.isValid() && !bookmark.isNull() && bookmark.typeId() == QMetaType::Int && bookmark.toInt() == 0;
        if (rs->State() != db::adStateOpen || (zeroBookmark && criterion.isEmpty()))
            return;
        if (criterion.isEmpty()) {
            if (bookmark.isValid() && !bookmark.isNull() && rs->RecordCount() > 1)
                rs->setBookmark(bookmark);
        } else {
            findFromFirst(rs, criterion);
        }
    });
    QString section = QStringLiteral("SBlockRdAdoTB() - ") + step;
    const int report = ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description);
    return report == -1 || refused ? -1 : 0;
}

int BlockRdAdoXX(const ConnectionPtr &connection, db::RecordsetPtr &recordset, const QString &lockStatement,
                 short &lockFlag, const QVariantList &params)
{
    const Caught caught = attempt([&] {
        if (!connection)
            throw ui::ControlError(91, QStringLiteral("Object variable or With block variable not set"));
        auto rs = std::make_shared<db::Recordset>();
        connection->BeginTrans();
        connection->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        lockFlag = -1;
        rs->Open(lockStatement, *connection, db::adOpenKeyset, db::adLockPessimistic, params);
        recordset = rs;
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
    });
    if (caught.number == 0)
        return 0;
    QString section = QStringLiteral("BlockRdAdoXX()");
    ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description);
    return -1;
}

int SBlockRdAdoXX(int mode, const db::RecordsetPtr &list, db::RecordsetPtr &locked, const QString &criterion,
                  short &lockFlag)
{
    ConnectionPtr connection;
    bool refused = false;
    const Caught caught = attempt([&] {
        // The lock was taken on the list's connection, which the locked recordset runs on as
        // well: without a list, the locked recordset names it and there is no list to re-read.
        if (list)
            connection = list->ActiveConnection();
        else if (locked && locked->State() == db::adStateOpen)
            connection = locked->ActiveConnection();
        if (!connection) {
            if (lockFlag == 0 && mode == 0)
                return;
            refused = true;
            throw ui::ControlError(91, DizionMsg(10200));
        }
        if (lockFlag != 0)
            saveAndCommit(locked, *connection, lockFlag, refused);
        if (mode == 0)
            return;
        if (mode == 2 || mode == 3) {
            const ConnectionPtr own = locked->ActiveConnection();
            auto reopened = std::make_shared<db::Recordset>();
            reopened->Open(locked->Source(), *own, db::adOpenKeyset, db::adLockOptimistic, locked->Parameters());
            locked = reopened;
            if (reopened->RecordCount() > 1 && !criterion.isEmpty())
                findFromFirst(reopened, criterion);
            if (reopened->Eof()) {
                showInformation(224);
                return;
            }
            if (mode == 3)
                reopened->Delete();
        }
        if (!list)
            return;
        list->Requery();
        if (list->RecordCount() > 0) {
            if ((mode == 2 || mode == 3) && !GOptions().FastExe)
                list->MoveLast();
            else if (mode == 1 && !criterion.isEmpty())
                findFromFirst(list, criterion);
            if (list->Eof())
                showInformation(224);
        }
    });
    letMessagesRun();
    QString section = QStringLiteral("SBlockRdAdoXX()");
    const int report = ElencoBlocchiDB(connection.get(), caught.number, lockFlag, section, caught.description);
    return report == -1 || refused ? -1 : 0;
}
