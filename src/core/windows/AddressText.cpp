/*
 * Turns the nullable name and address fields of a document header into the text of a box.
 * VisNominativo reads the fields from the current record, and addressBoxText joins and cuts them
 * without touching a widget.
 */
#include "core/windows/AddressText.h"

#include "core/RoutineBoundary.h"
#include "platform/widgets/DataControl.h"

#include <QPlainTextEdit>

QString addressBoxText(const QVariant &name, const QVariant &address, const QVariant &postcode, const QVariant &place,
                       const QVariant &province, int length)
{
    QString text;
    if (!name.isNull())
        text = name.toString().left(length);
    if (!address.isNull())
        text += u'\n' + address.toString().left(length);
    QString third;
    if (!postcode.isNull())
        third = postcode.toString().trimmed();
    // The blank goes in even without a postcode, so the line then starts with one.
    if (!place.isNull())
        third += u' ' + place.toString().trimmed();
    if (!province.isNull())
        third += QStringLiteral(" (") + province.toString().trimmed() + u')';
    // The cut falls on the joined line: with length 10, "20100 Milano (MI)" becomes "20100 Mila".
    return text + u'\n' + third.left(length);
}

void VisNominativo(ui::DataControl *header, QPlainTextEdit *box, int length, const QString &suffix, const QString &)
{
    atRoutineBoundary(QStringLiteral("Sect. VisNominativo()"), [&] {
        // Cleared before the checks, so that a missing or closed recordset leaves no earlier
        // address showing.
        box->clear();
        const db::RecordsetPtr rs = header ? header->Recordset() : nullptr;
        if (!rs || rs->State() != db::adStateOpen || !rs->hasCurrentRecord())
            return;
        const auto field = [&](const char *name) { return rs->value(QLatin1String(name) + suffix); };
        box->setPlainText(addressBoxText(field("NOMIN_CF"), field("INDIRIZ_CF"), field("CAP_CF"), field("LOCALIT_CF"),
                                         field("PROVINC_CF"), length));
    });
}
