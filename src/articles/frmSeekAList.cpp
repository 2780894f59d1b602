// The article picker's list: the search of the alternative-code box (alternative codes, the
// code table, or an article code followed by a variant code), the move of the list to
// another article, the choice of the price list shown, and the toolbar's tools.
#include "articles/engine/PickerOpening.h"
#include "articles/engine/PriceListColumns.h"
#include "articles/engine/PriceListLabel.h"
#include "articles/engine/VariantSearch.h"
#include "articles/engine/Warehouses.h"
#include "articles/frmPrdUV.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekImg.h"
#include "articles/frmSeekSt.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/WindowRequests.h"
#include "core/windows/NotAvailable.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace
{

// Compares by value, not by text, so "060" counts as 60. A blank or non-numeric code matches none
// of the listed codes.
bool listCallerAmong(const QString &code, std::initializer_list<int> codes)
{
    bool number = false;
    const int value = code.trimmed().toInt(&number);
    if (!number)
        return false;
    for (int c : codes)
        if (value == c)
            return true;
    return false;
}

// The list is read again on the database of the recordset it shows.
void listKeepDatabase(ui::DataControl *list)
{
    // Without a recordset, or when it reports no connection string, the control keeps the
    // connection it already has.
    if (const db::RecordsetPtr rs = list->Recordset(); rs && !rs->ActiveConnectionString().isEmpty())
        list->setConnectionString(rs->ActiveConnectionString());
}

// Gives a null value when the list is closed, stands on no row or lacks the column. Callers test
// for null to leave a box as it is.
QVariant listArticleField(const db::RecordsetPtr &article, const QString &field)
{
    if (field.isEmpty() || !article || article->State() != db::adStateOpen || article->Eof() || article->Bof() ||
        article->fields().indexOf(field) < 0)
        return {};
    return article->value(field);
}

// A null value comes out as the text of 0, so callers that must tell null from zero check before
// calling.
QString listNumberText(const QVariant &value)
{
    return vb::CStr(value.toDouble(), vb::Locale::forIso(GLocale().Iso));
}

} // namespace

// Null when the caller code in vrf has no window key, so the result has to be tested before use.
QWidget *frmSeekA::callerWindow() const
{
    const QString key = pickerCallerKey(vrf->text());
    return key.isEmpty() ? nullptr : GWindows().Finestre.item(key);
}

// ---- the alternative-code box

