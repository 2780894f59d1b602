/*
 * Gathers search fields for document lines and turns them into one condition with bound values. An
 * opener calls prepareFor for its table and then showModal. Confirming stores the result in apsql
 * and Parametri and merely hides the dialog, so it can be read and shown again; leaving clears
 * loaded_, after which showModal does nothing. Neither way sets a dialog result, so loaded() is
 * what tells them apart. The "Flag" tick and the radio options are not part of the condition and
 * are read through filtering() and invoicedChoice().
 */
#include "jobs/frmSqlABC.h"

#include "core/DatabaseServices.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "jobs/engine/JobSearchConditions.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

const QString sqlABCBand = QStringLiteral("Principale");

std::function<void(frmSqlABC &)> &sqlABCModalRunner()
{
    static std::function<void(frmSqlABC &)> runner;
    return runner;
}

// A mask with nothing typed, such as "__/__/__", counts as empty once its fillers are removed.
// Anything else is returned untouched, so "A-1" keeps its hyphen.
QString sqlABCTyped(const ui::MaskEdBox *box)
{
    const QString text = box->text();
    return QString(text).remove(u'_').remove(u'/').remove(u'-').trimmed().isEmpty() ? QString() : text;
}

} // namespace

frmSqlABC::frmSqlABC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlABC"));
    setWindowTitle(QStringLiteral("Ricerca"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(ui::twipsToPixelsSize(7515, 7740));

    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(sqlABCBand, ui::BandType::Toolbar);
    // It must stay the first tool, because filtering and Flag_Click reach it as Tools(0).
    band.addTool(QStringLiteral("Flag"), ui::ButtonTool, QStringLiteral("Flag")).setChecked(true);
    band.addTool(QStringLiteral("Conferma"), ui::ButtonTool, QStringLiteral("Conferma"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar31);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    // Each call adds one grid row, line advancing by reference. The caption comes from the tip,
    // "Ricerca per Codice" giving "Codice", and the label's object name from the box's name.
    const auto box = [&](const char *name, const char *tip, int selected) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTipText(QString::fromUtf8(tip));
        auto *label = new QLabel(QString::fromUtf8(tip).remove(QStringLiteral("Ricerca per ")), this);
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(name));
        grid->addWidget(label, line, 0);
        grid->addWidget(b, line++, 1);
        // The box and the length are captured by value because this runs long after the helper's
        // locals are gone.
        connect(b, &ui::MaskEdBox::GotFocus, b, [b, selected] { b->setSelection(0, selected); });
        return b;
    };
    MaskEdBox1 = box("MaskEdBox1", "Ricerca per Codice", 15);
    MaskEdBox6 = box("MaskEdBox6", "Ricerca per Codice Padre", 15);
    MaskEdBox66 = box("MaskEdBox66", "Ricerca per Codice Disegno", 15);
    MaskEdBox2 = box("MaskEdBox2", "Ricerca per Descrizione", 50);
    MaskEdBox3 = box("MaskEdBox3", "Ricerca per UM", 4);
    MaskEdBox9 = box("MaskEdBox9", "Ricerca per Data Cons.", 8);
    MaskEdBox10 = box("MaskEdBox10", "Ricerca per Data Cons. (a data)", 8);
    for (ui::MaskEdBox *date : {MaskEdBox9, MaskEdBox10}) {
        date->setMask(QStringLiteral("##/##/##"));
        // Dates stay closed until prepareFor finds a table that has them.
        date->setEnabled(false);
    }
    MaskEdBox4 = box("MaskEdBox4", "Ricerca per Variante 1", 15);
    MaskEdBox5 = box("MaskEdBox5", "Ricerca per Variante 2", 15);
    MaskEdBox7 = box("MaskEdBox7", "Ricerca per Note", 25);
    MaskEdBox8 = box("MaskEdBox8", "Ricerca per Posizione (Item)", 3);
    // the position box is not offered, nor its caption
    MaskEdBox8->hide();
    // The helper keeps no pointer to its labels, so this one is found by the name it was given
    // there.
    findChild<QLabel *>(QStringLiteral("LabelMaskEdBox8"))->hide();
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QHBoxLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("Executed"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Not Exec."), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3 = new QRadioButton(QStringLiteral("All"), Frame1);
    Option3->setObjectName(QStringLiteral("Option3"));
    // Sharing Frame1 as parent makes the three buttons exclude one another.
    for (QRadioButton *o : {Option1, Option2, Option3})
        options->addWidget(o);
    Option3->setChecked(true);
    layout->addWidget(Frame1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1);

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &frmSqlABC::ActiveBar31_ToolClick);
    // A from-date for which VerifData returns -1 is copied over the to-date, so a single day needs
    // one entry; for a range the to-date is filled in afterwards.
    connect(MaskEdBox9, &ui::MaskEdBox::LostFocus, this, [this] {
        if (!sqlABCTyped(MaskEdBox9).isEmpty() && VerifData(*MaskEdBox9, 0, 0, -1) == -1)
            MaskEdBox10->setText(MaskEdBox9->text());
    });
    connect(MaskEdBox10, &ui::MaskEdBox::LostFocus, this, [this] {
        if (!sqlABCTyped(MaskEdBox10).isEmpty())
            VerifData(*MaskEdBox10, 0, 0, -1);
    });

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Flag,File"), QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), icons, 0);
        QString folder = QStringLiteral("#");
        QString picture = QStringLiteral("Icon11.jpg");
        VerifUDF(Image1, folder, picture);
    });
}

