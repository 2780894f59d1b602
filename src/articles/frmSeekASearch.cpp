// The article picker's list: its search boxes, the search itself, the search conditions and
// the provisional articles whose code and description are typed in the list.
#include "articles/frmSeekA.h"

#include "articles/engine/ArticleSearch.h"
#include "articles/engine/Warehouses.h"
#include "articles/frmSqlA.h"
#include "core/DataAccess.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/NotAvailable.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QPushButton>
#include <QTableWidget>

namespace
{

// Blanks around the text are dropped, so a box holding only spaces counts as empty in every search
// test below.
QString seekATyped(const ui::MaskEdBox *box)
{
    return box->text().trimmed();
}

// The list is read again on the database of the recordset it shows.
void keepListDatabase(ui::DataControl *list)
{
    // With no recordset, or one without a connection string, the control keeps the connection it
    // has. Callers do this just before QueryDB2, which replaces the recordset.
    if (const db::RecordsetPtr rs = list->Recordset(); rs && !rs->ActiveConnectionString().isEmpty())
        list->setConnectionString(rs->ActiveConnectionString());
}

} // namespace

bool frmSeekA::listHasRows() const
{
    const db::RecordsetPtr rs = DatSeekA->Recordset();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

// Stricter than listHasRows: the list must also stand on a row, and its tag must not be "0", the
// mark GridSeekA_MouseUp leaves when the conditions find no article.
bool frmSeekA::hasCurrentArticle() const
{
    const db::RecordsetPtr rs = DatSeekA->Recordset();
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof() && DatSeekA->Tag() != QLatin1String("0");
}

void frmSeekA::writeListEdit()
{
    // A pending edit is written only while rowLock is 0; otherwise it stays pending and the caller
    // goes on.
    if (rowLock == 0 && GridSeekA->hasPendingEdit())
        GridSeekA->writePendingEdit();
}

QString frmSeekA::fieldOf(const ui::MaskEdBox *box) const
{
    if (box == MaskEdBox6)
        return QStringLiteral("CODICE");
    if (box == MaskEdBox7)
        return QStringLiteral("DESCRIZION");
    if (box == MaskEdBox10)
        return QStringLiteral("CODICE1");
    if (box == MaskEdBox19)
        return QStringLiteral("CODDS");
    // An empty name means the box has no field here. MaskEdBox11 is one such box, and the events
    // below keep it away from VerSql.
    return {};
}

// ---- the search boxes' events

void frmSeekA::searchBoxEntered(ui::MaskEdBox *box)
{
    // Without QrySel and RicTab a box starts empty each time it is entered. The flag around the
    // clearing stops searchBoxChanged from taking it for typing and starting a search.
    if (!GOptions().QrySel && !GOptions().RicTab) {
        searching_ = true;
        box->clear();
        searching_ = false;
    }
}

void frmSeekA::searchBoxChanged(ui::MaskEdBox *box)
{
    if (searching_ || !isVisible() || box == MaskEdBox11)
        return;
    const bool codeOrDescription = box == MaskEdBox6 || box == MaskEdBox7;
    // Without RicTab each change searches at once. With it, typing waits for searchBoxLeft, and
    // only emptying the code or description box searches immediately.
    if (!GOptions().RicTab || (codeOrDescription && seekATyped(box).isEmpty()))
        VerSql(box, fieldOf(box));
}

void frmSeekA::searchBoxLeft(ui::MaskEdBox *box)
{
    if (searching_ || !isVisible())
        return;
    if (box == MaskEdBox11) {
        // with RicTab the alternative-code box searches when it is left, else on Enter
        if (GOptions().RicTab)
            VerSqlMask11();
        return;
    }
    // An empty box is passed over because emptying the code or description has already searched in
    // searchBoxChanged.
    if (GOptions().RicTab && !seekATyped(box).isEmpty())
        VerSql(box, fieldOf(box));
}

// ---- the search

void frmSeekA::VerSql(ui::MaskEdBox *box, const QString &field)
{
    // The search works in one of two ways: with qrySel the list is read again with a new
    // statement, otherwise the loaded list stays and only its position moves. A search already
    // running makes this call do nothing.
    if (searching_)
        return;
    // The flag stays up through the whole search, since clearing or rewriting the box below would
    // otherwise start another one. The returns inside leave only the inner function, so they still
    // reach the line that lowers it.
    searching_ = true;
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. VerSql()"), [&] {
        const ArticleListOptions options = ArticleListOptions::ofCompany();
        // With these options an empty box over an empty list has nothing to narrow, so no reading
        // is started.
        if (seekATyped(box).isEmpty() && options.fastExe && options.qrySel && !listHasRows())
            return false;
        if (GridVar->isVisible())
            return false;
        ui::setMousePointerHourglass();
        // An edit pending on the current row is saved before the list is reread or moved away from
        // it.
        if (hasCurrentArticle())
            writeListEdit();
        const QString typed = seekATyped(box);
        const bool bareWildcard = typed == QLatin1String("%") || typed == QLatin1String("%%");
        // Under RicTab a description of one to three characters is too broad: with LimitMg on,
        // "VIT" is refused and "VITE" goes through. A bare "%" or "%%" is refused in any box.
        const bool shortDescription =
            GOptions().RicTab && field == QLatin1String("DESCRIZION") && !typed.isEmpty() && typed.size() <= 3;
        if (GOptions().LimitMg && (bareWildcard || shortDescription)) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(1510), ui::vbInformation, zavroTitle);
            box->clear();
            box->setFocus();
            return false;
        }
        SostApici(*box);
        // The text is read again because SostApici works on the box itself and may have changed
        // what it holds.
        const QString text = seekATyped(box);
        const QString suffix = vrf8->text().trimmed();
        if (options.qrySel) {
            const BoundText statement = searchBoxStatement(field, text, vrf->text(), suffix, options);
            keepListDatabase(DatSeekA);
            QueryDB2(DatSeekA, QString(), statement.text, QString(), statement.values);
            return true;
        }
        const db::RecordsetPtr list = DatSeekA->Recordset();
        // In this mode an empty box leaves the list where it is.
        if (!listHasRows() || text.isEmpty())
            return true;
        // the first article in the list's own order that the box finds
        const BoundText condition = searchBoxCondition(field, text, options);
        // The find must use the same order as the list, or the article reached would not be the
        // first match the user sees.
        const QString order =
            vrf4->text() == QLatin1String("C") ? QStringLiteral("CODICE") : articleSortColumn(options);
        db::RecordsetPtr positioned = list;
        // The message appears only when the find itself returned 0 and the list ended up past its
        // last row; any other return value ends without it.
        if (EsegueFindMltp(list->ActiveConnectionString(), articleStockJoin(suffix),
                           condition.text + QStringLiteral(" ORDER BY ") + order, positioned,
                           QStringLiteral("tbArticoli.NUMERO"), condition.values) == 0 &&
            list->Eof())
            searchFoundNothing(box, 193);
        return true;
    });
    searching_ = false;
}

