/*
 * Runs three look-ups in turn, sharing one connection and one recordset variable: the working
 * year's row gives the currency code, that code finds the decimals, and the default VAT code finds
 * its type and percentages. The second query takes its key from the global the first has just set,
 * so their order matters. Results go straight into GCurrency(), and an early return keeps what
 * earlier steps wrote.
 */
#include "core/WorkingYearCurrency.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "core/FieldValues.h"

#include <QCoreApplication>

using namespace fieldvalues;

void loadCurrencyAndVat()
{
    ConnectionPtr connection;
    db::RecordsetPtr recordset;
    // ANNO is matched against a four-digit year, so the last two characters of DataLavoro are
    // widened first.
    const QString year = QString::number(vb::fourDigitYear(GSession().DataLavoro.right(2).toInt()));
    QString anni = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    if (ApriDBAdo(nullptr, nullptr, anni, QStringLiteral("SELECT VALUTACOD, VALUTAPRDF FROM tbAnni WHERE ANNO = ?"),
                  connection, recordset, {year}) != 0)
        return;
    // Set only once the year's database has opened; a missing row or a Null column then leaves
    // these values, not those of the company loaded before.
    GCurrency().ValutaCod = 6;
    GCurrency().NumDec = 2;
    GCurrency().ValutaDes = QStringLiteral("EURO");
    if (recordset->Eof()) {
        ui::MsgBox(DizionMsg(135), ui::vbInformation, zavroTitle);
    } else {
        if (!recordset->value(QStringLiteral("VALUTACOD")).isNull())
            GCurrency().ValutaCod = int(vb::Fix(numberOf(recordset->value(QStringLiteral("VALUTACOD")))));
        if (!recordset->value(QStringLiteral("VALUTAPRDF")).isNull())
            GCurrency().ValutaDes = recordset->value(QStringLiteral("VALUTAPRDF")).toString();
    }
    closeIfOpen(connection);

    QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
    // With a code of zero or below NumDec stays 2, as it does when the currency has no row or a
    // Null DECIMALI.
    if (GCurrency().ValutaCod > 0) {
        if (ApriDBAdo(nullptr, nullptr, varie, QStringLiteral("SELECT DECIMALI FROM tbValute WHERE CODICE = ?"),
                      connection, recordset, {GCurrency().ValutaCod}) != 0)
            return;
        if (!recordset->Eof() && !recordset->value(QStringLiteral("DECIMALI")).isNull())
            GCurrency().NumDec = shortOf(recordset->value(QStringLiteral("DECIMALI")));
        closeIfOpen(connection);
    }

    if (ApriDBAdo(nullptr, nullptr, varie,
                  QStringLiteral("SELECT TIPO, PERC_IVA, PERC_IND FROM tbAlqIva WHERE CODICE_IVA = ?"), connection,
                  recordset, {GCurrency().CodIvaDef.trimmed().toInt()}) != 0)
        return;
    if (!recordset->Eof()) {
        // Held at exactly 30 characters, cut or padded with blanks on the right, so comparisons
        // must allow for the padding.
        GCurrency().TipoIvaDef = recordset->value(QStringLiteral("TIPO")).toString().left(30).leftJustified(30);
        GCurrency().PercIvaDef = numberOf(recordset->value(QStringLiteral("PERC_IVA")));
        GCurrency().PercIndDef = float(numberOf(recordset->value(QStringLiteral("PERC_IND"))));
    }
    closeIfOpen(connection);
    QCoreApplication::processEvents();
}
