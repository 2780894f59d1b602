#pragma once
// The deletion of one document of a range ("Scarica" of a list window), driven by a table of
// document kinds: the header table and key, the state that lets a document go, the tables of
// its rows and the owner kind of its attachments. Rows, attachment rows and header of one
// document go in one transaction on the caller's connection: a document whose header or one
// of its rows another user holds is left whole and reported as held; one whose state forbids
// it is left and reported as refused.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db
{
class Connection;
}

// Which documents of a kind may go.
enum class PurgeRule {
    Always,
    Processed,    // only with RUNDOC set
    ClosedLaunch, // a production launch: only with STATO and CARCOMP set (closed, its components loaded)
};

struct PurgeDocumentKind {
    short kind = 0;
    QString callerKey; // the list window in Finestre
    QString header;    // header table
    QString key;       // its key field
    PurgeRule rule = PurgeRule::Always;
    QStringList rowTables;                          // tables of its rows, by the same key
    QString attachmentOwner;                        // TIPOSQL of its attachment rows (tbDocc of the same database)
    QString dataControl = QStringLiteral("DatMov"); // the caller's list data control
    // TIPO of its production commitments (tbImpProd of ARTICOLI, RIFLANCCAR = the key), deleted
    // with it when asked; empty for none
    QString commitmentKind;
};

// The kind's entry; nullptr for a kind the table does not serve.
const PurgeDocumentKind *purgeDocumentKind(short kind);

enum class PurgeOutcome { NotFound, Refused, Held, Deleted };

struct PurgedDocument {
    PurgeOutcome outcome = PurgeOutcome::NotFound;
    QList<QVariantList> ownedFiles; // the attachment rows deleted, their owned files to remove after the commit
};

// Deletes document `number` of the kind, with its production commitments when `commitments`
// (ARTICOLI's catalogue named `articles`). `afterRows` (tests) runs after the rows are deleted,
// inside the transaction; what it throws undoes the document. Other database errors are
// thrown after the rollback.
PurgedDocument purgeDocument(db::Connection &connection, const PurgeDocumentKind &kind, qlonglong number,
                             const std::function<void()> &afterRows = {}, bool commitments = false,
                             const QString &articles = QStringLiteral("ARTICOLI"));
