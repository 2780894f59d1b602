// `VrfFormato` on the label layout recordset; kept apart from the text logic so that code
// using only that logic does not need the data layer.
#include "core/ErrorBox.h"
#include "core/LabelFormat.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Recordset.h"

void VrfFormato(db::Recordset &layout, QString &text)
{
    const QString section = QStringLiteral("Sect. VrfFormato()");
    atRoutineBoundary(section, [&] {
        const QVariant formato = layout[QStringLiteral("FORMATO")].Value();
        const QVariant lunghezza = layout[QStringLiteral("LUNGHEZZA")].Value();
        formatLabelText(formato, lunghezza.isNull() ? 0 : lunghezza.toInt(), text);
    });
}