void frmSeekA::VerSqlMask11()
{
    // The value is set inside the boundary and shown after it. Every path that leaves it at -1
    // ends without a prompt.
    int message = -1; // the message step: -1 none, 0 "no number set" (224)
    atRoutineBoundary(QStringLiteral("Sect. VerSqlMask11()"), [&] {
        ui::setMousePointerHourglass();
        const QString code = vrf->text();
        if (listCallerAmong(code, {9, 15, 60}) || code.trimmed().toInt() == 0)
            return;
        const CompanyOptionGlobals &o = GOptions();
        const QString typed = MaskEdBox11->text().trimmed();
        const db::RecordsetPtr list = DatSeekA->Recordset();
        const bool listOpen = list && list->State() == db::adStateOpen;
        // An empty text is refused here, and so is an empty or closed list unless FastExe is on.
        // Only QrySel with FindA up to 5 skips this test, which is why an empty text can still
        // reach the full-list condition further down.
        if (o.FindA > 5 || !o.QrySel) {
            if (typed.isEmpty() || ((!listOpen || list->RecordCount() == 0) && !o.FastExe)) {
                lastVariantArticle = 0;
                return;
            }
            if (hasCurrentArticle())
                writeListEdit();
        }
        const ArticleListOptions options = ArticleListOptions::ofCompany();
        const QString sort = articleSortColumn(options);
        const QString suffix = vrf8->text().trimmed();
        // The suffix becomes part of the SQL text through the join and is not bound as a value, so
        // its form is checked before the join is built.
        if (!isWarehouseSuffixText(suffix))
            return;
        const QString join = articleStockJoin(suffix);
        QString connection = listOpen ? list->ActiveConnectionString() : QString();
        if (connection.isEmpty())
            connection = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));

        // This mode ends here and never reaches the code tables. A code prefix takes precedence
        // over an article number; when the search returns neither, the list stays as it was.
        if (o.FindA == 4) {
            const VariantSearchResult found = searchArticleVariant(connection, suffix, typed, lastVariantArticle);
            listKeepDatabase(DatSeekA);
            if (!found.codePrefix.isEmpty())
                QueryDB2(DatSeekA, join, QStringLiteral("CODICE LIKE ? ESCAPE '!'"), sort,
                         {escapedLikeText(found.codePrefix) + u'%'});
            else if (!found.article.isNull())
                QueryDB2(DatSeekA, join, QStringLiteral("tbArticoli.NUMERO = ?"), sort, {found.article});
            // The variant is read by article number and code together and fills DatSeekVV with one
            // row at most, separately from the article list.
            if (!found.variantCode.isNull()) {
                DatSeekVV->setConnectionString(connection);
                QueryDB2(DatSeekVV, QString(),
                         QStringLiteral("SELECT TOP(1) NUMERO, CODICE, VAR FROM tbVarianti WHERE NUMERO = ? AND "
                                        "CODICE = ?"),
                         QString(), {found.article, found.variantCode});
            }
            // Zero from the search means no message, but zero in the local variable means text
            // 224. It is therefore copied only when it is not zero.
            if (found.message != 0)
                message = found.message;
            return;
        }

        // The typed text is matched as a prefix: "AB" becomes "AB%" and finds both "AB" and
        // "AB12". The escape character in the statements has to stay '!' to agree with
        // escapedLikeText.
        const QString pattern = escapedLikeText(typed) + u'%';
        QString condition;
        QVariantList values;
        bool byCode = false;
        // Each branch leaves a condition that starts with a blank, because it is appended directly
        // to "tbArticoli.NUMERO", plus the values for its placeholders in order. Only the tbCodici
        // branch marks the search as one by code.
        if (o.FindA > 5) {
            // Several codes may share the prefix; the first in CODICE order decides the article.
            DatCodQta->setConnectionString(connection);
            QueryDB2(DatCodQta, QString(),
                     QStringLiteral("SELECT TOP(1) * FROM tbCodici WHERE CODICE LIKE ? ESCAPE '!' ORDER BY CODICE"),
                     QString(), {pattern});
            const db::RecordsetPtr codes = DatCodQta->Recordset();
            if (!codes || codes->Eof()) {
                message = 192;
                return;
            }
            condition = QStringLiteral(" = ?");
            values << codes->value(QStringLiteral("NUMERO"));
            byCode = true;
        } else if (o.QrySel) {
            // With no text, every article with a number above zero is listed.
            if (typed.isEmpty()) {
                condition = QStringLiteral(" > 0");
            } else {
                // All articles with a matching alternative code are listed, whereas the branch
                // below settles on the first match only.
                condition = QStringLiteral(" IN (SELECT NUMERO FROM tbCodAlt WHERE CODALT LIKE ? ESCAPE '!')");
                values << pattern;
            }
        } else {
            DatSeekCodA->setConnectionString(connection);
            QueryDB2(
                DatSeekCodA, QString(),
                QStringLiteral("SELECT TOP(1) NUMERO FROM tbCodAlt WHERE CODALT LIKE ? ESCAPE '!' ORDER BY CODALT"),
                QString(), {pattern});
            const db::RecordsetPtr codes = DatSeekCodA->Recordset();
            if (!codes || codes->Eof()) {
                message = 192;
                return;
            }
            // A matching code without an article number ends the search silently, with the list
            // unmoved.
            if (codes->value(QStringLiteral("NUMERO")).isNull())
                return;
            condition = QStringLiteral(" = ?");
            values << codes->value(QStringLiteral("NUMERO"));
        }
        // With QrySel the list is queried again and holds just the matches. Otherwise its rows
        // stay and only the current position changes.
        if (o.QrySel) {
            listKeepDatabase(DatSeekA);
            QueryDB2(DatSeekA, QString(),
                     QStringLiteral("SELECT * FROM ") + join + QStringLiteral(" WHERE tbArticoli.NUMERO") + condition +
                         QStringLiteral(" ORDER BY ") + sort,
                     QString(), values);
        } else if (listOpen) {
            // the first row of the list that holds the article
            const db::RecordsetPtr copy = list->Clone();
            // The scan runs on a clone, which has its own position, so the visible list does not
            // move row by row. A clone's bookmark is valid in the original, and so the list can
            // jump straight to the match. Only the single-number conditions get here, hence
            // values.value(0).
            bool found = false;
            for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
                if (copy->value(QStringLiteral("NUMERO")) == values.value(0)) {
                    found = true;
                    break;
                }
            // The code exists, but its article is not among the rows now listed; the user gets the
            // same message as for an unknown code.
            if (!found) {
                message = 192;
                return;
            }
            list->setBookmark(copy->Bookmark());
        }
        // the quantity entry takes the code's quantity (set after the move, which clears it)
        quantityCode = byCode;
    });
    if (message < 0)
        return;
    ui::setMousePointerDefault();
    ui::MsgBox(DizionMsg(message == 0 ? 224 : message), ui::vbInformation, zavroTitle);
    MaskEdBox11->setFocus();
    if (!GOptions().RicTab) {
        // the text that found nothing loses its last character, ready for another try
        QString text = MaskEdBox11->text();
        // For example "ABX" becomes "AB". With RicTab on, the text stays whole.
        text.chop(1);
        MaskEdBox11->setText(text);
    }
}

