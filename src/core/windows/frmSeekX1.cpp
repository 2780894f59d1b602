/*
 * Asks for two values, such as a range of numbers or dates, in a dialog whose behaviour depends on
 * a mode kept as text in the hidden label vrf. Validation, confirmation and focus handling all
 * read that mode. Both outcomes end in hide(): Conferma leaves the values in the boxes once its
 * checks pass, while Uscita empties the first two, so their contents are the result. When option
 * NoFatMlt is 5, leaving either of those boxes also looks the pair up in a two-way table and shows
 * the value found.
 */
#include "core/windows/frmSeekX1.h"
#include "core/RoutineBoundary.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const QString zavro = QStringLiteral("Zavro");

// Returns a reference to one function-local object, so the setter and showModal share it and it
// exists by the first call, whatever the order of static initialisation.
std::function<void(frmSeekX1 &)> &modalRunner()
{
    static std::function<void(frmSeekX1 &)> runner;
    return runner;
}

// Creates a child the parent will delete, and gives it the object name by which it can be found.
template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

bool blank(const ui::MaskEdBox *box)
{
    return box->ClipText().trimmed().isEmpty();
}

// The number in a box as the user writes numbers ("0,5" in Italian); 0 when there is none.
// The dates of mode 10 are read by their digits.
double numberIn(const ui::MaskEdBox *box, const QString &mode)
{
    // Eight date digits such as 05032024 read as 5032024, so the result is only good for telling a
    // filled box from an empty one; the dates themselves are compared in Conferma.
    if (mode == QLatin1String("10"))
        return vb::Val(box->ClipText());
    // Text that cannot be read as a number becomes 0, the same as an empty box, and Conferma
    // treats both as missing.
    return readTypedNumber(box->ClipText()).value_or(0);
}

} // namespace

