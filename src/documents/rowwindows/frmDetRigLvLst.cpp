/*
 * Books consumed time and cost on up to four work centres of one row, then on confirmation adds
 * them to the row and, if asked, to the matching line of a job table. Bookings wait in the unbound
 * Added boxes and in booked_ until confirm() hands each marked centre to ElabLav(); moving to
 * another row drops them through DisMask(). The centre in use is the one whose frame is enabled:
 * chooseCentre() sets this, chosenCentre() reads it back, and ElabCentri() loads that centre's
 * description and rate into DatCC. book() multiplies by that rate, so the centre has to be chosen
 * before a value is booked.
 */
#include "documents/rowwindows/frmDetRigLvLst.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{

// Builds the name of a numbered column: "CODCENTROC" with 3 gives "CODCENTROC3". The number is the
// centre's, from 1 to 4, while the widget arrays and booked_ run from 0 to 3, hence the n - 1
// throughout.
QString centreField(const char *base, int n)
{
    return QString::fromLatin1(base) + QString::number(n);
}

// A box that yields no number counts as 0, so a caller that must tell blank from zero has to look
// at the text too.
double shownNumber(const ui::MaskEdBox *box)
{
    return rowWindowNumber(box).value_or(0);
}

} // namespace

frmDetRigLvLst::frmDetRigLvLst(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetRigLvLst"));
    setWindowTitle(QStringLiteral("Dettaglio riga ... Lavorazione (Lista Prelievo)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Modifica Campi")).setToolTipText(QStringLiteral("Modifica Campi"));
    band.addTool(QStringLiteral("Conferma")).setToolTipText(QStringLiteral("Conferma (F2)"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    // The tool names compared here are also the keys that tool() looks up, so a renamed tool must
    // change in both places.
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Conferma")) {
            confirm();
        } else if (t->Name() == QLatin1String("Uscita")) {
            hide();
        } else if (t->Name() == QLatin1String("Modifica Campi")) {
            // The new state is the opposite of the tool's present one. Switching editing on needs
            // a yes; a refusal sets it back to off, and switching off asks nothing.
            bool on = !t->Checked();
            if (on && ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                on = false;
            t->setChecked(on);
            setFieldsEditable(on);
        }
    });
    outer->addWidget(ActiveBarPrc);
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatCC = new ui::DataControl(this);
    DatCC->setObjectName(QStringLiteral("DatCC"));
    DatCC->hide();

    auto *options = new QHBoxLayout;
    outer->addLayout(options);
    auto *centres = new QGridLayout;
    outer->addLayout(centres);
    // Makes a box with the number format. With a field name it is bound to the current row of
    // DatMovv; with an empty name it stays unbound, as the added amounts and the value to book
    // must, since they are not columns of the row.
    const auto numberBox = [this](QWidget *parentWidget, const QString &name, const QString &field) {
        auto *b = new ui::MaskEdBox(parentWidget);
        b->setObjectName(name);
        b->setFormat(QStringLiteral("#,###.#0"));
        if (!field.isEmpty()) {
            b->setDataSource(DatMovv);
            b->setDataField(field);
        }
        return b;
    };
    // a caption named as the window texts address it
    const auto namedLabel = [](const QString &name, const QString &text) {
        auto *l = new QLabel(text);
        l->setObjectName(name);
        return l;
    };
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        Frame[i] = new QGroupBox(QStringLiteral(" %1° Centro ").arg(n), this);
        Frame[i]->setObjectName(QStringLiteral("Frame%1").arg(n));
        auto *f = new QGridLayout(Frame[i]);
        Option[i] = new QRadioButton(QStringLiteral("%1° Centro").arg(n), this);
        Option[i]->setObjectName(QStringLiteral("Option%1").arg(n));
        // Auto-exclusion works among radio buttons with the same parent. The four options all have
        // the dialog as parent, so checking one clears the other three.
        Option[i]->setAutoExclusive(true);
        options->addWidget(Option[i]);
        f->addWidget(namedLabel(QStringLiteral("LabelCod%1").arg(n), QStringLiteral("Cod.")), 0, 1);
        Code[i] = new ui::MaskEdBox(Frame[i]);
        Code[i]->setObjectName(QStringLiteral("MaskCentro%1").arg(n));
        Code[i]->setDataSource(DatMovv);
        Code[i]->setDataField(centreField("CODCENTROC", n));
        Code[i]->setReadOnly(true);
        f->addWidget(Code[i], 0, 2);
        CmdCentro[i] = new QPushButton(QStringLiteral("..."), Frame[i]);
        CmdCentro[i]->setObjectName(QStringLiteral("CmdCentro%1").arg(n));
        f->addWidget(CmdCentro[i], 0, 3);
        Description[i] = new QLabel(QStringLiteral("..."), Frame[i]);
        Description[i]->setObjectName(QStringLiteral("LabelCentro%1").arg(n));
        f->addWidget(Description[i], 1, 0, 1, 4);
        f->addWidget(namedLabel(QStringLiteral("LabelIniziali%1").arg(n), QStringLiteral("Q.tà/Costo  Iniziali")), 2, 0,
                     1, 2);
        Time[i] = numberBox(Frame[i], QStringLiteral("MaskTempo%1").arg(n), centreField("TEMPOCNS", n));
        Cost[i] = numberBox(Frame[i], QStringLiteral("MaskCosto%1").arg(n), centreField("COSTOCNS", n));
        f->addWidget(Time[i], 2, 2);
        f->addWidget(Cost[i], 2, 3);
        f->addWidget(namedLabel(QStringLiteral("LabelAggiunti%1").arg(n), QStringLiteral("..........        Aggiunti")),
                     3, 0, 1, 2);
        AddedTime[i] = numberBox(Frame[i], QStringLiteral("MaskTempoAgg%1").arg(n), QString());
        AddedCost[i] = numberBox(Frame[i], QStringLiteral("MaskCostoAgg%1").arg(n), QString());
        // The added amounts change through book() and DisMask(), not by typing. ElabLav() later
        // takes the figures to write from these boxes.
        for (ui::MaskEdBox *added : {AddedTime[i], AddedCost[i]})
            added->setReadOnly(true);
        f->addWidget(AddedTime[i], 3, 2);
        f->addWidget(AddedCost[i], 3, 3);
        // Two frames to a line: the third centre (i = 2) goes to row 1, column 0.
        centres->addWidget(Frame[i], i / 2, i % 2);
        connect(Option[i], &QRadioButton::clicked, this, [this, n] { chooseCentre(n); });
        connect(CmdCentro[i], &QPushButton::clicked, this, [this, n] { ElabCentt(n); });
    }

    auto *booking = new QHBoxLayout;
    // The signs get a parent widget of their own, which makes them a separate exclusive group.
    // Placed directly on the dialog, choosing plus or minus would uncheck the chosen centre.
    auto *signs = new QWidget(this);
    auto *signsLayout = new QHBoxLayout(signs);
    OptPiu = new QRadioButton(QStringLiteral("+"), signs);
    OptPiu->setObjectName(QStringLiteral("OptPiu"));
    OptMeno = new QRadioButton(QStringLiteral("-"), signs);
    OptMeno->setObjectName(QStringLiteral("OptMeno"));
    OptPiu->setChecked(true);
    signsLayout->addWidget(OptPiu);
    signsLayout->addWidget(OptMeno);
    booking->addWidget(signs);
    MaskValore = numberBox(this, QStringLiteral("MaskValore"), QString());
    MaskValore->setToolTip(QStringLiteral("Inserire il valore (per avanzare la lavorazione del centro)"));
    booking->addWidget(MaskValore);
    CmdBook = new QPushButton(QStringLiteral("Registra"), this);
    CmdBook->setObjectName(QStringLiteral("CmdBook"));
    booking->addWidget(CmdBook);
    // Disabled, so the user can't tick it: book() does, and confirm() refuses to go on without the
    // tick. Its caption also matters, because the last two digits name the job table: "2012" leads
    // to tbComm12.
    CheckAnno = new QCheckBox(QStringLiteral("2012"), this);
    CheckAnno->setObjectName(QStringLiteral("CheckAnno"));
    CheckAnno->setEnabled(false);
    booking->addWidget(CheckAnno);
    outer->addLayout(booking);
    CheckAggiorna = new QCheckBox(QStringLiteral("Aggiorna anche lavorazioni presenti nel corpo commessa"), this);
    CheckAggiorna->setObjectName(QStringLiteral("CheckAggiorna"));
    outer->addWidget(CheckAggiorna);
    auto *refs = new QHBoxLayout;
    refs->addWidget(namedLabel(QStringLiteral("LabelRifComm"), QStringLiteral("Rif. Commessa")));
    MaskRifComm = numberBox(this, QStringLiteral("MaskRifComm"), QStringLiteral("RIFCOMM"));
    // The reference is not an amount, so the number format set by numberBox is taken off again;
    // the box is also left out of the numeric check below.
    MaskRifComm->setFormat(QString());
    refs->addWidget(MaskRifComm);
    refs->addWidget(namedLabel(QStringLiteral("LabelRicarico"), QStringLiteral("% Ricarico")));
    MaskRicarico = numberBox(this, QStringLiteral("MaskRicarico"), QStringLiteral("SCON_RICAR"));
    refs->addWidget(MaskRicarico);
    outer->addLayout(refs);
    outer->addWidget(DatMovv);
    connect(CmdBook, &QPushButton::clicked, this, [this] { book(); });
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatMovv, reason);
        // In ADO's numbering the move reasons start at adRsnMove and follow on upwards, so the
        // comparison covers first, next, previous and last too. Other reasons, such as an update,
        // must not reach DisMask(), which would wipe the pending bookings.
        if (reason == db::adRsnRequery || reason >= db::adRsnMove)
            DisMask();
    });
    // entering the value selects what it shows, so that typing replaces it
    connect(MaskValore, &ui::MaskEdBox::GotFocus, this, [this] { MaskValore->setSelection(0, 13); });
    for (ui::MaskEdBox *b :
         {Time[0], Time[1], Time[2], Time[3], Cost[0], Cost[1], Cost[2], Cost[3], MaskRicarico, MaskValore})
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &) {
            // Only a changed box is checked, so passing through an untouched field leaves its
            // content as it was.
            if (b->DataChanged())
                VerifNumMask(*b, QStringLiteral("0"));
        });
    for (ui::DataControl *d : {DatMovv, DatCC})
        connect(d, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancelDisplay) {
            // Stops the control's own error display; the message below takes its place, except for
            // number 383, which passes silently.
            cancelDisplay = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbCritical, zavroTitle);
        });
    setFieldsEditable(false);
    // Comes last because the texts are applied by object name, so the child widgets must already
    // exist and be named.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] { DizionForm(0, objectName(), this); });
}