// ---- the move of the list

void frmSeekA::DatSeekA_MoveComplete(int)
{
    // A tag of "0" switches this handler off, so moves made meanwhile leave boxes and tools
    // untouched.
    if (tag_ == QLatin1String("0"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. DatSeekA_MoveComplete()"), [&] {
        quantityCode = false;
        Combo1->setEnabled(false);
        const QString code = vrf->text();
        const bool chooser =
            listCallerAmong(code, {55,   56,   57,   58,   66,   67,   68,   155,  156,  157,  601, 606,
                                   2000, 2001, 2002, 2005, 2006, 2010, 2100, 3000, 3100, 3500, 8000});
        // "000" and "400" are compared as text, so "0" is not exempt. For the chooser codes the
        // button is left alone while the quantity box is disabled. Nothing here enables it again.
        if (code != QLatin1String("000") && code != QLatin1String("400") && (MaskEdBox1->isEnabled() || !chooser))
            Cmd1->setEnabled(false);
        if (!hasCurrentArticle())
            return;
        const db::RecordsetPtr article = DatSeekA->Recordset();
        // A quantity above 1 does not carry over to the next article. Val reads only a point as
        // decimal sign, so "2,5" is read as 2.5 and reset to 1, while "0,5" stays. The replacement
        // works on a copy of the text.
        if (MaskEdBox1->isEnabled() && HScroll1->isEnabled() && vb::Val(MaskEdBox1->text().replace(u',', u'.')) > 1)
            MaskEdBox1->setText(QStringLiteral("1"));
        Timer1->stop();
        // A null DIST counts as zero, that is, as no bill.
        const QVariant distField = listArticleField(article, QStringLiteral("DIST"));
        const bool bill = !distField.isNull() && distField.toInt() != 0;
        ui::Tool &account = toolById(16);
        // Only callers "8" and "12" have this tool enabled or disabled by the article. For the
        // others just the check mark is dropped when there is no bill.
        if (code == QLatin1String("8") || code == QLatin1String("12"))
            account.setEnabled(bill);
        if (!bill)
            account.setChecked(false);
        Text1->clear();
        Text4->clear();
        if (!MaskEdBox2->isEnabled() && !MaskEdBox3->isEnabled()) {
            if (GOptions().NoteArt)
                toolById(13).setChecked(true);
            // The tools are first switched off for every article and then enabled again below
            // where allowed, so no state is left over from the previous row.
            for (int id : {14, 15}) {
                toolById(id).setEnabled(false);
                toolById(id).setChecked(false);
            }
            toolById(19).setEnabled(false);
            const int number = code.trimmed().toInt();
            // From 2000 upwards only 3000 and 3001 pass: 2100 and 3100 are excluded, 1999 is not.
            const bool excluded = code.trimmed().isEmpty() || number == 0 ||
                                  listCallerAmong(code, {400, 401, 402, 403, 9, 15}) ||
                                  (number >= 2000 && number != 3000 && number != 3001);
            if (bill && !excluded) {
                for (int id : {14, 15, 19})
                    toolById(id).setEnabled(true);
                // This reverses the check mark that NoteArt may have set above, so it has to come
                // after it.
                if (GOptions().NoteDistAbil) {
                    toolById(13).setChecked(false);
                    toolById(15).setChecked(true);
                }
            }
        }
    });
}

