#pragma once
// The address box of a document header: the party's name, its street and a third line of
// postcode, place and province, each cut to the box's line length. The fields are
// NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF and PROVINC_CF of the header followed by a suffix
// ("" the party's legal seat, "1" the destination).

#include <QString>
#include <QVariant>

class QPlainTextEdit;
namespace ui
{
class DataControl;
}

// The text of the box: the name (when not Null) cut to `length`; a line break and the
// address when it is not Null, cut; always a line break and a third line, cut: the trimmed
// postcode, " " and the trimmed place, " (" province ")" for the parts that are not Null.
QString addressBoxText(const QVariant &name, const QVariant &address, const QVariant &postcode, const QVariant &place,
                       const QVariant &province, int length);

// Fills `box` from the header's current record and the fields of `suffix`; an empty box
// without a current record. `mode` is kept for the callers, which all pass "".
void VisNominativo(ui::DataControl *header, QPlainTextEdit *box, int length, const QString &suffix,
                   const QString &mode = QString());
