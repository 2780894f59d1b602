/*
 * Lets the user choose the document a job or quote turns into, and checks the choices before the
 * dialog closes. A caller runs prepareJob or prepareQuote before showModally; the first activation
 * then saves the Italian captions in the controls' Tag, translates the form and picks a default
 * option. Each option click resets the controls that depend on it, and later tests compare the
 * saved captions, not the translated ones. Confirming only hides the dialog, its controls intact;
 * Uscita, Esc and the close button all go through unload, which empties vrf so that the caller can
 * tell a cancel.
 */
#include "jobs/frmEvas.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "documents/engine/BookletList.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "jobs/engine/FulfilmentNotesFile.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{

const QString evasBand = QStringLiteral("Principale");

frmEvas::ShowHook &evasShowHook()
{
    static frmEvas::ShowHook hook;
    return hook;
}

// The digits of a date box (its mask's separators and prompt characters left out).
QString evasDigits(const ui::MaskEdBox *box)
{
    QString digits;
    for (const QChar c : box->Text())
        if (c.isDigit())
            digits += c;
    return digits;
}

// A six-digit date of a box as a comparable number (year, month, day), by the locale's order.
int evasDateKey(const QString &digits)
{
    // Anything but six digits yields 0, which sorts before every real date. Otherwise 150324 gives
    // 24 * 10000 + 3 * 100 + 15 = 240315, and in the US order 031524 gives the same number.
    if (digits.size() != 6)
        return 0;
    const bool us = GLocale().Iso == QLatin1String("US");
    const int day = (us ? digits.mid(2, 2) : digits.left(2)).toInt();
    const int month = (us ? digits.left(2) : digits.mid(2, 2)).toInt();
    return digits.mid(4, 2).toInt() * 10000 + month * 100 + day;
}

} // namespace

