/*
 * Hands the company loader a function that dresses the main window from the company header row, or
 * an empty function when there is no window. The function works on the row the loader passes to it
 * and on the global values as they stand when it runs.
 */
#include "shell/RicavaVariabXX.h"

#include "core/FieldValues.h"
#include "core/Globals.h"
#include "platform/vb/Format.h"
#include "shell/PrincTesor.h"

#include <QTime>

using namespace fieldvalues;

QColor colorOfStoredNumber(long number)
{
    // The lowest byte is red: 16744448 (0xFF8000) gives red 0, green 128, blue 255.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

void RicavaVariabXX(int /*mode*/, PrincTesor *window, QString &stepText, int &connectionState,
                    ConnectionPtr &connection, db::RecordsetPtr &recordset, db::RecordsetPtr &recordset1)
{
    std::function<void(db::Recordset &)> dress;
    if (window)
        dress = [window](db::Recordset &t) {
            const Globals &g = G();
            auto vt = [&](const char *column) { return t.value(QLatin1String(column)); };
            // A null or 0 counts as no stored colour and leaves the background as it is.
            if (!vt("BACKCOLOR").isNull() && longOf(vt("BACKCOLOR")) != 0)
                window->setBackColor(colorOfStoredNumber(longOf(vt("BACKCOLOR"))));
            ui::Band &status = window->ActiveBarPrc->Bands(QStringLiteral("zStatusBar"));
            status.Tools(QStringLiteral("SB1"))
                .setCaption(QStringLiteral("   ") + vt("RIFRIVEND").toString().trimmed().left(30));
            status.Tools(QStringLiteral("SB2"))
                .setCaption(QStringLiteral("[ Server ") + g.SqlServer + QStringLiteral("  Unit ") +
                            g.UnitaDati.trimmed() + QStringLiteral(": - User ") + g.Utente.trimmed() +
                            QStringLiteral(" ]   ") + g.NomeDitta);
            const bool us = g.Iso == QLatin1String("US");
            status.Tools(QStringLiteral("SB3"))
                .setCaption(
                    vb::Format(QTime::currentTime(), us ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm")));
            // The leading 0 of the picture keeps a first zero: 50307 reads 05-03-07.
            status.Tools(QStringLiteral("SB4")).setCaption(vb::Format(g.DataLavoro, QStringLiteral("0#-##-##")));
        };
    loadCompanyOptions(stepText, connectionState, connection, recordset, recordset1, dress);
}
