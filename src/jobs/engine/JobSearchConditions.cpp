/*
 * Turns the fields typed in the search dialogs into SQL text and a parallel list of bound values.
 * ElabSqlComm and ElabSqlABC start from an empty JobCondition and pass each filled field to its
 * add, which keeps placeholders and values in step; blank fields leave no trace. addInvoicedState
 * can extend the result, and jobListSearched adds the toolbar's filters and wraps it into a
 * complete SELECT. Table and column names are joined into the text, because a placeholder can
 * stand only for a value.
 */
#include "jobs/engine/JobSearchConditions.h"

#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/TextRoutines.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"

namespace
{

// The escape character named here has to be the one escapedLikeText puts before a wildcard; change
// both together, or typed wildcards are matched wrongly.
const QString jobLike = QStringLiteral(" LIKE ? ESCAPE '!'");

// The closing % is added after the escaping, so it is the pattern's only working wildcard: a typed
// "AB " becomes "AB%".
QString jobBegins(const QString &text)
{
    return escapedLikeText(text.trimmed()) + u'%';
}

// A blank text is skipped and not searched as "%", which would drop the rows whose column is Null.
void addBegins(JobCondition &c, const QString &column, const QString &text)
{
    if (!text.trimmed().isEmpty())
        c.add(column + jobLike, {jobBegins(text)});
}

// The style must match the order in which the texts were stored: "01/02/24" is 1 February under
// style 3 and 2 January under style 1.
QString storedDate(const QString &column, int style)
{
    return QStringLiteral("CONVERT(datetime, ") + column + QStringLiteral(", ") + QString::number(style) + u')';
}

// The whole number of a typed code ("12,0" → 12); 0 for no number.
qlonglong typedWhole(const QString &text)
{
    return qlonglong(vb::Val(text.trimmed()));
}

} // namespace

// `bound` must hold one value for each "?" of `condition`, in the same order. No brackets are put
// around the condition, so one containing OR has to bring its own.
void JobCondition::add(const QString &condition, const QVariantList &bound)
{
    if (!text.isEmpty())
        text += QStringLiteral(" AND ");
    text += condition;
    values += bound;
}

int jobDateStyle()
{
    // A configured style above 0 wins; otherwise the language decides, month first for US and day
    // first for the rest.
    if (GLocale().StileDataSql > 0)
        return GLocale().StileDataSql;
    return GLocale().Iso == QLatin1String("US") ? 1 : 3;
}

std::optional<QDate> jobTypedDate(const QString &text)
{
    const QString t = text.trimmed();
    // An untouched input mask such as "__/__/__" is not an empty string, so the mask characters
    // are stripped before the test for blank.
    if (QString(t).remove(u'_').remove(u'/').remove(u'-').trimmed().isEmpty())
        return std::nullopt;
    return dateOfStoredText(QString(t).remove(u'/').remove(u'-'));
}

