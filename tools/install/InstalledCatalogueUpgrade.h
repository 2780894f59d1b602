#pragma once
// An installed catalogue brought to today's schema/<catalogue>.sql by the upgrade: its
// per-year tables for every year it holds (and the years asked), its per-warehouse tables for
// every warehouse of tbDepositi, everything else as a fresh catalogue has it
// (platform/db/CatalogueUpgrade.h), its rows kept.

#include <QList>
#include <QString>
#include <QStringList>

namespace db
{
class Session;
struct SessionTarget;
} // namespace db

// The definitions of `script` for a catalogue: per-year ones once per year of `years`,
// per-warehouse ones once per suffix of `warehouses` ("" the first warehouse's).
QStringList catalogueDefinitions(const QString &script, const QList<int> &years, const QStringList &warehouses);

// The years whose per-year tables of `script` the catalogue holds (four digits).
QList<int> catalogueYears(db::Session &session, const QString &script);

// Brings the session's catalogue, made by an earlier version, to `script` and marks it
// `version`; `years` are added to the years it holds. Returns the changes, one line each;
// throws db::DbException, having changed nothing, when it cannot.
QStringList upgradeInstalledCatalogue(db::Session &session, const QString &script, const QList<int> &years,
                                      int version);

// What refuses an upgrade by this version of the catalogues of the installation of
// `anyCatalogue`: those a newer program made or upgraded, named with both versions; empty
// when there are none.
QString newerCatalogues(const db::SessionTarget &anyCatalogue, int version);
