// The picker's variants grid: one column per first-variant value (its caption), one row per
// second-variant value (column 0), the quantities of each combination typed in the cells and
// kept in the window's variant matrix; its confirmation checks the availability and makes
// the total the row's quantity. The "Variants" button opens the variant choice.

#include "articles/frmSeekA.h"
#include "articles/frmSeekCV.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdBox.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace
{

double variantCellValue(const QVariant &value)
{
    return vb::Val(value.toString().replace(u',', u'.'));
}

} // namespace

bool frmSeekA::variantColumnHasCaption(int column) const
{
    const QTableWidgetItem *header = GridVar->horizontalHeaderItem(column);
    return header && !header->text().trimmed().isEmpty();
}

void frmSeekA::GridVar_Fill()
{
    fillingVariants_ = true;
    const int columns = variantMatrix.isEmpty() ? 0 : int(variantMatrix.first().size());
    GridVar->setRowCount(std::max(0, matrixRows));
    for (int row = 0; row < matrixRows && row < variantMatrix.size(); ++row) {
        for (int column = 0; column < columns && column < GridVar->columnCount(); ++column) {
            QTableWidgetItem *item = GridVar->item(row, column);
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

void frmSeekA::GridVar_CellChanged(int row, int column)
{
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
        if (item && item->text() != text) {
            fillingVariants_ = true;
            item->setText(text);
            fillingVariants_ = false;
        }
        variantMatrix[row][column] = text == QLatin1String("0") ? QVariant(0) : QVariant(text);
    } else {
        variantMatrix[row][column] = text;
    }
}

void frmSeekA::GridVar_DblClick()
{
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
        const bool wholeArticle = article->value(QStringLiteral("VARVARQTA")).toInt() != 0;
        const QVariant number = article->value(QStringLiteral("NUMERO"));
        const QString connection = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
        double requested = 0;
        double available = 0;
        bool counted = false;
        bool availabilityRead = false;
        for (int column = 1; column < GridVar->columnCount(); ++column) {
            if (!variantColumnHasCaption(column))
                break;
            const QString first = GridVar->horizontalHeaderItem(column)->text().trimmed();
            for (int row = 0; row < matrixRows && row < variantMatrix.size(); ++row) {
                if (column >= variantMatrix[row].size())
                    continue;
                const double quantity = variantCellValue(variantMatrix[row][column]);
                if (quantity <= 0)
                    continue;
                counted = true;
                if (!wholeArticle || !availabilityRead) {
                    QString condition;
                    QVariantList params{number};
                    if (!wholeArticle) {
                        condition = QStringLiteral(" AND RTRIM(VAR) = ?");
                        params << first;
                        if (matrixRows > 1) {
                            condition += QStringLiteral(" AND RTRIM(VAR1) = ?");
                            params << variantMatrix[row][0].toString().trimmed();
                        }
                    }
                    db::Recordset batches;
                    batches.Open(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbSituaz") + vrf8->text().trimmed() +
                                     QStringLiteral(" WHERE NUMERO = ?") + condition,
                                 connection, db::adOpenForwardOnly, db::adLockReadOnly, params);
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
        if (!counted) {
            ui::MsgBox(DizionMsg(237), ui::vbInformation, zavroTitle);
            return;
        }
        if (requested > available && !Check4->isChecked() && !GOptions().Messaggi &&
            ui::MsgBox(DizionMsg(238), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
            return;
        GridVar->hide();
        if (!GridSeekA->isVisible()) {
            GridSeekA->show();
            DatSeekA->show();
        }
        GridSeekA->setEnabled(true);
        DatSeekA->setEnabled(true);
        Frame1->show();
        MaskEdBox1->setText(QString::number(requested).replace(u'.', u','));
        MaskEdBox1_Change();
        if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) {
            MaskEdBox2->selectAll();
            MaskEdBox2->setFocus();
        }
    });
}

void frmSeekA::Command2_Click()
{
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
