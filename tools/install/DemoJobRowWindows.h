#pragma once
// The demonstration company's job for the row windows, in the working year: "DETTAGLIO RIGHE
// - TELAIO SU MISURA", with an article line whose article has three variants of its own
// (with their values) and whose back-order is a supplier order of the demo (with the
// supplier's address), a processing line planned at 8 hours of 30 an hour, and a free
// description line. The company's dimension calculator gets its value captions. Installed
// with the demo option only, after the other demo jobs; a second run adds nothing.

#include "install/DemoJobHead.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

void seedDemoJobRowWindows(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                           const QList<int> &years);

// The head of the job the loader writes in working year `year`, by the company's customers
// (`clienti`).
DemoJobHead demoJobRowWindowsHead(db::Session &clienti, int year);