// ---- the price list shown

void frmSeekA::Combo2_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo2_Click()"), [&] {
        const QString chosen = Combo2->currentText().trimmed();
        // The list on show is remembered only in the label's text. Choosing the same list again
        // stops below, before the boxes are filled, so prices changed by hand are not overwritten.
        const int shown = priceListOfLabel(Label2->text());
        const int list = priceListNumber(chosen);
        if (vrf->text().trimmed() == QLatin1String("9") || list == 0)
            return;
        if (list == shown)
            return;
        Label2->setText(priceListLabel(list, DizionMsg(RicarScon ? 1114 : 1116)));
        const db::RecordsetPtr article = DatSeekA->Recordset();
        const bool purchase = vrf5->text().trimmed() == QLatin1String("C");
        const PriceListColumns columns = priceListColumns(list, RicarScon, purchase);
        // With zeroFirst a missing or null column leaves "0" in the box; without it the box keeps
        // its former content.
        const auto fill = [&](ui::MaskEdBox *box, const QString &field, bool zeroFirst) {
            if (zeroFirst)
                box->setText(QStringLiteral("0"));
            const QVariant value = listArticleField(article, field);
            if (!value.isNull())
                box->setText(listNumberText(value));
        };
        // On the sales side without RicarScon, only MaskEdBox3 is filled from the list's columns.
        // The price itself is filled with RicarScon or for purchases.
        if (RicarScon) {
            fill(MaskEdBox9, columns.second, false);
            fill(MaskEdBox12, columns.third, false);
        } else if (!purchase) {
            fill(MaskEdBox3, columns.first, true);
        }
        if (!purchase && RicarScon) {
            fill(MaskEdBox2, columns.price, true);
            fill(MaskEdBox3, columns.first, true);
            const QVariant currency = listArticleField(article, QStringLiteral("VALUTA"));
            if (!currency.isNull())
                MaskEdBox4->setText(listNumberText(currency));
            if (Combo1->isEnabled() && vrf6->text().trimmed() == QLatin1String("2"))
                CalcUM();
        }
        // Comes after the fills, so that for caller 60 this call has the last word on MaskEdBox2.
        if (!purchase && vrf->text().trimmed() == QLatin1String("60"))
            PrezScar2(article, MaskEdBox2, 0);
        if (purchase) {
            fill(MaskEdBox2, columns.price, false);
            fill(MaskEdBox3, columns.first, false);
        }
        const QVariant category = listArticleField(article, QStringLiteral("CODICE_CAT"));
        if (!category.isNull())
            MaskEdBox13->setText(category.toString());
        // The general category is the fallback. With CODICE_CAT 22, a list column of 50 puts 50 in
        // the box, while 0 or null leaves 22.
        if (list != 1) {
            const QVariant own = listArticleField(article, columns.category);
            if (own.toDouble() > 0)
                MaskEdBox13->setText(own.toString());
        }
        // The total is worked out last, once prices, discounts and category are in their boxes.
        CalcTot();
        if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible())
            MaskEdBox2->setFocus();
    });
}

// ---- the toolbar

