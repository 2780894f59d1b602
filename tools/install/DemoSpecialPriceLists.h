#pragma once
// The demonstration company's special price lists (tbList, tbListt of COMMESSE): a list of
// maintenance calls and a list of steelwork, each with a few priced rows; one maintenance row
// belongs to the destination "LINEA-B". Installed with the demo option only; a second run adds
// nothing.

namespace db
{
class Session;
}

void seedDemoSpecialPriceLists(db::Session &commesse);
