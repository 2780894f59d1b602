#include "core/CommonRoutines.h"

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

#include <QCheckBox>

namespace
{

bool fieldIsTrue(db::Recordset &rs, const QString &field)
{
    const QVariant value = rs[field].Value();
    return !value.isNull() && value.toBool();
}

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
    return atRoutineBoundary(QStringLiteral("Sect. InsCheckBox()"), -1, [&] {
        if (!rs.hasCurrentRecord())
            return 0;
        if (enable != 0)
            box.setEnabled(true);
        const bool value = fieldIsTrue(rs, field);
        if (box.isChecked() != value)
            box.setChecked(value);
        return 0;
    });
}

int VrfCheckBox(QCheckBox &box, const QString &field, int messageNumber, db::Recordset &rs)
{
    return atRoutineBoundary(QStringLiteral("Sect. VrfCheckBox()"), 0, [&] {
        if (!rs.hasCurrentRecord() || box.isChecked() == fieldIsTrue(rs, field))
            return 0;
        if (ui::MsgBox(DizionMsg(messageNumber), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes)
            return -1;
        box.setChecked(!box.isChecked());
        return 0;
    });
}

void CancCampoRs(const QString &field, db::Recordset &rs)
{
    if (ui::MsgBox(DizionMsg(230), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
        return;
    db::Field f = rs[field];
    const QVariant value = f.Value();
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

        QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        const QString column =
            QStringLiteral("STRINGA") + (GLocale().LinguaCol.isEmpty() ? QStringLiteral("1") : GLocale().LinguaCol);
        const int opened = ApriDBAdo(nullptr, nullptr, file,
                                     QStringLiteral("SELECT ") + column +
                                         QStringLiteral(" FROM tbControlli WHERE CATEGORIA = ? AND RIF1 = ?"),
                                     connection, rs, {int(category), number});
        QString name;
        bool found = false;
        if (opened == 0 && rs) {
            if (!rs->Eof()) {
                name = rs->fields().Item(0).Value().toString();
                found = true;
            }
            rs->Close();
        }
        if (connection)
            connection->Close();
        if (opened == 0 && !found)
            ui::MsgBox(DizionMsg(631), ui::vbInformation, zavroTitle);
        return name;
    });
}

int VerifUT1(QWidget &window, int, int, QWidget *)
{
    atRoutineBoundary(QStringLiteral("Sect. VerifUT1()"),
                      [&] { DizionForm(0, window.objectName(), &window, QString()); });
    return -1;
}

void EserciziAzienda(db::Recordset &years, int start)
{
    // Where the recordset stands, to put it back there.
    const bool atRecord = years.hasCurrentRecord();
    const bool atEof = !atRecord && years.State() == db::adStateOpen && years.Eof() && !years.Bof();
    QVariant bookmark;
    atRoutineBoundary(QStringLiteral("Sect. EserciziAzienda()"), [&] {
        if (atRecord)
            bookmark = years.Bookmark();
        GSession().ElencoAnni.fill(QString());
        const bool empty = years.Eof() && years.Bof();
        if (!empty) {
            if (start != -1)
                years.MoveLast();
            for (int i = 0; i < 10 && !years.Bof() && !years.Eof(); ++i) {
                GSession().ElencoAnni[i] = vb::Format(years[QStringLiteral("ANNO")].Value());
                years.MovePrevious();
            }
        }
    });
    atRoutineBoundary(QStringLiteral("Sect. EserciziAzienda()"), [&] {
        if (atRecord) {
            years.setBookmark(bookmark);
        } else if (atEof) {
            years.MoveLast();
            years.MoveNext();
        } else if (years.State() == db::adStateOpen && !(years.Eof() && years.Bof())) {
            years.MoveFirst();
            years.MovePrevious();
        }
    });
}
