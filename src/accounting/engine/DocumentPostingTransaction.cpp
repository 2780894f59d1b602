#include "accounting/engine/DocumentPostingTransaction.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"

// The transaction runs on a pooled session of the journal: the statements it prepared serve
// the next document's posting, and ending it hands the session back instead of closing the
// file. A session goes back to the pool only with no transaction open.
DocumentPostingTransaction::DocumentPostingTransaction()
{
    const QString file = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
    journal_ = db::Connection::onSession(db::pooledSession(file), file);
    journal_->CommandTimeout = GInstallation().TimeoutCmd;
    journal_->BeginEngineTrans();
    // the open items the completion writes are in ANNI: reached before the first write, its
    // file is in the transaction's one write
    journal_
        ->OpenRecordset(QStringLiteral("SELECT TOP(0) SQZ FROM ") + companyTables(QStringLiteral("ANNI")) +
                        QStringLiteral("tbPartite"))
        ->Close();
}

DocumentPostingTransaction::~DocumentPostingTransaction()
{
    if (ended_)
        return;
    try {
        if (journal_->inTransaction())
            journal_->RollbackTrans();
        journal_->Close();
    } catch (const std::exception &) {
        // the transaction went with the connection
    }
}

GestPNotaOptions DocumentPostingTransaction::posting(GestPNotaOptions options)
{
    options.journal = journal_;
    options.notices = &notices_;
    return options;
}

GestPNota1Options DocumentPostingTransaction::completion(GestPNota1Options options)
{
    options.journal = journal_;
    options.notices = &notices_;
    return options;
}

int DocumentPostingTransaction::step(int result)
{
    if (result != 0)
        failed_ = true;
    return result;
}

int DocumentPostingTransaction::end()
{
    if (ended_)
        return failed_ ? -1 : 0;
    ended_ = true;
    if (!failed_) {
        try {
            journal_->CommitTrans();
        } catch (const std::exception &e) {
            failed_ = true;
            const PendingError error = PendingError::from(e);
            notices_.setFailure([error] { MsgErrore(error, QString()); });
        }
    }
    if (failed_) {
        try {
            if (journal_->inTransaction())
                journal_->RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
        notices_.discardKept();
        ui::setMousePointerDefault();
        if (const std::function<void()> tell = notices_.takeFailure())
            tell();
    } else {
        notices_.showKept();
    }
    try {
        journal_->Close();
    } catch (const std::exception &) {
        // closing a connection whose work is done
    }
    return failed_ ? -1 : 0;
}
