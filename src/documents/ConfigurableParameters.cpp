/*
 * Builds a parameter window at run time from rows of a settings table and shows it over a record
 * the caller supplies. CP_CP reads the layout's rows in SQZ order; the first also carries the
 * window's caption, size, picture and column positions, and the prefix of the field name in a row
 * decides which control CP_CP1 creates. The calls to CP_CP1 share one ParameterColumns, whose tops
 * move down as fields are placed, and one counter per kind that numbers the controls. Pointer and
 * connection are put right after the routine boundary, so early returns and caught errors pass
 * there too.
 */
#include "documents/ConfigurableParameters.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/WindowImagePrint.h"
#include "documents/frmPrdArtXX.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <array>

namespace
{

std::function<void(frmPrdArtXX &)> &parameterWindowRunner()
{
    // Starts empty, which tests as false, so CP_CP uses exec() until a runner is set.
    static std::function<void(frmPrdArtXX &)> runner;
    return runner;
}

// The columns' tops (advanced as fields are placed), lefts and the row step, in twips.
struct ParameterColumns {
    // A top is advanced before it is used: with a step of 600 the fields of one column stand at
    // 1100, 1700 and 2300 twips, whatever the other columns hold.
    std::array<int, 3> tops{500, 500, 500};
    std::array<int, 3> lefts{};
    int step = 0;
};

QVariant parameterValue(const db::RecordsetPtr &row, const char *field)
{
    return row->value(QString::fromLatin1(field));
}

} // namespace

void setParameterWindowRunner(std::function<void(frmPrdArtXX &)> runner)
{
    parameterWindowRunner() = std::move(runner);
}

// Places one field of kind 1 number, 2 text, 3 date, 4 yes/no; -1 placed, 0 after an error.
static int CP_CP1(frmPrdArtXX &w, int kind, int &counter, ParameterColumns &columns, const db::RecordsetPtr &row,
                  short editable)
{
    return atRoutineBoundary(QStringLiteral("Sect. CP_CP1(") + QString::number(kind) + u')', 0, [&] {
        const QString field = parameterValue(row, "NOMECAMPO").toString().trimmed();
        const QString caption = parameterValue(row, "CAPTION").toString();
        // Both the caller's flag and the row's ONOFF must be non-zero; a null ONOFF counts as 0
        // and leaves the field disabled.
        const bool enabled = editable != 0 && parameterValue(row, "ONOFF").toInt() != 0;
        const int width = parameterValue(row, "MAXLARGH").toInt();
        const int column = parameterValue(row, "COLXX").toInt();
        QWidget *box = nullptr;
        QLabel *label = nullptr;
        if (kind == 4) {
            QCheckBox *check = w.loadCheck(counter);
            check->setText(caption);
            check->setProperty("dataField", field);
            // Set before the toggled handler is connected, so that showing the stored value does
            // not write it back to the record.
            check->setChecked(w.DatXX->Recordset() && w.DatXX->Recordset()->hasCurrentRecord() &&
                              w.DatXX->Recordset()->value(field).toInt() != 0);
            QObject::connect(check, &QCheckBox::toggled, &w, [&w, field](bool on) {
                // The recordset is asked for again at each toggle, and without a current record
                // the click changes the box alone.
                if (const db::RecordsetPtr rs = w.DatXX->Recordset(); rs && rs->hasCurrentRecord())
                    rs->fields()[field].setValue(on ? 1 : 0);
            });
            box = check;
        } else {
            // References, not copies: loadLabel and loadBox must work on the window's own lists
            // for the kind.
            QList<QLabel *> &labels = kind == 1 ? w.Label_NM : kind == 2 ? w.Label_TX : w.Label_DT;
            QList<ui::MaskEdBox *> &boxes = kind == 1 ? w.Maskk_NM : kind == 2 ? w.Maskk_TX : w.Maskk_DT;
            label = w.loadLabel(labels, counter);
            ui::MaskEdBox *edit = w.loadBox(boxes, counter);
            label->setText(caption);
            edit->setDataField(field);
            // A null or zero MAXLUNGH leaves the box's own length limit in place.
            if (parameterValue(row, "MAXLUNGH").toInt() > 0)
                edit->setMaxLength(parameterValue(row, "MAXLUNGH").toInt());
            const QString format = parameterValue(row, "FORMATO").toString().trimmed();
            if (!format.isEmpty())
                edit->setFormat(format);
            if (kind == 3) {
                QObject::connect(edit, &ui::MaskEdBox::GotFocus, edit, [edit] { edit->setSelection(0, 8); });
                // A date that VerifData answers with 0 sets cancel, which refuses the validation.
                QObject::connect(edit, &ui::MaskEdBox::Validate, edit, [edit](bool &cancel) {
                    if (VerifData(*edit, 0, 0, 0) == 0)
                        cancel = true;
                });
            } else if (kind == 1) {
                QObject::connect(edit, &ui::MaskEdBox::LostFocus, edit, [edit] {
                    if (edit->DataChanged())
                        VerifNumMask(*edit, QString());
                });
            }
            box = edit;
        }
        if (width > 0)
            box->resize(ui::twipsToPixels(width), box->height());
        box->setEnabled(enabled);
        // A column outside 1 to 3 leaves the box where loading put it and moves no top; its label
        // still follows it below.
        if (column >= 1 && column <= 3) {
            int &top = columns.tops[size_t(column - 1)];
            top += columns.step;
            box->move(ui::twipsToPixels(columns.lefts[size_t(column - 1)], top));
        }
        if (label) {
            // The label hangs 225 twips above the box, so it can be placed once the box has its
            // final position.
            label->move(box->x(), box->y() - ui::twipsToPixels(225));
            label->show();
        }
        box->show();
        // Reached when nothing above failed, so the next field of this kind takes the following
        // index.
        ++counter;
        return -1;
    });
}