void frmDetRigLvLst::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DizionForm(2, objectName(), this);
}

// The flag is kept as well as the widgets being disabled, because book(), confirm() and
// ElabCentt() test it themselves. The centre options are left alone, so the centres of a read-only
// row can still be looked through.
void frmDetRigLvLst::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    tool(QStringLiteral("Modifica Campi")).setEnabled(!readOnly);
    tool(QStringLiteral("Conferma")).setEnabled(!readOnly);
    for (QWidget *w : std::initializer_list<QWidget *>{OptPiu, OptMeno, MaskValore, CmdBook, CheckAggiorna})
        w->setEnabled(!readOnly);
    for (QPushButton *lookUp : CmdCentro)
        lookUp->setEnabled(!readOnly);
}

ui::Tool &frmDetRigLvLst::tool(const QString &name)
{
    return ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(name);
}

void frmDetRigLvLst::setFieldsEditable(bool editable)
{
    // the masked boxes of the row, the centres' codes too, are edited only under "Modifica
    // Campi", while the rows stay where they are; the value always
    for (ui::MaskEdBox *b : findChildren<ui::MaskEdBox *>())
        if (b != MaskValore && !b->DataField().isEmpty())
            b->setReadOnly(!editable);
    DatMovv->setEnabled(!editable);
}

