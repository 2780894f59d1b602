/*
 * Decides whether a name belongs to the program's set of catalogues and reduces it to its base
 * name. One fixed table feeds everything: its shared flag splits it into two lists,
 * programCatalogueBase matches against both, and the yes-or-no and throwing checks rest on that
 * result, where empty means no match.
 */
#include "platform/db/CatalogueNames.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace db
{

const QList<StandardCatalogue> &standardCatalogues()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<StandardCatalogue> list{
        {QStringLiteral("DITTE"), true, false},     {QStringLiteral("DIZIONARI"), true, false},
        {QStringLiteral("VARIE"), true, false},     {QStringLiteral("DOCTRANSF"), true, true},
        {QStringLiteral("ANNI"), false, false},     {QStringLiteral("ARTICOLI"), false, false},
        {QStringLiteral("MOVIMENT"), false, false}, {QStringLiteral("BOLLE"), false, false},
        {QStringLiteral("CLIENTI"), false, false},  {QStringLiteral("COMMESSE"), false, true},
        {QStringLiteral("CONTAB"), false, false},   {QStringLiteral("CONTABPN"), false, false},
        {QStringLiteral("CONTRATTI"), false, true}, {QStringLiteral("FATTURE"), false, false},
        {QStringLiteral("PRODUZ"), false, true},    {QStringLiteral("XIMPOSTAZ"), false, false},
    };
    return list;
}

QStringList sharedCatalogueNames()
{
    QStringList out;
    for (const StandardCatalogue &c : standardCatalogues())
        if (c.shared)
            out << c.name;
    return out;
}

QStringList companyCatalogueNames()
{
    QStringList out;
    for (const StandardCatalogue &c : standardCatalogues())
        if (!c.shared)
            out << c.name;
    return out;
}

QString programCatalogueBase(const QString &catalogue)
{
    // Matching ignores case, and the base name returned is in upper case.
    const QString name = catalogue.toUpper();
    if (sharedCatalogueNames().contains(name) || companyCatalogueNames().contains(name))
        return name;
    static const QRegularExpression company(QStringLiteral("^([A-Z]+)(\\d{3})$"));
    const auto m = company.match(name);
    // Company 001 goes by the bare name, so "CONTAB001" is refused while "CONTAB002" gives
    // "CONTAB". "DITTE002" is refused too, because shared names take no company code.
    if (m.hasMatch() && m.captured(2) != QLatin1String("001") && m.captured(2) != QLatin1String("000") &&
        companyCatalogueNames().contains(m.captured(1)))
        return m.captured(1);
    return {};
}

bool isProgramCatalogue(const QString &catalogue)
{
    return !programCatalogueBase(catalogue).isEmpty();
}

void requireProgramCatalogue(const QString &catalogue)
{
    // The name may be any text, so the message quotes at most 64 characters of it.
    if (!isProgramCatalogue(catalogue))
        throw DbException(adErrStatement,
                          QStringLiteral("'%1' is not a database of the program.").arg(catalogue.left(64)),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
}

} // namespace db
