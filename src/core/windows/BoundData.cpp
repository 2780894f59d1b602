#include "core/windows/BoundData.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/WindowFrame.h"
#include "core/windows/frmSQL.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>

namespace
{

// The deleted row a bookmark named is gone (80040E0E): nothing to go back to.
constexpr long errBookmarkedRowDeleted = -2147217906;

bool hasRecords(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

// The text of a search box, its apostrophes made typographic as the system stores them.
QString searchText(QLineEdit *box)
{
    if (auto *masked = qobject_cast<ui::MaskEdBox *>(box)) {
        SostApici(*masked);
        return masked->text();
    }
    const QString text = typographicApostrophes(box->text());
    if (text != box->text())
        box->setText(text);
    return text;
}

// The last typed character leaves the box. A masked box's positions not typed yet are no
// characters: the text it holds (without prompt characters) loses its last one.
void takeBackLastCharacter(QLineEdit *box)
{
    auto *masked = qobject_cast<ui::MaskEdBox *>(box);
    QString kept = masked ? masked->ClipText() : box->text();
    kept.chop(1);
    box->setText(kept);
    box->end(false);
}

// The search filter of a quoted text that holds the typographic apostrophe (the form the
// search box gives): it also finds the rows that store the straight one, so that a search
// finds a row whichever apostrophe the typed and the stored text hold.
QString eitherApostrophe(const QString &prefix, const QString &quotedText)
{
    const QChar typographic(0x2019);
    if (!prefix.endsWith(u'\'') || !quotedText.endsWith(u'\'') || !quotedText.contains(typographic))
        return prefix + quotedText;
    QString straight = quotedText.chopped(1);
    straight.replace(typographic, QStringLiteral("''"));
    return prefix + quotedText + QStringLiteral(" OR ") + prefix + straight + u'\'';
}

bool endsWithWildcard(const QString &text)
{
    return text.endsWith(u'*') || text.endsWith(u'%');
}

bool beginsWithWildcard(const QString &text)
{
    return text.startsWith(u'*') || text.startsWith(u'%');
}

} // namespace

int AdoNumRec(ui::DataControl *data, int reason)
{
    if (reason != db::adRsnMoveFirst && reason != db::adRsnMoveNext && reason != db::adRsnMovePrevious &&
        reason != db::adRsnMoveLast && reason != db::adRsnMove)
        return 0;
    return atRoutineBoundary(QStringLiteral("Sect. AdoNumRec() - ") + data->objectName(), -1, [&] {
        const db::RecordsetPtr rs = data->Recordset();
        int position = 0;
        if (data->Tag() != QLatin1String("*") && hasRecords(rs)) {
            if (rs->Bof() || rs->Eof() || rs->EditMode() != db::adEditAdd)
                position = rs->AbsolutePosition();
        }
        data->setTag(QString());
        if (position < 0) {
            if (reason == db::adRsnMovePrevious) {
                // stepped before the first record: back onto it
                rs->MoveFirst();
                position = 1;
            } else if (reason == db::adRsnMove && rs->Bof()) {
                // moved before the first record: one record on, a move of this routine's own
                data->setTag(QStringLiteral("*"));
                rs->MoveNext();
                position = rs->Eof() ? 0 : rs->AbsolutePosition();
            } else {
                // stepped or moved past the last record
                position = 0;
            }
        }
        data->setCaption(QStringLiteral("    Record ") + QString::number(position) + QStringLiteral(" / ") +
                         QString::number(rs ? rs->RecordCount() : 0));
        if (data->Tag() != QLatin1String("*"))
            data->setTag(QString::number(position));
        return 0;
    });
}

void connectRecordCounter(ui::DataControl *data)
{
    QObject::connect(data, &ui::DataControl::MoveComplete, data, [data](int reason) { AdoNumRec(data, reason); });
}

void AdoFormAct(int mode, ui::DataControl *data, short lockFlag)
{
    // a locked record is never re-read under the user
    if (lockFlag != 0 || !data || data->ConnectionString().isEmpty())
        return;
    // A record deleted under the list, or a position no longer valid, is passed over in silence.
    const auto positionLost = [](const PendingError &error) {
        return error.Number == errBookmarkedRowDeleted || error.Number == db::adErrInvalidArgument;
    };
    atRoutineBoundaryPassingOver(QStringLiteral("Sect. AdoFormAct()"), positionLost, [&] {
        const db::RecordsetPtr rs = data->Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        const bool noPosition = rs->Bof() || rs->Eof() || vb::Val(data->Tag()) == 0;
        QVariantList key;
        QVariant bookmark;
        if (mode == 10 && !noPosition) {
            key = rs->recordKey();
            bookmark = rs->Bookmark();
        }
        if (mode == 0 || mode == 10 || noPosition)
            rs->Requery();
        if (noPosition && rs->RecordCount() <= 0)
            return;
        if (mode == 1) {
            rs->MoveFirst();
        } else if (mode == 2) {
            rs->MoveLast();
        } else if (mode == 10 && !noPosition) {
            // back to the same record: by its key, which survives the re-read
            if (!rs->seekKey(key) && key.isEmpty())
                rs->setBookmark(bookmark);
        }
    });
}

void AdoGCMouse(ui::DataControl *data, int shift, int button)
{
    if (shift != 1 || !data)
        return;
    atRoutineBoundary(QStringLiteral("Sect. AdoGCMouse()"), [&] {
        if (button == 1) {
            if (const db::RecordsetPtr rs = data->Recordset(); rs && rs->State() == db::adStateOpen)
                rs->Requery();
        } else if (button == 2) {
            QueryDB(data);
        }
    });
}

void connectGridShortcuts(ui::DataGrid *grid)
{
    // once per grid: a second connection would re-read the list, or open the query window,
    // twice for one click
    static const char connectedMark[] = "zavroGridShortcuts";
    if (grid->property(connectedMark).toBool())
        return;
    grid->setProperty(connectedMark, true);
    QObject::connect(grid, &ui::DataGrid::MouseUp, grid,
                     [grid](int button, int shift) { AdoGCMouse(grid->DataSource(), shift, button); });
}

int AggRecAdo(int mode, const db::RecordsetPtr &recordset, const QString &field, const QVariant &value)
{
    // Mode 10 writes without telling the user of a failure, neither in the error box nor in
    // the database's error list. A write that failed is a failure in every mode: the caller
    // stops, and the value stays assigned as the pending edit.
    const bool silent = mode == 10;
    return atRoutineBoundaryPassingOver(
        [&] { return QStringLiteral("Sect. AggRecAdo() - [") + field + u'/' + value.toString() + u']'; }, -1,
        [silent](const PendingError &) { return silent; },
        [&] {
            short noLock = 0;
            if (mode == 2) {
                if (BlockDBAdo(BlockAppend, recordset, QString(), noLock) != 0)
                    return -1;
            } else {
                const QVariant current = recordset->fields()[field].Value();
                if (current.isNull() == value.isNull() && (current.isNull() || current == value))
                    return 0;
            }
            recordset->fields()[field].setValue(value);
            if (mode == 11)
                return 0;
            const int saved =
                silent ? saveRecordSilently(recordset) : BlockDBAdo(BlockWrite, recordset, QString(), noLock);
            return saved != 0 ? -1 : 0;
        });
}

QString QueryAttiva(const db::RecordsetPtr &recordset, const QString &fieldList, int mode)
{
    return atRoutineBoundary(QStringLiteral("Sect. QueryAttiva()"), QString(), [&] {
        QString statement = recordset->Source();
        if (fieldList.isEmpty())
            return statement;
        qsizetype from = statement.indexOf(QStringLiteral("FROM"));
        if (from < 0)
            return statement;
        if (fieldList == QLatin1String("*")) {
            statement = QStringLiteral("SELECT * ") + statement.mid(from);
            from = 9;
        } else {
            const qsizetype at = from > 0 && statement.at(from - 1) == u' ' ? from - 1 : from;
            statement.insert(at, fieldList);
            from += fieldList.size();
        }
        if (mode == -1) {
            // the row limit, whatever its number of rows, with the blank before it
            static const QRegularExpression top(QStringLiteral("\\s?TOP\\s*\\(\\s*\\d+\\s*\\)"));
            const QRegularExpressionMatch m = top.match(statement);
            if (m.hasMatch() && m.capturedStart() < from) {
                statement.remove(m.capturedStart(), m.capturedLength());
                from -= m.capturedLength();
            }
            // descending orders after the select list; fields whose names begin with DESC stay
            static const QRegularExpression desc(QStringLiteral(" DESC(?=[ ,]|$)"));
            statement = statement.left(from) + statement.mid(from).remove(desc);
        }
        return statement;
    });
}

void QueryDB1(QWidget *window, ui::DataControl *data, QString &statement, const QString &order, QLineEdit *searchBox)
{
    // Only the first page of the window lists the rows: on another the search waits.
    if (auto *tab = window ? window->findChild<QTabWidget *>(QStringLiteral("SSTab1")) : nullptr;
        tab && tab->currentIndex() != 0)
        return;
    atRoutineExit(QStringLiteral("Sect. QueryDB1() - "), [&] {
        ui::setMousePointerHourglass();
        const QString name = searchBox ? searchText(searchBox).trimmed() : QString();
        QVariantList params;
        if (!name.isEmpty()) {
            statement += QStringLiteral(" WHERE NOMIN_CF LIKE ?");
            params << name + u'%';
        }
        if (!order.isEmpty())
            statement += QStringLiteral(" ORDER BY ") + order;
        QueryDB2(data, QString(), statement, QString(), params);
        if (auto *indicator = dynamic_cast<NameFilterIndicator *>(window))
            indicator->showNameFilter(!name.isEmpty());
    });
}

void SettCursA(ui::DataControl *data, ui::DataGrid *grid)
{
    atRoutineBoundary(QStringLiteral("Sect. SettCursA()"), [&] {
        if (!grid || !grid->isEnabled())
            return;
        const bool tipo = grid->ColumnCount() > 0 &&
                          grid->Columns(0).DataField().compare(QLatin1String("TIPO"), Qt::CaseInsensitive) == 0;
        if (const db::RecordsetPtr rs = data ? data->Recordset() : nullptr; hasRecords(rs))
            rs->MoveLast();
        const short findA = GOptions().FindA;
        if (findA == 1 || findA == 61)
            grid->setCol(tipo ? 1 : 2);
        else if (findA == 2 || findA == 62)
            grid->setCol(tipo ? 2 : 3);
        else if (findA > 2)
            grid->setCol(tipo ? 0 : 1);
        grid->setFocus();
    });
}

void CancRecMov(int mode, const db::RecordsetPtr &recordset)
{
    atRoutineBoundary(QStringLiteral("Sect. CancRecMov()"), [&] {
        if (!recordset || recordset->Bof() || recordset->Eof())
            return;
        QVariantList nextKey;
        QVariant nextBookmark;
        if (mode > 0 && recordset->RecordCount() > 1) {
            recordset->MoveNext();
            if (!recordset->Eof()) {
                nextKey = recordset->recordKey();
                nextBookmark = recordset->Bookmark();
            }
            recordset->MovePrevious();
        }
        short noLock = 0;
        if (BlockDBAdo(BlockDelete, recordset, QString(), noLock) != 0)
            return;
        if (mode == 10)
            recordset->Requery();
        if (nextBookmark.isValid()) {
            if (!recordset->seekKey(nextKey))
                recordset->setBookmark(nextBookmark);
        } else if (recordset->RecordCount() > 0) {
            recordset->MoveLast();
        }
    });
}

void SettaDataField(QWidget *control, const QString &field, bool enabled)
{
    if (!control)
        return;
    if (auto *box = qobject_cast<ui::MaskEdBox *>(control))
        box->setDataField(field);
    else if (auto *combo = qobject_cast<ui::DataCombo *>(control))
        combo->setDataField(field);
    else
        control->setProperty("DataField", field);
    control->setEnabled(!field.isEmpty() && enabled);
}

void ScaricaForm(const QString &name)
{
    atRoutineBoundary(QStringLiteral("Sect. ScaricaForm()"), [&] { GWindows().Finestre.removeFirstNamed(name); });
}

void ElaboraRicerca(const db::RecordsetPtr &recordset, QLineEdit *searchBox, QString &prefix)
{
    if (!hasRecords(recordset) || !searchBox)
        return;
    const QString typed = searchBox->text().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("*") || typed == QLatin1String("%"))
        return;
    // One search per user action: the corrections made here to the box (its apostrophes,
    // the character taken back) and the focus moves of the message box start none.
    const char *const searching = "zavroSearching";
    if (searchBox->property(searching).toBool())
        return;
    searchBox->setProperty(searching, true);
    const QSignalBlocker quiet(searchBox);
    ui::setMousePointerHourglass();
    QString text;
    db::RecordsetPtr clone;
    try {
        clone = recordset->Clone();
        text = searchText(searchBox).trimmed();
        if (prefix.contains(QLatin1String("LIKE"))) {
            if (!beginsWithWildcard(text) && !endsWithWildcard(text) && !prefix.contains(u'%'))
                text = u'%' + text + u'%'; // contains
            if (prefix.endsWith(QLatin1String("%%"))) {
                prefix.chop(2);
                text += u'%'; // begins with
            }
            if (text.startsWith(u'*') && !endsWithWildcard(text))
                text += u'*';
            else if (text.startsWith(u'%') && !endsWithWildcard(text))
                text += u'%';
        }
        if (prefix.endsWith(u'\''))
            text += u'\'';
        // the filter works on the rows the recordset holds: no statement is built from it
        clone->setFilter(eitherApostrophe(prefix, text));
        if (clone->Eof()) {
            searchFoundNothing(searchBox, 224);
        } else {
            recordset->setBookmark(clone->Bookmark());
        }
    } catch (const std::exception &e) {
        const PendingError error = PendingError::from(e);
        if (error.Number == db::adErrInvalidArgument) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(223), ui::vbOKOnly);
        } else {
            MsgErrore(error, QStringLiteral("Sect. ElaboraRicerca() - ") + prefix + text);
        }
    }
    if (clone)
        clone->Close();
    searchBox->setProperty(searching, false);
    ui::setMousePointerDefault();
}

void searchFoundNothing(QLineEdit *searchBox, int message)
{
    ui::setMousePointerDefault();
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
    if (searchBox->isVisible())
        searchBox->setFocus();
    // the program's correction of the box starts no search of its own
    const QSignalBlocker quiet(searchBox);
    if (GOptions().RicTab)
        searchBox->clear();
    else
        takeBackLastCharacter(searchBox);
}

void SekkDescr(const QLineEdit *searchBox, const QString &field, QString &first, QString &rest,
               QVariantList &restValues)
{
    SekkDescr(searchBox ? searchBox->text() : QString(), field, first, rest, restValues);
}