void CP_CP(short layout, const db::RecordsetPtr &record, const QString &caption, short editable)
{
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmPrdArtXX>();
    ConnectionPtr connection;
    // A return inside this block leaves the block alone; the pointer reset and closeIfOpen below
    // still run.
    atRoutineBoundary(QStringLiteral("Sect. CP_CP()"), [&] {
        db::RecordsetPtr rows;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT * FROM tbSettWind WHERE WINTIPO = ? ORDER BY SQZ"),
                      connection, rows, {int(layout)}) != 0)
            return;
        if (rows->Eof()) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(610), ui::vbInformation, zavroTitle);
            return;
        }
        frmPrdArtXX &w = *window;
        // A null WINCAPTION gives way to the caller's caption; an empty but non-null one is used
        // as it is.
        w.setWindowTitle(parameterValue(rows, "WINCAPTION").isNull() ? caption
                                                                     : parameterValue(rows, "WINCAPTION").toString());
        w.resize(ui::twipsToPixelsSize(parameterValue(rows, "WINXX").toInt(), parameterValue(rows, "WINYY").toInt()));
        const QString picture = parameterValue(rows, "IMG_FILE").toString().trimmed();
        if (!picture.isEmpty()) {
            // The picture is looked up on the program's drive: the drive letter, a colon and
            // IMG_FILE, turned into a path of this machine. A missing file is passed over without
            // a message.
            const QString path = db::hostPath(GFolders().UnitaProg + u':' + picture);
            if (QFileInfo::exists(path)) {
                w.Image1->setPixmap(QPixmap(path));
                w.Image1->move(
                    ui::twipsToPixels(parameterValue(rows, "IMG_XX").toInt(), parameterValue(rows, "IMG_YY").toInt()));
                w.Image1->adjustSize();
                w.Image1->show();
            }
        }
        ParameterColumns columns;
        columns.step = parameterValue(rows, "SETROWX").toInt();
        columns.lefts = {parameterValue(rows, "SETCOL1").toInt(), parameterValue(rows, "SETCOL2").toInt(),
                         parameterValue(rows, "SETCOL3").toInt()};
        // the record first, so that the yes/no boxes show its values
        w.DatXX->setRecordset(record);
        std::array<int, 4> counters{};
        for (; !rows->Eof(); rows->MoveNext()) {
            // For example " parnm07" becomes "PARNM", so k is 1 and the field is numbered by
            // counters[0].
            const QString kind = parameterValue(rows, "NOMECAMPO").toString().trimmed().left(5).toUpper();
            int k = 0;
            if (kind == QLatin1String("PARNM"))
                k = 1;
            else if (kind == QLatin1String("PARTX"))
                k = 2;
            else if (kind == QLatin1String("PARDT"))
                k = 3;
            else if (kind == QLatin1String("PARBL"))
                k = 4;
            // Another prefix places nothing and uses up neither a number nor a row of a column.
            if (k == 0)
                continue;
            // After an error in one field the half-built window is not shown.
            if (CP_CP1(w, k, counters[size_t(k - 1)], columns, rows, editable) == 0)
                return;
        }
        // Runs after the fields are placed, since it would miss later ones. The command bar stays
        // enabled so that "Uscita" can still close the window.
        if (editable == 0) {
            for (QWidget *child : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!child->objectName().startsWith(QLatin1String("Label")) && child != w.ActiveBar31)
                    child->setEnabled(false);
        }
        QObject::connect(w.ActiveBar31, &ui::CommandBar::ToolClick, &w, [&w](ui::Tool *tool) {
            // Clicks arrive while the window is showing, so they get a boundary of their own.
            atRoutineBoundary(QString(), [&] {
                if (tool->Name() == QLatin1String("Uscita")) {
                    ui::setMousePointerDefault();
                    w.accept();
                } else if (tool->Name() == QLatin1String("Stampa") &&
                           ui::MsgBox(DizionMsg(118), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes) {
                    printWindowImage(&w);
                }
            });
        });
        ui::setMousePointerDefault();
        if (parameterWindowRunner())
            parameterWindowRunner()(w);
        else
            w.exec();
    });
    ui::setMousePointerDefault();
    closeIfOpen(connection);
}
