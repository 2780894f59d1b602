#pragma once
// The demonstration company's packaging: three articles subject to the packaging levy (a
// cardboard box weighed in grams, a plastic film in kilograms, a wooden pallet in quintals)
// and a customer subject to the levy, whose exemption for plastic is in the levy tables
// (data/demo/ANNI/tbCnCliEsen.tsv). Installed with the demo option, after the demo articles;
// an article already there is left alone.

namespace db
{
class Session;
}

void seedDemoPackagingLevy(db::Session &articoli, db::Session &clienti);
