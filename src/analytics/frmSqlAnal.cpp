/*
 * Modal dialog that turns one of four search choices into an SQL condition with bound values.
 * Choosing an option clears the previous choice and enables the matching picker and the date
 * range; condition() then combines the code held in Text1 with the two dates. Run only hides the
 * window, so the controls can still be read afterwards, while Unload also clears loaded_ and gives
 * up the registry entry. That flag is therefore what tells a confirmed search from a dismissed
 * one.
 */
#include "analytics/frmSqlAnal.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/DedicatedLists.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

const QString registryKey = QStringLiteral("Duecento");

// One runner shared by all instances, created on first use so that it does not depend on the order
// of static initialisation. While it is empty, showModal falls back to exec().
std::function<void(frmSqlAnal &)> &modalRunner()
{
    static std::function<void(frmSqlAnal &)> runner;
    return runner;
}

template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// The date of a box ("##-##-##" in the user's order), as the server's date text.
QString serverDate(const ui::MaskEdBox *box)
{
    const vb::Locale &locale = vb::Locale::forIso(GLocale().Iso);
    const std::optional<QDate> date = vb::parseDate(box->text().trimmed(), locale);
    // Text that gives no date yields a null string, which dateLeft takes as "no start date" and
    // condition() binds as it is.
    if (!date)
        return QString();
    // The pattern has to agree with the style number in StileDataSql, since condition() has the
    // server convert this text with that style; a mismatch could swap day and month or make the
    // conversion fail.
    const QString pattern = GLocale().FmtDataSep.isEmpty() ? QStringLiteral("dd/mm/yy") : GLocale().FmtDataSep;
    return vb::Format(*date, pattern, locale);
}

} // namespace

