#pragma once
// The demonstration operators' badge photos: a small portrait per operator drawn into the
// company's picture folder and named in the operator's PATHH; the first two operators of
// the production department share one file. Runs after the operators are seeded; an operator
// that already names a photo keeps it.

#include <QString>

namespace db
{
class Session;
}

// `articoli`: ARTICOLI of company 001; `hostFolder`: the company's IMMAGINI folder on the
// host; `storedFolder`: the same folder as the program stores it, with its drive letter and
// its closing separator.
void seedDemoOperatorPhotos(db::Session &articoli, const QString &hostFolder, const QString &storedFolder);
