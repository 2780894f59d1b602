/*
 * Finds or creates today's register row for a reference taken from the caller's header and current
 * row. The context code first decides which fields must be present, then fills a Reference with
 * the lookup condition, the columns to store and the wording. One shared path then looks for
 * today's row, asks the user if there is none, and inserts it in a transaction. The register
 * window is requested only after that work has succeeded, with the row's NUMREG.
 */
#include "production/engine/NonConformity.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"

namespace production
{
namespace
{

// A null recordset and one without a current row count alike as having no row.
bool ncOnRow(const db::Recordset *rs)
{
    return rs && rs->hasCurrentRecord();
}

// A missing column, a null and a text that is not a number all give 0, so the checks below can
// refuse them with a single comparison to 0.
double ncNumber(db::Recordset &rs, const QString &field)
{
    if (rs.fields().indexOf(field) < 0)
        return 0;
    const QVariant v = rs.value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

QVariant ncValue(db::Recordset &rs, const QString &field)
{
    return rs.fields().indexOf(field) < 0 ? QVariant() : rs.value(field);
}

// The first text of a vocabulary list with the given first key, in the user's language.
QString vocabulary(int list, int key)
{
    QString text, key2;
    int key1 = key;
    return ElabLingArt(list, text, key2, key1);
}

// A refused check: told as information, with the list of what a line needs for 5 and 99.
short refuse(int message)
{
    // Returns 0, the routine's refused result, so that a check can tell its message and leave in
    // one statement.
    QString text = DizionMsg(message);
    if (message == 5 || message == 99)
        text +=
            QStringLiteral(" (") + DizionMsg(1137) + QStringLiteral(", ") + DizionMsg(1138) + QStringLiteral(", ...)");
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
    return 0;
}

// What a context reads of its caller and writes into a new register row.
struct Reference {
    // The condition is used twice, to look for today's row and to read back the new row's NUMREG.
    // Its question marks must match `values` in number and order, because the working date is
    // appended after them.
    QString condition; // the lookup of today's row, with "?" for `values`
    QVariantList values;
    // The names are joined into the INSERT as they stand and only the values are bound, so the
    // names must stay fixed column names and never come from data.
    QList<std::pair<QString, QVariant>> fields; // written into a new row
    QString label;                              // the context in the question
    QString noteWord;                           // the context in the note
};

} // namespace

// The last two characters of the year text name the table: "2024" gives tbXNC24. The work runs
// inside the boundary's lambda, so each return there ends only the lambda and its value becomes
// `result`.
short RegistraNC(short context, QObject *host, db::Recordset &header, db::Recordset *rows, const QString &yearText,
                 const QString &commandText, QVariant *registered)
{
    // Kept outside the lambda so that the number found or made is still there for the caller and
    // the register window.
    QVariant numReg;
    const short result = atRoutineBoundary(QStringLiteral("Sect. RegistraNC()"), short(0), [&]() -> short {
        // The groups share their checks and fields; 20 stands alone. Any other code ends with 0
        // and no message.
        const bool customer = context == 3 || context == 15;
        const bool launch = context == 4 || context == 5;
        const bool jobLine = context == 9 || context == 10 || context == 16;
        if (!customer && !launch && !jobLine && context != 20)
            return 0;
        const bool hasRow = ncOnRow(rows);

        // the data the context needs
        if (customer && ncNumber(header, QStringLiteral("CODICE_CF")) == 0)
            return refuse(290);
        // This must come before the checks that follow, which read through `rows` for contexts 4
        // and 20. Contexts 3, 5 and 15 can go on without a row.
        if ((context == 4 || context == 9 || context == 16 || context == 20) && !hasRow)
            return refuse(5);
        if (context == 4 &&
            (ncNumber(header, QStringLiteral("CODLANC")) == 0 || ncNumber(*rows, QStringLiteral("CODICE_CC")) == 0))
            return refuse(99);
        // Context 5 takes launch, centre and operator from the header and needs all three. Context
        // 4 takes centre and operator from the row and does not insist on the operator.
        if (context == 5 &&
            (ncNumber(header, QStringLiteral("CODLANC")) == 0 || ncNumber(header, QStringLiteral("CODICE_CC")) == 0 ||
             ncNumber(header, QStringLiteral("CODNOM")) == 0))
            return refuse(99);
        // The row is tested again for context 10, which the earlier check leaves out: without a
        // row it gets message 99, where 9 and 16 get message 5.
        if (jobLine && (!hasRow || ncNumber(*rows, QStringLiteral("CODCENTRO")) == 0 ||
                        ncNumber(*rows, QStringLiteral("CODICE_OPER")) == 0))
            return refuse(99);
        if (context == 20 && ncNumber(header, QStringLiteral("WORKCENTER1")) == 0)
            return refuse(99);

        Reference ref;
        const QString numberWord = DizionMsg(1249);
        if (customer) {
            // TIPONC1 = 1 keeps the lookup to complaints, the value a customer context writes
            // below; the other contexts write 2. Contexts 3 and 15 differ only in their wording.
            ref.condition = QStringLiteral("RIFCOMM = ? AND CODICE_CF = ? AND TIPONC1 = 1");
            ref.values = {ncValue(header, QStringLiteral("NUMERO_DOC")), ncValue(header, QStringLiteral("CODICE_CF"))};
            ref.fields = {{QStringLiteral("RIFCOMM"), hasRow ? ncValue(*rows, QStringLiteral("NUMERO_DOC"))
                                                             : ncValue(header, QStringLiteral("NUMERO_DOC"))},
                          {QStringLiteral("CODICE_CF"), ncValue(header, QStringLiteral("CODICE_CF"))},
                          {QStringLiteral("NOMINATIVO"), ncValue(header, QStringLiteral("NOMIN_CF"))}};
            const int word = context == 3 ? 1018 : 1335;
            ref.label = QStringLiteral(" (") + DizionMsg(word) + u')';
            ref.noteWord = DizionMsg(word);
        } else if (launch) {
            // the launch is kept in CODLANC, and found there again
            db::Recordset &source = context == 4 ? *rows : header;
            ref.condition = QStringLiteral("CODLANC = ? AND CODCENTROC = ?");
            ref.values = {ncValue(header, QStringLiteral("CODLANC")), ncValue(source, QStringLiteral("CODICE_CC"))};
            ref.fields = {{QStringLiteral("CODLANC"), ncValue(header, QStringLiteral("CODLANC"))},
                          {QStringLiteral("CODCENTROC"), ncValue(source, QStringLiteral("CODICE_CC"))},
                          {QStringLiteral("CODICE_OPER"), ncValue(source, QStringLiteral("CODNOM"))}};
            ref.label = QStringLiteral(" (") + DizionMsg(1137) + QStringLiteral("): ") +
                        ncValue(source, QStringLiteral("DESCRIZ_CC")).toString().trimmed();
            ref.noteWord = DizionMsg(1605);
        } else if (jobLine) {
            // Operator and article are stored but are not part of the lookup. A second article on
            // the same document and centre, on the same day, therefore leads to the row already
            // there.
            ref.condition = QStringLiteral("RIFCOMM = ? AND CODCENTROC = ?");
            ref.values = {ncValue(header, QStringLiteral("NUMERO_DOC")), ncValue(*rows, QStringLiteral("CODCENTRO"))};
            ref.fields = {{QStringLiteral("RIFCOMM"), ncValue(header, QStringLiteral("NUMERO_DOC"))},
                          {QStringLiteral("CODCENTROC"), ncValue(*rows, QStringLiteral("CODCENTRO"))},
                          {QStringLiteral("CODICE_OPER"), ncValue(*rows, QStringLiteral("CODICE_OPER"))},
                          {QStringLiteral("CODICE_CF"), ncValue(header, QStringLiteral("CODICE_CF"))},
                          {QStringLiteral("NOMINATIVO"), ncValue(header, QStringLiteral("NOMIN_CF"))},
                          {QStringLiteral("CODICE"), ncValue(*rows, QStringLiteral("CODICE"))}};
            ref.label = QStringLiteral(" (") + DizionMsg(1137) + QStringLiteral("): ") +
                        ncValue(*rows, QStringLiteral("DESCRIZION")).toString().trimmed();
            ref.noteWord = DizionMsg(context == 16 ? 1407 : 1042);
        } else {
            // The sources are swapped compared with a job line: the document number comes from the
            // row and the work centre from the header. The condition is the same, so either kind
            // of context can find a row the other made that day.
            ref.condition = QStringLiteral("RIFCOMM = ? AND CODCENTROC = ?");
            ref.values = {ncValue(*rows, QStringLiteral("NUMERO_DOC")), ncValue(header, QStringLiteral("WORKCENTER1"))};
            ref.fields = {{QStringLiteral("RIFCOMM"), ncValue(*rows, QStringLiteral("NUMERO_DOC"))},
                          {QStringLiteral("CODCENTROC"), ncValue(header, QStringLiteral("WORKCENTER1"))},
                          {QStringLiteral("CODICE_OPER"), ncValue(*rows, QStringLiteral("CODICE_OPER"))}};
            ref.label = QStringLiteral(" (") + DizionMsg(1137) + QStringLiteral("): ") +
                        ncValue(*rows, QStringLiteral("DESCRIZION")).toString().trimmed();
            ref.noteWord = DizionMsgFrm(8664, QStringLiteral("tbForm")) + u'/' + DizionMsg(1042);
        }

        // today's row for the same reference
        const QString register_ = QStringLiteral("tbXNC") + yearText.right(2);
        db::Connection produz;
        produz.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("PRODUZ.mdf")));
        // The date goes last because both queries add the DTAPERT test after the condition.
        QVariantList lookup = ref.values;
        lookup << GSession().DataLavoro;
        const db::QueryResult today = produz.session()->execute(
            QStringLiteral("SELECT TOP(1) NUMREG FROM ") + register_ + QStringLiteral(" WHERE ") + ref.condition +
                QStringLiteral(" AND DTAPERT = ? ORDER BY NUMREG"),
            lookup);

        // the line's article, for its description
        QVariant description;
        // This runs before the result of the lookup is used, so an unknown article refuses the
        // registration even when today's row exists. An empty code skips the check. For context 4
        // the article is only checked; its description is stored for job lines alone.
        if (context == 4 || jobLine) {
            const QString code = hasRow ? ncValue(*rows, QStringLiteral("CODICE")).toString().trimmed() : QString();
            if (!code.isEmpty()) {
                const db::QueryResult article =
                    db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")))
                        ->execute(QStringLiteral("SELECT DESCRIZION FROM tbArticoli WHERE CODICE = ?"), {code});
                if (article.rowCount == 0) {
                    ui::MsgBox(DizionMsg(250), ui::vbInformation, zavroTitle);
                    return 0;
                }
                description = article.cells.value(0);
            }
        }
        if (today.rowCount > 0) {
            // An existing row is handed back as it is, with no question and no change to its
            // fields.
            numReg = today.cells.value(0);
            return -1;
        }
        if (ui::MsgBox(DizionMsg(126) + crlf + crlf + commandText + ref.label + u'!', ui::vbYesNo | ui::vbQuestion,
                       zavroTitle) != ui::vbYes)
            return 0;

        // a new row: the fixed values, the context's fields and the note
        const int typeKey = customer ? 1 : 0;
        // RIFCOMMANNO comes from the working date, not from `yearText`: a date of 50324 is
        // formatted as 05-03-24 and its last two digits, 24, go to fourDigitYear.
        QList<std::pair<QString, QVariant>> fields = {
            {QStringLiteral("DTAPERT"), GSession().DataLavoro},
            {QStringLiteral("TIPONC"), vocabulary(330, typeKey)},
            {QStringLiteral("GRAVIT"), vocabulary(20, 0)},
            {QStringLiteral("PRIORITA"), vocabulary(25, 4)},
            {QStringLiteral("TIPONC1"), customer ? 1 : 2},
            {QStringLiteral("TRATTNC"), 5},
            {QStringLiteral("RIFCOMMANNO"),
             vb::fourDigitYear(int(vb::Format(GSession().DataLavoro, QStringLiteral("0#-##-##")).right(2).toInt()))}};
        if (context == 5 || context == 10)
            fields.append({QStringLiteral("FLAGALERT"), 1});
        // A context must not repeat a column of the fixed list, since an INSERT that names a
        // column twice is refused.
        fields.append(ref.fields);
        if (jobLine)
            fields.append({QStringLiteral("DESCRIZION"), description});
        // The note quotes the launch number for contexts 4 and 5 and the document number for the
        // others. It is picked from the values about to be stored, so the note and the row agree.
        QVariant reference;
        for (const auto &[name, v] : std::as_const(fields))
            if (name == QLatin1String("RIFCOMM") || (launch && name == QLatin1String("CODLANC")))
                reference = v;
        QString note = numberWord + u' ' + ref.noteWord + u' ' + DizionMsg(952) + reference.toString();
        if (context == 5 || context == 10)
            note += crlf + DizionMsg(1212);
        fields.append({QStringLiteral("NOTE"), note});

        // The three lists grow together, one entry per field, so that each question mark meets its
        // own column and value.
        QStringList names, marks;
        QVariantList values;
        for (const auto &[name, v] : std::as_const(fields)) {
            names << name;
            marks << QStringLiteral("?");
            values << v;
        }
        produz.BeginTrans();
        try {
            produz.Execute(QStringLiteral("INSERT INTO ") + register_ + QStringLiteral(" (") +
                               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               marks.join(QStringLiteral(", ")) + u')',
                           values);
            // NUMREG is not among the inserted columns, so it is asked for afterwards with the
            // lookup's condition and values. This happens before the commit, so a failure of this
            // read undoes the insert too.
            const db::QueryResult made = produz.session()->execute(
                QStringLiteral("SELECT MAX(NUMREG) FROM ") + register_ + QStringLiteral(" WHERE ") + ref.condition +
                    QStringLiteral(" AND DTAPERT = ?"),
                lookup);
            produz.CommitTrans();
            numReg = made.cells.value(0);
        } catch (...) {
            // The exception is passed on after the rollback so that the boundary sees the failure
            // and the success result is not returned.
            produz.RollbackTrans();
            throw;
        }
        return -1;
    });
    // Written whatever the outcome: after a refusal or a No the caller receives an invalid
    // variant, not its earlier value.
    if (registered)
        *registered = numReg;
    // the register window, on the row found or made
    if (result == -1)
        if (const auto show = windowRequest<NonConformityRegisterRequest>(nonConformityRegisterKey()))
            show(context, yearText, host, numReg);
    // The result does not depend on the window: with no handler under the key, a row found or made
    // still gives -1. The request may change `context`, but that is this routine's own copy and
    // the caller's stays as it was.
    return result;
}

QString nonConformityRegisterKey()
{
    // The window's handler has to be registered under this same key, or the request finds nothing
    // to call.
    return QStringLiteral("SettaFormNC");
}

} // namespace production
