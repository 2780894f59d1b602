#pragma once
// The demonstration company's forecast sources and treasury contracts: a customer order
// under a three-instalment term with the VAT on the first instalment whose second due date
// falls in its customer's excluded August, a supplier order, a quote, customer and supplier
// schedule instalments with a credit note and a settled one, a job with its lines and
// instalments, and two contracts (a rent due on the 31st of every month and a quarterly
// lease), so that "Importa Flussi ..." and "Evasione" show real rows. Installed with the
// demo option only, after the demo parties; a second run adds nothing.

#include "install/DemoJobHead.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root
// ("DITTE\\DITTA001\\MOVIMENT.mdf", "ALTRO\\VARIE.mdf"); `years` the per-year tables.
void seedDemoForecast(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                      const QList<int> &years);

// The forecast's job, the first of its working year, is numbered apart from the others.
constexpr int demoForecastJobNumber = 9105;

// The head of the forecast's job in working year `year` as the loader writes it, by the
// company's customers (`clienti`); none when the company lacks the parties it needs.
std::optional<DemoJobHead> demoForecastJobHead(db::Session &clienti, int year);
