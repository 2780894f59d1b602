/*
 * Answers three questions about journal data: whether an entry is already printed, whether a row
 * is complete, and how an account is described. The two database lookups share one path:
 * `connectionOf` picks the database, then `openInto` puts a fresh read-only recordset in the
 * caller's holder. A holder passed from call to call therefore stays on the database it was first
 * opened on. The three routines run their work inside `atRoutineBoundary`, whose arguments fix the
 * answer given after an error.
 */
#include "accounting/engine/JournalSupport.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"

namespace
{

// The connection string of the holder's database, else of the company's `catalogue`.
QString connectionOf(const db::RecordsetPtr &holder, const char *catalogue)
{
    if (holder && !holder->ActiveConnectionString().isEmpty())
        return holder->ActiveConnectionString();
    return connectionStringFor(GCompanyFolder().PathDitta + QLatin1String(catalogue));
}

// The new recordset is opened before the old one is closed, so an Open that raises an error leaves
// `holder` with its earlier rows.
void openInto(db::RecordsetPtr &holder, const QString &connection, const QString &statement, const QVariantList &params)
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(statement, connection, db::adOpenForwardOnly, db::adLockReadOnly, params);
    if (holder && holder->State() == db::adStateOpen)
        holder->Close();
    holder = rs;
}

bool flagSet(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

} // namespace

short VrfCntb(db::RecordsetPtr &holder, int causal, const QString &number, const QVariant &suffix)
{
    // This exit comes before any query, so `holder` keeps whatever it had.
    if (GSession().UtenteService)
        return 0;
    return atRoutineBoundary(
        [] { return QStringLiteral("Sect. VrfCntb() ") + DizionMsg(845); }, short(-1),
        [&]() -> short {
            const QString connection = connectionOf(holder, "CONTABPN.mdf");
            // The working year is part of the table name, so entries of other years are not looked
            // at. Only the column name varies with the causal; the values travel as parameters, in
            // the order of the question marks.
            QString statement = QStringLiteral("SELECT TOP(1) STAMPATO, STAMPLIQ, STAMPIVA, STAMPIVACEE FROM tbPNota") +
                                GSession().AnnoTab + QStringLiteral(" WHERE NUMCAUS = ? AND ") +
                                (causal == 2 ? QStringLiteral("FATTFORN") : QStringLiteral("NUMDOC")) +
                                QStringLiteral(" = ?");
            QVariantList params{causal, number};
            if (!suffix.isNull() && !suffix.toString().trimmed().isEmpty()) {
                statement += QStringLiteral(" AND NumeroBis = ?");
                params << suffix.toString();
            }
            openInto(holder, connection, statement, params);
            if (!holder->Eof()) {
                // One non-zero flag is enough. The rows stay open in `holder`, so the caller can
                // still read them.
                for (const char *flag : {"STAMPATO", "STAMPLIQ", "STAMPIVA", "STAMPIVACEE"})
                    if (flagSet(holder->value(QLatin1String(flag)))) {
                        ui::MsgBox(DizionMsg(107), ui::vbInformation, zavroTitle);
                        return -1;
                    }
            }
            return 0;
        });
}

short VerifDareAvere(const db::RecordsetPtr &head, const db::RecordsetPtr &row, QString &prompt)
{
    // a failure shows the box without a section text
    return atRoutineBoundary(QString(), short(0), [&]() -> short {
        const QVariant side = row->value(QStringLiteral("DAREAVERE"));
        const QString sideText = side.toString().trimmed().toUpper();
        // Only the amount of the row's own side counts: "D" with a Null IMPORTO is incomplete even
        // if IMPORTO1 is filled. An amount of 0 is not Null and passes.
        const bool incomplete = side.isNull() ||
                                (sideText == QLatin1String("D") && row->value(QStringLiteral("IMPORTO")).isNull()) ||
                                (sideText == QLatin1String("A") && row->value(QStringLiteral("IMPORTO1")).isNull());
        if (!incomplete)
            return 0;
        const QString text = DizionMsg(415) + head->value(QStringLiteral("NUMREG")).toString() + QStringLiteral(")!");
        if (prompt == QLatin1String("*"))
            ui::MsgBox(text, ui::vbInformation, zavroTitle);
        else
            prompt = text;
        return -1;
    });
}

QString DescrConto(const QVariant &account, db::RecordsetPtr &holder)
{
    if (account.isNull() || account.toString().trimmed().isEmpty())
        return {};
    return atRoutineBoundary(QString(), QString(), [&]() -> QString {
        openInto(holder, connectionOf(holder, "CONTAB.mdf"),
                 QStringLiteral("SELECT DESCR1 FROM tbPConti WHERE CODCONTO = ?"), {account.toString()});
        if (holder->Eof())
            return {};
        return holder->value(QStringLiteral("DESCR1")).toString();
    });
}