frmEvas::frmEvas(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmEvas"));
    setWindowTitle(QStringLiteral("Evasione Documento"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ActiveBarPrc = new ui::CommandBar;
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(evasBand, ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Bollettari"), ui::ComboBoxTool).setVisible(false);
    ui::Tool &notes = band.addTool(QStringLiteral("NoteCampo"), ui::ButtonTool, QStringLiteral("Note"));
    notes.setToolTipText(
        QStringLiteral("Note Integrative di corpo [\\DoderI\\Condivisa\\DittaXXX\\CommesseConfigEvas.ini]"));
    // Stays off until ElabConfEvas has read the company's file.
    notes.setEnabled(false);
    band.addTool(QStringLiteral("Conferma"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmEvas::ActiveBarPrc_ToolClick);
    layout->addWidget(ActiveBarPrc);
    auto *body = new QWidget;
    // The form's controls exist only after setupUi, so the arrays, masks and connections must
    // follow it.
    setupUi(body);
    layout->addWidget(body);
    Opt = {Opt1, Opt2, Opt3, Opt4, Opt5, Opt6, Opt7, Opt8};
    Chk = {Chk0, Chk1, Chk2, Chk3, Chk4, Chk5, Chk6, Chk7, Chk8};
    for (int i = 0; i < 9; ++i)
        Chk[size_t(i)]->setVisible(false);
    for (ui::MaskEdBox *date : {MaskEdBox16, MaskEdBox2})
        date->setMask(QStringLiteral("##-##-##"));
    setHeightTwips();

    // clicked, like activated and textEdited below, fires for the user's actions and not for
    // setChecked or setText, so code that sets an option must call Opt_Click itself, as
    // Form_Activate does.
    for (int i = 0; i < 8; ++i)
        connect(Opt[size_t(i)], &QRadioButton::clicked, this, [this, i] { Opt_Click(i + 1); });
    connect(Check1, &QCheckBox::clicked, this, &frmEvas::Check1_Click);
    connect(Check3, &QCheckBox::clicked, this, &frmEvas::Check3_Click);
    connect(Check8, &QCheckBox::clicked, this, &frmEvas::Check8_Click);
    // Typing a value and ticking Check3 exclude each other: typing unticks it here, ticking it
    // empties the box in Check3_Click.
    connect(MaskEdBox19, &QLineEdit::textEdited, this, [this] { Check3->setChecked(false); });
    connect(Combo1, &QComboBox::activated, this, &frmEvas::Combo1_Click);
    connect(DBCombo1, &QComboBox::activated, this, &frmEvas::DBCombo1_Click);
    connect(MaskEdBox16, &ui::MaskEdBox::LostFocus, this, &frmEvas::MaskEdBox16_LostFocus);
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, &frmEvas::MaskEdBox2_LostFocus);

    // The tools' pictures.
    IconList icons;
    icons[0] = QStringLiteral("NoteCampo,Legend");
    icons[1] = QStringLiteral("Conferma,Select");
    icons[2] = QStringLiteral("Uscita,Exit");
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
    // The booklets of the working year.
    GestBollett(ActiveBarPrc, QStringLiteral("Bollettari"), GSession().AnnoTab);
}

// Hands back the hook in force until now, so that a test can restore it.
frmEvas::ShowHook frmEvas::setShowHook(ShowHook hook)
{
    ShowHook previous = std::move(evasShowHook());
    evasShowHook() = std::move(hook);
    return previous;
}

// exec() reaches Form_Activate through showEvent. The hook's branch does not show the window, so
// it activates the form itself; otherwise the hook would find no default option set.
void frmEvas::showModally()
{
    if (evasShowHook()) {
        Form_Activate();
        evasShowHook()(*this);
    } else {
        exec();
    }
}

void frmEvas::setHeightTwips()
{
    for (QCheckBox *box : Chk)
        box->setVisible(notesShown_);
    resize(ui::twipsToPixelsSize(9400, heightTwips()));
}

// ApriDBAdo answers 0 on success. While DatCaus is null or closed, ElabCausEvas leaves the causal
// list empty.
bool frmEvas::openCausals()
{
    QString file = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
    ConnectionPtr connection;
    if (ApriDBAdo(nullptr, nullptr, file,
                  QStringLiteral("SELECT * FROM tbCausaliMg WHERE TIPOLOGIA = 'S' AND CLIENT_FORN = 'C'"), connection,
                  DatCaus) != 0)
        return false;
    return true;
}

// The question in Label1 is more than text: jobRoad recognises a job by it. vrf must not stay
// empty, since that reads as cancelled.
void frmEvas::prepareJob(const QVariant &quantityProduced)
{
    setWindowTitle(DizionMsg(1278));
    vrf->setText(QStringLiteral("3000"));
    Label1->setText(QStringLiteral("Evasione Commessa?"));
    const char *captions[] = {"D D T",
                              "Fattura Vendita",
                              "Movimento Vendita",
                              "Fattura Accomp.",
                              "Ricevuta Fattura",
                              "Fattura Proforma",
                              "Scontrino Fiscale",
                              "Ricevuta Fiscale"};
    for (int i = 0; i < 8; ++i) {
        Opt[size_t(i)]->setText(QString::fromUtf8(captions[i]));
        Opt[size_t(i)]->setEnabled(true);
    }
    Opt6->setToolTip(QStringLiteral("(Non evade Mov.to + Non movimenta Mag.)"));
    Check2->setEnabled(true);
    Check2->setText(QStringLiteral("Trasferisci Note"));
    Check2->setToolTip(QStringLiteral("Il documento generato conterrà le note ..."));
    Check4->setText(QStringLiteral("........... Righe"));
    Check4->setToolTip(QString());
    Check7->setText(QStringLiteral("Corrispettivo"));
    Check7->setEnabled(true);
    // These two tags feed the year list in Form_Activate; the second is the prefix of the table
    // names to look for.
    Combo1->setProperty("Tag", QStringLiteral("FATTURE"));
    Label6->setProperty("Tag", QStringLiteral("tbMovvFV"));
    CheckLog->setEnabled(true);
    MaskEdBox16->setText(vb::Format(GSession().DataLavoro, QStringLiteral("0#-##-##")));
    MaskEdBox1->setText(quantityProduced.toString());
    ElabConfEvas();
}

void frmEvas::prepareQuote(const QVariant &quantityProduced)
{
    setWindowTitle(DizionMsg(1278));
    vrf->setText(QStringLiteral("3001"));
    Label1->setText(QStringLiteral("Evasione Preventivo?"));
    const char *captions[] = {"Commessa Cliente", "Ordine Cliente", "Commessa ... (senza record)",
                              "Ordine Cliente ... (senza record)"};
    for (int i = 0; i < 4; ++i)
        Opt[size_t(i)]->setText(QString::fromUtf8(captions[i]));
    Check7->setText(QStringLiteral("Copia documenti allegati"));
    Check7->setEnabled(true);
    Check7->setChecked(true);
    Check4->setChecked(false);
    Check4->setEnabled(false);
    MaskEdBox16->setText(vb::Format(GSession().DataLavoro, QStringLiteral("0#-##-##")));
    MaskEdBox1->setText(quantityProduced.toString());
    ElabConfEvas();
}

// Slot i of the file goes to box Chk[i]: its label becomes the caption, its tag is kept as the
// source field. If the file cannot be read, the captions stay as they are and the notes tool is
// not enabled.
void frmEvas::ElabConfEvas()
{
    const QString path = fulfilmentNotesFile(GFolders().CartellaCondivisa, GCompanyFolder().PathDitta, GLocale().Iso);
    FulfilmentNoteSlots noteSlots;
    if (!readFulfilmentNotes(path, noteSlots))
        return;
    for (size_t i = 0; i < Chk.size(); ++i) {
        Chk[i]->setText(noteSlots[i].label);
        Chk[i]->setProperty("Tag", noteSlots[i].tag);
    }
    ActiveBarPrc->Bands(evasBand).Tools(QStringLiteral("NoteCampo")).setEnabled(true);
}

// Before the first activation only the text is set; afterwards the Tag holds the Italian question,
// while the text may be translated.
bool frmEvas::jobRoad() const
{
    return Label1->property("Tag").toString() == QLatin1String("Evasione Commessa?") ||
           Label1->text() == QLatin1String("Evasione Commessa?");
}

// Falls back to the visible text while the Tag is empty. The option must be 1 to 8: a 0 from
// chosenOption would index outside the array, so Check1_Click tests for it first.
QString frmEvas::optionCaption(int option) const
{
    const QRadioButton *o = Opt[size_t(option - 1)];
    const QString tag = o->property("Tag").toString();
    return tag.isEmpty() ? o->text() : tag;
}

void frmEvas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// showEvent comes with every show; the flag keeps a later one from storing translated captions in
// the tags and resetting the user's choices.
void frmEvas::Form_Activate()
{
    if (activated_)
        return;
    activated_ = true;
    // Must precede the DizionForm calls: a tag taken after them would hold translated text, and
    // comparisons with the Italian captions would fail.
    Label1->setProperty("Tag", Label1->text());
    for (QRadioButton *o : Opt)
        o->setProperty("Tag", o->text());
    DizionForm(0, objectName(), this);
    DizionForm(0, objectName(), this, vrf->text() == QLatin1String("30050") ? QStringLiteral("3005") : vrf->text());
    Opt1->setChecked(true);
    Opt_Click(1);
    // Outside Italy the second option is the default; its handler also clears the causal and
    // booklets that Opt_Click(1) set up.
    if (GLocale().Iso != QLatin1String("IT")) {
        Opt2->setChecked(true);
        Opt_Click(2);
    }
    // For a job the prefix is tbMovvFV, so the condition reads SubString(Name, 1, 8) = 'tbMovvFV'.
    // A list that already has years is not filled again.
    const QString prefix = Label6->property("Tag").toString();
    if (!prefix.isEmpty() && Combo1->count() == 0) {
        GSession().ElencoAnniTb = {};
        ELabAnnTbs(Combo1->property("Tag").toString(),
                   QStringLiteral("SubString(Name, 1, %1) = '%2'").arg(prefix.size()).arg(prefix));
        ActBarAnn(Combo1, QString(), QString(), GSession().ElencoAnniTb);
    }
}

// ElabOptEvas empties and disables the causal list, so causal 5 can be put in only after it.
void frmEvas::Opt_Click(int option)
{
    ElabOptEvas(option);
    if (jobRoad() && option == 1)
        ElabCausEvas(5);
}

void frmEvas::ElabOptEvas(int option)
{
    const QString caption = optionCaption(option);
    DBCombo1->setEnabled(false);
    DBCombo1->clear();
    Label4->setEnabled(false);
    ActiveBarPrc->Bands(evasBand).Tools(QStringLiteral("Bollettari")).setVisible(false);
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3}) {
        box->setText(QString());
        box->setEnabled(false);
    }
    // For a job this admits Fattura Vendita, Fattura Accomp., Ricevuta Fattura and Ricevuta
    // Fiscale. The second date starts equal to the first, which satisfies the order test in
    // VerifConfEvas.
    if (caption.startsWith(QLatin1String("Ricevuta")) ||
        (caption.startsWith(QLatin1String("Fattura")) && caption != QLatin1String("Fattura Proforma"))) {
        MaskEdBox2->setEnabled(true);
        MaskEdBox2->setText(MaskEdBox16->Text());
    }
    for (QCheckBox *box : {Check8, Check88, Check888}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    Combo1->setEnabled(false);
    Label6->setEnabled(false);
    if (jobRoad()) {
        Combo1->setEnabled(true);
        Label6->setEnabled(true);
    } else {
        // Only the enabled state follows the target; the tick itself is left as it was.
        Check7->setEnabled(caption != QLatin1String("Ordine Cliente") &&
                           caption != QLatin1String("Ordine Cliente ... (senza record)"));
    }
}

// The search leaves DatCaus on the row found, from which the lines after it read. The code is kept
// as item data for DBCombo1_Click; an unknown one is reported and leaves the list empty.
void frmEvas::ElabCausEvas(int code)
{
    DBCombo1->setEnabled(true);
    Label4->setEnabled(true);
    DBCombo1->clear();
    if (!DatCaus || DatCaus->State() == 0)
        return;
    bool found = false;
    for (DatCaus->MoveFirst(); !DatCaus->Eof(); DatCaus->MoveNext())
        if (numberOf(*DatCaus, QStringLiteral("CODICE_CAUS")) == code) {
            found = true;
            break;
        }
    if (!found) {
        ui::MsgBox(DizionMsg(254) + QStringLiteral(" (") + QString::number(code) + u')', ui::vbInformation, zavroTitle);
        return;
    }
    DBCombo1->addItem(trimmedOf(*DatCaus, QStringLiteral("DESC_CAUS")), code);
    DBCombo1->setCurrentIndex(0);
    if (trimmedOf(*DatCaus, QStringLiteral("TIPOLOGIA")) == QLatin1String("S"))
        ActiveBarPrc->Bands(evasBand).Tools(QStringLiteral("Bollettari")).setVisible(true);
}

// The outcome is the cursor alone: the loop stops on the row whose code matches the picked entry,
// leaving DatCaus there.
void frmEvas::DBCombo1_Click(int index)
{
    if (!DatCaus || DatCaus->State() == 0 || index < 0)
        return;
    const double code = DBCombo1->itemData(index).toDouble();
    for (DatCaus->MoveFirst(); !DatCaus->Eof(); DatCaus->MoveNext())
        if (numberOf(*DatCaus, QStringLiteral("CODICE_CAUS")) == code)
            return;
}

// The first test that fails shows its message and leaves the dialog open. When all pass it is
// hidden with vrf untouched, so cancelled() is false.
void frmEvas::VerifConfEvas()
{
    if (Check1->isChecked() && MaskEdBox19->Text().trimmed().isEmpty() && !Check3->isChecked() && Check3->isEnabled()) {
        ui::MsgBox(DizionMsg(24), ui::vbInformation, QString());
        return;
    }
    if (evasDigits(MaskEdBox16).isEmpty() || (MaskEdBox2->isEnabled() && evasDigits(MaskEdBox2).isEmpty())) {
        ui::MsgBox(DizionMsg(509), ui::vbInformation, QString());
        return;
    }
    // With 15-03-24 in the first box and 10-03-24 in the second, 240310 < 240315 refuses the pair.
    // The second date is then reset to the first.
    if (MaskEdBox2->isEnabled() && evasDateKey(evasDigits(MaskEdBox2)) < evasDateKey(evasDigits(MaskEdBox16))) {
        ui::MsgBox(DizionMsg(510), ui::vbInformation, zavroTitle);
        MaskEdBox2->setText(MaskEdBox16->Text());
        return;
    }
    if (MaskEdBox3->isEnabled() && MaskEdBox3->Text().trimmed().isEmpty()) {
        ui::MsgBox(DizionMsg(24), ui::vbInformation, zavroTitle);
        return;
    }
    // A job needs at least one of these two boxes ticked. The Tag read here is filled by
    // Form_Activate, so the test counts on the activation having run.
    if (Label1->property("Tag").toString() == QLatin1String("Evasione Commessa?") && !Check2->isChecked() &&
        !Check4->isChecked()) {
        ui::MsgBox(DizionMsg(511) + u' ' + Check2->text().trimmed() + QStringLiteral(", ") + Check4->text().trimmed() +
                       u'!',
                   ui::vbInformation, zavroTitle);
        return;
    }
    hide();
}

void frmEvas::Check1_Click()
{
    if (Check1->isChecked()) {
        // Enabled first, because Qt gives no focus to a disabled widget.
        MaskEdBox19->setEnabled(true);
        MaskEdBox19->setFocus();
        MaskEdBox19->setSelection(0, 6);
        MaskEdBox18->setEnabled(chosenOption() == 0 ||
                                optionCaption(chosenOption()) != QLatin1String("Fattura Proforma"));
        Check3->setEnabled(true);
    } else {
        for (ui::MaskEdBox *box : {MaskEdBox19, MaskEdBox18}) {
            box->setText(QString());
            box->setEnabled(false);
        }
        Check3->setEnabled(false);
        Command20->setEnabled(false);
    }
}

void frmEvas::Check3_Click()
{
    MaskEdBox19->setText(QString());
    MaskEdBox18->setText(QString());
}

// Check88 is available only while Check8 is unticked, and a click on Check8 drops its tick either
// way.
void frmEvas::Check8_Click()
{
    Check88->setChecked(false);
    Check88->setEnabled(!Check8->isChecked());
}

void frmEvas::Combo1_Click()
{
    // Picking 2023 turns 15-03-24 into 15-03-23: the first six characters, separators included,
    // stay. Disabled or empty dates are left alone.
    const QString yy = Combo1->currentText().right(2);
    if (yy.size() != 2)
        return;
    for (ui::MaskEdBox *box : {MaskEdBox16, MaskEdBox2})
        if (box->isEnabled() && !evasDigits(box).isEmpty())
            box->setText(box->Text().left(6) + yy);
}

void frmEvas::MaskEdBox16_LostFocus()
{
    VerifData(*MaskEdBox16, 0, 0, 0);
}

// -1 is taken as a valid date, which is then copied into the first box, so the two become equal.
void frmEvas::MaskEdBox2_LostFocus()
{
    if (VerifData(*MaskEdBox2, 0, 0, 0) == -1 && !evasDigits(MaskEdBox2).isEmpty() && MaskEdBox16->isEnabled())
        MaskEdBox16->setText(MaskEdBox2->Text());
}

// The empty vrf is what marks a cancel. The dialog's result cannot, since a confirmation also just
// hides the window and leaves the result of exec() at 0.
void frmEvas::unload()
{
    vrf->setText(QString());
    hide();
    if (isVisible() || result() == 0)
        reject();
}

int frmEvas::chosenOption() const
{
    for (int i = 0; i < 8; ++i)
        if (Opt[size_t(i)]->isChecked())
            return i + 1;
    return 0;
}

QString frmEvas::bookletCode() const
{
    ui::Tool &tool = ActiveBarPrc->Bands(evasBand).Tools(QStringLiteral("Bollettari"));
    if (!tool.Visible())
        return {};
    return bookletCodeOf(tool.Text());
}

QString frmEvas::chosenYear() const
{
    if (!Combo1->isEnabled() || Combo1->currentText().isEmpty())
        return {};
    return Combo1->currentText().right(2);
}

void frmEvas::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Conferma")) {
        VerifConfEvas();
    } else if (name == QLatin1String("Uscita")) {
        unload();
    } else if (name == QLatin1String("NoteCampo")) {
        // The flag changes before setHeightTwips, which reads it. Switching the tool off keeps the
        // boxes' ticks, but notesToolOn then answers false.
        notesShown_ = !notesShown_;
        tool->setChecked(notesShown_);
        setHeightTwips();
    }
}

void frmEvas::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own Esc would reject without emptying vrf, and the caller would take the cancel
    // for a confirmation.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        VerifConfEvas();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEvas::closeEvent(QCloseEvent *event)
{
    // Qt's own close is refused, so that the title bar's button also empties vrf through unload.
    event->ignore();
    unload();
}