// Each criterion on the lines gets its own sub-select, so an article code and a line text may be
// met by two different lines of the same job.
JobCondition ElabSqlComm(const JobSearchFields &f, const QString &linesTable, int dateStyle)
{
    JobCondition c;
    // The bracket stays open here: each use appends its own WHERE and closes it.
    const QString lines = QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM ") + linesTable;
    if (!f.excludedToo)
        c.add(QStringLiteral("ESCL = 0"));
    if (!f.state.trimmed().isEmpty())
        c.add(QStringLiteral("EVASO = ?"), {f.state});
    if (!f.cnc.trimmed().isEmpty())
        c.add(QStringLiteral("CNC = ?"), {f.cnc.trimmed()});
    if (f.goodsGroup.isValid() && !f.goodsGroup.isNull())
        c.add(QStringLiteral("CODICE_MRC = ?"), {f.goodsGroup});
    if (f.callType.isValid() && !f.callType.isNull())
        c.add(QStringLiteral("CODICE_TC = ?"), {f.callType});
    addBegins(c, QStringLiteral("CODPROD"), f.productCode);
    addBegins(c, QStringLiteral("DESPROD"), f.productDescription);
    if (!f.orderReference.trimmed().isEmpty())
        c.add(QStringLiteral("RIFORD = ?"), {f.orderReference.trimmed()});
    if (!f.offerReference.trimmed().isEmpty())
        c.add(QStringLiteral("RIFNSOFF = ?"), {f.offerReference.trimmed()});
    if (!f.articleCode.trimmed().isEmpty())
        c.add(lines + QStringLiteral(" WHERE CODICE") + jobLike + u')', {jobBegins(f.articleCode)});
    if (!f.lineText.trimmed().isEmpty()) {
        using K = JobSearchFields::LineText;
        const QString column = f.lineTextKind == K::Note      ? QStringLiteral("NOTE")
                               : f.lineTextKind == K::Variant ? QStringLiteral("VAR")
                                                              : QStringLiteral("DESCRIZION");
        QString sub = lines + QStringLiteral(" WHERE ") + column + jobLike;
        QVariantList values{jobBegins(f.lineText)};
        // The second variant goes into the same sub-select, so one line must match both. Its value
        // is appended after the first, as its placeholder comes second.
        if (f.lineTextKind == K::Variant && !f.secondVariant.trimmed().isEmpty()) {
            sub += QStringLiteral(" AND VAR1") + jobLike;
            values << jobBegins(f.secondVariant);
        }
        c.add(sub + u')', values);
    }
    addBegins(c, QStringLiteral("SCHEMA1"), f.schema1);
    addBegins(c, QStringLiteral("SCHEMA2"), f.schema2);
    addBegins(c, QStringLiteral("CODDES"), f.listCode);
    addBegins(c, QStringLiteral("MANUALE"), f.manual);
    addBegins(c, QStringLiteral("ISO1"), f.iso1);
    addBegins(c, QStringLiteral("ISO2"), f.iso2);
    addBegins(c, QStringLiteral("ISO3"), f.iso3);
    // a customer code overrides the name and the destination
    if (const qlonglong code = typedWhole(f.customerCode); code > 0)
        c.add(QStringLiteral("CODICE_CF = ?"), {code});
    else if (!f.customerName.trimmed().isEmpty())
        c.add((f.destination ? QStringLiteral("NOMIN_CF1") : QStringLiteral("NOMIN_CF")) + jobLike,
              {jobBegins(f.customerName)});
    // The operator counts only when both name and code are filled, and only the code is compared.
    if (!f.operatorName.trimmed().isEmpty() && !f.operatorCode.trimmed().isEmpty())
        c.add(lines + QStringLiteral(" WHERE CODICE_OPER = ?)"), {typedWhole(f.operatorCode)});
    if (!f.to.trimmed().isEmpty()) {
        const std::optional<QDate> from = jobTypedDate(f.from);
        const std::optional<QDate> to = jobTypedDate(f.to);
        // Both dates must be readable; one wrong date drops the whole condition and does not leave
        // the range open at one end.
        if (from && to) {
            using D = JobSearchFields::DateKind;
            if (f.dateKind == D::PaymentDue) {
                // The year is taken from the lines table's name: "tbComm24" leads to
                // "tbComSosp24".
                c.add(QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbComSosp") + linesTable.right(2) +
                          QStringLiteral(" WHERE DATA_SCAD BETWEEN ? AND ?)"),
                      {*from, *to});
            } else {
                const QString column = f.dateKind == D::Start ? QStringLiteral("DATAINIZLAV")
                                       : f.dateKind == D::End ? QStringLiteral("DATAFINLAV")
                                                              : QStringLiteral("DATACONS");
                // SQL Server converts a blank text to 1 January 1900 instead of failing, so blank
                // dates need their own exclusion.
                c.add(column + QStringLiteral(" IS NOT NULL AND RTrim(") + column + QStringLiteral(") <> '' AND ") +
                          storedDate(column, dateStyle) + QStringLiteral(" BETWEEN ? AND ?"),
                      {*from, *to});
            }
        }
    }
    addBegins(c, QStringLiteral("MATRICOLA"), f.serial);
    addBegins(c, QStringLiteral("NAZIONE"), f.country);
    addBegins(c, QStringLiteral("ZONA"), f.zone);
    addBegins(c, QStringLiteral("LOCALIT_CF"), f.place);
    addBegins(c, QStringLiteral("PROVINC_CF"), f.province);
    // The name decides whether the condition is added, the code is what is compared; the second
    // agent works the same way.
    if (!f.agentName.trimmed().isEmpty())
        c.add(QStringLiteral("CODICE_AG = ?"), {typedWhole(f.agentCode)});
    if (!f.secondAgentName.trimmed().isEmpty())
        c.add(QStringLiteral("CODICE_AG1 = ?"), {typedWhole(f.secondAgentCode)});
    return c;
}

