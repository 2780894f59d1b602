#pragma once
// What a catalogue is made of, as its engine holds it: its tables with their columns (name,
// type, collation, Null or not, default, identity) and options, its indexes and its triggers,
// each in the engine's own words with the catalogue's name left out, so that two catalogues
// compare object by object: an upgraded one against a fresh one made from the same
// definitions. The data layer's bookkeeping tables (row versions, undo log) are no part of it.

#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db
{

struct ColumnShape {
    QString name;
    QString type;      // as the engine declares it ("NVARCHAR(20)", "character varying(20)")
    QString collation; // the server engine's collation of a text column; empty otherwise
    bool notNull = false;
    bool identity = false;
    QString defaultValue; // the engine's default expression; empty when none
    bool operator==(const ColumnShape &) const = default;
    QString describe() const;
};

struct TableShape {
    QString name; // as the engine stores it
    QList<ColumnShape> columns;
    // The rest of the table: the embedded engine's whole definition text; the server engine's
    // storage options and constraints.
    QString definition;
    bool operator==(const TableShape &) const = default;
    const ColumnShape *column(const QString &name) const; // by name, case aside
};

// An index or a trigger: its table and its definition.
struct ObjectShape {
    QString name;
    QString table;
    QString definition;
    bool operator==(const ObjectShape &) const = default;
};

struct CatalogueShape {
    QList<TableShape> tables;
    QList<ObjectShape> indexes;
    QList<ObjectShape> triggers;
    // by name, case aside; nullptr when there is none
    const TableShape *table(const QString &name) const;
    const ObjectShape *index(const QString &name) const;
    const ObjectShape *trigger(const QString &name) const;
};

// Runs a read on the catalogue: its rows, each cell a text, a number or a Null.
using CatalogueQuery = std::function<QList<QVariantList>(const QString &sql, const QVariantList &params)>;

// The reads of a session's catalogue (its statements in the engine's own words).
CatalogueQuery sessionQuery(Session &session);

// The shape of the catalogue `query` reads: on the server engine the schema `schema`.
CatalogueShape catalogueShape(EngineKind engine, const QString &schema, const CatalogueQuery &query);
// The shape of the session's catalogue.
CatalogueShape catalogueShape(Session &session);

// What tells `actual` from `expected`, one line per table, column, index or trigger that is
// missing, different or more; empty when they are the same. Tables of `actual` that
// `expected` does not know are left out unless `everyTable`.
QStringList shapeDifferences(const CatalogueShape &actual, const CatalogueShape &expected, bool everyTable = true);

} // namespace db
