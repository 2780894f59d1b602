/*
 * Extracts jobs with their lines from a pair of yearly tables, narrowed by the job, dates,
 * fulfilment and customer of the run. The year is settled first, since it goes into the table
 * names and into the row's own join text. That text is checked word by word before it enters the
 * statement, and a refusal is thrown and reported like other exceptions. Filter values and state
 * words are bound, and their order must follow the markers in the statement.
 */
#include "monitor/engine/BiJobs.h"

#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "monitor/engine/BiRun.h"
#include "platform/db/Connection.h"
#include "platform/vb/Dates.h"

#include <QRegularExpression>

namespace bi
{

// Reads the text token by token from the left and stops at the first one it refuses. "LEFT JOIN a
// ON a.x = 1; DROP" passes up to the 1, then returns "; DROP", because a semicolon is no token. A
// text that starts with "tbMovOC" returns that word, as it does not open a join. Empty text
// returns empty, the same answer as for accepted text.
QString refusedInJoinClauses(const QString &joins)
{
    // Spaces before a token belong to its match. A doubled quote stays inside a quoted text, a
    // dotted name is one token, and the two-character comparisons come before the single ones so
    // that "<=" is not split. Characters such as ; - * + match nothing outside quotes and end the
    // check.
    static const QRegularExpression token(QStringLiteral(
        R"(\s*('(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*|\d+(?:\.\d+)?|<>|<=|>=|[=<>(),]))"));
    static const QStringList keywords = {
        QStringLiteral("SELECT"),    QStringLiteral("WHERE"),  QStringLiteral("UNION"), QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),    QStringLiteral("DELETE"), QStringLiteral("DROP"),  QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),   QStringLiteral("INTO"),   QStringLiteral("ORDER"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),    QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("TRUNCATE"),
        QStringLiteral("GRANT"),     QStringLiteral("REVOKE"), QStringLiteral("FROM"),  QStringLiteral("SET"),
        QStringLiteral("DECLARE"),   QStringLiteral("WITH"),   QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
        QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"), QStringLiteral("CROSS"), QStringLiteral("APPLY")};
    const QString text = joins.trimmed();
    qsizetype at = 0;
    bool first = true;
    while (at < text.size()) {
        // The match has to begin exactly at this offset. Without the anchor the search would jump
        // over an unknown character to the next valid token and never report it.
        const QRegularExpressionMatch m =
            token.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        // What is left of the text, cut to 20 characters, is returned to show where reading
        // stopped.
        if (!m.hasMatch() || m.capturedLength(0) == 0)
            return text.mid(at).trimmed().left(20);
        const QString word = m.captured(1);
        const QString upper = word.toUpper();
        // The whole token is compared, in upper case. So "select" is refused, while the quoted
        // text 'SELECT' and a longer name that merely contains the word are not.
        if (keywords.contains(upper))
            return word;
        if (first && upper != QLatin1String("INNER") && upper != QLatin1String("LEFT") &&
            upper != QLatin1String("RIGHT") && upper != QLatin1String("FULL") && upper != QLatin1String("JOIN"))
            return word;
        first = false;
        // The full match is added, leading spaces included, so the next round starts right behind
        // this token.
        at += m.capturedLength(0);
    }
    return QString();
}

