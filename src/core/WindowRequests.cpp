#include "core/WindowRequests.h"

#include <QHash>

namespace
{

// Built on first use: the libraries declare their requests while the program starts, in an
// order nobody chooses.
QHash<QString, std::any> &declaredRequests()
{
    static QHash<QString, std::any> requests;
    return requests;
}

} // namespace

namespace window_requests
{

void declare(const QString &key, std::any request)
{
    declaredRequests().insert(key, std::move(request));
}

const std::any *find(const QString &key)
{
    const QHash<QString, std::any> &requests = declaredRequests();
    const auto it = requests.constFind(key);
    return it == requests.constEnd() ? nullptr : &*it;
}

} // namespace window_requests
