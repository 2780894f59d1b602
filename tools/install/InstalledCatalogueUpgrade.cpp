/*
 * Turns a catalogue script with {yy} and {w} placeholders into the concrete definitions of one
 * installed catalogue and hands them to the general upgrade. The years come from the names of the
 * tables present, the warehouses from tbDepositi, and both lists must be known before the script
 * is expanded. A repair step for documents with equal numbers goes along with the definitions. A
 * separate check, which changes nothing, lists the catalogues whose version is above the
 * installer's.
 */
#include "install/InstalledCatalogueUpgrade.h"

#include "articles/engine/Warehouses.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueUpgrade.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCatalogue.h"
#include "platform/db/Session.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// Pads to two digits, so 2005 gives "05" and matches the two digits catalogueYears looks for.
QString twoDigitYear(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// The suffixes of the catalogue's warehouses, when its script has per-warehouse tables.
QStringList warehouseSuffixes(db::Session &session, const QString &script)
{
    // Without the placeholder tbDepositi is not queried, as the catalogue may have no such table;
    // the empty list is harmless because no definition asks for a suffix.
    if (!script.contains(QLatin1String("{w}")))
        return {};
    QStringList suffixes;
    try {
        const db::QueryResult r = session.execute(QStringLiteral("SELECT CODICE FROM tbDepositi ORDER BY CODICE"));
        for (const QVariant &code : r.cells)
            suffixes << warehouseSuffix(code.toString());
    } catch (const db::DbException &) {
        // a catalogue made before it kept its warehouses has the first one's tables alone
        suffixes << QString();
    }
    return suffixes;
}

// Documents numbered alike: before a document's number suffix was '' for none, a document
// could be saved with a Null suffix beside another of the same number with '' (or, without
// the unique number, a second one the same), which the upgrade's empty suffix for a Null makes
// equal. The unique number of today's document tables takes them only apart: each further
// document of a number takes the suffix "#" and its own key, which no other has, and the
// upgrade names it, for the office to see.
db::UpgradeStep documentsNumberedAlike(const QStringList &definitions)
{
    // Takes the index on exactly these two columns, in this order; one with a further column does
    // not match. The captured word is the table's name.
    static const QRegularExpression unique(
        QStringLiteral(R"(^\s*CREATE\s+UNIQUE\s+INDEX\s+\w+\s+ON\s+(\w+)\s*\(\s*NUMERO\s*,\s*NUMEROBIS\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString &d : definitions)
        if (const auto m = unique.match(d); m.hasMatch())
            tables << m.captured(1);
    // An empty step tells the upgrade there is nothing to repair.
    if (tables.isEmpty())
        return {};
    // The table names are captured by value because the step runs after this function has
    // returned.
    return [tables](const db::UpgradeStatement &run, const std::function<void(const QString &)> &tell) {
        for (const QString &table : tables) {
            // Finds each document that has an earlier one, by key, with the same number and
            // suffix. With keys 5, 9 and 12 all numbered 40, document 5 keeps its number and 9 and
            // 12 are returned. In SQL a Null equals nothing, so suffixes still Null would not be
            // found here.
            const QList<QVariantList> alike = run(
                QStringLiteral("SELECT d.NUMERO_DOC, d.NUMERO, d.NUMEROBIS FROM %1 d WHERE EXISTS (SELECT 1 FROM %1 o "
                               "WHERE o.NUMERO = d.NUMERO AND o.NUMEROBIS = d.NUMEROBIS AND o.NUMERO_DOC < "
                               "d.NUMERO_DOC) ORDER BY d.NUMERO_DOC")
                    .arg(table));
            for (const QVariantList &document : alike) {
                const qlonglong key = document.value(0).toLongLong();
                const QString suffix = QStringLiteral("#%1").arg(key);
                // The key makes the suffix unique within the table: document 9 becomes 40 with
                // "#9", document 12 becomes 40 with "#12".
                run(QStringLiteral("UPDATE %1 SET NUMEROBIS = '%2' WHERE NUMERO_DOC = %3").arg(table, suffix).arg(key));
                tell(QStringLiteral("%1: document %2 had the number %3%4 of an earlier document: it takes the suffix "
                                    "'%5'")
                         .arg(table)
                         .arg(key)
                         .arg(document.value(1).toString(),
                              document.value(2).toString().isEmpty() ? QString() : u'/' + document.value(2).toString(),
                              suffix));
            }
        }
    };
}

} // namespace

// Expands each definition by one kind of placeholder, {w} being tested first, and keeps the
// script's order. For the years 2023 and 2024 a table tbTesor{yy} gives tbTesor23 and then
// tbTesor24; an empty list drops the definitions that need it.
QStringList catalogueDefinitions(const QString &script, const QList<int> &years, const QStringList &warehouses)
{
    QStringList out;
    for (const QString &definition : db::splitScript(script)) {
        if (definition.contains(QLatin1String("{w}"))) {
            // The replacement works in place, hence a fresh copy for each suffix.
            for (const QString &suffix : warehouses)
                out << QString(definition).replace(QStringLiteral("{w}"), suffix);
        } else if (definition.contains(QLatin1String("{yy}"))) {
            for (int year : years)
                out << QString(definition).replace(QStringLiteral("{yy}"), twoDigitYear(year));
        } else {
            out << definition;
        }
    }
    return out;
}

QList<int> catalogueYears(db::Session &session, const QString &script)
{
    // Captures the name on both sides of {yy}, so that a suffix after the year is matched too.
    static const QRegularExpression perYear(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+)\{yy\}(\w*))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QRegularExpression> names;
    // Each per-year table becomes a pattern anchored at both ends: tbTesor{yy} matches tbTesor24
    // but not tbTesor24X or tbTesor2024.
    for (const QString &definition : db::splitScript(script))
        if (const auto m = perYear.match(definition); m.hasMatch())
            names << QRegularExpression(QStringLiteral("^%1(\\d\\d)%2$").arg(m.captured(1), m.captured(2)),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<int> years;
    for (const db::CatalogueTable &table : session.tableNames())
        for (const QRegularExpression &name : std::as_const(names))
            if (const auto m = name.match(table.name); m.hasMatch()) {
                // The century is taken as 2000, so table years run from 2000 to 2099.
                const int year = 2000 + m.captured(1).toInt();
                // Several per-year tables share a year, which is listed once.
                if (!years.contains(year))
                    years << year;
            }
    std::sort(years.begin(), years.end());
    return years;
}

// The years asked are merged with those found, so tables of a year already held are upgraded even
// when the caller does not name it.
QStringList upgradeInstalledCatalogue(db::Session &session, const QString &script, const QList<int> &years, int version)
{
    QList<int> all = catalogueYears(session, script);
    for (int year : years)
        if (!all.contains(year))
            all << year;
    std::sort(all.begin(), all.end());
    const QStringList definitions = catalogueDefinitions(script, all, warehouseSuffixes(session, script));
    return db::upgradeCatalogue(session, definitions, version, documentsNumberedAlike(definitions));
}

// A catalogue at exactly this version is not reported. With two catalogues at 7 and 9 and an
// installer at 6, both are named and the message gives the highest version, 9.
QString newerCatalogues(const db::SessionTarget &anyCatalogue, int version)
{
    QStringList newer;
    int highest = 0;
    const QMap<QString, int> versions = db::installedCatalogueVersions(anyCatalogue);
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        if (it.value() > version) {
            newer << it.key();
            highest = std::max(highest, it.value());
        }
    if (newer.isEmpty())
        return {};
    return QStringLiteral("The catalogues %1 are at version %2, newer than this installer's version %3: a newer "
                          "program made or upgraded them, and its own installer upgrades them. Nothing was changed.")
        .arg(newer.join(QStringLiteral(", ")))
        .arg(highest)
        .arg(version);
}