frmSeekX1::frmSeekX1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSeekX1"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixelsSize(5730, 4035));

    ActiveBar21 = named<ui::CommandBar>(this, QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Conferma"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    // Disabled until ElabMis1Mis2 gets as far as a lookup.
    band.addTool(QStringLiteral("DB"), ui::ButtonTool, QStringLiteral("DB")).setEnabled(false);
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));

    Label3 = named<QLabel>(this, QStringLiteral("Label3"));
    QFont heading = Label3->font();
    heading.setItalic(true);
    heading.setUnderline(true);
    Label3->setFont(heading);
    Label3->setStyleSheet(QStringLiteral("color: blue"));
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label11 = named<QLabel>(this, QStringLiteral("Label11"));
    Label12 = named<QLabel>(this, QStringLiteral("Label12"));
    Label13 = named<QLabel>(this, QStringLiteral("Label13"));
    MaskEdBox1 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox2"));
    MaskEdBox3 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox3"));
    Combo7 = named<QComboBox>(this, QStringLiteral("Combo7"));
    Combo1 = named<QComboBox>(this, QStringLiteral("Combo1"));
    for (QComboBox *combo : {Combo7, Combo1})
        combo->addItems({QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")});
    Text1 = named<QLineEdit>(this, QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // a text box's tip is no window text of the dictionary: it comes from the catalogue
    Text1->setToolTip(DizionMsg(12353));
    Check1 = named<QCheckBox>(this, QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("anche Impegni Produzione ..."));
    Check1->setChecked(true);
    Command13 = named<QPushButton>(this, QStringLiteral("Command13"));
    Command13->setToolTip(QStringLiteral("Aiuto"));
    Mis1Mis2 = named<QLabel>(this, QStringLiteral("Mis1Mis2"));
    Mis1Mis2->setToolTip(QStringLiteral("Valori fittizi ricavati da DB ..."));
    Image1 = named<QLabel>(this, QStringLiteral("Image1"));
    DatArticol = named<ui::DataControl>(this, QStringLiteral("DatArticol"));
    DatDB = named<ui::DataControl>(this, QStringLiteral("DatDB"));
    vrf = named<QLabel>(this, QStringLiteral("vrf"));
    // Until a caller sets a mode, mode() returns this text, which equals none of the modes tested
    // here; only the general checks then apply.
    vrf->setText(QStringLiteral("Label1"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(ActiveBar21, 0, 0, 1, 5);
    grid->addWidget(Image1, 1, 0, 2, 1);
    grid->addWidget(Label3, 1, 1, 1, 4);
    grid->addWidget(Label1, 2, 1, 1, 4);
    grid->addWidget(Label11, 3, 0);
    grid->addWidget(Label12, 3, 2);
    grid->addWidget(Label13, 3, 4);
    grid->addWidget(MaskEdBox1, 4, 0);
    grid->addWidget(Combo7, 4, 1);
    grid->addWidget(MaskEdBox2, 4, 2);
    grid->addWidget(Combo1, 4, 3);
    grid->addWidget(MaskEdBox3, 4, 4);
    grid->addWidget(Text1, 5, 0);
    grid->addWidget(Mis1Mis2, 5, 1, 1, 3);
    grid->addWidget(Command13, 5, 4);
    grid->addWidget(Check1, 6, 0, 1, 5);
    // These start hidden and are to be shown when needed. The visibility of Text1 is more than
    // looks: Conferma takes the record lock only when it is visible. The list type is spelled out
    // because the pointers are of different classes.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{Combo7, Combo1, MaskEdBox3, Text1, Label11, Label12, Label13, Check1,
                                          Command13, Mis1Mis2, DatArticol, DatDB, vrf})
        hidden->setVisible(false);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSeekX1::ActiveBar21_ToolClick);
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2, MaskEdBox3}) {
        connect(box, &ui::MaskEdBox::GotFocus, box, [box] { box->selectAll(); });
        // cancel is passed on by reference, so what MaskEdBox_Validate sets reaches the box that
        // raised the signal.
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &cancel) { MaskEdBox_Validate(box, cancel); });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { MaskEdBox_LostFocus(box); });
    }
    connect(Command13, &QPushButton::clicked, this, [] {
        QString memo;
        DizionMemo(24, memo);
        short noteMode = 8;
        short editable = 0;
        VisNote(noteMode, memo, 0, editable);
    });
    atRoutineExit(QString(), [&] {
        IconList icons{QStringLiteral("Conferma,Select"), QStringLiteral("DB,Data"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
}

// Passing an empty function brings back the normal exec(), since showModal tests whether a runner
// is set.
void frmSeekX1::setModalRunner(std::function<void(frmSeekX1 &)> runner)
{
    modalRunner() = std::move(runner);
}

// With a runner set, the dialog is shown without exec() and the runner drives it; this returns
// when the runner does. Otherwise exec() blocks until Conferma or Uscita hides the dialog.
void frmSeekX1::showModal()
{
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

QString frmSeekX1::mode() const
{
    return vrf->text().trimmed();
}

// Only F2 is handled here. Escape goes on to QDialog, which calls reject() and so ends in Uscita.
void frmSeekX1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        Conferma();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and the window's close button both arrive here, so every way of cancelling empties the
// boxes as the toolbar button does.
void frmSeekX1::reject()
{
    Uscita();
}

void frmSeekX1::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineExit(QString(), [&] {
        if (tool->Name() == QLatin1String("Conferma"))
            Conferma();
        else if (tool->Name() == QLatin1String("DB"))
            tool->setChecked(!tool->Checked());
        else if (tool->Name() == QLatin1String("Uscita"))
            Uscita();
    });
}

// Runs its checks in order and hides the dialog only when none of them stops it; each early return
// except the empty case of mode 100 leaves it open for correction.
void frmSeekX1::Conferma()
{
    const QString m = mode();
    const double first = numberIn(MaskEdBox1, m);
    const double second = numberIn(MaskEdBox2, m);
    if (first == 0 || second == 0) {
        // Mode 100 may be left empty: both values missing counts as a cancel, while just one
        // missing keeps the dialog open without a message.
        if (m == QLatin1String("100")) {
            if (first == 0 && second == 0)
                Uscita();
            return;
        }
        ui::MsgBox(DizionMsg(99), ui::vbInformation, zavro);
        return;
    }
    // Equal bounds pass: 5 and 5 is accepted, 10 and 5 is refused and both boxes are emptied.
    if (m == QLatin1String("2") && second < first) {
        ui::MsgBox(DizionMsg(269), ui::vbInformation, zavro);
        MaskEdBox1->setText(QString());
        MaskEdBox2->setText(QString());
        return;
    }
    if (m == QLatin1String("10")) {
        const vb::Locale locale = vb::Locale::forIso(GLocale().Iso);
        const std::optional<QDate> from = vb::dateFromStoredText(MaskEdBox1->ClipText(), locale);
        const std::optional<QDate> to = vb::dateFromStoredText(MaskEdBox2->ClipText(), locale);
        // The order is tested only when both texts give a date, and equal dates pass. Unlike mode
        // 2, the boxes keep their contents.
        if (from && to && *from > *to) {
            ui::MsgBox(DizionMsg(268), ui::vbInformation, zavro);
            return;
        }
    }
    // Must be asked before hide(), because a child of a hidden window no longer counts as visible.
    // If the lock is refused, the dialog stays open.
    if (Text1->isVisible()) {
        // a measured row of an article: the article stays locked while the row is worked out
        if (BlockDBAdo(BlockWrite, DatArticol->Recordset(), QStringLiteral("UNITA_MISP"), lockFlag_) != 0)
            return;
    }
    hide();
}

// Empty boxes are what tells a cancel from a confirmation, so they are cleared before hide() lets
// the waiting caller go on.
void frmSeekX1::Uscita()
{
    MaskEdBox1->setText(QString());
    MaskEdBox2->setText(QString());
    hide();
}

// Setting cancel refuses the entry. The two checkers report in opposite ways: VerifNumMask returns
// 0 for a good number, VerifData returns 0 for a bad date. The third box is checked in every mode
// but may stay blank.
void frmSeekX1::MaskEdBox_Validate(ui::MaskEdBox *box, bool &cancel)
{
    const QString m = mode();
    if (box == MaskEdBox3) {
        if (!blank(box) && VerifNumMask(*box, QStringLiteral("0")) != 0)
            cancel = true;
        return;
    }
    if (m == QLatin1String("10") && VerifData(*box, 0, 0, -1) == 0) {
        cancel = true;
        return;
    }
    // Mode 99 checks a blank box too, whereas mode 100 lets it through, matching the empty case
    // Conferma accepts. The other modes have no check here for the first two boxes.
    if ((m == QLatin1String("99") || (m == QLatin1String("100") && !blank(box))) &&
        VerifNumMask(*box, QStringLiteral("0")) != 0)
        cancel = true;
}

void frmSeekX1::MaskEdBox_LostFocus(ui::MaskEdBox *box)
{
    if (box == MaskEdBox3)
        return;
    // In mode 2 the upper bound starts equal to the lower one: leaving the first box with 5 puts 5
    // in the second, which can then be raised. This happens each time the first box is left,
    // replacing what the second held.
    if (box == MaskEdBox1 && mode() == QLatin1String("2"))
        MaskEdBox2->setText(MaskEdBox1->Text());
    ElabMis1Mis2();
}

// Looks up two measures in a table with thresholds on both sides, rounding each up to the next
// threshold. The row comes from the first value, the column from the second. With row thresholds
// 100 and 200 and column thresholds 50, 80 and 120, the pair 150 and 80 takes row 200, column 80.
void frmSeekX1::ElabMis1Mis2()
{
    if (GOptions().NoFatMlt != 5 || blank(MaskEdBox1) || blank(MaskEdBox2))
        return;
    // the body returns early when the table has no value for the two measures
    atRoutineExit(QStringLiteral("Sect. ElabMis1Mis2()"), [&] {
        ui::setMousePointerHourglass();
        ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("DB")).setEnabled(true);
        // The old result goes before the search, so the early returns below leave nothing shown
        // for a pair that has no value.
        Mis1Mis2->setText(QString());
        Mis1Mis2->setVisible(false);
        // Both tables name their columns CAMPO1 to CAMPO100, so the aliases keep them apart: X_
        // for the column thresholds in tbXConf, XX_ for the cells in tbXDati. The ascending order
        // lets the row search stop at its first match.
        QString statement = QStringLiteral("SELECT CAMPO0");
        for (int k = 1; k <= 100; ++k)
            statement += QStringLiteral(", tbXConf.CAMPO%1 AS X_CAMPO%1").arg(k);
        for (int k = 1; k <= 100; ++k)
            statement += QStringLiteral(", tbXDati.CAMPO%1 AS XX_CAMPO%1").arg(k);
        statement += QStringLiteral(" FROM tbXConf INNER JOIN tbXDati ON tbXConf.NUMERO = tbXDati.NUMERO"
                                    " ORDER BY tbXDati.Campo0");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr table;
        if (ApriDBAdo(this, DatDB, file, statement, connection, table) != 0)
            return;
        const double first = numberIn(MaskEdBox1, mode());
        const double second = numberIn(MaskEdBox2, mode());
        // the row: the first threshold at least the first value
        bool found = false;
        for (; !table->Eof(); table->MoveNext()) {
            const QVariant threshold = table->value(QStringLiteral("CAMPO0"));
            // Null and zero thresholds are passed over. A value equal to a threshold takes that
            // row; one above the last threshold finds none, and the search ends without a result.
            if (!threshold.isNull() && threshold.toDouble() != 0 && threshold.toDouble() >= first) {
                found = true;
                break;
            }
        }
        if (!found)
            return;
        // the column: the first threshold at least the second value; a blank one ends the table
        for (int k = 1; k <= 100; ++k) {
            // The thresholds come from the row just found, joined by NUMERO, so different rows can
            // have different column limits.
            const QVariant column = table->value(QStringLiteral("X_CAMPO%1").arg(k));
            if (column.isNull() || column.toString().trimmed().isEmpty())
                return;
            // Reaching the limit is enough: with limits 50, 80 and 120, a second value of 80 stops
            // at k = 2.
            if (column.toDouble() < second)
                continue;
            const QVariant cell = table->value(QStringLiteral("XX_CAMPO%1").arg(k));
            // An empty cell shows nothing, and the return below still ends the search; the next
            // wider column is not tried.
            if (!cell.isNull() && !cell.toString().trimmed().isEmpty()) {
                Mis1Mis2->setText(QStringLiteral("[") + table->value(QStringLiteral("CAMPO0")).toString() +
                                  QStringLiteral("  x ") + column.toString() + QStringLiteral("] -> ") +
                                  cell.toString());
                // Keeps the column number with the label, as the shown text holds only the
                // thresholds and the value.
                Mis1Mis2->setProperty("Tag", k);
                Mis1Mis2->setVisible(true);
            }
            return;
        }
    });
}
