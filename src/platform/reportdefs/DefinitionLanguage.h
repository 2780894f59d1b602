#pragma once
// The shipped report definitions are written once for every language: where a text of the
// user's language goes (a title, a heading, a caption, the page counter) they name a
// message of the catalogue, and the installation writes each reports folder's copy with the
// catalogue's texts of its language (Italian in STAMPE, English in STAMPE-US).
//
//   [[10601]]                             the text of message 10601, in quotes
//   [[10602|PageNumber|TotalPageCount]]   a message with %1 and %2: a formula joining its
//                                         texts with the formulas given
//                                         ('Pagina ' & PageNumber & ' di ' & TotalPageCount)

#include <QString>
#include <functional>

namespace report
{

// The text of a message in the language wanted; a null QString when the catalogue has none.
using CatalogueText = std::function<QString(int number)>;

// The definition with every catalogue reference replaced. Throws ReportError naming a
// message the catalogue lacks, or a text that no quotes can hold.
QString definitionInLanguage(const QString &definition, const CatalogueText &text);

} // namespace report