// Keeps the flag and the frame's colour in step: red while a booking waits, the application's
// normal text colour otherwise. confirm() writes the centres by this flag, so it must be set
// whenever an added amount is.
void frmDetRigLvLst::markBooked(int n, bool on)
{
    booked_[n - 1] = on;
    QPalette p = Frame[n - 1]->palette();
    p.setColor(QPalette::WindowText, on ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    Frame[n - 1]->setPalette(p);
}

// Reads the choice from the frames, not from the option buttons. Centre 1 is the fallback and
// needs no test, so the result is always a valid centre number.
int frmDetRigLvLst::chosenCentre() const
{
    for (int n = 4; n >= 2; --n)
        if (Frame[n - 1]->isEnabled())
            return n;
    return 1;
}

// Starts the window afresh on the current row: options follow the centre codes, and added amounts,
// booking marks and the value are reset. Bookings not yet confirmed are lost here. Without a
// current row nothing is touched.
void frmDetRigLvLst::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        for (int n = 1; n <= 4; ++n) {
            Option[n - 1]->setEnabled(rowWindowField(rs, centreField("CODCENTROC", n)) > 0);
            AddedTime[n - 1]->setText(QStringLiteral("0"));
            AddedCost[n - 1]->setText(QStringLiteral("0"));
            markBooked(n, false);
        }
        MaskValore->setText(QStringLiteral("0"));
        // A row without a first centre leaves the frames as they were, so ElabCentri() below still
        // has to run to refresh the descriptions.
        if (Option[0]->isEnabled())
            chooseCentre(1);
        ElabCentri();
    });
}