frmSqlAnal::frmSqlAnal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSqlAnal"));
    setWindowTitle(QStringLiteral("Condizioni di ricerca"));
    setModal(true);
    ActiveBarPrc = named<ui::CommandBar>(this, QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    Option1 = named<QRadioButton>(this, QStringLiteral("Option1"));
    Option1->setText(QStringLiteral("Normale"));
    Option2 = named<QRadioButton>(this, QStringLiteral("Option2"));
    Option2->setText(QStringLiteral("Causale Analitica"));
    Option3 = named<QRadioButton>(this, QStringLiteral("Option3"));
    Option3->setText(QStringLiteral("Centro di Costo"));
    Option4 = named<QRadioButton>(this, QStringLiteral("Option4"));
    Option4->setText(QStringLiteral("Voce Costo/Ricavo"));
    auto *options = new QButtonGroup(this);
    for (QRadioButton *o : {Option1, Option2, Option3, Option4})
        options->addButton(o);
    MaskEdBox1 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox2"));
    MaskEdBox3 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox3"));
    Command1 = named<QPushButton>(this, QStringLiteral("Command1"));
    Command2 = named<QPushButton>(this, QStringLiteral("Command2"));
    Command3 = named<QPushButton>(this, QStringLiteral("Command3"));
    // Read-only because condition() takes the code from Text1; text typed into these boxes would
    // not change the search.
    for (ui::MaskEdBox *description : {MaskEdBox1, MaskEdBox2, MaskEdBox3})
        description->setReadOnly(true);
    for (QPushButton *picker : {Command1, Command2, Command3})
        picker->setText(QStringLiteral("..."));
    Label4 = named<QLabel>(this, QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Da data ..... a data"));
    MaskEdBox4 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox4"));
    MaskEdBox5 = named<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox5"));
    for (ui::MaskEdBox *date : {MaskEdBox4, MaskEdBox5}) {
        date->setMask(QStringLiteral("##-##-##"));
        date->setToolTipText(QStringLiteral("per Data Competenza"));
    }
    Text1 = named<QLineEdit>(this, QStringLiteral("Text1"));
    // Hidden carrier of the chosen code. Its meaning follows the checked option: a number for the
    // causal and the cost centre, text for the account.
    Text1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(Option1, 0, 0);
    // The position in this list gives the grid row, 1 to 3, so row is 4 after the loop and the
    // date range goes below the pickers.
    const QList<std::tuple<QRadioButton *, ui::MaskEdBox *, QPushButton *>> lines = {
        {Option2, MaskEdBox1, Command1}, {Option3, MaskEdBox2, Command2}, {Option4, MaskEdBox3, Command3}};
    int row = 1;
    for (const auto &[option, box, picker] : lines) {
        grid->addWidget(option, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(picker, row, 2);
        ++row;
    }
    grid->addWidget(Label4, row, 0);
    grid->addWidget(MaskEdBox4, row, 1);
    grid->addWidget(MaskEdBox5, row, 2);
    layout->addWidget(Text1);

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSqlAnal::ActiveBarPrc_ToolClick);
    // Uses clicked and not toggled because setChecked does not emit clicked, so the setChecked
    // inside chooseOption cannot call it a second time.
    connect(Option1, &QRadioButton::clicked, this, [this] { chooseOption(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { chooseOption(2); });
    connect(Option3, &QRadioButton::clicked, this, [this] { chooseOption(3); });
    connect(Option4, &QRadioButton::clicked, this, [this] { chooseOption(4); });
    connect(Command1, &QPushButton::clicked, this, [this] { SeekXCaus(2, this); });
    connect(Command2, &QPushButton::clicked, this, [this] { SeekXCdC(6, nullptr, this); });
    connect(Command3, &QPushButton::clicked, this, [this] { SeekXPConti(6, QString(), nullptr, nullptr, this); });
    for (ui::MaskEdBox *date : {MaskEdBox4, MaskEdBox5}) {
        // Selects the whole mask, six digits and two dashes making 8 characters, so that typing
        // replaces the old date.
        connect(date, &ui::MaskEdBox::GotFocus, date, [date] { date->setSelection(0, 8); });
        connect(date, &ui::MaskEdBox::LostFocus, this, [this, date] { dateLeft(date); });
    }

    // Both calls work on the toolbar and controls by now built and named, so this has to follow
    // their creation.
    atRoutineExit(QString(), [&] {
        IconList icons{QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        DizionForm(3, objectName(), this);
    });
    Option1->setChecked(true);
    // Checking the button in code emits no click, so the call is needed to disable the pickers and
    // the dates at the start.
    chooseOption(1);
}

// Unloads first so that the window registry does not keep a pointer to a destroyed dialog; after
// an earlier Unload this does nothing.
frmSqlAnal::~frmSqlAnal()
{
    Unload();
}

// Replaces exec() for every later showModal, whatever the instance; an empty function brings
// exec() back.
void frmSqlAnal::setModalRunner(std::function<void(frmSqlAnal &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmSqlAnal::chooseOption(int option)
{
    const QList<QRadioButton *> options{Option1, Option2, Option3, Option4};
    if (option >= 1 && option <= 4 && !options[option - 1]->isChecked())
        options[option - 1]->setChecked(true);
    // The old code goes with its description, otherwise a causal number left in Text1 could be
    // searched as a cost centre. Choosing the same option again clears them too.
    for (ui::MaskEdBox *description : {MaskEdBox1, MaskEdBox2, MaskEdBox3})
        description->setText(QString());
    Text1->clear();
    const QList<QPushButton *> pickers{Command1, Command2, Command3};
    // Picker i belongs to option i + 2: option 3 enables only Command2 at index 1, and option 1
    // matches no index, so all three are disabled.
    for (int i = 0; i < pickers.size(); ++i)
        pickers[i]->setEnabled(option == i + 2);
    for (QWidget *range : std::initializer_list<QWidget *>{Label4, MaskEdBox4, MaskEdBox5})
        range->setEnabled(option != 1);
}

// Builds the filter for the movement list; with "Normale" the condition is returned as
// constructed, with nothing added. The values must follow the order of the question marks in the
// text: code, start date, end date.
frmSqlAnal::Condition frmSqlAnal::condition(const QString &year) const
{
    Condition c;
    if (Option1->isChecked())
        return c;
    // The year becomes part of the table name, which cannot be a bound value, so it must be a
    // table suffix: "24" gives tbMovv24.
    const QString lines = QStringLiteral("NUMERO IN (SELECT NUMERO FROM tbMovv") + year + QStringLiteral(" WHERE ");
    const QString style = QString::number(GLocale().StileDataSql);
    // the stored competence date and the typed dates are compared as dates
    const QString dates = QStringLiteral("DATACONS IS NOT NULL AND CONVERT(datetime, DATACONS, ") + style +
                          QStringLiteral(") BETWEEN CONVERT(datetime, ?, ") + style +
                          QStringLiteral(") AND CONVERT(datetime, ?, ") + style + u')';
    const QVariantList range{serverDate(MaskEdBox4), serverDate(MaskEdBox5)};
    const QString chosen = Text1->text().trimmed();
    if (Option2->isChecked()) {
        // The causal is tested on the movement itself and the dates on its lines. In the other two
        // branches code and date are tested together, so a single line must satisfy both.
        c.text = QStringLiteral("NUMCAUS = ? AND ") + lines + dates + u')';
        // Val reads the leading number, so an empty Text1 becomes 0 and the search looks for
        // causal 0.
        c.values << qlonglong(vb::Val(chosen));
    } else if (Option3->isChecked()) {
        c.text = lines + QStringLiteral("CODCENTROC = ? AND ") + dates + u')';
        c.values << qlonglong(vb::Val(chosen));
    } else {
        c.text = lines + QStringLiteral("CODCONTO = ? AND ") + dates + u')';
        // Bound as text, which keeps leading zeros: "010" stays "010", where Val would give 10.
        c.values << chosen;
    }
    c.values += range;
    return c;
}

// Runs when a date box loses focus. It does nothing once the window is unloaded, since hiding it
// can also take the focus away, or while "Normale" keeps the range disabled.
void frmSqlAnal::dateLeft(ui::MaskEdBox *box)
{
    if (!loaded_ || !box->isEnabled())
        return;
    VerifData(*box, 0, int(vb::Val(GSession().AnnoTab)), -1);
    // Copied after the check, so the end takes the start as VerifData left it. Leaving the start
    // box with 01-03-24 sets the end to 01-03-24 as well, replacing an end typed before.
    if (box == MaskEdBox4 && !serverDate(MaskEdBox4).isEmpty())
        MaskEdBox5->setText(MaskEdBox4->text());
}

void frmSqlAnal::Run()
{
    // Hiding a dialog ends its exec() loop. loaded_ and the registry entry stay, so the caller can
    // still read condition().
    hide();
}

void frmSqlAnal::showModal()
{
    if (!loaded_)
        return;
    // Registers only when the key is free, so another instance already listed is not displaced.
    if (!GWindows().Finestre.item(registryKey))
        GWindows().Finestre.add(registryKey, this);
    // The runner drives the visible window directly and no modal loop is entered; showModal
    // returns when the runner does.
    if (const auto &runner = modalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSqlAnal::Unload()
{
    if (!loaded_)
        return;
    // Cleared before hide(), so that a LostFocus raised by hiding finds dateLeft inactive.
    loaded_ = false;
    hide();
    // Removes the entry only if it is this window's own, as showModal may have left the key to
    // another instance.
    if (GWindows().Finestre.item(registryKey) == this)
        GWindows().Finestre.remove(registryKey);
}

void frmSqlAnal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        Run();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also calls this when the window is closed from its title bar, so that way out unloads
// like Escape and "Uscita".
void frmSqlAnal::reject()
{
    Unload();
}

void frmSqlAnal::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Run")) {
        Run();
    } else if (tool->Name() == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    }
}
