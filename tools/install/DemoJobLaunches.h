#pragma once
// The demonstration company's production launches that refer to jobs: in the working year a
// launch of the year's second job (which therefore cannot be deleted) and a launch dated the
// year before that names the working year's third job by its number (a launch of another
// year, which leaves that job free to go). The forecast's job also gets a miscellaneous cost
// and a picking-list row beside its instalments, all of which go with it. Installed with the
// demo option only, after the other demo jobs; a second run adds nothing.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db
{
class Session;
}

// `open` gives the session of a catalogue by its stored path below the installation's root.
void seedDemoJobLaunches(const std::function<std::shared_ptr<db::Session>(const QString &)> &open,
                         const QList<int> &years);
