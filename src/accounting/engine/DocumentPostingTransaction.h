#pragma once
// The journal entry of a new document as one transaction: its posting (GestPNota), whatever
// the caller writes next (the document's schedule) and its completion (GestPNota1) run on one
// connection of the company's CONTABPN inside one transaction. A completion that is refused
// (an entry that would not balance, a missing account, a record another workstation holds)
// thus leaves no entry behind and uses up no protocol number of the VAT register. What the
// steps would show waits for the end: after the commit what they kept, after the rollback
// the failure. It is an engine transaction, with the catalogue of the open items reached
// before its first write; a step that asks its user something turns it into an edit
// transaction from there on (the data layer does).
//
//     DocumentPostingTransaction document;
//     if (document.step(GestPNota(…, document.posting())) == 0)
//         document.step(GestPNota1(…, document.completion()));
//     document.end();

#include "accounting/engine/GestPNota.h"
#include "accounting/engine/GestPNota1.h"
#include "core/PostingTransaction.h"

class DocumentPostingTransaction
{
public:
    // Opens the company's CONTABPN and begins the transaction; throws when it cannot.
    DocumentPostingTransaction();
    // A transaction that end() did not close is rolled back.
    ~DocumentPostingTransaction();
    DocumentPostingTransaction(const DocumentPostingTransaction &) = delete;
    DocumentPostingTransaction &operator=(const DocumentPostingTransaction &) = delete;

    // The options of the steps, given the caller's other choices: on this transaction.
    GestPNotaOptions posting(GestPNotaOptions options = {});
    GestPNota1Options completion(GestPNota1Options options = {});
    const ConnectionPtr &journal() const { return journal_; }
    PostingNotices &notices() { return notices_; }

    // Notes a step's result (0 done, -1 failed) and hands it back.
    int step(int result);
    bool failed() const { return failed_; }

    // Commits when no step failed and shows what the steps kept (0); otherwise rolls back and
    // tells the failure (-1). Once only.
    int end();

private:
    ConnectionPtr journal_;
    PostingNotices notices_;
    bool failed_ = false;
    bool ended_ = false;
};
