#pragma once
// One posting as one transaction on the caller's connection: the journal posting and the
// engines it calls write their rows inside it, and what they show (information boxes, the
// windows that open on the result) waits until the transaction has ended:
//   - when the posting is kept, after the commit;
//   - when it fails, the transaction is rolled back first and then the failure is told:
//     the refusal's own message, the lock box naming the holder of a record, or the error box.
// A posting that runs inside its caller's transaction leaves the commit and the rollback to
// the caller, and hands what it would show to the caller's notices when it has them.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

// What a posting shows once its transaction has ended.
class PostingNotices
{
public:
    PostingNotices() = default;
    // The notices of the posting told with `section`, run inside the posting of `outer` (none:
    // on its own) on a session that had sent `sentBefore` writes without waiting when it began;
    // `committedByPosting`: the posting's own transaction, or that of `outer`, ends it.
    PostingNotices(QString section, PostingNotices *outer, quint64 sentBefore, bool committedByPosting)
        : section_(std::move(section)), outer_(outer), sentBefore_(sentBefore), committedByPosting_(committedByPosting)
    {
    }
    // The commit that reads the answers of this posting's writes sent without waiting is a
    // posting's (its own, or that of the posting it runs in), which tells their failure as
    // this posting's: it may send them so.
    bool sendsWithoutWaiting() const { return committedByPosting_; }
    // Shown after the commit.
    void afterCommit(std::function<void()> show) { kept_.push_back(std::move(show)); }
    // The failure that a posting run inside this one reported: told after the rollback.
    void setFailure(std::function<void()> tell) { failure_ = std::move(tell); }
    std::function<void()> takeFailure() { return std::exchange(failure_, {}); }

    void showKept();
    void discardKept() { kept_.clear(); }
    // Moves what this posting would show into the notices of the posting that runs it, with
    // the writes it sent without waiting up to the session's count `sentAfter`.
    void handTo(PostingNotices &outer, quint64 sentAfter = 0);
    // The section that tells the failure of the write numbered `write` (Session::writesSent):
    // that of the posting run inside this one that sent it, else this posting's own, else that
    // of the posting that runs this one when it was sent before this one began.
    QString writerOf(quint64 write) const;

private:
    std::vector<std::function<void()>> kept_;
    std::function<void()> failure_;
    QString section_;
    PostingNotices *outer_ = nullptr;
    quint64 sentBefore_ = 0;
    bool committedByPosting_ = false;
    // The writes sent without waiting by the postings run inside this one that ended: numbers
    // after `from` up to `to`, told with `section`.
    struct Writes {
        quint64 from;
        quint64 to;
        QString section;
    };
    std::vector<Writes> innerWrites_;
};

// A failure a posting knows how to tell (thrown inside runPosting's body).
struct PostingRefused {
    std::function<void()> tell;
};

// The lock box of a record another workstation holds, naming the holder of the connection's
// last refused lock (message 136), or of a record another posting kept for the whole wait for
// it (message 11500): shown when the returned function is called.
std::function<void()> lockConflictTold(db::Connection &connection);

// Runs `body` as one posting on `connection`: begins a transaction when the connection has
// none, commits it when the body ends and shows the kept notices; any failure rolls it back
// and is told (error box with `section` for an unexpected error). Inside a transaction that
// the caller began, the caller's `outer` notices receive what this posting shows, and on a
// failure the failure to tell (told at once when there are no outer notices). A write the
// body sent without waiting whose failure a later request throws (at the latest the commit) is
// told with the section of the posting that sent it. 0 success, -1 failure.
int runPosting(db::Connection &connection, PostingNotices *outer, const QString &section,
               const std::function<void(PostingNotices &)> &body);

// A posting's rows: sent without waiting where its `notices` allow it, else written at once.
void insertPostingRows(db::Connection &connection, const PostingNotices &notices, const QString &table,
                       const QStringList &columns, const QList<QVariantList> &rows);
