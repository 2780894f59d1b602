#pragma once
// The program's catalogues: the shared ones of the installation and the ones of each company,
// in the order the set is made available. A name that administration work puts into a file
// name, a schema name or a statement is first checked against this list.

#include <QList>
#include <QString>
#include <QStringList>

namespace db
{

struct StandardCatalogue {
    QString name;          // base name ("CONTAB")
    bool shared = false;   // one per installation, in the folder ALTRO; else one per company
    bool optional = false; // an installation may lack it without fault
};

// DITTE, DIZIONARI, VARIE, DOCTRANSF, then the company's ANNI … XIMPOSTAZ.
const QList<StandardCatalogue> &standardCatalogues();
QStringList sharedCatalogueNames();
QStringList companyCatalogueNames();

// The base name of one of the program's catalogue names: a shared name, or a company name
// alone (company 001) or followed by a company code of three digits other than 001
// ("CONTAB002" → "CONTAB"). Empty when the name is none of the program's.
QString programCatalogueBase(const QString &catalogue);
bool isProgramCatalogue(const QString &catalogue);
// Throws adErrStatement naming the catalogue when it is none of the program's.
void requireProgramCatalogue(const QString &catalogue);

} // namespace db
