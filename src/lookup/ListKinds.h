#pragma once
// The list kinds of the coded-table lookup, each described once: which kind texts it
// serves, the list it opens (title, catalogue, statement), how the grid shows it, how the
// window searches it, the caller code it gets and what a chosen row writes back. The
// entries are tested in the order of the table and the first that serves a kind decides;
// a kind that no entry serves gets an empty description (no list, no search, no write).
//
// Adding a list kind is adding one entry to the table in ListKinds.cpp.

#include "lookup/ListGridLayout.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// How an entry names the kinds it serves: the whole text, its first characters, its last
// characters, or a text anywhere in it. Comparisons are exact in case.
struct KindMatch {
    enum Mode { Exact, Prefix, Suffix, Contains };
    QString text;
    Mode mode = Exact;

    bool matches(const QString &kind) const;
};

KindMatch kindIs(const char *text);
KindMatch kindBegins(const char *text);
KindMatch kindEnds(const char *text);
KindMatch kindContains(const char *text);

// What a statement is built from: the kind, the caller's extra condition already preceded
// by " WHERE " (empty when there is none) and the caller's recordset.
struct ListStatementContext {
    QString kind;
    QString where;
    db::RecordsetPtr callerRecord;
};

// The chosen row and the caller, as a write-back sees them: fields of the current record
// of the caller's recordset, the caller's text boxes and the fields of its data controls.
// A missing recordset, field or control throws; what was assigned before stays assigned.
class ListChoice
{
public:
    ListChoice(const QString &kind, QWidget *caller, const db::RecordsetPtr &target, db::Recordset *chosen,
               const QString &extra);

    const QString &kind() const { return kind_; }
    // The caller's extra argument (the field suffix of "Centri Lavoro (Produzione)").
    const QString &extra() const { return extra_; }
    // False when the user left the list without choosing.
    bool chosen() const { return chosen_ != nullptr; }

    QVariant row(const char *field) const;
    // The first n characters of the row's field, trimmed when asked; Null stays Null.
    QVariant rowLeft(const char *field, int n, bool trimmed = false) const;
    // A field of the current record of the caller's recordset.
    void set(const QString &field, const QVariant &value) const;
    void set(const char *field, const QVariant &value) const { set(QString::fromUtf8(field), value); }
    // A text box of the caller.
    void text(const char *name, const QVariant &value) const;
    // A field of the current record of one of the caller's data controls.
    QVariant dataField(const char *dataControl, const char *field) const;

private:
    QString kind_;
    QWidget *caller_;
    db::RecordsetPtr target_;
    db::Recordset *chosen_;
    QString extra_;
};

// How the first search box searches the list.
enum class ListSearchRule {
    InPlace,   // the loaded list: the first row whose `search` column holds the text
    ReadAgain, // a large list read again by the typed beginning, limited (`largeList`)
    Articles,  // the article search with its limits
};

// The lists re-read by a statement in query mode (options QrySel1 and QrySelCF).
enum class ListQueryTable { None, Accounts, Causals, Customers, Suppliers };

// A large list read again by the typed beginning: "SELECT " + limit + fields + " FROM " +
// table + condition on `column` + " ORDER BY " + order. "{StrAdo0}" and "{Anno}" stand for
// the window's field list and year.
struct LargeList {
    QString fields;
    QString table;
    QString column;
    QString order;
    bool numberBox = false; // the second box searches NUMERO_DOC
};

struct ListKind {
    QList<KindMatch> serves;

    // -- the list the catalogue opens (no statement: other openers open the kind)
    int title = 0;     // catalogue message; 0: titleText, or the kind itself
    QString titleText; // a title that is no catalogue message
    bool kindIsTitle = false;
    QString catalogue; // "VARIE" in the shared folder, any other in the company folder
    std::function<QString(const ListStatementContext &)> statement;
    bool takesExtra = false;         // the statement holds the caller's extra condition
    bool extraIsFieldSuffix = false; // the extra argument names a field suffix, no condition
    bool opensOnCallerVatCode = false;

    // -- the grid
    ListGridLayout grid;
    QString codeField = QStringLiteral("CODICE"); // column 0
    bool codeColumn = true;                       // column 0 shows the code, 800 wide, centred

    // -- the searches
    ListSearchRule searchRule = ListSearchRule::InPlace;
    QString search;               // the in-place condition of the first box ("XXX LIKE '"); empty: none
    QString codeSearch;           // the in-place condition of the second box; empty: none
    bool numberFindsCode = false; // a whole number typed into the first box finds the code
    ListQueryTable queryTable = ListQueryTable::None;
    bool entryWindowChoosesColumn = false; // "Trecentoott" chooses description or account code
    LargeList largeList;

    // -- the caller and the write-back
    QString callerCode = QStringLiteral("00");
    bool newRow = false;      // the chosen row is added to the caller's recordset
    bool savedAtOnce = false; // the caller's record is saved and moved to its last record
    bool readAgainAfterSave = false;
    bool returnsFocus = true;    // the caller gets the focus back
    bool writesWhenLeft = false; // the write-back runs also when the user left
    std::function<void(const ListChoice &)> write;
    // The choice is refused (the user has been told why).
    std::function<bool(const db::RecordsetPtr &callerRecord, db::Recordset &chosen)> refuses;
    // Callers whose `Tag` is this text get the row in their boxes (writeIntoSearchWindow).
    QString searchWindowTag;
    std::function<void(QWidget *caller, db::Recordset &chosen)> writeIntoSearchWindow;

    // True when the catalogue opens this kind.
    bool opensList() const { return bool(statement); }
    // The title in the user's language.
    QString titleOf(const QString &kind) const;
    // The stored path of the database file (folder and file name).
    QString filePath() const;
};

// The description of the list kind.
const ListKind &listKindOf(const QString &kind);

// The full grid layout of a kind: its column 0 and its columns in order.
ListGridLayout listGridLayoutOf(const QString &kind);
