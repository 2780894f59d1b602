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

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// What a posting shows once its transaction has ended.
class PostingNotices
{
public:
    // Shown after the commit.
    void afterCommit(std::function<void()> show) { kept_.push_back(std::move(show)); }
    // The failure that a posting run inside this one reported: told after the rollback.
    void setFailure(std::function<void()> tell) { failure_ = std::move(tell); }
    std::function<void()> takeFailure() { return std::exchange(failure_, {}); }

    void showKept();
    void discardKept() { kept_.clear(); }
    // Moves what this posting would show into the notices of the posting that runs it.
    void handTo(PostingNotices &outer);

private:
    std::vector<std::function<void()>> kept_;
    std::function<void()> failure_;
};

// A failure a posting knows how to tell (thrown inside runPosting's body).
struct PostingRefused {
    std::function<void()> tell;
};

// The lock box of a record another workstation holds, naming the holder of the connection's
// last refused lock: shown when the returned function is called.
std::function<void()> lockConflictTold(db::Connection &connection);

// Runs `body` as one posting on `connection`: begins a transaction when the connection has
// none, commits it when the body ends and shows the kept notices; any failure rolls it back
// and is told (error box with `section` for an unexpected error). Inside a transaction that
// the caller began, the caller's `outer` notices receive what this posting shows, and on a
// failure the failure to tell (told at once when there are no outer notices). 0 success, -1
// failure.
int runPosting(db::Connection &connection, PostingNotices *outer, const QString &section,
               const std::function<void(PostingNotices &)> &body);