void frmSeekA::MaskEdBox16_LostFocus()
{
    // The typed code is looked up in tbArtForn, and the article number found there replaces the
    // list with that single article. An unknown code leaves the list unchanged and brings the
    // focus back to the box.
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. MaskEdBox16_LostFocus()"), [&] {
        SostApici(*MaskEdBox16);
        const QString code = seekATyped(MaskEdBox16);
        const db::RecordsetPtr list = DatSeekA->Recordset();
        if (code.isEmpty() || !list || list->State() != db::adStateOpen)
            return false;
        ui::setMousePointerHourglass();
        writeListEdit();
        db::RecordsetPtr found;
        QString caller = QStringLiteral("MaskEdBox16_LostFocus()");
        // One row is enough, since only the article number is needed; the code travels as a bound
        // value, not as part of the statement.
        if (EsegueExcRst0(list->ActiveConnectionString(),
                          QStringLiteral("SELECT TOP(1) NUMERO FROM tbArtForn WHERE CODICE1 = ?"), found, caller,
                          {code}) != 0)
            return true;
        if (found->Eof()) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(192), ui::vbInformation, zavroTitle);
            MaskEdBox16->setFocus();
            return true;
        }
        const QVariant number = found->value(QStringLiteral("NUMERO"));
        keepListDatabase(DatSeekA);
        QueryDB2(DatSeekA, articleStockJoin(vrf8->text().trimmed()), QStringLiteral("tbArticoli.NUMERO = ?"), QString(),
                 {number});
        return true;
    });
}

// ---- the list's events

void frmSeekA::GridSeekA_RowColChange()
{
    if (tag_ == QLatin1String("0"))
        return;
    // a provisional article (its code begins with the new-article prefix) is named in the list
    bool provisional = false;
    if (hasCurrentArticle()) {
        const QString code = DatSeekA->Recordset()->value(QStringLiteral("CODICE")).toString();
        // The prefix is tested for being empty first, because every string starts with an empty
        // one and all articles would become editable.
        provisional = !GOptions().AutoCda.isEmpty() && code.startsWith(GOptions().AutoCda);
    }
    GridSeekA->setAllowUpdate(provisional);
}

