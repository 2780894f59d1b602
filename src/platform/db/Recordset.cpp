#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/HostPaths.h"
#include "platform/db/InsertColumns.h"
#include "platform/db/RecordsetStatements.h"
#include "platform/db/RowData.h"
#include "platform/db/RowReread.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace db
{

namespace
{
const QString layerSource = QStringLiteral("Zavro Data Layer");
const QString hiddenPrefix = QStringLiteral("zkey__");

[[noreturn]] void noCurrent()
{
    throw DbException(adErrNoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                     "operation requires a current record."),
                      layerSource);
}
} // namespace

// What an insert or update of a store asks back of the row it wrote (see InsertColumns).
struct WritePlan {
    bool whole = true;   // the whole row (RETURNING *)
    bool reread = false; // the row read again after the insert (a trigger may change it)
    // per visible column: the table's column of its name (-1: none), and whether the write
    // always asks for it (else it is known from what is written or from the default)
    std::vector<int> tableColumn;
    std::vector<char> asked;
    std::shared_ptr<const InsertColumns> table;
};

// The columns of a statement's rows as its stores mark them (visible, hidden, identity), with
// an index of the visible names, kept with the statement (RecordsetStatement) for the stores
// opened on it while its columns stay the same: a store opened afresh for every posting finds
// a name it asks the first time with one probe, without scanning the names. Names that are all plain
// ASCII are indexed (case folded letter by letter); a statement with any other name has no
// index, and its stores look for names as before.
struct StatementColumns {
    QList<ColumnInfo> columns;
    int visible = 0;
    bool indexed = false;
    std::vector<qint16> places; // column + 1 at the place of its folded name; 0: free
    // how a write of these columns takes its row back, made at the first write
    mutable QMutex mutex;
    mutable std::shared_ptr<const WritePlan> writePlan;

