/*
 * Copies values from a party record or a causal record into the current record of a document. Both
 * functions read and write fields by name and run inside atRoutineBoundary under their own section
 * name. Neither saves the record, so the caller does that. The carrier lines are all built in
 * memory first and written together at the end.
 */
#include "documents/engine/DocumentHeaderServices.h"

#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"

#include <QStringList>
#include <utility>

namespace
{

QString text(db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void ElabVett(const db::RecordsetPtr &destination, const db::RecordsetPtr &source, const QString &mode)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabVett()"), [&] {
        db::Recordset &src = *source;
        QString lines[3];
        if (mode == QLatin1String("99")) {
            for (int i = 0; i < 3; ++i)
                lines[i] = text(src, QStringLiteral("VETTORE") + QString::number(i + 1));
        } else {
            // each part only when the party has it, so that a missing address, town or
            // province leaves no stray blanks or empty brackets
            const auto part = [&](const char *field, int length) {
                // The mode is appended to the field name, so mode "2" reads NOMINATIVO2. Length 0
                // means uncut; otherwise the cut comes before the trim.
                QString value = text(src, QLatin1String(field) + mode);
                return (length > 0 ? value.left(length) : value).trimmed();
            };
            // The separator is added even when the line so far is empty; the trim at the end
            // removes it, so a town without a postcode does not start with a blank.
            const auto join = [](QString line, const QString &separator, const QString &value) {
                return value.isEmpty() ? line : line + separator + value;
            };
            lines[0] = join(part("NOMINATIVO", 15), QStringLiteral("  "), part("INDIRIZZO", 25));
            lines[1] = join(part("CAP", 0), QStringLiteral(" "), part("LOCALITA", 28));
            if (const QString province = part("PROVINCIA", 0); !province.isEmpty())
                lines[1] += QStringLiteral(" (") + province + u')';
            QStringList parts;
            const std::pair<int, const char *> captions[] = {{1121, "PART_IVA"}, {1122, "TELEFONO"}, {1123, "ALBO"}};
            // These three fields are read without the mode suffix, unlike the name and address.
            for (const auto &[message, field] : captions)
                if (const QString value = text(src, QLatin1String(field)).trimmed(); !value.isEmpty())
                    parts << DizionMsg(message) + u' ' + value;
            lines[2] = parts.join(QStringLiteral("  "));
            for (QString &line : lines)
                line = line.trimmed();
        }
        // The first composed line reaches 42 characters at most (15 + 2 + 25); the cut matters for
        // lines with uncut parts and for mode "99".
        for (int i = 0; i < 3; ++i)
            (*destination)[QStringLiteral("VETTORE") + QString::number(i + 1)].setValue(lines[i].left(80));
    });
}

void ElabCausMag(const db::RecordsetPtr &document, const db::RecordsetPtr &causal)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCausMag()"), [&] {
        // A missing recordset and one standing off its records are treated alike, before any
        // document field is touched.
        if (!causal || causal->Eof() || causal->Bof()) {
            ui::MsgBox(DizionMsg(254), ui::vbInformation, QStringLiteral("Zavro"));
            return;
        }
        db::Recordset &doc = *document;
        doc[QStringLiteral("CODICE_CAUS")].setValue(causal->value(QStringLiteral("CODICE_CAUS")));
        doc[QStringLiteral("DESC_CAUS")].setValue(text(*causal, QStringLiteral("DESC_CAUS")).trimmed());
        doc[QStringLiteral("TIPO_CAUS")].setValue(causal->value(QStringLiteral("TIPOLOGIA")));
        doc[QStringLiteral("CLFR_CAUS")].setValue(causal->value(QStringLiteral("CLIENT_FORN")));
        doc[QStringLiteral("CNT")].setValue(causal->value(QStringLiteral("CNT")));
    });
}
