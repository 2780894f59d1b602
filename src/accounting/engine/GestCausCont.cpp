/*
 * Maps a document's caller code to a causal number and loads that causal into a window's data
 * control. GestCausCont is a plain chain of comparisons without database access. GestCausCont0
 * filters the codes first, takes the number from it and looks the causal up in tbCaus.
 */
#include "accounting/engine/GestCausCont.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Prompt.h"

namespace
{

// The match is exact: " 10" or "010" is not "10".
bool oneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

double GestCausCont(const QString &callerCode, const QString &partyKind, const QString &, const db::RecordsetPtr &)
{
    // Code "36" is the only one that looks at the party kind; with neither "C" nor "F" it falls
    // through to 0.
    const bool party36 = callerCode == QLatin1String("36");
    if (oneOf(callerCode, {"10", "12", "37"}) || (party36 && partyKind == QLatin1String("C")))
        return 1;
    if (oneOf(callerCode, {"11", "8"}) || (party36 && partyKind == QLatin1String("F")))
        return 2;
    if (callerCode == QLatin1String("14"))
        return 7;
    if (callerCode == QLatin1String("13"))
        return 8;
    if (callerCode == QLatin1String("33"))
        return 33;
    if (callerCode == QLatin1String("16"))
        return 34;
    if (callerCode == QLatin1String("60"))
        return 9;
    if (callerCode == QLatin1String("38"))
        return GOptions().AutoFattCod;
    return 0;
}

short GestCausCont0(const QString &callerCode, QWidget *window)
{
    // Codes such as "12" or "60" have a default causal but no list to fill, so they leave with 0
    // before the window is touched.
    const bool customers = oneOf(callerCode, {"10", "16", "33", "14", "13", "37", "36", "38"});
    if (!customers && callerCode != QLatin1String("11"))
        return 0;
    return atRoutineBoundary(QStringLiteral("Sect. GestCausCont0()"), short(-1), [&]() -> short {
        ui::DataControl *causals = namedDataControl(window, QStringLiteral("DatCC"));
        // Thrown inside the boundary, so a window without this control ends in -1.
        if (!causals)
            throw ui::ControlError(438, QStringLiteral("Object doesn't support this property or method: DatCC"));
        // The fixed "C" matters for "36" alone, which gives 1 here; "11" still gives 2.
        const double number = GestCausCont(callerCode, QStringLiteral("C"), QString(), nullptr);
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(window, causals, file,
                      QStringLiteral("SELECT NUMERO, CAUSALE, TIPODOC FROM tbCaus WHERE NUMERO = ?"), connection, rows,
                      {number}) != 0)
            return -1;
        // The query ran but found no such causal; only this case shows message 380.
        if (!rows || rows->RecordCount() <= 0) {
            ui::MsgBox(DizionMsg(380), ui::vbInformation, QStringLiteral("Zavro"));
            return -1;
        }
        return 0;
    });
}
