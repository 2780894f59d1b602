#include "core/PostingTransaction.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <optional>

std::function<void()> lockConflictTold(db::Connection &connection)
{
    std::optional<db::LockHolder> holder;
    try {
        holder = connection.lockHolder();
    } catch (const std::exception &) {
        // without the holder query the box names nobody
    }
    return [holder] {
        QString lines;
        if (holder)
            lines = crlf + crlf + QStringLiteral("Database Name: ") + holder->database + crlf +
                    QStringLiteral("LoginName: ") + holder->login + crlf + QStringLiteral("HostName: ") + holder->host;
        ui::MsgBox(DizionMsg(87) + crlf + DizionMsg(136) + lines, ui::vbOKOnly, zavroTitle);
    };
}

void PostingNotices::showKept()
{
    std::vector<std::function<void()>> shows = std::exchange(kept_, {});
    for (const auto &show : shows)
        show();
}

void PostingNotices::handTo(PostingNotices &outer)
{
    for (auto &show : kept_)
        outer.afterCommit(std::move(show));
    kept_.clear();
}

int runPosting(db::Connection &connection, PostingNotices *outer, const QString &section,
               const std::function<void(PostingNotices &)> &body)
{
    const bool own = !connection.inTransaction();
    PostingNotices notices;
    std::function<void()> tell;
    bool failed = true;
    try {
        if (own)
            connection.BeginEngineTrans();
        body(notices);
        if (own)
            connection.CommitTrans();
        failed = false;
    } catch (PostingRefused &refused) {
        tell = std::move(refused.tell);
    } catch (const db::DbException &e) {
        if (e.error().nativeError == db::nativeLockConflict) {
            tell = lockConflictTold(connection);
        } else {
            const PendingError error = PendingError::from(e);
            tell = [error, section] { MsgErrore(error, section); };
        }
    } catch (const std::exception &e) {
        const PendingError error = PendingError::from(e);
        tell = [error, section] { MsgErrore(error, section); };
    }

    if (!failed) {
        if (own || !outer)
            notices.showKept();
        else
            notices.handTo(*outer);
        return 0;
    }
    notices.discardKept();
    if (own) {
        try {
            if (connection.inTransaction())
                connection.RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
    }
    ui::setMousePointerDefault();
    if (!tell)
        return -1;
    if (!own && outer)
        outer->setFailure(std::move(tell));
    else
        tell();
    return -1;
}
