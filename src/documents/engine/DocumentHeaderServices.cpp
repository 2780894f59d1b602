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
            const QString &s = mode;
            lines[0] = text(src, QStringLiteral("NOMINATIVO") + s).left(15).trimmed() + QStringLiteral("  ") +
                       text(src, QStringLiteral("INDIRIZZO") + s).left(25).trimmed();
            lines[1] = text(src, QStringLiteral("CAP") + s).trimmed() + u' ' +
                       text(src, QStringLiteral("LOCALITA") + s).left(28).trimmed() + QStringLiteral(" (") +
                       text(src, QStringLiteral("PROVINCIA") + s).trimmed() + u')';
            QStringList parts;
            const std::pair<int, const char *> captions[] = {{1121, "PART_IVA"}, {1122, "TELEFONO"}, {1123, "ALBO"}};
            for (const auto &[message, field] : captions)
                if (!src.value(QLatin1String(field)).isNull())
                    parts << DizionMsg(message) + u' ' + text(src, QLatin1String(field)).trimmed();
            lines[2] = parts.join(QStringLiteral("  "));
        }
        for (int i = 0; i < 3; ++i)
            (*destination)[QStringLiteral("VETTORE") + QString::number(i + 1)].setValue(lines[i].left(80));
    });
}

void ElabCausMag(const db::RecordsetPtr &document, const db::RecordsetPtr &causal)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCausMag()"), [&] {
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
