// `VrfFormato` on the label layout recordset; kept apart from the text logic so that code
// using only that logic does not need the data layer.
#include "core/ErrorBox.h"
#include "core/LabelFormat.h"
#include "platform/db/Recordset.h"

void VrfFormato(db::Recordset &layout, QString &text)
{
    const QString section = QStringLiteral("Sect. VrfFormato()");
    try {
        const QVariant formato = layout[QStringLiteral("FORMATO")].Value();
        const QVariant lunghezza = layout[QStringLiteral("LUNGHEZZA")].Value();
        formatLabelText(formato, lunghezza.isNull() ? 0 : lunghezza.toInt(), text);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section);
    }
}
