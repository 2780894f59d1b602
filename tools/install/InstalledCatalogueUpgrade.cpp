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

QString twoDigitYear(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// The suffixes of the catalogue's warehouses, when its script has per-warehouse tables.
QStringList warehouseSuffixes(db::Session &session, const QString &script)
{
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

} // namespace

QStringList catalogueDefinitions(const QString &script, const QList<int> &years, const QStringList &warehouses)
{
    QStringList out;
    for (const QString &definition : db::splitScript(script)) {
        if (definition.contains(QLatin1String("{w}"))) {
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
    static const QRegularExpression perYear(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+)\{yy\}(\w*))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QRegularExpression> names;
    for (const QString &definition : db::splitScript(script))
        if (const auto m = perYear.match(definition); m.hasMatch())
            names << QRegularExpression(QStringLiteral("^%1(\\d\\d)%2$").arg(m.captured(1), m.captured(2)),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<int> years;
    for (const db::CatalogueTable &table : session.tableNames())
        for (const QRegularExpression &name : std::as_const(names))
            if (const auto m = name.match(table.name); m.hasMatch()) {
                const int year = 2000 + m.captured(1).toInt();
                if (!years.contains(year))
                    years << year;
            }
    std::sort(years.begin(), years.end());
    return years;
}

QStringList upgradeInstalledCatalogue(db::Session &session, const QString &script, const QList<int> &years, int version)
{
    QList<int> all = catalogueYears(session, script);
    for (int year : years)
        if (!all.contains(year))
            all << year;
    std::sort(all.begin(), all.end());
    return db::upgradeCatalogue(session, catalogueDefinitions(script, all, warehouseSuffixes(session, script)),
                                version);
}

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
