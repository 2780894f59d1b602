/*
 * Runs a posting's body inside a transaction and puts off everything the user sees until the
 * outcome is known. runPosting either owns the transaction or joins the caller's; a PostingNotices
 * object collects what to show and, in a nested posting that succeeds, passes it to the outer one.
 * Since writes sent without waiting may fail later, during another request, the notices also keep
 * the ranges of write numbers of nested postings, so that the error names the section that sent
 * the write.
 */
#include "core/PostingTransaction.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RowsInsert.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <optional>

std::function<void()> lockConflictTold(db::Connection &connection)
{
    // The holder is read now and copied into the returned function, which may run after the
    // rollback.
    std::optional<db::LockHolder> holder;
    try {
        holder = connection.lockHolder();
    } catch (const std::exception &) {
        // without the holder query the box names nobody
    }
    return [holder] {
        QString lines;
        if (holder && !(holder->database.isEmpty() && holder->login.isEmpty() && holder->host.isEmpty()))
            lines = crlf + crlf + QStringLiteral("Database Name: ") + holder->database + crlf +
                    QStringLiteral("LoginName: ") + holder->login + crlf + QStringLiteral("HostName: ") + holder->host;
        // a record another posting kept for longer than the wait for it, or one a user holds
        const int what = holder && holder->waitedSeconds > 0 ? 11500 : 136;
        ui::MsgBox(DizionMsg(87) + crlf + DizionMsg(what) + lines, ui::vbOKOnly, zavroTitle);
    };
}

void PostingNotices::showKept()
{
    // The list is emptied first, so a function that adds a notice while running doesn't disturb
    // the loop.
    std::vector<std::function<void()>> shows = std::exchange(kept_, {});
    for (const auto &show : shows)
        show();
}

void PostingNotices::handTo(PostingNotices &outer, quint64 sentAfter)
{
    for (auto &show : kept_)
        outer.afterCommit(std::move(show));
    kept_.clear();
    // Ranges of deeper postings move up too, since these notices end with their posting while a
    // failure may still come at the outer commit.
    for (Writes &writes : innerWrites_)
        outer.innerWrites_.push_back(std::move(writes));
    innerWrites_.clear();
    if (sentAfter > sentBefore_)
        outer.innerWrites_.push_back({sentBefore_, sentAfter, section_});
}

// With ranges (12, 20] and (14, 16] write 15 lies in both, and the second wins because its width
// is 2, not 8. Write 12 lies in neither, as `from` is excluded.
QString PostingNotices::writerOf(quint64 write) const
{
    // the narrowest range is that of the innermost posting
    const Writes *found = nullptr;
    for (const Writes &writes : innerWrites_)
        if (write > writes.from && write <= writes.to && (!found || writes.to - writes.from < found->to - found->from))
            found = &writes;
    if (found)
        return found->section;
    if (write <= sentBefore_ && outer_)
        return outer_->writerOf(write);
    return section_;
}

int runPosting(db::Connection &connection, PostingNotices *outer, const QString &section,
               const std::function<void(PostingNotices &)> &body)
{
    const bool own = !connection.inTransaction();
    // the writes sent without waiting so far, and the last of them that failed: a failure
    // thrown later is that of the write the session names, told by the posting that sent it
    const std::shared_ptr<db::Session> session = connection.State() != 0 ? connection.session() : nullptr;
    const quint64 failedBefore = session ? session->lastFailedWrite() : 0;
    // Without `outer` in a caller's transaction, the commit isn't a posting's, so rows are then
    // written at once.
    PostingNotices notices(section, own ? nullptr : outer, session ? session->writesSent() : 0, own || outer);
    std::function<void()> tell;
    bool failed = true;
    try {
        if (own)
            connection.BeginEngineTrans();
        body(notices);
        if (own)
            connection.CommitTrans();
        // Reached only after the commit, so a commit that throws counts as a failure.
        failed = false;
    } catch (PostingRefused &refused) {
        tell = std::move(refused.tell);
    } catch (const db::DbException &e) {
        if (e.error().nativeError == db::nativeLockConflict) {
            tell = lockConflictTold(connection);
        } else {
            const PendingError error = PendingError::from(e);
            const quint64 failedWrite = session ? session->lastFailedWrite() : 0;
            // An unchanged number means that no unwaited write failed during this posting, so the
            // error is its own.
            const QString writer = failedWrite != failedBefore ? notices.writerOf(failedWrite) : section;
            tell = [error, writer] { MsgErrore(error, writer); };
        }
    } catch (const std::exception &e) {
        const PendingError error = PendingError::from(e);
        tell = [error, section] { MsgErrore(error, section); };
    }

    if (!failed) {
        if (own || !outer)
            notices.showKept();
        else
            notices.handTo(*outer, session ? session->writesSent() : 0);
        return 0;
    }
    notices.discardKept();
    // The rollback comes before any box, so no record stays locked while the user reads it.
    if (own) {
        try {
            if (connection.inTransaction())
                connection.RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
    }
    ui::setMousePointerDefault();
    // A refusal without a function to tell it fails silently.
    if (!tell)
        return -1;
    if (!own && outer)
        outer->setFailure(std::move(tell));
    else
        tell();
    return -1;
}

void insertPostingRows(db::Connection &connection, const PostingNotices &notices, const QString &table,
                       const QStringList &columns, const QList<QVariantList> &rows)
{
    (notices.sendsWithoutWaiting() ? insertRowsWithoutWaiting : insertRows)(connection, table, columns, rows);
}