short ElabOpt15(BiRun &run)
{
    try {
        run.write(QStringLiteral("Starting process ElabOpt15()"));
        run.write(QStringLiteral("Deleting Excel® data ..."));
        if (!run.simulation && AzzeraDati(run) != -1)
            return 0;
        run.write(QStringLiteral("Query processing ..."));
        const BiParameters &p = run.parameters;
        QString yy = p.year.trimmed().right(2);
        const int style = GLocale().Iso == QLatin1String("US") ? 101 : 103;
        const std::optional<QDate> from = dateOfStoredText(p.fromDate);
        // a date range names the year of the tables, for the whole statement
        if (from)
            yy = QString::number(from->year() % 100).rightJustified(2, u'0');
        const QString head = QStringLiteral("tbCom") + yy;
        const QString lines = QStringLiteral("tbComm") + yy;

        QStringList conditions;
        QVariantList values;
        if (const qlonglong job = p.documentNumber.trimmed().toLongLong(); job > 0) {
            conditions << head + QStringLiteral(".NUMERO_DOC = ?");
            values << job;
        }
        if (from) {
            // A blank to-date makes the range a single day, and one that cannot be read falls back
            // to the from-date below in the same way.
            const std::optional<QDate> to = p.toDate.trimmed().isEmpty() ? from : dateOfStoredText(p.toDate);
            conditions << QStringLiteral("CONVERT(datetime, ") + lines + QStringLiteral(".DATACONS, ") +
                              QString::number(style) + QStringLiteral(") BETWEEN ? AND ?");
            values << *from << to.value_or(*from);
        }
        // The accented form is built from UTF-8, since a Latin-1 literal would read its bytes as
        // two characters. Other words, and blank, accept RUNDOC 0 or 1, so one condition is always
        // present and the WHERE below is never empty.
        const QString fulfilled = p.fulfilled.trimmed().toUpper();
        if (fulfilled == QLatin1String("NO"))
            conditions << head + QStringLiteral(".RUNDOC = 0");
        else if (fulfilled == QLatin1String("SI") || fulfilled == QString::fromUtf8("SÌ"))
            conditions << head + QStringLiteral(".RUNDOC = 1");
        else
            conditions << QStringLiteral("(") + head + QStringLiteral(".RUNDOC = 0 OR ") + head +
                              QStringLiteral(".RUNDOC = 1)");
        if (const qlonglong customer = p.customer.trimmed().toLongLong(); customer > 0) {
            conditions << head + QStringLiteral(".CODICE_CF = ?");
            values << customer;
        }

        // the extra joins of the row, with the year for "XX"
        QString joins = run.row.PAR_SQL1.trimmed();
        if (!joins.isEmpty()) {
            // The year goes in before the check, so the text that is checked is the text that
            // runs. With year 24, "tbCommXX" becomes "tbComm24".
            joins.replace(QStringLiteral("XX"), yy);
            if (const QString refused = refusedInJoinClauses(joins); !refused.isEmpty())
                throw std::runtime_error(
                    QStringLiteral("PAR_SQL1: not a JOIN clause: %1").arg(refused).toUtf8().toStdString());
        }

        // the state words of the user's language, bound
        QVariantList words;
        // The words are gathered for states 0, 1 and 2, the order of the three markers in the
        // CASE. The call gets a copy of the counter, so it cannot disturb the loop.
        for (int state = 0; state <= 2; ++state) {
            QString text, key2;
            int key1 = state;
            words << ElabLingArt(250, text, key2, key1);
        }
        // Without extra joins tbMovOC is not part of the statement, so four NULLs hold the places
        // of its columns and the column count stays the same. With joins, their text has to bring
        // in tbMovOC, or these names cannot be resolved.
        const QString order = joins.isEmpty()
                                  ? QStringLiteral("NULL, NULL, NULL, NULL")
                                  : QStringLiteral("tbMovOC.NUMERO_DOC, tbMovOC.NUMEROBIS, tbMovOC.RUNDOC, ") +
                                        biDateColumn(QStringLiteral("tbMovOC.DATACONS"), style);
        QString sql = QStringLiteral("SELECT %1.NUMERO_DOC, %1.NUMEROBIS, %3 AS DATA, %1.EVASO, %1.RUNDOC, %1.CODDES, "
                                     "%1.DESCRIZIONE, %1.CODICE_CF, %1.NOMIN_CF, %1.RIFNSORD, %1.RIFORD, %2.TIPO, "
                                     "%2.CODICE, %2.DESCRIZION, %2.UNITA_MIS1, %2.QUANTITA2, %2.QUANTITA, "
                                     "%2.QUANTITA1, %2.PREZZ_ACQU, %2.PREZZ_VEND, %2.CODICE_IVA, %4 AS DATACONS, "
                                     "CASE %2.STATO WHEN 0 THEN ? WHEN 1 THEN ? WHEN 2 THEN ? ELSE NULL END AS STATO, "
                                     "%2.NOTE, %2.RUN, %2.CODICE_OPER, %2.CODCENTRO, %2.NUMLAV, %2.TEMPOCNS, "
                                     "%2.COSTOCNS, %2.FI, %2.QTAARTLAV, %2.RIFOF, %2.POSIZIONE, %2.RIFSP, %2.RIFOCF, "
                                     "%2.RIFSQZ, %5, %2.ORAINIZ, %6, %2.ORAFIN, %2.CODDS, %2.CODDSSP, %2.CODDSVR, ")
                          .arg(head, lines, biDateColumn(head + QStringLiteral(".DATA"), style),
                               biDateColumn(lines + QStringLiteral(".DATACONS"), style),
                               biDateColumn(lines + QStringLiteral(".DATAINIZ"), style),
                               biDateColumn(lines + QStringLiteral(".DATAFIN"), style)) +
                      order + QStringLiteral(" FROM ") + head + QStringLiteral(" INNER JOIN ") + lines +
                      QStringLiteral(" ON ") + head + QStringLiteral(".NUMERO_DOC = ") + lines +
                      QStringLiteral(".NUMERO_DOC");
        // The joins follow the one between headers and lines, so their ON conditions can refer to
        // both tables.
        if (!joins.isEmpty())
            sql += u' ' + joins;
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
               head + QStringLiteral(".NUMERO_DOC, ") + lines + QStringLiteral(".SQZ");
        // Markers are filled from left to right: the state words stand in the select list and
        // therefore come before the values of the WHERE. For job 120 alone the list is the three
        // words, then 120.
        run.extractToSheet(QStringLiteral("COMMESSE.mdf"), sql, words + values);
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabOpt15()"));
        return 0;
    }
}

} // namespace bi
