// The picker's variants grid: one column per first-variant value (its caption), one row per
// second-variant value (column 0), the quantities of each combination typed in the cells and
// kept in the window's variant matrix; its confirmation checks the availability and makes
// the total the row's quantity. The "Variants" button opens the variant choice.

#include "articles/engine/VariantMatrix.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekCV.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/NumberTexts.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// Reads a typed quantity with either decimal sign, "2,5" and "2.5" alike. The cell check and the
// final total both go through here, so they agree on what counts as zero.
double variantCellValue(const QVariant &value)
{
    return vb::Val(value.toString().replace(u',', u'.'));
}

} // namespace

// A column with no header item, or with a blank one, stands for no first variant.
// GridVar_CellChanged refuses quantities there and ElabVarianteOk stops at the first such column.
bool frmSeekA::variantColumnHasCaption(int column) const
{
    const QTableWidgetItem *header = GridVar->horizontalHeaderItem(column);
    return header && !header->text().trimmed().isEmpty();
}

// Redraws the grid from variantMatrix, which holds the real values. The flag is up meanwhile
// because setting an item or its text raises the cell change signal, and GridVar_CellChanged would
// otherwise take the redraw for typing and write it back.
void frmSeekA::GridVar_Fill()
{
    fillingVariants_ = true;
    // The first row gives the width for all rows, which holds because ElabVariante builds the
    // matrix as a rectangle.
    const int columns = variantMatrix.isEmpty() ? 0 : int(variantMatrix.first().size());
    GridVar->setRowCount(std::max(0, matrixRows));
    for (int row = 0; row < matrixRows && row < variantMatrix.size(); ++row) {
        for (int column = 0; column < columns && column < GridVar->columnCount(); ++column) {
            QTableWidgetItem *item = GridVar->item(row, column);
            // A cell has no item until one is set; setItem passes its ownership to the grid, so
            // nothing is deleted here.
            if (!item) {
                item = new QTableWidgetItem;
                GridVar->setItem(row, column, item);
            }
            item->setText(variantMatrix[row][column].toString());
        }
        GridVar->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row)));
    }
    fillingVariants_ = false;
}

// Carries one edit from the grid into variantMatrix. Quantities are normalised first, so blank
// text and text worth zero are both shown as "0"; column 0 holds the second variant's name and is
// taken as typed.
void frmSeekA::GridVar_CellChanged(int row, int column)
{
    // Besides the grid's own redraws, this drops cells beyond the matrix, which can happen while
    // the grid and the matrix have different sizes.
    if (fillingVariants_ || row < 0 || row >= variantMatrix.size() || column < 0 || column >= variantMatrix[row].size())
        return;
    QTableWidgetItem *item = GridVar->item(row, column);
    QString text = item ? item->text() : QString();
    if (column > 0) {
        // a column without a first variant takes no quantity
        if (!variantColumnHasCaption(column) && !text.trimmed().isEmpty() && variantCellValue(text) != 0) {
            ui::MsgBox(DizionMsg(236), ui::vbInformation, zavroTitle);
            text = QStringLiteral("0");
        } else if (variantCellValue(text) == 0) {
            text = QStringLiteral("0");
        }
        // The corrected text is put back under the flag, since setText would call this method
        // again for the same cell.
        if (item && item->text() != text) {
            fillingVariants_ = true;
            item->setText(text);
            fillingVariants_ = false;
        }
        // Zero is stored as a number, while other quantities keep the typed text. "2,5" therefore
        // reappears as "2,5" in GridVar_Fill and is converted only when the total is made.
        variantMatrix[row][column] = text == QLatin1String("0") ? QVariant(0) : QVariant(text);
    } else {
        variantMatrix[row][column] = text;
    }
}