// Unload does nothing if the dialog was already left.
frmSqlABC::~frmSqlABC()
{
    Unload();
}

void frmSqlABC::setModalRunner(std::function<void(frmSqlABC &)> runner)
{
    sqlABCModalRunner() = std::move(runner);
}

// Both states are set each time, so the dialog can be prepared again for another table. "tbDistt"
// must match the whole name, whereas the dated tables match by prefix: "tbComm24" enables the date
// boxes, "tbCom24" does not.
void frmSqlABC::prepareFor(const QString &table)
{
    const bool billRows = table.compare(QLatin1String("tbDistt"), Qt::CaseInsensitive) == 0;
    for (QWidget *w :
         {static_cast<QWidget *>(MaskEdBox6), static_cast<QWidget *>(MaskEdBox7), static_cast<QWidget *>(Frame1)})
        w->setEnabled(!billRows);
    bool dated = false;
    for (const char *prefix : {"tbMovvOC", "tbMovvOF", "tbMovvPR", "tbComm", "tbPrvv"})
        dated = dated || table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    MaskEdBox9->setEnabled(dated);
    MaskEdBox10->setEnabled(dated);
}

void frmSqlABC::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = sqlABCModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

// Also ends a running exec, since hiding a QDialog leaves its event loop. A second call returns at
// once.
void frmSqlABC::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    setWindowTag(this, QString());
}

// F2 and Esc are used up here; other keys keep the normal dialog behaviour.
void frmSqlABC::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        ElabSqlABC();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also comes here when the title bar's close button is used, so that way out unloads too.
void frmSqlABC::reject()
{
    Unload();
}

void frmSqlABC::ActiveBar31_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Conferma"))
        ElabSqlABC();
    else if (tool->Name() == QLatin1String("Uscita"))
        Unload();
    else if (tool->Name() == QLatin1String("Flag"))
        Flag_Click();
}

bool frmSqlABC::filtering() const
{
    return ActiveBar31->Bands(sqlABCBand).Tools(0).Checked();
}

// "All" is the fallback, so 0 is also the answer if no button is checked.
int frmSqlABC::invoicedChoice() const
{
    return Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 0;
}

void frmSqlABC::Flag_Click()
{
    ui::Tool &flag = ActiveBar31->Bands(sqlABCBand).Tools(0);
    // Reversed first, because the enabling below goes by the new state.
    flag.setChecked(!flag.Checked());
    for (ui::MaskEdBox *b : findChildren<ui::MaskEdBox *>())
        b->clear();
    // Every box has been emptied by now, so one that gets disabled adds nothing to the condition.
    for (ui::MaskEdBox *b : {MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox7, MaskEdBox8})
        b->setEnabled(flag.Checked());
}

void frmSqlABC::ElabSqlABC()
{
    atRoutineExit(QString(), [&] {
        JobLineFilterFields f;
        f.code = sqlABCTyped(MaskEdBox1);
        f.parentCode = sqlABCTyped(MaskEdBox6);
        f.drawingCode = sqlABCTyped(MaskEdBox66);
        f.description = sqlABCTyped(MaskEdBox2);
        f.unit = sqlABCTyped(MaskEdBox3);
        f.from = sqlABCTyped(MaskEdBox9);
        f.to = sqlABCTyped(MaskEdBox10);
        f.variant1 = sqlABCTyped(MaskEdBox4);
        f.variant2 = sqlABCTyped(MaskEdBox5);
        f.note = sqlABCTyped(MaskEdBox7);
        f.position = sqlABCTyped(MaskEdBox8);
        // The leading :: picks the free function; inside the class the plain name means this
        // method.
        const JobCondition c = ::ElabSqlABC(f, jobDateStyle());
        // The text and its values belong together and are replaced as a pair before the dialog is
        // hidden, so the opener never resumes with one of them outdated.
        apsql = c.text;
        Parametri = c.values;
        hide();
    });
}