void frmSeekA::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // while the variants are being chosen only the exit acts
    if ((!GridVar->isHidden() || !Command2->isHidden()) && name != QLatin1String("Uscita"))
        return;
    // Leaves before the boundary and before the final setFocus, since the window is being closed.
    if (name == QLatin1String("Uscita")) {
        Unload();
        return;
    }
    atRoutineBoundary(QString(), [&] {
        // This test is what lets the attachments branch read the article number from the list
        // without checking it again.
        const bool needsArticle = name == QLatin1String("Ordinato Fornitori") ||
                                  name == QLatin1String("Ultimi P. Vend.") || name == QLatin1String("Allegati");
        if (needsArticle && !hasCurrentArticle()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        // The prefix covers both sort tools and "Ordinato Fornitori". These stay disabled while
        // they work, so a second click cannot start them again.
        const bool held = name.startsWith(QLatin1String("Ordina")) || name == QLatin1String("Ultimi P. Vend.");
        if (held)
            tool->setEnabled(false);
        const db::RecordsetPtr list = DatSeekA->Recordset();
        const bool listOpen = list && list->State() == db::adStateOpen;
        QString sort;
        if (name == QLatin1String("Ordina Codice")) {
            sort = QStringLiteral("Codice");
            vrf4->setText(QStringLiteral("C"));
        } else if (name == QLatin1String("Ordina Descrizione")) {
            sort = QStringLiteral("Descrizion");
            vrf4->setText(QStringLiteral("D"));
        } else if (name == QString::fromUtf8("Giù")) {
            // Moves only while a further row exists, so the list never runs past its last article;
            // "Su" stops at position 1 in the same way.
            if (listOpen && list->RecordCount() > 0 && list->AbsolutePosition() < list->RecordCount())
                list->MoveNext();
        } else if (name == QLatin1String("Su")) {
            if (listOpen && list->AbsolutePosition() > 1)
                list->MovePrevious();
        } else if (name == QLatin1String("Ordinato Fornitori")) {
            pickerSupplierOrders(*this);
            activateWindow();
        } else if (name == QLatin1String("Ultimi P. Vend.")) {
            // The window lives only for this block, so nothing may keep a reference to it after
            // the call returns.
            if (listOpen && !list->Eof() && !list->Bof()) {
                frmPrdUV window(this);
                ElabArtMgUPV(window, 99, this, RicarScon, rowLock);
            }
        } else if (name == QLatin1String("Immagine")) {
            if (listOpen)
                VisImgArt(new frmSeekImg(this), list, 1, false);
        } else if (name == QLatin1String("Allegati")) {
            // the attached documents of the article, read-only from the picker
            if (const auto open =
                    windowRequest<void(const QString &, const QString &, const QString &, const QString &,
                                       const QVariant &, const QVariant &, short)>(QStringLiteral("ApriDocAllegati")))
                open(QStringLiteral("1"), GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                     QStringLiteral("tbDocc"), QStringLiteral("A"), list->value(QStringLiteral("NUMERO")), 0, 0);
            else
                answerNotAvailable();
        } else if (name == QLatin1String("Import")) {
            ImportArt();
        } else if (name == QLatin1String("Note") || name == QLatin1String("Distinta Base")) {
            // The two tools exclude each other: checking one unchecks the other, but both may be
            // off.
            tool->setChecked(!tool->Checked());
            if (tool->Checked())
                toolById(name == QLatin1String("Note") ? 15 : 13).setChecked(false);
        } else if (name == QLatin1String("Materiali")) {
            tool->setChecked(!tool->Checked());
        } else if (name == QLatin1String("Conto Lav.")) {
            if (ui::MsgBox(DizionMsg(977), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
                tool->setChecked(!tool->Checked());
        }
        // Both sort tools meet here. The query uses the database already on show, not necessarily
        // the company's default one.
        if (!sort.isEmpty()) {
            const QString suffix = vrf8->text().trimmed();
            listKeepDatabase(DatSeekA);
            QueryDB2(DatSeekA, QString(),
                     pickerSortStatement(suffix, vrf->text(), sort, ArticleListOptions::ofCompany()), QString());
        }
        if (held)
            tool->setEnabled(true);
    });
    // Also reached after the early return for a missing article, so the keyboard goes back to the
    // toolbar in that case too.
    ActiveBar21->setFocus();
}