// Here the from-date decides whether there is a date condition, while in ElabSqlComm it is the
// to-date. A from-date alone selects that single day.
JobCondition ElabSqlABC(const JobLineFilterFields &f, int dateStyle)
{
    JobCondition c;
    addBegins(c, QStringLiteral("CODICE"), f.code);
    addBegins(c, QStringLiteral("CODICE1"), f.parentCode);
    addBegins(c, QStringLiteral("CODDS"), f.drawingCode);
    addBegins(c, QStringLiteral("DESCRIZION"), f.description);
    addBegins(c, QStringLiteral("UNITA_MIS1"), f.unit);
    if (const std::optional<QDate> from = jobTypedDate(f.from)) {
        // a cleared to-date closes the range on the from-date
        const std::optional<QDate> to = f.to.trimmed().isEmpty() ? from : jobTypedDate(f.to);
        // A to-date that is filled but unreadable removes the date condition; it is not replaced
        // by the from-date.
        if (to)
            c.add(QStringLiteral("DATACONS IS NOT NULL AND RTrim(DATACONS) <> '' AND ") +
                      storedDate(QStringLiteral("DATACONS"), dateStyle) + QStringLiteral(" BETWEEN ? AND ?"),
                  {*from, *to});
    }
    addBegins(c, QStringLiteral("VAR"), f.variant1);
    addBegins(c, QStringLiteral("VAR1"), f.variant2);
    addBegins(c, QStringLiteral("NOTE"), f.note);
    if (!f.position.trimmed().isEmpty())
        c.add(QStringLiteral("POSIZIONE = ?"), {f.position.trimmed()});
    return c;
}

// A choice other than 1 or 2 leaves the condition as it is.
void addInvoicedState(JobCondition &condition, int choice)
{
    if (choice == 1)
        condition.add(QStringLiteral("NOFATT = 0"));
    else if (choice == 2)
        condition.add(QStringLiteral("NOFATT = 1"));
}

JobStatement jobListSearched(const QString &fields, const QString &table, const JobCondition &condition,
                             const JobListFilter &filter, bool byDelivery, bool newestFirst, int dateStyle)
{
    // Works on a copy, so the caller's condition can be used again with other filters. The
    // toolbar's values follow the dialog's, as their placeholders do.
    JobCondition c = condition;
    if (!filter.group.isEmpty())
        c.add(QStringLiteral("GRUPPO_MRC = ?"), {filter.group});
    if (!filter.state.isEmpty())
        c.add(QStringLiteral("EVASO = ?"), {filter.state});
    // Only 0 and 1 filter; another value means jobs in either state.
    if (filter.approval == 0 || filter.approval == 1)
        c.add(QStringLiteral("VISTOP = ?"), {filter.approval});
    const QString direction = newestFirst ? QStringLiteral(" DESC") : QString();
    QString order = QStringLiteral("NUMERO_DOC") + direction;
    // Sorting the stored text would compare its first digits, so it is sorted as a date. The job
    // number settles equal dates, in the same direction.
    if (byDelivery)
        order = storedDate(QStringLiteral("DATACONS"), dateStyle) + direction + QStringLiteral(", ") + order;
    QString text = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table;
    // Without conditions the WHERE must go too, or the statement would be invalid.
    if (!c.text.isEmpty())
        text += QStringLiteral(" WHERE ") + c.text;
    return {text + QStringLiteral(" ORDER BY ") + order, c.values};
}
