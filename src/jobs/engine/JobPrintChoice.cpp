/*
 * Turns a print request into the description of what to run, without printing or reading the
 * database. chooseJobPrint first settles the layouts, the listing and the delivery slips, which
 * return at once. The note prints and the ordinary reports then go on to the shared selection at
 * the end, while the list reports return without one.
 */
#include "jobs/engine/JobPrintChoice.h"

#include "platform/vb/Dates.h"

namespace
{

QString dateFormula(const QString &name, const QDate &d)
{
    // 5 March 2024 under the name Form1 gives "Form1+Date(2024,3,5)".
    return name + QStringLiteral("+Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

// A typed code as the number the selection compares with; nothing when it is no number.
QString codeOf(const QString &typed)
{
    // Going through a number drops blanks and leading zeros: " 007 " gives "7". "12a" gives an
    // empty text, and the callers then add no condition.
    bool ok = false;
    const qlonglong n = typed.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

} // namespace

QDate jobPrintDate(const QString &typed, bool monthFirst)
{
    QString digits = typed;
    // Removing the separators and mask characters serves only to detect an untouched box such as
    // "__/__/__"; the parse below works on the text as typed.
    digits.remove(u'/').remove(u'-').remove(u'_').remove(u' ');
    if (digits.isEmpty())
        return QDate(1899, 12, 30);
    const auto date = vb::parseDate(typed.trimmed(), monthFirst ? vb::Locale::us() : vb::Locale::italian());
    return date ? *date : QDate(1899, 12, 30);
}

QStringList jobNoteChunks(const QString &notes)
{
    QStringList lines;
    QString text = notes;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : text.split(u'\n'))
        for (int at = 0; at < line.size() || (at == 0 && line.isEmpty()); at += 50) {
            // A line of 120 characters gives pieces of 50, 50 and 20. An empty line enters the
            // loop once and adds one empty piece, so "a", an empty line and "b" are joined with
            // two blanks between them.
            lines << line.mid(at, 50);
            if (line.isEmpty())
                break;
        }
    const QString joined = lines.join(u' ');
    QStringList chunks;
    // 600 characters give chunks of 254, 254 and 92; whatever lies past 1016 is left out. Empty
    // notes give no chunk at all.
    for (int i = 0; i < 4 && i * 254 < joined.size(); ++i)
        chunks << joined.mid(i * 254, 254);
    return chunks;
}

JobPrintChoice chooseJobPrint(const JobPrintRequest &r)
{
    JobPrintChoice c;
    const QString head = r.quote ? QStringLiteral("tbPrv") : QStringLiteral("tbCom");
    const QString lines = r.quote ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm");
    c.tables = {r.year, QStringLiteral("COMMESSE+") + head + u'+' + head,
                QStringLiteral("COMMESSE+") + lines + u'+' + lines};
    // A quote's option 2 is handled as 4, but r.option keeps the original value, and the tests
    // below use it to tell this case from a quote's own option 4.
    int option = r.option;
    if (r.quote && option == 2)
        option = 4;
    QString suffix;
    const bool notesPath =
        r.card && ((r.quote && (option == 3 || option == 4)) || (!r.quote && (option == 5 || option == 6)));
    const bool listPath = !r.card && ((r.quote && (option == 3 || option == 4)) || (!r.quote && option == 5));

    // These early returns must stay ahead of the notes and list paths: a quote's option 2, now 4,
    // also sets notesPath or listPath and would otherwise get a report instead of its layout or
    // listing.
    if (option == 4 && r.card && !r.quote) {
        c.kind = JobPrintChoice::Layout;
        c.letter = QStringLiteral("C");
        return c;
    }
    if (option == 4 && r.card && r.quote && r.option == 2) {
        c.kind = JobPrintChoice::Layout;
        c.letter = QStringLiteral("M");
        return c;
    }
    if (option == 4 && !r.card && (!r.quote || r.option == 2)) {
        c.kind = JobPrintChoice::Listing;
        return c;
    }
    if (option == 9 && !r.quote) {
        c.kind = JobPrintChoice::DeliverySlips;
        return c;
    }
    if (notesPath) {
        if (r.quote)
            c.report = option == 3 ? QStringLiteral("CommPrevCons1") : QStringLiteral("CommTestaNote1");
        else
            c.report = option == 5 ? QStringLiteral("CommPrevCons") : QStringLiteral("CommTestaNote");
        c.formulas << QStringLiteral("Descrizione+'") + r.descriptionCaption + u'\''
                   << QStringLiteral("Prodotto+'") + r.productCaption + u'\''
                   << QStringLiteral("QtaRich+'") + r.quantityCaption + u'\'';
        const QStringList chunks = jobNoteChunks(r.notes);
        const QStringList names{QStringLiteral("Note"), QStringLiteral("Note1"), QStringLiteral("Note2"),
                                QStringLiteral("Note3")};
        // All four parameters are sent each time; value(i) gives an empty text past the last
        // chunk, so short notes yield for example "Note3+" with nothing after it.
        for (int i = 0; i < 4; ++i)
            c.parameters << names[i] + u'+' + chunks.value(i);
    } else if (listPath) {
        c.kind = JobPrintChoice::ListReport;
        if (r.quote)
            c.report = option == 3 ? QStringLiteral("CommVidCompl") : QStringLiteral("CommVidCompl1");
        else
            c.report = QStringLiteral("CommVidCompl");
        c.formulas << QStringLiteral("Descriz+'") + r.descriptionCaption + u'\''
                   << QStringLiteral("QtaProd+'") + r.quantityCaption + u'\'';
        if (r.quote)
            c.formulas << QStringLiteral("Titolo+'") + r.quoteTitle + u'\'';
        // Returning here leaves the selection empty: no code, state or department narrows a list
        // report.
        return c;
    } else {
        const QDate from = jobPrintDate(r.fromDate, r.monthFirst), to = jobPrintDate(r.toDate, r.monthFirst);
        if (option == 1 || option == 10 || (option == 2 && !r.card))
            c.formulas << dateFormula(QStringLiteral("Form1"), from) << dateFormula(QStringLiteral("Form2"), to);
        switch (option) {
        case 1:
            c.report = r.quote ? QStringLiteral("Prev1") : QStringLiteral("Comm1");
            if (r.card) {
                c.formulas << QStringLiteral("Titolo+'") + r.cardTitle + u'\'';
                // The suffix begins with " And" because it is attached to the job-number condition
                // built further down, which exists only for the card.
                suffix = QStringLiteral(" And {@Dataa} >= {@Form1} And {@Dataa} <= {@Form2}");
            }
            break;
        // Only jobs reach cases 2 and 3, since a quote's option 2 has become 4 and its option 3
        // took the notes or list path; that is why tbComm can be written out here.
        case 2:
            if (r.card) {
                c.report = QStringLiteral("Comm2");
                suffix = QStringLiteral(" And {tbComm.Tipo} <> 'L'");
            } else {
                c.report = r.check1 ? QStringLiteral("CommLavOper1") : QStringLiteral("CommLavOper");
            }
            break;
        case 3:
            if (r.card) {
                c.report = QStringLiteral("Comm3");
                suffix = QStringLiteral(" And {tbComm.Tipo} = 'L'");
            } else {
                c.report = QStringLiteral("CommStati");
            }
            break;
        case 6:
            c.report = QStringLiteral("CommOreDiff");
            break;
        case 7:
            c.report = QStringLiteral("CommGrpMrc");
            break;
        case 8:
            c.report = QStringLiteral("CommCateg");
            break;
        case 10:
            c.report = QStringLiteral("CommListaAL");
            break;
        default:
            break;
        }
    }

    // the selection, each condition joined with " AND "
    QStringList conditions;
    if (option == 6 && !r.card && !r.state.trimmed().isEmpty()) {
        conditions << QStringLiteral("{tbCom.Evaso} = {?Stato}");
        c.parameters << QStringLiteral("Stato+") + r.state.trimmed();
    }
    // For job 12 with option 2 this gives "{tbCom.NUMERO_DOC} = 12 And {tbComm.Tipo} <> 'L'".
    if (r.card)
        conditions << QStringLiteral("{") + head + QStringLiteral(".NUMERO_DOC} = ") + QString::number(r.jobNumber) +
                          suffix;
    const QString mainCode = codeOf(r.mainCode);
    const QString customer = codeOf(r.customerCode);
    // The main code has two meanings: for option 1 it is compared with the header's CODICE_CF, for
    // the other options with the lines' CodCentro further down.
    if (option == 1 && !mainCode.isEmpty())
        conditions << QStringLiteral("{") + head + QStringLiteral(".CODICE_CF} = ") + mainCode;
    if ((option == 2 || option == 10) && !customer.isEmpty())
        conditions << QStringLiteral("{") + head + QStringLiteral(".CODICE_CF} = ") + customer;
    // -1 adds nothing, 0 asks for False and any higher choice for True.
    if (r.runChoice >= 0 && (r.card || option == 10))
        conditions << QStringLiteral("{") + lines + QStringLiteral(".RUN} = ") +
                          (r.runChoice == 0 ? QStringLiteral("False") : QStringLiteral("True"));
    if (!mainCode.isEmpty() && option != 1)
        conditions << QStringLiteral("{") + lines + QStringLiteral(".CodCentro} = ") + mainCode;
    const QString operatorCode = codeOf(r.operatorCode);
    if (!operatorCode.isEmpty())
        conditions << QStringLiteral("{") + lines + QStringLiteral(".Codice_Oper} = ") + operatorCode;
    // The department matches by its beginning: "LAV" compares the first 3 characters of Reparto
    // with the parameter. A numeric customer code switches this condition off.
    if (!r.department.trimmed().isEmpty() && customer.isEmpty()) {
        conditions << QStringLiteral("Left({tbOperat.Reparto}, %1) = {?Reparto}").arg(r.department.trimmed().size());
        c.parameters << QStringLiteral("Reparto+") + r.department.trimmed();
    }
    if (!r.card && !r.quote && (option == 2 || option == 3) && !r.group.trimmed().isEmpty()) {
        conditions << QStringLiteral("{tbCom.Gruppo_Mrc} = {?Gruppo}");
        c.parameters << QStringLiteral("Gruppo+") + r.group.trimmed();
    }
    // With no conditions the join gives an empty selection.
    c.selection = conditions.join(QStringLiteral(" AND "));
    return c;
}