    static constexpr int notIndexed = -2;
    StatementColumns(QList<ColumnInfo> cols, int visibleCount) : columns(std::move(cols)), visible(visibleCount)
    {
        for (int c = 0; c < visible; ++c)
            for (const QChar ch : columns[c].name)
                if (ch.unicode() >= 128 || ch.unicode() == 0)
                    return;
        size_t size = 16;
        while (size < size_t(2 * visible))
            size *= 2;
        places.assign(size, 0);
        for (int c = 0; c < visible; ++c) {
            const QString &name = columns[c].name;
            size_t i = hashOf(name.utf16(), name.size()) & (size - 1);
            bool known = false; // the first of equal names is the one found
            for (; places[i] != 0; i = (i + 1) & (size - 1))
                if (columns[places[i] - 1].name.compare(name, Qt::CaseInsensitive) == 0) {
                    known = true;
                    break;
                }
            if (!known)
                places[i] = qint16(c + 1);
        }
        indexed = visible < 32000;
    }
    // The column of a name (-1 when none), or notIndexed when the name cannot be looked up here.
    template <typename Ch, typename Name> int find(const Ch *text, qsizetype size, Name name) const
    {
        if (!indexed)
            return notIndexed;
        for (qsizetype k = 0; k < size; ++k)
            if (uint(text[k]) >= 128 || text[k] == 0)
                return notIndexed;
        const size_t mask = places.size() - 1;
        for (size_t i = hashOf(text, size) & mask; places[i] != 0; i = (i + 1) & mask) {
            const QString &column = columns[places[i] - 1].name;
            if (column.size() == size && column.compare(name, Qt::CaseInsensitive) == 0)
                return places[i] - 1;
        }
        return -1;
    }
    // The same columns, read again: the same names, kinds and sizes in the same order.
    bool sameAs(const QList<ColumnInfo> &read) const
    {
        if (read.size() != columns.size())
            return false;
        for (qsizetype c = 0; c < read.size(); ++c)
            if (read[c].type != columns[c].type || read[c].definedSize != columns[c].definedSize ||
                read[c].name != columns[c].name)
                return false;
        return true;
    }

private:
    template <typename Ch> static size_t hashOf(const Ch *text, qsizetype size)
    {
        size_t h = size_t(size);
        for (qsizetype k = 0; k < size; ++k) {
            const uint c = uint(text[k]);
            h = h * 31 + (c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        return h ^ (h >> 7);
    }
};

// The rows of a recordset, shared by its clones.
struct RowStore {
    QList<ColumnInfo> columns; // visible columns first, then hidden key columns
    int visible = 0;
    int ncol = 0;
    RowData data; // every column, hidden ones included
    std::vector<char> deleted;
    int deletions = 0; // rows deleted so far; views built before a deletion skip them on the next move
    // The recordsets reading these rows (a recordset and its clones): a row added through
    // one of them appears in all.
    std::vector<Recordset *> readers;
    // how rows are written back
    bool updatable = false;
    EngineKind engine = EngineKind::SQLite;
    QString baseTableRef;
    QString baseCatalogue;  // as the statement names it; empty: the session's own
    QString baseTable;      // bare name (row locks)
    QStringList keyColumns; // names of the table's key columns, one per hidden column
    // what an insert or update asks back of the row it wrote (made at the first; see InsertColumns)
    std::shared_ptr<const WritePlan> writePlan;
    // the columns as the statement's earlier stores marked them, with their names' index
    std::shared_ptr<const StatementColumns> named;
    // hidden columns: the key columns, then, in a locking read of the server engine, its lock tag

    int rowCount() const { return int(deleted.size()); }
    QVariant cell(int row, int col) const { return data.value(row, col); }
    void setCell(int row, int col, const QVariant &v) { data.setValue(row, col, v); }
    void appendRow(const std::vector<QVariant> &row)
    {
        data.appendRow(row);
        deleted.push_back(0);
    }
    // The visible column of a name, without regard to case (the first of equal names). A
    // store lives for one posting as often as for a list read row by row, so the names asked
    // are remembered as written in a few slots chosen by the name's length and its first and
    // last letters: a name asked again is found with one comparison, and a store asked a few
    // names only builds no table and hashes nothing. A name not in its slot is looked up in
    // the statement's index of names (StatementColumns), or else among the names. A store
    // whose slots keep missing (many names asked over many rows) remembers them in a table.
    int column(const QString &name) const
    {
        if (name.isEmpty())
            return columnNamed(QStringView(name));
        TextName &slot = textNames[slotOf(name.size(), name.front().unicode(), name.back().unicode())];
        if (slot.name == name)
            return slot.column;
        const int found = columnRemembered(name);
        slot.name = name;
        slot.column = found;
        return found;
    }
    // The same for a name given as Latin-1 text (the routines' literal field names), found
    // again without being made a QString.
    int column(QLatin1String name) const
    {
        if (name.isEmpty() || name.size() > LatinName::capacity)
            return column(QString(name));
        const auto *text = reinterpret_cast<const uchar *>(name.data());
        LatinName &slot = latinNames[slotOf(name.size(), text[0], text[name.size() - 1])];
        if (slot.size == name.size() && std::memcmp(slot.text, text, size_t(name.size())) == 0)
            return slot.column;
        const int found = !manyMisses() ? (++misses, columnNamed(name)) : columnRemembered(QString(name));
        slot.size = int(name.size());
        std::memcpy(slot.text, text, size_t(name.size()));
        slot.column = found;
        return found;
    }

private:
    static size_t slotOf(qsizetype size, uint first, uint last)
    {
        return (size_t(size) * 31 + first * 7 + last) & (nameSlots - 1);
    }
    // Names of another length never match (case is folded letter by letter), nor names whose
    // first or last letters are plain letters or digits that differ in more than case (a
    // character beyond them may fold to one of them, and is compared in full).
    static bool mayMatch(uint a, uint b)
    {
        const auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        return a >= 128 || b >= 128 || fold(a) == fold(b);
    }
    // a name asked the first time: looked up in the statement's index of names, else scanned
    int indexed(QStringView name) const { return named->find(name.utf16(), name.size(), name); }
    int indexed(QLatin1String name) const
    {
        return named->find(reinterpret_cast<const uchar *>(name.data()), name.size(), name);
    }
    template <typename Name> int columnNamed(Name name) const
    {
        if (named)
            if (const int found = indexed(name); found != StatementColumns::notIndexed)
                return found;
        const qsizetype size = name.size();
        for (int i = 0; i < visible; ++i) {
            const QString &column = columns[i].name;
            if (column.size() == size &&
                (size == 0 || (mayMatch(column.front().unicode(), uint(name.front().unicode())) &&
                               mayMatch(column.back().unicode(), uint(name.back().unicode())))) &&
                column.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // more names missed than a store asked each of its names once would miss
    bool manyMisses() const { return misses >= missesBeforeTable + 2 * visible; }
    int columnRemembered(const QString &name) const
    {
        if (!manyMisses()) {
            ++misses;
            return columnNamed(QStringView(name));
        }
        const auto it = asked.constFind(name);
        if (it != asked.constEnd())
            return *it;
        const int found = columnNamed(QStringView(name));
        if (asked.size() < 256)
            asked.insert(name, found);
        return found;
    }
    static constexpr size_t nameSlots = 16;
    static constexpr int missesBeforeTable = 32;
    struct TextName {
        QString name;
        int column = -1;
    };
    struct LatinName {
        static constexpr qsizetype capacity = 40;
        int size = -1;
        int column = -1;
        uchar text[capacity];
    };
    mutable std::array<TextName, nameSlots> textNames;
    mutable std::array<LatinName, nameSlots> latinNames;
    mutable int misses = 0;
    mutable QHash<QString, int> asked;

public:
};

// ---------------------------------------------------------------- criteria (Find/Filter)
namespace
{

struct Condition {
    int column = -1;
    QString op;
    QVariant value; // invalid for NULL
    bool isDate = false;
};

struct Criteria {
    QList<QList<Condition>> anyOf; // OR of AND groups
};

int compareValues(const QVariant &a, const QVariant &b, int type)
{
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isNull())
        return -1;
    if (b.isNull())
        return 1;
    if (isNumericType(type) || (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString &&
                                a.canConvert<double>() && b.canConvert<double>() && !isDateType(type))) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(type) || a.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// A text with each half of a character that has lost its other half (a lone surrogate) taken
// as the replacement character: it matches nothing, and the criteria still read.
QString wholeCharacters(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

Criteria parseCriteria(const QString &text, const RowStore &store)
{
    static const QRegularExpression condition(
        QStringLiteral(R"(^\s*(\[[^\]]+\]|[\w.]+)\s*(<=|>=|<>|=|<|>|\bLIKE\b)\s*('(?:[^']|'')*'|#[^#]*#|[^\s]+)\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression joiner(QStringLiteral(R"(^\s*(AND|OR)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    Criteria c;
    c.anyOf.append(QList<Condition>());
    QString rest = wholeCharacters(text);
    while (true) {
        const auto m = condition.match(rest);
        if (!m.hasMatch())
            throw DbException(adErrInvalidArgument,
                              QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                             "conflict with one another: [%1]")
                                  .arg(text),
                              layerSource);
        Condition cond;
        QString field = m.captured(1);
        if (field.startsWith(u'['))
            field = field.mid(1, field.size() - 2);
        if (field.contains(u'.'))
            field = field.section(u'.', -1);
        cond.column = store.column(field);
        if (cond.column < 0)
            throw DbException(adErrItemNotFound,
                              QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                             "name or ordinal: %1")
                                  .arg(field),
                              layerSource);
        cond.op = m.captured(2).toUpper();
        QString v = m.captured(3);
        if (v.startsWith(u'\'')) {
            cond.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else if (v.startsWith(u'#')) {
            const QString d = v.mid(1, v.size() - 2).trimmed();
            QDateTime dt = QDateTime::fromString(d, QStringLiteral("M/d/yyyy"));
            if (!dt.isValid())
                dt = QDateTime::fromString(d, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(d, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            cond.value = dt;
            cond.isDate = true;
        } else if (v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            cond.value = QVariant();
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            cond.value = ok ? QVariant(d) : QVariant(v);
        }
        c.anyOf.last().append(cond);
        rest = rest.mid(m.capturedLength());
        if (rest.trimmed().isEmpty())
            break;
        const auto j = joiner.match(rest);
        if (!j.hasMatch())
            throw DbException(adErrInvalidArgument, QStringLiteral("Invalid criteria: [%1]").arg(text), layerSource);
        if (j.captured(1).toUpper() == QLatin1String("OR"))
            c.anyOf.append(QList<Condition>());
        rest = rest.mid(j.capturedLength());
    }
    return c;
}

// A filter's LIKE: "*" or "%" any run of characters, every other character itself, without
// regard to case; compared character by character (a character beyond the first plane is one
// character, not two halves).
bool likeMatch(const QString &value, const QString &pattern)
{
    const QList<uint> p = pattern.toCaseFolded().toUcs4();
    const QList<uint> v = value.toCaseFolded().toUcs4();
    qsizetype pi = 0, vi = 0, starP = -1, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) {
            starP = ++pi;
            starV = vi;
        } else if (pi < p.size() && p[pi] == v[vi]) {
            ++pi;
            ++vi;
        } else if (starP >= 0) {
            pi = starP;
            vi = ++starV;
        } else {
            return false;
        }
    }
    while (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%'))
        ++pi;
    return pi == p.size();
}

bool matches(const RowStore &store, int row, const Criteria &c)
{
    for (const auto &group : c.anyOf) {
        bool all = true;
        for (const Condition &cond : group) {
            const QVariant v = store.cell(row, cond.column);
            bool ok;
            if (cond.op == QLatin1String("LIKE")) {
                ok = !v.isNull() && likeMatch(v.toString(), cond.value.toString());
            } else if (!cond.value.isValid()) {
                ok = cond.op == QLatin1String("=") ? v.isNull() : (cond.op == QLatin1String("<>") && !v.isNull());
            } else {
                const int cmp = compareValues(v, cond.value, store.columns[cond.column].type);
                if (cond.op == QLatin1String("="))
                    ok = !v.isNull() && cmp == 0;
                else if (cond.op == QLatin1String("<>"))
                    ok = v.isNull() || cmp != 0;
                else if (cond.op == QLatin1String("<"))
                    ok = !v.isNull() && cmp < 0;
                else if (cond.op == QLatin1String(">"))
                    ok = !v.isNull() && cmp > 0;
                else if (cond.op == QLatin1String("<="))
                    ok = !v.isNull() && cmp <= 0;
                else
                    ok = !v.isNull() && cmp >= 0;
            }
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- Field / Fields

QString Field::Name() const
{
    return rs_->store_->columns[index_].name;
}

QVariant Field::Value() const
{
    rs_->ensureOpen();
    if (rs_->editMode_ != adEditNone)
        return rs_->editBuffer_[size_t(index_)];
    const int row = rs_->currentRow();
    if (row < 0)
        noCurrent();
    return rs_->store_->cell(row, index_);
}

void Field::setValue(const QVariant &v)
{
    rs_->ensureOpen();
    if (rs_->lockType_ == adLockReadOnly)
        throw DbException(adErrNotSupported,
                          QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                         "provider, or of the selected locktype."),
                          layerSource);
    if (rs_->editMode_ == adEditNone) {
        const int row = rs_->currentRow();
        if (row < 0)
            noCurrent();
        rs_->editBuffer_.resize(size_t(rs_->store_->ncol));
        for (int c = 0; c < rs_->store_->ncol; ++c)
            rs_->editBuffer_[size_t(c)] = rs_->store_->cell(row, c);
        rs_->editChanged_.assign(size_t(rs_->store_->ncol), false);
        rs_->editMode_ = adEditInProgress;
    }
    rs_->editBuffer_[size_t(index_)] = v;
    rs_->editChanged_[size_t(index_)] = true;
}

QVariant Field::OriginalValue() const
{
    const int row = rs_->currentRow();
    if (row < 0)
        return {};
    return rs_->store_->cell(row, index_);
}

int Field::Type() const
{
    return rs_->store_->columns[index_].type;
}
int Field::DefinedSize() const
{
    return rs_->store_->columns[index_].definedSize;
}

QVariant Field::Properties(const QString &name) const
{
    if (name.compare(QLatin1String("ISAUTOINCREMENT"), Qt::CaseInsensitive) == 0)
        return rs_->store_->columns[index_].isAutoIncrement;
    return {};
}

int Fields::Count() const
{
    return rs_->store_ ? rs_->store_->visible : 0;
}

int Fields::indexOf(const QString &name) const
{
    return rs_->store_ ? rs_->store_->column(name) : -1;
}

int Fields::indexOf(QLatin1String name) const
{
    return rs_->store_ ? rs_->store_->column(name) : -1;
}

namespace
{
[[noreturn]] void noItem(const QString &name)
{
    throw DbException(adErrItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                     "or ordinal: %1")
                          .arg(name),
                      layerSource);
}
} // namespace

Field Fields::Item(int index) const
{
    if (!rs_->store_ || index < 0 || index >= rs_->store_->visible)
        noItem(QString::number(index));
    return Field(rs_, index);
}

Field Fields::Item(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        noItem(name);
    return Field(rs_, i);
}

Field Fields::Item(QLatin1String name) const
{
    const int i = indexOf(name);
    if (i < 0)
        noItem(name);
    return Field(rs_, i);
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset()
{
    setStore(nullptr);
}

void Recordset::setStore(std::shared_ptr<RowStore> store)
{
    if (store_)
        std::erase(store_->readers, this);
    store_ = std::move(store);
    if (store_)
        store_->readers.push_back(this);
}

// Another reader of the store added `row`: it joins the end of this view; a recordset past
// its last record stays there.
void Recordset::rowAppended(int row)
{
    const bool atEnd = pos_ >= int(view_.size());
    view_.push_back(row);
    if (atEnd)
        pos_ = int(view_.size());
}

void Recordset::ensureOpen() const
{
    if (!open_)
        throw DbException(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                          layerSource);
}

int Recordset::currentRow() const
{
    if (pos_ < 0 || pos_ >= int(view_.size()))
        return -1;
    const int row = view_[size_t(pos_)];
    return store_->deleted[size_t(row)] ? -1 : row;
}

void Recordset::ensureCurrent() const
{
    ensureOpen();
    if (currentRow() < 0)
        noCurrent();
}

void Recordset::Open(const QString &source, const QString &connectionString, int cursorType, int lockType,
                     const QVariantList &params)
{
    if (open_)
        Close();
    // a password goes to the credential store, not into the recordset's connection string; a
    // list read again on each keystroke opens on the same string, which holds none: the last
    // such string is known to hold none
    thread_local QString withoutAny;
    if (connectionString.isEmpty() || connectionString != withoutAny) {
        connectionString_ = withoutPassword(connectionString);
        if (connectionString_ == connectionString)
            withoutAny = connectionString;
    } else {
        connectionString_ = withoutAny;
    }
    connectionSession_.reset();
    connectionErrors_.reset();
    activeConnection_.reset();
    openOn(pooledSession(connectionString_), source, cursorType, lockType, params);
}

void Recordset::Open(const QString &source, Connection &connection, int cursorType, int lockType,
                     const QVariantList &params)
{
    if (open_)
        Close();
    // failures land in the connection's Errors collection, as the connection's own do
    connection.errors().Clear();
    try {
        auto session = connection.session();
        activeConnection_.reset();
        connectionString_ = connection.ConnectionString;
        connectionSession_ = session;
        connectionErrors_ = connection.sharedErrors();
        openOn(session, source, cursorType, lockType, params);
    } catch (const DbException &e) {
        connection.errors().add(e.error());
        throw;
    }
}

namespace
{
// The keys of the rows a statement reads (its last `keyCount` columns), without locking
// them: which rows a refused lock request was for. Empty when they cannot be read.
QList<QVariantList> keysOfStatement(Session &session, const Translation &t, const QVariantList &params,
                                    const QString &source, int keyCount)
{
    QList<QVariantList> keys;
    try {
        RowData rows;
        session.executeRows(t, params, source, rows);
        const int ncol = rows.columnCount();
        for (qsizetype row = 0; row < rows.rowCount() && keys.size() < 50; ++row) {
            QVariantList key;
            for (int c = ncol - keyCount; c < ncol; ++c)
                key << rows.value(row, c);
            keys << key;
        }
    } catch (const DbException &) {
        keys.clear();
    }
    return keys;
}
} // namespace

namespace
{
std::shared_ptr<const RecordsetStatement> composeStatement(Session &session, const QString &source, int lockType,
                                                           bool locking)
{
    auto out = std::make_shared<RecordsetStatement>();
    Translation t = translateSql(source, session.engine(), session.catalogue(), session.columnKinds());
    if (t.baseTable.isEmpty() || lockType == adLockReadOnly || t.selectListEnd < 0) {
        out->t = t;
        return out;
    }
    const TableInfo info = session.tableInfo(t.baseCatalogue, t.baseTable);
    out->keyed = true;
    out->identity = info.identity;
    out->keyColumns = info.key.isEmpty() ? QStringList{session.rowIdColumn()} : info.key;
    QStringList keyExprs;
    for (int i = 0; i < out->keyColumns.size(); ++i)
        keyExprs << out->keyColumns[i] + QStringLiteral(" AS ") + hiddenPrefix + QString::number(i);
    // A pessimistic recordset inside a transaction locks the rows it reads: the server
    // engine in the statement itself, the embedded engine in its lock registry.
    out->plain = t;
    out->plain.sql = t.sql.left(t.selectListEnd).trimmed() + QStringLiteral(", ") +
                     keyExprs.join(QStringLiteral(", ")) + u' ' + t.sql.mid(t.selectListEnd);
    QStringList hidden;
    for (int i = 0; i < out->keyColumns.size(); ++i)
        hidden << hiddenPrefix + QString::number(i);
    const QString tag = locking ? session.lockTagExpression(t.baseCatalogue, t.baseTable, hidden) : QString();
    out->tagged = !tag.isEmpty();
    t.sql = t.sql.left(t.selectListEnd).trimmed() + QStringLiteral(", ") + keyExprs.join(QStringLiteral(", ")) + u' ' +
            t.sql.mid(t.selectListEnd);
    // The engine locks in the statement, or claims the rows it read and, unless it can tell
    // that nothing changed meanwhile, reads them again: a granted lock hands over the rows
    // as they are after the lock.
    out->claimsAfterRead = locking && session.lockingRead(t.sql) == t.sql;
    if (locking)
        t.sql = session.lockingRead(t.sql);
    // the tag that names the holder is taken on the rows once they are locked, never by a
    // request that is refused
    if (out->tagged)
        t.sql = QStringLiteral("SELECT *, ") + tag + QStringLiteral(" AS zlock__ FROM (") + t.sql +
                QStringLiteral(") AS zlocked");
    out->t = t;
    return out;
}
} // namespace

void Recordset::openOn(const std::shared_ptr<Session> &session, const QString &source, int cursorType, int lockType,
                       const QVariantList &params)
{
    const bool locking = lockType == adLockPessimistic && session->inTransaction();
    // what the composition depends on: the engine, the installation, the catalogue, the read
    const SessionTarget &target = session->target();
    // (the embedded engine's file as the installation places it: its root and the stored
    // path; a change of the drive map forgets the statements)
    const QString place =
        target.engine == EngineKind::SQLite ? installationRoot() + u'\x1f' + target.storedFile : target.dataSource;
    const QString statementKey = QString::number(int(target.engine)) + u'\x1f' + place + u'\x1f' + target.catalogue +
                                 u'\x1f' +
                                 QString::number(lockType == adLockReadOnly ? 0
                                                 : locking                  ? 2
                                                                            : 1) +
                                 source;
    int generation = 0;
    std::shared_ptr<const RecordsetStatement> statement = keptRecordsetStatement(statementKey, generation);
    if (!statement) {
        statement = composeStatement(*session, source, lockType, locking);
        keepRecordsetStatement(statementKey, generation, statement);
    }
    const Translation &t = statement->t;
    auto store = std::make_shared<RowStore>();
    store->engine = session->engine();
    if (statement->keyed) {
        const QStringList &keyColumns = statement->keyColumns;
        const bool claimsAfterRead = statement->claimsAfterRead;
        store->updatable = true;
        store->baseTableRef = t.baseTableRef;
        store->baseCatalogue = t.baseCatalogue;
        store->baseTable = t.baseTable;
        store->keyColumns = keyColumns;
        QueryResult r;
        try {
            const std::optional<qint64> versionRead = claimsAfterRead ? session->dataVersion() : std::nullopt;
            r = session->executeRows(t, params, source, store->data);
            if (claimsAfterRead) {
                QList<QVariantList> keys;
                keys.reserve(r.rowCount);
                const int ncol = int(r.columns.size());
                for (int row = 0; row < r.rowCount; ++row) {
                    QVariantList key;
                    for (int c = ncol - int(keyColumns.size()); c < ncol; ++c)
                        key << store->data.value(row, c);
                    keys << key;
                }
                session->claimRows(t.baseCatalogue, t.baseTable, keys, RowClaim::Lock);
                // nothing committed since the read: the rows read are the rows as they are,
                // and no row joined the statement's set; else they are read again
                const bool unchanged = versionRead && session->dataVersion() == versionRead;
                if (!unchanged) {
                    store->data = RowData();
                    r = session->executeRows(t, params, source, store->data);
                }
                // rows that joined the statement's set meanwhile are locked too
                if (!unchanged && r.rowCount > keys.size()) {
                    QList<QVariantList> more;
                    for (int row = 0; row < r.rowCount; ++row) {
                        QVariantList key;
                        for (int c = ncol - int(keyColumns.size()); c < ncol; ++c)
                            key << store->data.value(row, c);
                        if (!keys.contains(key))
                            more << key;
                    }
                    session->claimRows(t.baseCatalogue, t.baseTable, more, RowClaim::Lock);
                }
            }
        } catch (const DbException &e) {
            if (e.error().nativeError == nativeLockConflict)
                session->noteRefusedRows(
                    t.baseCatalogue, t.baseTable, t.baseTableRef, keyColumns,
                    keysOfStatement(*session, statement->plain, params, source, int(keyColumns.size())));
            throw;
        }
        store->ncol = int(r.columns.size());
        // the columns as an earlier store of the statement marked them, when they are the same
        std::shared_ptr<const StatementColumns> learned;
        {
            QMutexLocker lock(&statement->learnedMutex);
            learned = statement->learned;
        }
        if (learned && learned->sameAs(r.columns)) {
            store->columns = learned->columns;
            store->visible = learned->visible;
        } else {
            store->columns = r.columns;
            store->visible = store->ncol - int(keyColumns.size()) - (statement->tagged ? 1 : 0);
            const QString &identity = statement->identity;
            for (int i = 0; i < store->visible; ++i)
                store->columns[i].isAutoIncrement =
                    !identity.isEmpty() && store->columns[i].name.compare(identity, Qt::CaseInsensitive) == 0;
            for (int i = store->visible; i < store->ncol; ++i)
                store->columns[i].hidden = true;
            learned = std::make_shared<const StatementColumns>(store->columns, store->visible);
            QMutexLocker lock(&statement->learnedMutex);
            statement->learned = learned;
        }
        store->named = std::move(learned);
        store->deleted.assign(size_t(r.rowCount), 0);
    } else {
        // rows that cannot be named by a key of one table (a join, DISTINCT, a grouping) cannot
        // be locked: a pessimistic read of them inside a transaction is refused, not pretended
        if (locking)
            throw DbException(adErrNotSupported,
                              QStringLiteral("The rows of this statement cannot be locked: a record lock needs a "
                                             "statement on one table whose rows its key names (no join, DISTINCT "
                                             "or grouping). %1")
                                  .arg(source),
                              layerSource);
        const QueryResult r = session->executeRows(t, params, source, store->data);
        store->columns = r.columns;
        store->ncol = store->visible = int(r.columns.size());
        store->deleted.assign(size_t(r.rowCount), 0);
    }
    setStore(store);
    source_ = source;
    params_ = params;
    cursorType_ = cursorType;
    lockType_ = lockType;
    editMode_ = adEditNone;
    adding_ = false;
    filter_.clear();
    sort_.clear();
    open_ = true;
    rebuildView();
    pos_ = 0;
    notifyMove(adRsnRequery);
}

std::shared_ptr<Recordset> Recordset::fromResult(const QueryResult &result)
{
    QList<QVariantList> rows;
    const int width = int(result.columns.size());
    rows.reserve(result.rowCount);
    for (int i = 0; i < result.rowCount; ++i)
        rows << result.cells.mid(i * width, width);
    return fromRows(result.columns, rows);
}

std::shared_ptr<Recordset> Recordset::fromRows(const QList<ColumnInfo> &columns, const QList<QVariantList> &rows)
{
    auto rs = std::make_shared<Recordset>();
    auto store = std::make_shared<RowStore>();
    store->columns = columns;
    store->ncol = store->visible = int(columns.size());
    store->data.setColumnCount(store->ncol);
    for (const QVariantList &row : rows)
        for (int c = 0; c < store->ncol; ++c)
            store->data.appendValue(c < row.size() ? row[c] : QVariant());
    store->deleted.assign(size_t(rows.size()), 0);
    rs->setStore(store);
    rs->open_ = true;
    rs->lockType_ = adLockBatchOptimistic;
    rs->cursorType_ = adOpenStatic;
    rs->rebuildView();
    rs->pos_ = 0;
    return rs;
}

void Recordset::Close()
{
    open_ = false;
    editMode_ = adEditNone;
    adding_ = false;
    view_.clear();
    pos_ = -1;
    setStore(nullptr);
}

int Recordset::State() const
{
    return open_ ? adStateOpen : adStateClosed;
}

void Recordset::rebuildView()
{
    view_.clear();
    if (!store_)
        return;
    viewDeletions_ = store_->deletions;
    std::optional<Criteria> criteria;
    if (!filter_.trimmed().isEmpty())
        criteria = parseCriteria(filter_, *store_);
    const int n = store_->rowCount();
    view_.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        if (!store_->deleted[size_t(r)] && (!criteria || matches(*store_, r, *criteria)))
            view_.push_back(r);
    if (!sort_.trimmed().isEmpty()) {
        QList<QPair<int, bool>> keys;
        for (const QString &part : sort_.split(u',', Qt::SkipEmptyParts)) {
            const QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
            const int col = store_->column(words.value(0).remove(u'[').remove(u']'));
            if (col < 0)
                throw DbException(adErrItemNotFound, QStringLiteral("Sort field not found: %1").arg(part), layerSource);
            keys.append({col, words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
        }
        // the values compared, made once per row (not once per comparison)
        std::vector<std::vector<QVariant>> values(size_t(keys.size()));
        for (qsizetype k = 0; k < keys.size(); ++k) {
            values[size_t(k)].resize(size_t(n));
            for (int r : view_)
                values[size_t(k)][size_t(r)] = store_->cell(r, keys[k].first);
        }
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const auto &k = keys[i];
                const auto &v = values[size_t(i)];
                const int c = compareValues(v[size_t(a)], v[size_t(b)], store_->columns[k.first].type);
                if (c != 0)
                    return k.second ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

void Recordset::notifyMove(int reason)
{
    const auto listeners = listeners_;
    for (const auto &l : listeners)
        l.second(reason);
}

int Recordset::addMoveListener(std::function<void(int)> listener)
{
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Recordset::removeMoveListener(int id)
{
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto &l) { return l.first == id; }),
        listeners_.end());
}

bool Recordset::Eof() const
{
    ensureOpen();
    if (adding_)
        return false;
    return pos_ >= int(view_.size()) || view_.empty();
}

bool Recordset::Bof() const
{
    ensureOpen();
    if (adding_)
        return false;
    return pos_ < 0 || view_.empty();
}

bool Recordset::hasCurrentRecord() const
{
    return State() == adStateOpen && !Bof() && !Eof();
}

// Leaves a pending edit the way the old cursor did: moving off a changed record saves it.
void Recordset::leaveEdit()
{
    if (editMode_ != adEditNone)
        Update();
}

void Recordset::moveTo(int viewIndex, int reason)
{
    ensureOpen();
    leaveEdit();
    const int n = int(view_.size());
    viewIndex = std::clamp(viewIndex, -1, n);
    if (store_->deletions != viewDeletions_) {
        // rows deleted since the view was built leave it now; the move skips them
        const bool backward = reason == adRsnMovePrevious || reason == adRsnMoveLast;
        while (viewIndex >= 0 && viewIndex < n && store_->deleted[size_t(view_[size_t(viewIndex)])])
            viewIndex += backward ? -1 : 1;
        const int targetRow = viewIndex >= 0 && viewIndex < n ? view_[size_t(viewIndex)] : -1;
        const bool atEnd = viewIndex >= n;
        rebuildView();
        if (targetRow >= 0)
            viewIndex = int(std::find(view_.begin(), view_.end(), targetRow) - view_.begin());
        else
            viewIndex = atEnd ? int(view_.size()) : -1;
    }
    pos_ = viewIndex;
    notifyMove(reason);
}

void Recordset::MoveFirst()
{
    moveTo(0, adRsnMoveFirst);
}
void Recordset::MoveLast()
{
    moveTo(int(view_.size()) - 1, adRsnMoveLast);
}

void Recordset::MoveNext()
{
    ensureOpen();
    if (Eof())
        noCurrent();
    moveTo(pos_ + 1, adRsnMoveNext);
}

void Recordset::MovePrevious()
{
    ensureOpen();
    if (Bof())
        noCurrent();
    moveTo(pos_ - 1, adRsnMovePrevious);
}

void Recordset::Move(int rows, const QVariant &start)
{
    ensureOpen();
    moveTo(startIndex(start) + rows, adRsnMove);
}

int Recordset::RecordCount() const
{
    if (!open_)
        return -1;
    if (store_->deletions == viewDeletions_)
        return int(view_.size());
    int n = 0;
    for (int r : view_)
        if (!store_->deleted[size_t(r)])
            ++n;
    return n;
}

int Recordset::AbsolutePosition() const
{
    ensureOpen();
    if (view_.empty())
        return adPosUnknown;
    if (pos_ < 0)
        return adPosBOF;
    if (pos_ >= int(view_.size()))
        return adPosEOF;
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    ensureOpen();
    if (position < 1 || position > int(view_.size()))
        throw DbException(adErrInvalidArgument, QStringLiteral("Position out of range: %1").arg(position), layerSource);
    moveTo(position - 1, adRsnMove);
}

// Bookmarks are 64-bit numbers, so that a plain int passed where a bookmark or a
// BookmarkEnum value is accepted (Move, Find) is the BookmarkEnum value.
QVariant Recordset::Bookmark() const
{
    ensureCurrent();
    return qlonglong(currentRow());
}

int Recordset::viewIndexOf(const QVariant &bookmark) const
{
    bool ok = false;
    const qlonglong row = bookmark.toLongLong(&ok);
    const auto it = ok ? std::find(view_.begin(), view_.end(), row) : view_.end();
    if (it == view_.end() || store_->deleted[size_t(row)])
        throw DbException(adErrInvalidArgument, QStringLiteral("The bookmark names no record of this recordset."),
                          layerSource);
    return int(it - view_.begin());
}

int Recordset::startIndex(const QVariant &start) const
{
    if (!start.isValid())
        return pos_;
    if (start.typeId() == QMetaType::Int) {
        switch (start.toInt()) {
        case adBookmarkFirst:
            return 0;
        case adBookmarkLast:
            return int(view_.size()) - 1;
        case adBookmarkCurrent:
            return pos_;
        default:
            break;
        }
    }
    return viewIndexOf(start);
}

QVariantList Recordset::recordKey() const
{
    if (!open_ || !store_->updatable)
        return {};
    const int row = currentRow();
    return row < 0 ? QVariantList() : keyValues(row);
}

bool Recordset::seekKey(const QVariantList &key)
{
    ensureOpen();
    if (key.isEmpty() || !store_->updatable)
        return false;
    for (int i = 0; i < int(view_.size()); ++i) {
        const int row = view_[size_t(i)];
        if (!store_->deleted[size_t(row)] && keyValues(row) == key) {
            moveTo(i, adRsnMove);
            return true;
        }
    }
    return false;
}

void Recordset::setBookmark(const QVariant &bookmark)
{
    ensureOpen();
    moveTo(viewIndexOf(bookmark), adRsnMove);
}

void Recordset::Find(const QString &criteria, int skipRecords, int direction, const QVariant &start)
{
    ensureOpen();
    leaveEdit();
    const Criteria c = parseCriteria(criteria, *store_);
    int i = startIndex(start);
    i += direction >= 0 ? skipRecords : -skipRecords;
    if (direction >= 0) {
        for (i = std::max(i, 0); i < int(view_.size()); ++i)
            if (!store_->deleted[size_t(view_[size_t(i)])] && matches(*store_, view_[size_t(i)], c)) {
                moveTo(i, adRsnMove);
                return;
            }
        moveTo(int(view_.size()), adRsnMove);
    } else {
        for (i = std::min(i, int(view_.size()) - 1); i >= 0; --i)
            if (!store_->deleted[size_t(view_[size_t(i)])] && matches(*store_, view_[size_t(i)], c)) {
                moveTo(i, adRsnMove);
                return;
            }
        moveTo(-1, adRsnMove);
    }
}

void Recordset::setFilter(const QString &criteria)
{
    ensureOpen();
    leaveEdit();
    filter_ = criteria;
    rebuildView();
    moveTo(0, adRsnMoveFirst);
}

void Recordset::setSort(const QString &sort)
{
    ensureOpen();
    leaveEdit();
    sort_ = sort;
    rebuildView();
    moveTo(0, adRsnMoveFirst);
}

std::shared_ptr<Recordset> Recordset::Clone()
{
    ensureOpen();
    auto rs = std::make_shared<Recordset>();
    rs->setStore(store_);
    rs->source_ = source_;
    rs->connectionString_ = connectionString_;
    rs->connectionSession_ = connectionSession_;
    rs->connectionErrors_ = connectionErrors_;
    rs->activeConnection_ = activeConnection_;
    rs->params_ = params_;
    rs->cursorType_ = cursorType_;
    rs->lockType_ = lockType_;
    rs->open_ = true;
    rs->rebuildView();
    rs->pos_ = 0;
    return rs;
}

std::shared_ptr<Recordset> Recordset::detachedCopy() const
{
    ensureOpen();
    QList<QVariantList> rows;
    for (int r : view_) {
        if (store_->deleted[size_t(r)])
            continue;
        QVariantList row;
        for (int c = 0; c < store_->visible; ++c)
            row << store_->cell(r, c);
        rows << row;
    }
    return fromRows(columns(), rows);
}

void Recordset::Requery()
{
    reported([&] {
        ensureOpen();
        if (source_.isEmpty())
            return;
        CancelUpdate();
        const QString filter = filter_;
        const QString sort = sort_;
        if (auto s = connectionSession_.lock())
            openOn(s, source_, cursorType_, lockType_, params_);
        else if (!connectionString_.isEmpty())
            openOn(pooledSession(connectionString_), source_, cursorType_, lockType_, params_);
        filter_ = filter;
        sort_ = sort;
        if (!filter.isEmpty() || !sort.isEmpty()) {
            rebuildView();
            pos_ = 0;
        }
    });
}

// Runs an operation that reaches the database; on a recordset opened on a Connection its
// failure lands in the connection's Errors collection, as the connection's own do.
template <typename F> void Recordset::reported(F &&write)
{
    const auto errors = connectionErrors_.lock();
    if (!errors) {
        write();
        return;
    }
    errors->Clear();
    try {
        write();
    } catch (const DbException &e) {
        errors->add(e.error());
        throw;
    }
}

std::shared_ptr<Connection> Recordset::ActiveConnection()
{
    ensureOpen();
    if (activeConnection_)
        return activeConnection_;
    std::shared_ptr<Session> session = connectionSession_.lock();
    if (!session) {
        if (connectionString_.isEmpty() || source_.isEmpty())
            throw DbException(adErrObjectClosed,
                              QStringLiteral("Operation is not allowed when the object is closed: the recordset has "
                                             "no connection."),
                              layerSource);
        session = pooledSession(connectionString_);
    }
    activeConnection_ = Connection::onSession(session, connectionString_, connectionErrors_.lock());
    connectionSession_ = session;
    connectionErrors_ = activeConnection_->sharedErrors();
    return activeConnection_;
}

std::shared_ptr<Session> Recordset::writeSession() const
{
    if (auto s = connectionSession_.lock())
        return s;
    if (!connectionString_.isEmpty() && connectionSession_.expired() && !source_.isEmpty()) {
        return pooledSession(connectionString_);
    }
    return nullptr;
}

QVariantList Recordset::keyValues(int row) const
{
    QVariantList keys;
    for (int i = store_->visible; i < store_->visible + int(store_->keyColumns.size()); ++i)
        keys << store_->cell(row, i);
    return keys;
}

void Recordset::AddNew()
{
    ensureOpen();
    if (lockType_ == adLockReadOnly)
        throw DbException(adErrNotSupported, QStringLiteral("Current Recordset does not support updating."),
                          layerSource);
    leaveEdit();
    editBuffer_.assign(size_t(store_->ncol), QVariant());
    editChanged_.assign(size_t(store_->ncol), false);
    editMode_ = adEditAdd;
    adding_ = true;
    notifyMove(adRsnAddNew);
}

void Recordset::CancelUpdate()
{
    if (editMode_ == adEditNone)
        return;
    const bool wasAdding = adding_;
    editMode_ = adEditNone;
    adding_ = false;
    editBuffer_.clear();
    editChanged_.clear();
    (void)wasAdding;
    notifyMove(adRsnUndoUpdate);
}

namespace
{
QString placeholder(EngineKind engine, int n)
{
    // the marks of a record's first values are made once: every insert and update of a record
    // names one for each column it writes
    constexpr int kept = 256;
    const auto marks = [](QChar sign) {
        QStringList list;
        list.reserve(kept);
        for (int i = 0; i < kept; ++i)
            list << sign + QString::number(i);
        return list;
    };
    static const QStringList dollar = marks(u'$');
    static const QStringList question = marks(u'?');
    if (n >= 0 && n < kept)
        return engine == EngineKind::PostgreSQL ? dollar[n] : question[n];
    return (engine == EngineKind::PostgreSQL ? QStringLiteral("$") : QStringLiteral("?")) + QString::number(n);
}

// The condition that finds a row by the base table's key: "K1 = ?n AND K2 = ?n+1 …", the
// placeholders numbered from `first`.
QString keyCondition(const RowStore &store, int first)
{
    QStringList where;
    for (int i = 0; i < store.keyColumns.size(); ++i)
        where << store.keyColumns[i] + QStringLiteral(" = ") + placeholder(store.engine, first + i);
    return where.join(QStringLiteral(" AND "));
}

// The key columns under the hidden names the recordset keeps them by, for a RETURNING list.
QStringList keyReturning(const RowStore &store)
{
    QStringList returning;
    for (int i = 0; i < store.keyColumns.size(); ++i)
        returning << store.keyColumns[i] + QStringLiteral(" AS ") + hiddenPrefix + QString::number(i);
    return returning;
}

// How a store's inserts and updates take back their row: each visible column joined to the
// table's column of its name (the same rule by which the whole row asked back is taken). A
// table that may change what a write writes, and a store naming one column twice, ask for
// every column written (an insert for the whole row).
std::shared_ptr<const WritePlan> makeWritePlan(Session &session, const RowStore &store)
{
    auto whole = std::make_shared<WritePlan>();
    std::shared_ptr<const InsertColumns> table = insertColumns(session, store.baseCatalogue, store.baseTable);
    whole->reread = table->changedByEngine;
    if (!table->known)
        return whole;
    auto plan = std::make_shared<WritePlan>();
    plan->tableColumn.assign(size_t(store.visible), -1);
    plan->asked.assign(size_t(store.visible), 0);
    std::vector<char> taken(size_t(table->columns.size()), 0);
    for (int c = 0; c < store.visible; ++c) {
        const QString &name = store.columns[c].name;
        int found = -1;
        if (c < table->columns.size() && table->columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            found = c;
        for (int k = 0; found < 0 && k < table->columns.size(); ++k)
            if (table->columns[k].name.compare(name, Qt::CaseInsensitive) == 0)
                found = k;
        if (found < 0)
            continue;
        if (taken[size_t(found)])
            return whole; // (a table that changes no row: no reread)
        taken[size_t(found)] = 1;
        plan->tableColumn[size_t(c)] = found;
        // the identity and the key are always the engine's to tell
        plan->asked[size_t(c)] =
            store.columns[c].isAutoIncrement || store.keyColumns.contains(name, Qt::CaseInsensitive);
    }
    plan->whole = false;
    plan->table = std::move(table);
    return plan;
}

// The store's write plan: made at its first write, or kept with its statement's columns.
const WritePlan &writePlanOf(Session &session, RowStore &store)
{
    if (store.writePlan)
        return *store.writePlan;
    if (store.named) {
        QMutexLocker lock(&store.named->mutex);
        store.writePlan = store.named->writePlan;
    }
    if (!store.writePlan) {
        store.writePlan = makeWritePlan(session, store);
        if (store.named) {
            QMutexLocker lock(&store.named->mutex);
            store.named->writePlan = store.writePlan;
        }
    }
    return *store.writePlan;
}
} // namespace

void Recordset::writeInsert()
{
    auto session = store_->updatable ? writeSession() : nullptr;
    if (!session) {
        // a detached recordset keeps the row in memory only
        store_->appendRow(editBuffer_);
        return;
    }
    const WritePlan &plan = writePlanOf(*session, *store_);
    // "INSERT INTO t (a, b) VALUES (?1, ?2) RETURNING c, key AS zkey__0", written in one text
    // (a record is added many times a second)
    QString sql = QStringLiteral("INSERT INTO ") + store_->baseTableRef;
    QString marks;
    QVariantList values;
    values.reserve(store_->visible);
    for (int c = 0; c < store_->visible; ++c)
        if (editChanged_[size_t(c)] && !store_->columns[c].isAutoIncrement) {
            const bool first = values.isEmpty();
            sql += first ? QLatin1String(" (") : QLatin1String(", ");
            sql += store_->columns[c].name;
            values << editBuffer_[size_t(c)];
            if (!first)
                marks += QLatin1String(", ");
            marks += placeholder(store_->engine, int(values.size()));
        }
    sql += values.isEmpty() ? QLatin1String(" DEFAULT VALUES RETURNING ")
                            : QLatin1String(") VALUES (") + marks + QLatin1String(") RETURNING ");
    std::vector<QVariant> row = editBuffer_;
    // The new row's columns the store cannot tell (see InsertColumns) are asked back by name;
    // the others are what was written, in the column's stored form, or the column's constant
    // default. A column of no name of the table keeps what the record was given.
    std::vector<int> asked;
    if (plan.whole) {
        sql += u'*';
    } else {
        for (int c = 0; c < store_->visible; ++c) {
            const int tc = plan.tableColumn[size_t(c)];
            if (tc < 0)
                continue;
            std::optional<QVariant> known;
            if (!plan.asked[size_t(c)]) {
                const InsertColumn &column = plan.table->columns[tc];
                if (editChanged_[size_t(c)])
                    known = storedValue(column, editBuffer_[size_t(c)]);
                else if (column.defaultKnown)
                    known = column.defaultValue;
            }
            if (known) {
                row[size_t(c)] = std::move(*known);
                continue;
            }
            if (!asked.empty())
                sql += QLatin1String(", ");
            sql += store_->columns[c].name;
            asked.push_back(c);
        }
    }
    const QStringList keys = keyReturning(*store_);
    if (plan.reread)
        sql.chop(1); // the key alone: the row is read once the engine's triggers have run
    for (qsizetype k = 0; k < keys.size(); ++k)
        sql +=
            (k > 0 || (plan.whole && !plan.reread) || !asked.empty() ? QLatin1String(", ") : QLatin1String()) + keys[k];
    QueryResult r = session->executeNative(sql, values);
    if (r.rowCount != 1)
        throw DbException(adErrRowNotFound, QStringLiteral("The new row was not written."), layerSource);
    if (plan.reread) {
        r = session->executeNative(
            QStringLiteral("SELECT *, %1 FROM %2 WHERE %3")
                .arg(keys.join(QStringLiteral(", ")), store_->baseTableRef, keyCondition(*store_, 1)),
            r.cells.mid(0, keys.size()));
        if (r.rowCount != 1)
            throw DbException(adErrRowNotFound, QStringLiteral("The new row was not written."), layerSource);
    }
    const int rcols = int(r.columns.size());
    if (!plan.whole) {
        // the columns asked, in the order asked, then the key
        if (rcols != int(asked.size() + size_t(keys.size())))
            throw DbException(adErrRowNotFound, QStringLiteral("The new row was not written."), layerSource);
        for (size_t i = 0; i < asked.size(); ++i)
            row[size_t(asked[i])] = r.cells[qsizetype(i)];
        for (int k = 0; k < int(keys.size()); ++k)
            row[size_t(store_->visible + k)] = r.cells[qsizetype(asked.size()) + k];
    } else {
        // The returned row lists the table's columns and then the key under its hidden names: a
        // record opened on the whole table finds each column at its own place; any other is
        // looked for by name (the last of equal names, the key's hidden ones, wins).
        const int hiddenFirst = rcols - int(store_->keyColumns.size());
        for (int c = 0; c < store_->ncol; ++c) {
            const QString &name =
                c < store_->visible ? store_->columns[c].name : hiddenPrefix + QString::number(c - store_->visible);
            const int guess = c < store_->visible ? (c < hiddenFirst ? c : -1) : hiddenFirst + (c - store_->visible);
            if (guess >= 0 && guess < rcols && r.columns[guess].name.compare(name, Qt::CaseInsensitive) == 0) {
                row[size_t(c)] = r.cells[guess];
                continue;
            }
            for (int k = rcols - 1; k >= 0; --k)
                if (r.columns[k].name.compare(name, Qt::CaseInsensitive) == 0) {
                    row[size_t(c)] = r.cells[k];
                    break;
                }
        }
    }
    // the new row stays locked until the transaction that wrote it ends
    if (session->inTransaction() && store_->engine == EngineKind::SQLite) {
        QVariantList key;
        for (int c = store_->visible; c < store_->visible + int(store_->keyColumns.size()); ++c)
            key << row[size_t(c)];
        session->claimRows(store_->baseCatalogue, store_->baseTable, {key}, RowClaim::Write);
    }
    store_->appendRow(row);
}

namespace
{
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

[[noreturn]] void rowGone()
{
    throw DbException(adErrRowNotFound,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                     "was last read."),
                      layerSource);
}
} // namespace

// The row lock a write by key needs. On the embedded engine the lock registry is asked: a
// write inside a transaction keeps the row locked until the transaction ends (`inside`),
// one outside only checks that no other connection holds it. The server engine locks the
// rows its writes change itself.
void Recordset::claimForWrite(Session &session, const QVariantList &key, RowClaim inside) const
{
    if (store_->engine == EngineKind::SQLite)
        session.claimRows(store_->baseCatalogue, store_->baseTable, {key},
                          session.inTransaction() ? inside : RowClaim::Check);
}

// The expression by which a write inside a transaction makes the row's holder known
// (server engine); empty on the embedded engine.
QString Recordset::lockTag(const Session &session) const
{
    QStringList hidden;
    for (int i = 0; i < store_->keyColumns.size(); ++i)
        hidden << hiddenPrefix + QString::number(i);
    return session.lockTagExpression(store_->baseCatalogue, store_->baseTable, hidden);
}

// The expression by which a write makes its holder known: inside a transaction, on the
// server engine.
QString Recordset::writeTag(Session &session) const
{
    return session.inTransaction()
               ? session.writeTagExpression(store_->baseCatalogue, store_->baseTable, store_->keyColumns)
               : QString();
}

// Runs a write by key; a lock conflict tells the session which row was refused.
QueryResult Recordset::writeByKey(Session &session, const QString &sql, const QVariantList &values,
                                  const QVariantList &key) const
{
    try {
        return session.executeNative(sql, values);
    } catch (const DbException &e) {
        if (e.error().nativeError == nativeLockConflict)
            session.noteRefusedRows(store_->baseCatalogue, store_->baseTable, store_->baseTableRef, store_->keyColumns,
                                    {key});
        throw;
    }
}

void Recordset::writeUpdate(int row)
{
    auto session = store_->updatable ? writeSession() : nullptr;
    if (session) {
        QStringList sets;
        QVariantList values;
        bool changes = false;
        for (int c = 0; c < store_->visible; ++c)
            if (editChanged_[size_t(c)]) {
                values << editBuffer_[size_t(c)];
                sets << store_->columns[c].name + QStringLiteral(" = ") +
                            placeholder(store_->engine, int(values.size()));
                changes = changes || !sameValue(editBuffer_[size_t(c)], store_->cell(row, c));
            }
        if (!sets.isEmpty()) {
            const QVariantList keys = keyValues(row);
            claimForWrite(*session, keys, changes ? RowClaim::Write : RowClaim::Lock);
            if (!changes && session->inTransaction() && store_->engine == EngineKind::SQLite) {
                // A record written unchanged inside a transaction only asks for its lock,
                // which the registry has given: nothing is written, but the row must still
                // be there.
                const QueryResult r = session->executeNative(
                    QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(store_->baseTableRef, keyCondition(*store_, 1)),
                    keys);
                if (r.rowCount != 1)
                    rowGone();
                // the values given equal those read: the record keeps them as read
                for (int c = 0; c < store_->visible; ++c)
                    if (editChanged_[size_t(c)])
                        editBuffer_[size_t(c)] = store_->cell(row, c);
            } else {
                QStringList returning = keyReturning(*store_);
                if (const QString tag = writeTag(*session); !tag.isEmpty())
                    returning << tag;
                // the written columns come back as stored (the column's type, its scale, its
                // padding): the record then holds what a read of the row would give; a value
                // whose stored form its column fixes is taken as such (see InsertColumns)
                const WritePlan &plan = writePlanOf(*session, *store_);
                const int storedFrom = int(returning.size());
                QList<int> written;
                for (int c = 0; c < store_->visible; ++c)
                    if (editChanged_[size_t(c)]) {
                        if (!plan.whole && plan.tableColumn[size_t(c)] >= 0 && !plan.asked[size_t(c)])
                            if (std::optional<QVariant> stored = storedValue(
                                    plan.table->columns[plan.tableColumn[size_t(c)]], editBuffer_[size_t(c)])) {
                                editBuffer_[size_t(c)] = std::move(*stored);
                                continue;
                            }
                        returning << store_->columns[c].name;
                        written << c;
                    }
                const QueryResult r = writeByKey(*session,
                                                 QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                                                     .arg(store_->baseTableRef, sets.join(QStringLiteral(", ")),
                                                          keyCondition(*store_, int(values.size()) + 1),
                                                          returning.join(QStringLiteral(", "))),
                                                 values + keys, keys);
                if (r.rowCount != 1)
                    rowGone();
                for (int i = 0; i < store_->keyColumns.size(); ++i)
                    editBuffer_[size_t(store_->visible + i)] = r.cells[i];
                for (qsizetype i = 0; i < written.size(); ++i)
                    editBuffer_[size_t(written[i])] = r.cells[storedFrom + i];
            }
        }
    }
    // the record takes the columns written (as stored) and its key; the others hold what it
    // held, which the edit began from
    for (int c = 0; c < store_->ncol; ++c)
        if (c >= store_->visible || editChanged_[size_t(c)])
            store_->setCell(row, c, editBuffer_[size_t(c)]);
}

void Recordset::Update()
{
    reported([&] {
        ensureOpen();
        if (editMode_ == adEditNone)
            return;
        if (editMode_ == adEditAdd) {
            writeInsert();
            const int newRow = store_->rowCount() - 1;
            view_.push_back(newRow);
            for (Recordset *other : std::vector<Recordset *>(store_->readers))
                if (other != this)
                    other->rowAppended(newRow);
            editMode_ = adEditNone;
            adding_ = false;
            pos_ = int(view_.size()) - 1;
            notifyMove(adRsnUpdate);
            return;
        }
        const int row = currentRow();
        if (row < 0)
            noCurrent();
        writeUpdate(row);
        editMode_ = adEditNone;
        editBuffer_.clear();
        editChanged_.clear();
        notifyMove(adRsnUpdate);
    });
}

void Recordset::Delete()
{
    reported([&] {
        ensureOpen();
        if (lockType_ == adLockReadOnly)
            throw DbException(adErrNotSupported, QStringLiteral("Current Recordset does not support updating."),
                              layerSource);
        if (editMode_ == adEditAdd) {
            CancelUpdate();
            return;
        }
        const int row = currentRow();
        if (row < 0)
            noCurrent();
        editMode_ = adEditNone;
        if (auto session = store_->updatable ? writeSession() : nullptr) {
            const QVariantList keys = keyValues(row);
            claimForWrite(*session, keys, RowClaim::Write);
            QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(store_->baseTableRef, keyCondition(*store_, 1));
            if (const QString tag = writeTag(*session); !tag.isEmpty())
                sql += QStringLiteral(" RETURNING ") + tag;
            const QueryResult r = writeByKey(*session, sql, keys, keys);
            if (r.affected != 1)
                rowGone();
        }
        store_->deleted[size_t(row)] = 1;
        ++store_->deletions;
        notifyMove(adRsnDelete);
    });
}

namespace
{
// The record as it is stored now (the one row of `r`), field by field.
void takeStoredRow(RowStore &store, int row, const QueryResult &r)
{
    const int rcols = int(r.columns.size());
    for (int c = 0; c < store.visible; ++c)
        for (int k = 0; k < rcols; ++k)
            if (r.columns[k].name.compare(store.columns[c].name, Qt::CaseInsensitive) == 0) {
                store.setCell(row, c, r.cells[k]);
                break;
            }
}
} // namespace

void Recordset::LockCurrent()
{
    reported([&] {
        ensureOpen();
        const int row = currentRow();
        if (row < 0)
            noCurrent();
        auto session = store_->updatable ? writeSession() : nullptr;
        if (!session)
            throw DbException(adErrNotSupported,
                              QStringLiteral("The record cannot be locked: the recordset is not updatable."),
                              layerSource);
        if (!session->inTransaction())
            throw DbException(adErrStatement, QStringLiteral("A record is locked inside a transaction: none is open."),
                              layerSource);
        const QVariantList keys = keyValues(row);
        QString read = session->lockingRead(
            QStringLiteral("SELECT *, %1 FROM %2 WHERE %3")
                .arg(keyReturning(*store_).join(QStringLiteral(", ")), store_->baseTableRef, keyCondition(*store_, 1)));
        // the tag that names the holder, taken on the row once it is locked
        if (const QString tag = lockTag(*session); !tag.isEmpty())
            read =
                QStringLiteral("SELECT *, ") + tag + QStringLiteral(" FROM (") + read + QStringLiteral(") AS zlocked");
        QueryResult r;
        try {
            session->claimRows(store_->baseCatalogue, store_->baseTable, {keys}, RowClaim::Lock);
            r = session->executeNative(read, keys);
        } catch (const DbException &e) {
            if (e.error().nativeError == nativeLockConflict)
                session->noteRefusedRows(store_->baseCatalogue, store_->baseTable, store_->baseTableRef,
                                         store_->keyColumns, {keys});
            throw;
        }
        if (r.rowCount != 1)
            rowGone();
        takeStoredRow(*store_, row, r);
        notifyMove(adRsnUpdate);
    });
}

// Reads a recordset's current record again (resyncCurrent, RowReread.h).
struct RecordsetAccess {
    static void resync(Recordset &rs)
    {
        rs.reported([&] {
            rs.ensureOpen();
            const int row = rs.currentRow();
            if (row < 0)
                noCurrent();
            auto session = rs.store_->updatable ? rs.writeSession() : nullptr;
            if (!session)
                throw DbException(adErrNotSupported,
                                  QStringLiteral("The record cannot be read again: the recordset is not updatable."),
                                  layerSource);
            const QueryResult r = session->executeNative(
                QStringLiteral("SELECT * FROM %1 WHERE %2").arg(rs.store_->baseTableRef, keyCondition(*rs.store_, 1)),
                rs.keyValues(row));
            if (r.rowCount != 1)
                rowGone();
            takeStoredRow(*rs.store_, row, r);
            rs.notifyMove(adRsnUpdate);
        });
    }
};

void resyncCurrent(Recordset &rs)
{
    RecordsetAccess::resync(rs);
}

QList<ColumnInfo> Recordset::columns() const
{
    if (!store_)
        return {};
    return store_->columns.mid(0, store_->visible);
}

QString Recordset::baseTable() const
{
    return store_ && store_->updatable ? store_->baseTableRef : QString();
}

} // namespace db
