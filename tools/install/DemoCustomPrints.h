#pragma once
// The demonstration's custom prints ("Stampe Varie") on a US installation: the title their
// formula rows give a report is written in English, as the catalogue gives it, where the row
// still holds the Italian title the demonstration shipped.

#include "install/CatalogueTexts.h"

#include <QStringList>

namespace db
{
class Session;
}

// The catalogue messages of the demonstration's custom print titles.
inline constexpr int demoCustomPrintTitleMessages[] = {12050};

// Rewrites, in the XIMPOSTAZ catalogue given, each formula row of a custom print that sets a
// title to a shipped Italian title ("Titolo+'Movimenti per banca'") with the English one;
// a row the office changed stays. Returns a line for each row written.
QStringList translateDemoCustomPrintTitles(db::Session &ximpostaz, const CatalogueTexts &texts);
