#pragma once
// The label formats (tbEtCarta) an earlier installation shipped and today's ships otherwise.
// The 3 × 8 sheet was shipped as 70 × 37 mm labels without margins: eight rows of 37 mm fill
// the whole height of an A4 sheet, so that a printer, which cannot print near the paper's
// edges, cut the eighth row. Today's installation ships the 70 × 35 mm sheet of 24 labels,
// whose rows stand inside a printer's printable area (tbEtCarta.tsv of the seed rows).
//
// An upgrade gives a format the office left as it was shipped today's values; a format the
// office changed keeps its own. Each format revised is told.

#include <QString>
#include <QStringList>

namespace db
{
class Session;
}

// `seedFile` is the seed rows of tbEtCarta (data/seed/XIMPOSTAZ/tbEtCarta.tsv).
QStringList reviseShippedLabelFormats(db::Session &ximpostaz, const QString &seedFile);
