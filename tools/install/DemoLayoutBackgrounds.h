#pragma once
// The background pictures of the demonstration company's layouts: the pre-printed forms of
// the job ("C"), quote ("M") and delivery-slip ("U") layouts and of the envelope ("B"),
// drawn here, written to the company's MODULI folder and named in their layouts'
// LOGOAZIEND0, so that the layout designer's "Modulo" opens them.

#include <QString>

namespace db
{
class Session;
}

void seedDemoLayoutBackgrounds(db::Session &ximpostaz, const QString &hostFolder);
