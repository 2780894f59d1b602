#include "core/RightsAreas.h"

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/WindowRequests.h"
#include "platform/db/Session.h"

namespace
{

std::function<bool(int)> &areaCheck()
{
    static std::function<bool(int)> check;
    return check;
}

// True when the main window's command bar shows the band (the window part reads the bar).
bool bandVisible(const QString &name)
{
    const auto visible = windowRequest<bool(const QString &)>(QStringLiteral("mainBandVisible"));
    return visible && visible(name);
}

} // namespace

QList<int> bandDependentAreas(int analytic, int treasury, const QList<int> &neither)
{
    // The rule holds for this program's main window, whose caption always begins so; without
    // it the band cannot be told and every area of what the command opens is checked.
    if (!mainCaptionIsThisProgram())
        return neither;
    if (bandVisible(QStringLiteral("zToolbarC")))
        return {analytic};
    if (bandVisible(QStringLiteral("zToolbarT")))
        return {treasury};
    return neither;
}

bool areaGranted(int area)
{
    return areaCheck() && areaCheck()(area);
}

void setAreaCheck(std::function<bool(int)> check)
{
    areaCheck() = std::move(check);
}

bool areaGrantedSilently(int area)
{
    const QString user = GSession().Utente.trimmed();
    if (user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE"))
        return true;
    if (area < 1 || area > 7)
        return false;
    try {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf")))
                ->execute(QStringLiteral("SELECT C%1 FROM tbUtenti WHERE SW = 3 AND Nominativo = ?").arg(area), {user});
        if (r.rowCount == 0)
            return false;
        return r.cells[0].isNull() || r.cells[0].toDouble() != 0;
    } catch (const std::exception &) {
        return false;
    }
}