// Switches the variants grid between its low height, with the article grid visible, and a tall one
// that takes its place. The article grid and its data control are disabled as well as hidden, so
// the current article cannot be changed through them while covered.
void frmSeekA::GridVar_DblClick()
{
    // The property alone does not decide: a grid already at 1230 twips is enlarged even if
    // "covering" was left set, as after a height change made elsewhere.
    const bool covering = ui::pixelsToTwips(GridVar->height()) != 1230 && GridVar->property("covering").toBool();
    if (covering) {
        GridVar->setProperty("covering", false);
        GridVar->setFixedHeight(ui::twipsToPixels(1230));
        GridSeekA->show();
        GridSeekA->setEnabled(true);
        DatSeekA->show();
        DatSeekA->setEnabled(true);
    } else {
        GridVar->setProperty("covering", true);
        GridVar->setFixedHeight(ui::twipsToPixels(3660));
        GridSeekA->hide();
        GridSeekA->setEnabled(false);
        DatSeekA->hide();
        DatSeekA->setEnabled(false);
    }
    GridVar->setFocus();
}

// Adds up the typed quantities and the free stock, asks when the stock is short, then puts the
// total into MaskEdBox1 and brings the article view back. Leaving early, with nothing typed or
// with "No" to the question, keeps the grid and its quantities as they are for correction.
void frmSeekA::ElabVarianteOk()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabVarianteOk()"), [&] {
        ui::setMousePointerHourglass();
        if (QWidget *editor = GridVar->focusWidget(); editor && editor != GridVar)
            GridVar->setCurrentCell(GridVar->currentRow(), GridVar->currentColumn());
        const db::RecordsetPtr article = DatSeekA->Recordset();
        if (!article || !article->hasCurrentRecord()) {
            ui::setMousePointerDefault();
            return;
        }
        // Decides how stock is counted. When set, the article's stock is one figure for all
        // variants and is read once; when clear, each filled combination has its own rows and its
        // own query.
        const bool wholeArticle = article->value(QStringLiteral("VARVARQTA")).toInt() != 0;
        const QVariant number = article->value(QStringLiteral("NUMERO"));
        const QString connection = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
        double requested = 0;
        double available = 0;
        bool counted = false;
        bool availabilityRead = false;
        // Starts at 1 because column 0 holds the second variant's names. Captions are filled from
        // the left without gaps by ElabVariante, so the first blank one ends the scan.
        for (int column = 1; column < GridVar->columnCount(); ++column) {
            if (!variantColumnHasCaption(column))
                break;
            const QString first = GridVar->horizontalHeaderItem(column)->text().trimmed();
            for (int row = 0; row < matrixRows && row < variantMatrix.size(); ++row) {
                if (column >= variantMatrix[row].size())
                    continue;
                const double quantity = variantCellValue(variantMatrix[row][column]);
                // Zero and negative quantities neither count as typed nor cause a stock query.
                if (quantity <= 0)
                    continue;
                counted = true;
                // With three filled cells, a whole-article count runs one query and adds the stock
                // once; repeating it would triple the availability. Counted by combination, the
                // same three cells run three queries, whose results are added together.
                if (!wholeArticle || !availabilityRead) {
                    QString condition;
                    // Values are added in the order of the question marks in the condition: the
                    // article's number, then the first variant, then the second.
                    QVariantList params{number};
                    if (!wholeArticle) {
                        condition = QStringLiteral(" AND RTRIM(VAR) = ?");
                        params << first;
                        // With a single row the second variant is not tested, so rows with
                        // whatever VAR1 are counted for that first variant.
                        if (matrixRows > 1) {
                            condition += QStringLiteral(" AND RTRIM(VAR1) = ?");
                            params << variantMatrix[row][0].toString().trimmed();
                        }
                    }
                    db::Recordset batches;
                    batches.Open(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbSituaz") + vrf8->text().trimmed() +
                                     QStringLiteral(" WHERE NUMERO = ?") + condition,
                                 connection, db::adOpenForwardOnly, db::adLockReadOnly, params);
                    // Free stock is the quantity less what is committed, over all rows found: 10
                    // with 3 committed and 5 with 1 committed give 7 + 4 = 11. No rows leave the
                    // figure unchanged.
                    for (; !batches.Eof(); batches.MoveNext())
                        available += batches.value(QStringLiteral("QUANTITA")).toDouble() -
                                     batches.value(QStringLiteral("IMPEGNATO")).toDouble();
                    batches.Close();
                    availabilityRead = true;
                    ++variantReads;
                }
                requested += quantity;
            }
        }
        ui::setMousePointerDefault();
        // Tested separately from the total, so that an untouched grid is told apart from a
        // confirmed one before any stock comparison.
        if (!counted) {
            ui::MsgBox(DizionMsg(237), ui::vbInformation, zavroTitle);
            return;
        }
        // The totals are compared, not the single cells. The question appears only on a shortage
        // with Check4 clear and the Messaggi option off; the order matters, because the box must
        // not open when one of those already accepts the quantity.
        if (requested > available && !Check4->isChecked() && !GOptions().Messaggi &&
            ui::MsgBox(DizionMsg(238), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        GridVar->hide();
        // The article grid may be hidden because GridVar_DblClick had enlarged the variants grid
        // over it.
        if (!GridSeekA->isVisible()) {
            GridSeekA->show();
            DatSeekA->show();
        }
        GridSeekA->setEnabled(true);
        DatSeekA->setEnabled(true);
        // ElabVariante hid this frame when it opened the variants grid, so it has to come back
        // before the total is put into the row's boxes.
        Frame1->show();
        MaskEdBox1->setText(shownNumberText(requested));
        MaskEdBox1_Change();
        if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) {
            MaskEdBox2->selectAll();
            MaskEdBox2->setFocus();
        }
    });
}

