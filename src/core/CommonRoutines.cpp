/*
 * Helpers that windows call for check boxes, field clearing, names of days and months, and the
 * list of years. The two check box routines and VerifUT1 hold no logic here: they look up a part
 * registered under their own name through windowRequest and answer with a fixed value when there
 * is none. The others work directly on the recordset, the dictionary database or the shared
 * session. InsiemeFF, MonthDayName and EserciziAzienda run inside atRoutineBoundary, while
 * CancCampoRs lets its errors through to the caller.
 */
#include "core/CommonRoutines.h"

#include "core/WindowRequests.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/FieldType.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/VbError.h"

namespace
{

// Numbers count from 1 and the lists from 0, so weekday 1 is dayNames.at(0). The range is checked
// first because at() must not be given an index outside the list; the error thrown is handled by
// the boundary in MonthDayName.
QString italianName(short category, int number)
{
    const vb::Locale &italian = vb::Locale::italian();
    if (category == 94) {
        if (number < 1 || number > 7)
            throw vb::VbError(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
        return italian.dayNames.at(number - 1);
    }
    if (category == 95) {
        if (number < 1 || number > 12)
            throw vb::VbError(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
        const QString name = italian.monthNames.at(number - 1);
        return name.left(1).toUpper() + name.mid(1);
    }
    return QString();
}

} // namespace

int InsCheckBox(QCheckBox &box, const QString &field, int enable, db::Recordset &rs)
{
    if (const auto part =
            windowRequest<int(QCheckBox &, const QString &, int, db::Recordset &)>(QStringLiteral("InsCheckBox")))
        return part(box, field, enable, rs);
    // The same value as after an error, so the caller cannot tell a missing part from a failed
    // one.
    return -1;
}

int VrfCheckBox(QCheckBox &box, const QString &field, int messageNumber, db::Recordset &rs)
{
    if (const auto part =
            windowRequest<int(QCheckBox &, const QString &, int, db::Recordset &)>(QStringLiteral("VrfCheckBox")))
        return part(box, field, messageNumber, rs);
    // 0 tells the caller to write nothing, so without a registered part the field keeps its value.
    return 0;
}

void CancCampoRs(const QString &field, db::Recordset &rs)
{
    if (ui::MsgBox(DizionMsg(230), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
        return;
    db::Field f = rs[field];
    const QVariant value = f.Value();
    // A Null carries no usable value type, so the column's type decides; otherwise the value
    // itself does. A field holding "abc" becomes an empty text, one holding 12 becomes 0.
    const bool text = value.isNull() ? db::isTextType(f.Type()) : value.typeId() == QMetaType::QString;
    f.setValue(text ? QVariant(QString()) : QVariant(0));
}

int InsiemeFF(const QString &name)
{
    return atRoutineBoundary(QStringLiteral("Sect. InsiemeFF(") + name + u')', 0,
                             [&] { return GWindows().Finestre.containsWindowNamed(name) ? -1 : 0; });
}

QString MonthDayName(short category, int number)
{
    const QString section = QStringLiteral("Sect. MonthDayName()");
    return atRoutineBoundary(section, QString(), [&] {
        if (GLocale().Iso == QLatin1String("IT"))
            return italianName(category, number);

        // A named variable is needed because ApriDBAdo takes the file name by reference and may
        // change it.
        QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        // The language picks the column: LinguaCol "3" reads STRINGA3, an empty one STRINGA1. A
        // column name cannot be a bound parameter, so it is joined into the text while the
        // category and number are bound.
        const QString column =
            QStringLiteral("STRINGA") + (GLocale().LinguaCol.isEmpty() ? QStringLiteral("1") : GLocale().LinguaCol);
        const int opened = ApriDBAdo(nullptr, nullptr, file,
                                     QStringLiteral("SELECT ") + column +
                                         QStringLiteral(" FROM tbControlli WHERE CATEGORIA = ? AND RIF1 = ?"),
                                     connection, rs, {int(category), number});
        QString name;
        // Kept apart from the text so that a row whose word is empty does not count as missing and
        // raises no message.
        bool found = false;
        if (opened == 0 && rs) {
            if (!rs->Eof()) {
                name = rs->fields().Item(0).Value().toString();
                found = true;
            }
            rs->Close();
        }
        // Closed whatever `opened` says, since the connection may have opened before the statement
        // failed.
        if (connection)
            connection->Close();
        if (opened == 0 && !found)
            ui::MsgBox(DizionMsg(631), ui::vbInformation, zavroTitle);
        return name;
    });
}

int VerifUT1(QWidget &window, int, int, QWidget *)
{
    if (const auto part = windowRequest<int(QWidget &)>(QStringLiteral("VerifUT1")))
        return part(window);
    return -1;
}

void EserciziAzienda(db::Recordset &years, int start)
{
    // Where the recordset stands, to put it back there.
    const bool atRecord = years.hasCurrentRecord();
    // Bof is tested too because an empty recordset reports both ends, and there is then no
    // position to go back to.
    const bool atEof = !atRecord && years.State() == db::adStateOpen && years.Eof() && !years.Bof();
    QVariant bookmark;
    atRoutineBoundary(QStringLiteral("Sect. EserciziAzienda()"), [&] {
        if (atRecord)
            bookmark = years.Bookmark();
        // Cleared first, so that a company with three years leaves seven blank entries and not
        // those of the company before.
        GSession().ElencoAnni.fill(QString());
        const bool empty = years.Eof() && years.Bof();
        if (!empty) {
            if (start != -1)
                years.MoveLast();
            // With years 2021 to 2023 the entries 0, 1 and 2 get 2023, 2022 and 2021; the next
            // MovePrevious reaches Bof and ends the loop.
            for (int i = 0; i < 10 && !years.Bof() && !years.Eof(); ++i) {
                GSession().ElencoAnni[i] = vb::Format(years[QStringLiteral("ANNO")].Value());
                years.MovePrevious();
            }
        }
    });
    // A second boundary, so that the position is put back even when the reading above stopped on
    // an error.
    atRoutineBoundary(QStringLiteral("Sect. EserciziAzienda()"), [&] {
        if (atRecord) {
            years.setBookmark(bookmark);
        } else if (atEof) {
            // Going past the last record is the way back to the end position, which has no
            // bookmark.
            years.MoveLast();
            years.MoveNext();
        } else if (years.State() == db::adStateOpen && !(years.Eof() && years.Bof())) {
            // Neither on a record nor at the end: the recordset is left before its first record.
            years.MoveFirst();
            years.MovePrevious();
        }
    });
}