void frmSeekA::GridSeekA_AfterColUpdate(int column)
{
    // Only the code (column 0) and the description (column 1) are handled.
    if (column != 0 && column != 1)
        return;
    atRoutineBoundary(QStringLiteral("Sect. GridSeekA_AfterColUpdate()"), [&] {
        const db::RecordsetPtr rs = DatSeekA->Recordset();
        if (!rs || rs->Eof() || rs->Bof())
            return;
        const QString field = column == 0 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION");
        // The text is stored in capitals and cut to 15 characters for the code or 50 for the
        // description, so an 18-character code loses its last three.
        QString text = rs->value(field).toString().toUpper().left(column == 0 ? 15 : 50);
        if (column == 0) {
            if (text.trimmed().isEmpty()) {
                // A blank code becomes the prefix again, so GridSeekA_RowColChange still sees the
                // article as provisional and keeps it editable.
                text = GOptions().AutoCda;
            } else if (rs->RecordCount() > 1) {
                // another article with the same code keeps its code: this one gets the prefix back
                const db::QueryResult other =
                    db::pooledSession(rs->ActiveConnectionString())
                        ->execute(
                            QStringLiteral("SELECT TOP(1) NUMERO FROM tbArticoli WHERE NUMERO <> ? AND CODICE = ?"),
                            {rs->value(QStringLiteral("NUMERO")), text});
                if (other.rowCount > 0) {
                    ui::MsgBox(DizionMsg(159), ui::vbInformation, zavroTitle);
                    text = GOptions().AutoCda;
                }
            }
        }
        // The field is set only when the text really differs, so an unchanged value does not put
        // the record into editing.
        if (rs->value(field).toString() != text)
            (*rs)[field].setValue(text);
    });
}

bool frmSeekA::writeProvisionalArticle()
{
    return atRoutineBoundary(QStringLiteral("Sect. GridSeekA_BeforeUpdate()"), false, [&] {
        const db::RecordsetPtr rs = DatSeekA->Recordset();
        // With no recordset or no edit under way there is nothing to write, and that counts as
        // success.
        if (!rs || rs->EditMode() == db::adEditNone)
            return true;
        // the list joins the articles with their stock: the code and the description are the
        // article's own
        db::pooledSession(rs->ActiveConnectionString())
            ->execute(QStringLiteral("UPDATE tbArticoli SET CODICE = ?, DESCRIZION = ? WHERE NUMERO = ?"),
                      {rs->value(QStringLiteral("CODICE")), rs->value(QStringLiteral("DESCRIZION")),
                       rs->value(QStringLiteral("NUMERO"))});
        // The record's own update comes after the statement on tbArticoli, so an exception there
        // leaves the edit still pending.
        rs->Update();
        return true;
    });
}

void frmSeekA::GridSeekA_LostFocus()
{
    // Tool 7 is enabled only when the list's tag is a positive number and no edit is waiting to be
    // written.
    if (DatSeekA->Tag().toInt() > 0 && !GridSeekA->hasPendingEdit())
        toolById(7).setEnabled(true);
}

void frmSeekA::GridSeekA_MouseUp(int button, int)
{
    // Only the right button opens the conditions, and not while MaskEdBox1 and Cmd1 are both
    // enabled or the window's tag is "0".
    if (button != 2 || tag_ == QLatin1String("0") || (MaskEdBox1->isEnabled() && Cmd1->isEnabled()))
        return;
    atRoutineBoundary(QStringLiteral("Sect. GridSeekA_MouseUp()"), [&] {
        BoundText condition;
        // A false answer leaves before anything is touched: the list and any pending edit stay as
        // they are.
        if (!askArticleConditions(this, false, condition))
            return;
        writeListEdit();
        const BoundText statement =
            conditionListStatement(condition, vrf8->text().trimmed(), ArticleListOptions::ofCompany());
        keepListDatabase(DatSeekA);
        QueryDB2(DatSeekA, QString(), statement.text, QString(), statement.values);
        // The "0" tag makes hasCurrentArticle answer false, so the other routines do not act on a
        // list without rows.
        if (!listHasRows())
            DatSeekA->setTag(QStringLiteral("0"));
    });
}