// Opens the variant choice for the current article. Both variant lists must open before the dialog
// is shown; if the first fails, the second is not tried, and the dialog is unloaded in either
// case.
void frmSeekA::Command2_Click()
{
    // With both boxes disabled the choice is open only to callers 400 and 401.
    if (!MaskEdBox2->isEnabled() && !MaskEdBox3->isEnabled() && vrf->text() != QLatin1String("400") &&
        vrf->text() != QLatin1String("401"))
        return;
    const db::RecordsetPtr article = DatSeekA->Recordset();
    if (!article || !article->hasCurrentRecord())
        return;
    atRoutineBoundary(QStringLiteral("Sect. Command2_Click()"), [&] {
        frmSeekCV dialog(this);
        GWindows().Finestre.add(QStringLiteral("Duecento"), &dialog);
        dialog.setTag(QStringLiteral("Varianti 1-2"));
        const bool common = article->value(QStringLiteral("VARVAR")).toInt() != 0;
        dialog.setUpChoice(common);
        dialog.DatArt->setRecordset(article);
        // the common lists of VARIE, or the article's own variants
        QString file = common ? GFolders().PathAltro + QStringLiteral("VARIE.mdf")
                              : GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        const QString order = common ? QStringLiteral(" ORDER BY ORD, XXX") : QStringLiteral(" ORDER BY ORD, VAR");
        const QString condition = common ? QString() : QStringLiteral(" WHERE NUMERO = ?");
        // Must match the condition above: the common lists have no placeholder, so they get no
        // parameter, while the article's own lists are bound to its number.
        const QVariantList params = common ? QVariantList{} : QVariantList{article->value(QStringLiteral("NUMERO"))};
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(&dialog, dialog.DatCodA, file, QStringLiteral("SELECT * FROM tbVarianti") + condition + order,
                      connection, rows, params) == 0 &&
            ApriDBAdo(&dialog, dialog.DatVar, file, QStringLiteral("SELECT * FROM tbVarianti1") + condition + order,
                      connection, rows, params) == 0)
            dialog.showModal();
        dialog.Unload();
    });
}