// Leaves exactly one frame enabled, which is what chosenCentre() and ElabCentri() rely on. The
// option is enabled first because DisMask() disables it for a centre without a code, and
// ElabCentt() may just have given it one.
void frmDetRigLvLst::chooseCentre(int n)
{
    Option[n - 1]->setEnabled(true);
    Option[n - 1]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        Frame[i]->setEnabled(i == n - 1);
    ElabCentri();
}

void frmDetRigLvLst::ElabCentri()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCentri()"), [&] {
        // All four are cleared first, so a description from an earlier row or choice can't remain
        // if one of the exits below is taken.
        for (QLabel *l : Description)
            l->setText(QStringLiteral("..."));
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        int n = 1;
        // Before any choice has been made all frames are enabled, so the highest centre with a
        // code wins: codes in 1 and 2 give n = 2. If none qualifies, n stays 1.
        for (int k = 4; k >= 1; --k)
            if (Frame[k - 1]->isEnabled() && rowWindowField(rs, centreField("CODCENTROC", k)) > 0) {
                n = k;
                break;
            }
        ConnectionPtr connection;
        db::RecordsetPtr centre;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        // COSTOL1 is not shown here, but it must stay in the query: book() reads it from DatCC as
        // the rate of the chosen centre.
        if (ApriDBAdo(this, DatCC, file, QStringLiteral("SELECT DESCRIZION, COSTOL1 FROM tbCC WHERE CODICE = ?"),
                      connection, centre, {rs->value(centreField("CODCENTROC", n))}) != 0)
            return;
        if (centre && !centre->Eof())
            Description[n - 1]->setText(centre->value(QStringLiteral("DESCRIZION")).toString().left(16));
    });
}

// Assigns a work centre through the lookup, which receives the row and the centre number. The code
// is compared before and after to learn whether the lookup changed it.
void frmDetRigLvLst::ElabCentt(int n)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCentt()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (readOnly_ || !rowWindowOnRow(rs))
            return;
        // Centres are filled in order without gaps: the third can be looked up only once
        // CODCENTROC2 holds a code.
        if (n > 1 && rowWindowField(rs, centreField("CODCENTROC", n - 1)) == 0) {
            ui::MsgBox(DizionMsg(696), ui::vbInformation, zavroTitle);
            return;
        }
        // Costs already recorded for this centre would then stand under a different code, so the
        // change needs a yes.
        if (rowWindowField(rs, centreField("COSTOCNS", n)) > 0 &&
            ui::MsgBox(DizionMsg(697), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        const QVariant before = rs->value(centreField("CODCENTROC", n));
        SeekXXX(QStringLiteral("Centri Lavoro (Produzione)"), this, rs, QString::number(n));
        if (rs->value(centreField("CODCENTROC", n)) != before)
            ElabCentri();
        chooseCentre(n);
    });
}