// Prepares the picker for the current article: it checks the caller's header, resets the controls,
// reads the two variant lists and then takes one of three ways. It opens the quantity grid, offers
// the "Variants" button, or, when the article has no first variants or VarSet is 2 or more,
// proposes the pack quantity.
void frmSeekA::ElabVariante()
{
    QString step = QStringLiteral("Initializing ...");
    try {
        ui::setMousePointerHourglass();
        const QString code = vrf->text().trimmed();
        bool numeric = false;
        const int number = code.toInt(&numeric);
        // Caller codes whose header is looked up in the calling window. With another code, or one
        // that is not a number, `caller` stays null.
        static const QList<int> headed = {0,  2,  5,  6,  7,  8,  9,   10,  11,  12,  13,   14,   15,
                                          16, 33, 36, 37, 38, 60, 401, 402, 403, 602, 2003, 3000, 3001};
        QWidget *caller = numeric && headed.contains(number) ? callerWindow() : nullptr;
        // a picker that no open window called (a host of another routine) has no row to prepare
        if (!callerWindow()) {
            ui::setMousePointerDefault();
            return;
        }
        const db::RecordsetPtr header = namedDataControlRecordset(caller, QStringLiteral("DatMov"));
        // A missing or closed header, one off its records and an absent column all read as Null,
        // so the single Null test below covers them.
        const auto headerText = [&](const char *field) {
            const QString name = QString::fromLatin1(field);
            if (!header || header->State() != db::adStateOpen || header->Eof() || header->Bof() ||
                header->fields().indexOf(name) < 0)
                return QVariant();
            return header->value(name);
        };
        QString causal;
        QString party;
        // These callers work without a causal, and for them `causal` and `party` stay empty in the
        // tests further down. Another caller whose header has none gets a message, and nothing is
        // prepared.
        if (!(numeric && (number == 401 || number == 402 || number == 403 || number == 2003 || number == 2020))) {
            const QVariant kind = headerText("TIPO_CAUS");
            if (kind.isNull() || kind.toString().trimmed().isEmpty()) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(60) + u'\n' + u'[' + DizionMsg(1090) + QStringLiteral(" ... ]"), ui::vbInformation,
                           zavroTitle);
                return;
            }
            causal = kind.toString().trimmed();
            party = headerText("CLFR_CAUS").toString().trimmed();
        }
        step = QStringLiteral("Opening db(s) ...");
        // Undoes what an earlier article left: the button and the variants grid go away and the
        // article grid returns, so that only the way chosen below shows its controls.
        if (!Command2->isHidden()) {
            Command2->hide();
            Command2->setEnabled(false);
        }
        GridVar->hide();
        if (GridSeekA->isHidden()) {
            GridSeekA->show();
            DatSeekA->setEnabled(true);
        }
        GridSeekA->setEnabled(true);
        const db::RecordsetPtr article = DatSeekA->Recordset();
        if (!article || !article->hasCurrentRecord()) {
            ui::setMousePointerDefault();
            return;
        }
        // An article table without the column counts as a flag that is not set, the same as Null
        // or 0.
        const auto flag = [&](const char *field) {
            const QString name = QString::fromLatin1(field);
            return article->fields().indexOf(name) >= 0 && article->value(name).toInt() != 0;
        };
        const bool common = flag("VARVAR");
        QString file = common ? GFolders().PathAltro + QStringLiteral("VARIE.mdf")
                              : GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        // Used twice, as the field selected and as the field read by `values`, so the two cannot
        // drift apart.
        const QString column = common ? QStringLiteral("XXX") : QStringLiteral("VAR");
        const QString tail =
            common ? QStringLiteral(" ORDER BY ORD, XXX") : QStringLiteral(" WHERE NUMERO = ? ORDER BY ORD, VAR");
        const QVariantList params = common ? QVariantList{} : QVariantList{article->value(QStringLiteral("NUMERO"))};
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(this, DatSeekVV, file,
                      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tbVarianti") + tail, connection, rows,
                      params) != 0 ||
            ApriDBAdo(this, DatSeekVV1, file,
                      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tbVarianti1") + tail, connection, rows,
                      params) != 0) {
            ui::setMousePointerDefault();
            return;
        }
        const auto values = [&](ui::DataControl *control) {
            QStringList out;
            const db::RecordsetPtr rs = control->Recordset();
            if (!rs || rs->State() != db::adStateOpen)
                return out;
            // The walk runs on a clone, which has its own position, so the data control's current
            // record does not move.
            const db::RecordsetPtr copy = rs->Clone();
            for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
                out << copy->value(column).toString().trimmed();
            return out;
        };
        const QStringList first = values(DatSeekVV);
        const QStringList second = values(DatSeekVV1);
        step = QStringLiteral("Document Ref. ...");
        // True for causal C, and for X only with party F; X with another party is false. It
        // selects the pack field below and, with the grid, ticks Check4.
        const bool loadKinds =
            causal == QLatin1String("C") || (causal == QLatin1String("X") && party == QLatin1String("F"));
        if (GOptions().VarSet < 2 && !first.isEmpty()) {
            if (variantLoadSide(GOptions().CarScar, causal, party, code)) {
                const VariantMatrixSize size =
                    variantMatrixSize(int(first.size()), int(second.size()), flag("VARVARQTA"));
                step = QStringLiteral("DataGrid initializing ...");
                // Raised before the grid is resized, because the old matrix still has the earlier
                // article's size and must not receive changes meant for the new one.
                fillingVariants_ = true;
                GridVar->setColumnCount(size.columns);
                GridVar->setRowCount(size.rows);
                // A new matrix of zeros, so quantities typed for an earlier article are dropped.
                variantMatrix = QVector<QVector<QVariant>>(size.rows, QVector<QVariant>(size.columns, QVariant(0)));
                for (int i = 0; i < size.columns; ++i) {
                    // Captions are shifted by one: with S and M, column 1 is S, column 2 is M, and
                    // further columns stay blank because value() returns an empty text past the
                    // list's end.
                    const QString caption = i == 0 ? QString() : first.value(i - 1);
                    GridVar->setHorizontalHeaderItem(i, new QTableWidgetItem(caption));
                    if (i >= 10) {
                        GridVar->setColumnWidth(i, ui::twipsToPixels(1100));
                        GridVar->setColumnHidden(i, false);
                    }
                }
                GridVar->setColumnWidth(0, ui::twipsToPixels(2000));
                for (int row = 0; row < size.rows; ++row)
                    variantMatrix[row][0] = second.value(row);
                // Set before GridVar_Fill, which takes its number of rows from here.
                matrixRows = size.rows;
                fillingVariants_ = false;
                GridVar_Fill();
                step = QStringLiteral("Controls enabling ...");
                GridSeekA->setEnabled(false);
                Frame1->hide();
                GridVar->show();
                GridVar->raise();
                GridVar->setFocus();
                GridVar->setCurrentCell(0, 1);
                Cmd1->setEnabled(true);
                // A ticked Check4 stops ElabVarianteOk from asking about a shortage, so these
                // causals accept the total whatever the stock.
                if (loadKinds || causal == QLatin1String("P"))
                    Check4->setChecked(true);
            } else {
                Command2->setText(QStringLiteral("Variants"));
                Command2->setEnabled(true);
                Command2->show();
            }
        } else {
            // The field is CQTAPACK when loadKinds is true and SQTAPACK otherwise.
            const QString pack = (loadKinds ? QStringLiteral("C") : QStringLiteral("S")) + QStringLiteral("QTAPACK");
            if (article->fields().indexOf(pack) >= 0) {
                const QVariant quantity = article->value(pack);
                // A Null, zero or negative pack quantity leaves the box as it was.
                if (!quantity.isNull() && quantity.toDouble() > 0)
                    MaskEdBox1->setText(vb::CStr(quantity.toDouble(), vb::Locale::forIso(GLocale().Iso)));
            }
            MaskEdBox1->selectAll();
        }
        ui::setMousePointerDefault();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabVariante() - ") + step);
    }
}