// Adds the value to the chosen centre's pending amounts without touching the row. With a rate of
// 30, booking 2 with plus adds 2 to the time and 60 to the cost; with minus it takes the same
// amounts off, and the totals may go below zero.
void frmDetRigLvLst::book()
{
    if (readOnly_)
        return;
    const double value = shownNumber(MaskValore);
    if (MaskValore->Text().trimmed().isEmpty() || value == 0) {
        ui::MsgBox(DizionMsg(353), ui::vbInformation, zavroTitle);
        MaskValore->setFocus();
        return;
    }
    const int n = chosenCentre();
    const double initial = shownNumber(Time[n - 1]);
    const double added = shownNumber(AddedTime[n - 1]);
    if (OptPiu->isChecked() && added > initial &&
        ui::MsgBox(DizionMsg(687), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    const db::RecordsetPtr rate = DatCC->Recordset();
    // If no centre record was found the rate is 0: the time is still booked, with no cost.
    const double cost = value * (rowWindowOnRow(rate) ? rate->value(QStringLiteral("COSTOL1")).toDouble() : 0.0);
    const double sign = OptPiu->isChecked() ? 1 : -1;
    // The running totals live in the boxes' text, so the next booking and ElabLav() read back what
    // is shown here, in its two-decimal format.
    AddedTime[n - 1]->setText(ui::displayText(added + sign * value, QStringLiteral("#,###.#0")));
    AddedCost[n - 1]->setText(ui::displayText(shownNumber(AddedCost[n - 1]) + sign * cost, QStringLiteral("#,###.#0")));
    markBooked(n, true);
    CheckAnno->setChecked(true);
    // Emptied so that a second press of the button meets the check for a blank value instead of
    // booking the same amount again.
    MaskValore->clear();
}

// Adds one centre's pending amounts to the row: 5 recorded and 2 added give 7, and a negative
// amount lowers the total. The row is only changed in memory, as confirm() calls Update once after
// all centres. A null job means the job table is not to be updated.
void frmDetRigLvLst::ElabLav(int n, db::Connection *job)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabLav()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        const double time = shownNumber(AddedTime[n - 1]);
        const double cost = shownNumber(AddedCost[n - 1]);
        (*rs)[centreField("TEMPOCNS", n)].setValue(rowWindowField(rs, centreField("TEMPOCNS", n)) + time);
        (*rs)[centreField("COSTOCNS", n)].setValue(rowWindowField(rs, centreField("COSTOCNS", n)) + cost);
        if (!job)
            return;
        auto line = std::make_shared<db::Recordset>();
        // The table name can't be a parameter, so the year's digits are joined into the text,
        // while document number and centre code are passed as values. If several lines match, the
        // amounts go to the first one alone.
        line->Open(QStringLiteral("SELECT SQZ, STATO, TEMPOCNS, COSTOCNS FROM tbComm") + CheckAnno->text().right(2) +
                       QStringLiteral(" WHERE NUMERO_DOC = ? AND CODCENTRO = ?"),
                   *job, db::adOpenKeyset, db::adLockOptimistic,
                   {rs->value(QStringLiteral("NUMERO_DOC")), rs->value(centreField("CODCENTROC", n))});
        // No matching job line is reported but is no reason to stop: the amounts already added to
        // the row stay.
        if (line->Eof()) {
            ui::MsgBox(DizionMsg(701), ui::vbInformation, zavroTitle);
            return;
        }
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, line, QString(), noLock) != 0)
            return;
        (*line)[QStringLiteral("STATO")].setValue(1);
        (*line)[QStringLiteral("TEMPOCNS")].setValue(line->value(QStringLiteral("TEMPOCNS")).toDouble() + time);
        (*line)[QStringLiteral("COSTOCNS")].setValue(line->value(QStringLiteral("COSTOCNS")).toDouble() + cost);
        line->Update();
    });
}

void frmDetRigLvLst::confirm()
{
    // The F2 key calls this directly, past the disabled tool, so the read-only state has to be
    // tested here.
    if (readOnly_)
        return;
    if (!CheckAnno->isChecked()) {
        ui::MsgBox(DizionMsg(673), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // Declared outside the lambda, whose early returns leave only the lambda, so the connection
    // can still be closed below.
    std::unique_ptr<db::Connection> job;
    atRoutineBoundary(QString(), [&] {
        if (CheckAggiorna->isChecked()) {
            job = std::make_unique<db::Connection>();
            job->Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf")));
            db::Recordset probe;
            // TOP(0) fetches no rows; the query merely shows that the year's table can be opened,
            // before the row is locked or changed.
            probe.Open(QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbComm") + CheckAnno->text().right(2), *job,
                       db::adOpenForwardOnly, db::adLockReadOnly);
        }
        const db::RecordsetPtr rs = DatMovv->Recordset();
        short noLock = 0;
        if (!rowWindowOnRow(rs) || BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        for (int n = 1; n <= 4; ++n)
            if (booked_[n - 1])
                ElabLav(n, job.get());
        // One Update writes the amounts of all booked centres together, while the lock taken above
        // is for the whole row.
        rs->Update();
    });
    if (job)
        job->Close();
    hide();
}

// Ignoring the event keeps Qt from closing the window itself; it is merely hidden and can be shown
// again.
void frmDetRigLvLst::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

// Esc is handled before QDialog sees it, since the base class would dismiss the dialog at once.
// With a booking waiting, leaving needs a yes, and the second button, No, is the default;
// otherwise the window stays open with its amounts.
void frmDetRigLvLst::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        const bool waiting = std::any_of(booked_.begin(), booked_.end(), [](bool b) { return b; });
        if (waiting &&
            ui::MsgBox(DizionMsg(700), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, zavroTitle) != ui::vbYes)
            return;
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The runner is held for the window class and not for one window, so a single call serves every
// instance.
void frmDetRigLvLst::setModalRunner(std::function<void(frmDetRigLvLst &)> runner)
{
    RowWindowModal<frmDetRigLvLst>::runner() = std::move(runner);
}

void frmDetRigLvLst::showModal()
{
    RowWindowModal<frmDetRigLvLst>::show(*this);
}
