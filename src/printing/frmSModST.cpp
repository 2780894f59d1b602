/*
 * Lets the user settle how a document prints and reports the choice through tag_ and the dialog
 * result. showModal fills the window with Form_Activate and then waits; a new layout number,
 * printer or set-up runs Form_Activate again, which matches the controls to the current printer
 * and the layout. ElabEmail switches between preview and mail, and in mail mode it selects an
 * address, which in turn picks the mail text through Combo4_Click and VScroll1_Change. A combo2Tag
 * of X keeps printer events out while AnteprimaEmail changes the printer list.
 */
#include "printing/frmSModST.h"
#include "printing/PrinterSetup.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Languages.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace
{

// The picture of the orientation beside its options: a sheet standing (portrait) or lying
// (landscape), with a few lines of print on it. A picture, not a character: no text of the
// window stands for it.
QPixmap orientationPicture(bool portrait)
{
    const QSize sheet = portrait ? QSize(18, 24) : QSize(24, 18);
    // Two pixels larger each way, because drawRect with a one-pixel pen reaches one pixel past the
    // size of its rectangle.
    QPixmap picture(sheet.width() + 2, sheet.height() + 2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(QPoint(0, 0), sheet));
    painter.setPen(QPen(Qt::gray, 1));
    // Gives six lines on the portrait sheet (y 4 to 19, below 22) and four on the landscape one (4
    // to 13, below 16).
    for (int y = 4; y < sheet.height() - 2; y += 3)
        painter.drawLine(3, y, sheet.width() - 3, y);
    return picture;
}

// Held in a function so that it exists at the first call, and returned by reference so that
// setModalRunner can replace the one copy the dialogs share.
std::function<void(frmSModST &)> &printDialogRunner()
{
    static std::function<void(frmSModST &)> runner;
    return runner;
}

const QString printDialogBand = QStringLiteral("Principale");

} // namespace

frmSModST::frmSModST(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSModST"));
    setWindowTitle(QStringLiteral("Stampa"));
    auto *layout = new QVBoxLayout(this);

    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(printDialogBand, ui::BandType::Toolbar);
    band.addTool(QStringLiteral("E-mail"), ui::ButtonTool, QStringLiteral("E-mail"));
    band.addTool(QStringLiteral("Anteprima"), ui::ButtonTool, QStringLiteral("Anteprima"));
    band.addTool(QStringLiteral("Stampa"), ui::ButtonTool, QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("N° Copie"), ui::TextBoxTool, QStringLiteral("N° Copie"));
    band.addTool(QStringLiteral("Salto Pag."), ui::ButtonTool, QStringLiteral("Salto Pag."));
    band.addTool(QStringLiteral("Proprietà"), ui::ButtonTool, QStringLiteral("Proprietà"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"));
    layout->addWidget(ActiveBar21);
    // Toolbar clicks and the F7 and F8 keys below both go to clickTool, which decides by the
    // tool's name.
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { clickTool(t->Name()); });
    // The copies box reports when editing ends, not at each key, so a half-typed number is not
    // written to the layout.
    if (auto *copies = qobject_cast<QLineEdit *>(tool(QStringLiteral("N° Copie")).displayWidget()))
        connect(copies, &QLineEdit::editingFinished, this, [this] { ActiveBar21_TextChange(); });

    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // a caption beside its field, named as the window texts address it
    auto label = [&](const QString &name, const QString &text, int row, int column) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        grid->addWidget(l, row, column);
        return l;
    };
    auto named = [this](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->hide();
    label(QStringLiteral("Label1"), QStringLiteral("Modulo"), 0, 0);
    DBCombo1 = named(new QComboBox(this), QStringLiteral("DBCombo1"));
    grid->addWidget(DBCombo1, 0, 1);
    Combo3 = named(new QComboBox(this), QStringLiteral("Combo3"));
    Combo3->setMaximumWidth(70);
    grid->addWidget(Combo3, 0, 2);
    label(QStringLiteral("Label2"), QStringLiteral("Dispositivo periferico"), 1, 0);
    Combo2 = named(new QComboBox(this), QStringLiteral("Combo2"));
    grid->addWidget(Combo2, 1, 1, 1, 2);
    Frame1 = named(new QGroupBox(QStringLiteral(" Orientamento "), this), QStringLiteral("Frame1"));
    auto *frameLayout = new QHBoxLayout(Frame1);
    Option1 = named(new QRadioButton(QStringLiteral("Verticale"), Frame1), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("Orizzontale"), Frame1), QStringLiteral("Option2"));
    Picture1 = named(new QLabel(Frame1), QStringLiteral("Picture1"));
    frameLayout->addWidget(Option1);
    frameLayout->addWidget(Option2);
    frameLayout->addWidget(Picture1);
    grid->addWidget(Frame1, 2, 0, 1, 3);
    label(QStringLiteral("Label3"), QStringLiteral("Lingua"), 3, 0);
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    grid->addWidget(Combo1, 3, 1);
    label(QStringLiteral("Label5"), QStringLiteral("Note"), 4, 0);
    Text3 = named(new QLineEdit(this), QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    grid->addWidget(Text3, 4, 1, 1, 2);
    label(QStringLiteral("Label6"), QStringLiteral("E-mail"), 5, 0);
    Combo4 = named(new QComboBox(this), QStringLiteral("Combo4"));
    grid->addWidget(Combo4, 5, 1, 1, 2);
    Label4 = named(new QLabel(this), QStringLiteral("Label4"));
    grid->addWidget(Label4, 6, 1, 1, 2);
    label(QStringLiteral("Label7"), QStringLiteral("Testo"), 7, 0);
    Text4 = named(new QLineEdit(this), QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setMaximumWidth(70);
    grid->addWidget(Text4, 7, 1);
    VScroll1 = named(new QScrollBar(Qt::Vertical, this), QStringLiteral("VScroll1"));
    // The bar's value is a record position counted from 1, so its range starts at 1 and not at 0.
    VScroll1->setRange(1, 1);
    grid->addWidget(VScroll1, 7, 2);

    // activated and clicked follow the user's own choice, so Form_Activate can set these lists and
    // options without setting off their handlers.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    // currentIndexChanged also follows a change made in code: ElabEmail relies on it to show the
    // first address's contact and mail text.
    connect(Combo4, &QComboBox::currentIndexChanged, this, [this] { Combo4_Click(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(Option1, &QRadioButton::clicked, this, [this] { orientationChosen(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { orientationChosen(2); });
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this,
            [this] { clickTool(QStringLiteral("Anteprima")); });
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this,
            [this] { clickTool(QStringLiteral("Stampa")); });

    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList mail{QStringLiteral("E-mail,Email")};
        ActBarIco(ActiveBar21, QString(), mail, 1);
        IconList tools{QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                       QStringLiteral("Salto Pag.,Legend"), QStringLiteral("Proprietà,Edit"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), tools, 0);
        // the language list has no entries of its own: the vocabulary fills it in every
        // language, and it proposes the user's language (the first entry for a language it lacks)
        DizionCmbBx(91, 1, Combo1, -1);
        if (Combo1->count() > 0) {
            QString text;
            QString code = printLanguageCode(GLocale().Dizionario);
            int entry = 0;
            if (!code.isEmpty())
                ElabLingArt(91, text, code, entry);
            Combo1->setCurrentIndex(entry >= 0 && entry < Combo1->count() ? entry : 0);
        }
        // Slot k of both arrays belongs to entry k of Combo4; a template number of 0 means that no
        // particular mail text is wanted.
        contacts.fill(QString());
        templateNumbers.fill(0);
        // Filled here and handed to StampPredefAnt when the user asks for a preview.
        DriverAnteprima(drivers);
    });
    // Mail starts switched off. clickTool turns a disabled tool away, so E-mail has to be enabled
    // from outside before a click can reach mail mode.
    Combo4->setEnabled(false);
    VScroll1->setEnabled(false);
    tool(QStringLiteral("E-mail")).setEnabled(false);
}

frmSModST::~frmSModST() = default;

ui::Tool &frmSModST::tool(const QString &name)
{
    return ActiveBar21->Bands(printDialogBand).Tools(name);
}

bool frmSModST::isLetter(const QString &letter) const
{
    return Text1->text() == letter;
}

// Form_Activate runs while the window is still hidden, so the ElabEmail call inside it returns at
// once. ElabEmail is therefore repeated after showing: directly when a runner is set, otherwise as
// a queued call that the loop of exec delivers once the window is visible. Without the repeat the
// mail controls would not be matched to the E-mail tool.
void frmSModST::showModal()
{
    Form_Activate();
    if (printDialogRunner()) {
        show();
        ElabEmail();
        printDialogRunner()(*this);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { ElabEmail(); }, Qt::QueuedConnection);
    exec();
}

void frmSModST::setModalRunner(std::function<void(frmSModST &)> runner)
{
    printDialogRunner() = std::move(runner);
}

void frmSModST::reject()
{
    // "Uscita", Esc or closing: the dialog is unloaded, which reads as a cancel
    tag_.clear();
    QDialog::reject();
}

void frmSModST::Form_Activate()
{
    QString step = QStringLiteral("Starting ...");
    // The label is a callable that reads step when it is called, so it can name the stage reached
    // and not just the first one.
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. Form_Activate() - ") + step; },
        [&] {
            report::Printer &printer = report::currentPrinter();
            // A document still open on the printer is ended before the printer's settings are read
            // or changed.
            if (printer.Page() > 0)
                printer.EndDoc();
            if (combo2Tag == QLatin1String("X"))
                return;
            step = QStringLiteral("Settings ...");
            const bool pdf = report::isPdfPrinter(Combo2->currentText());
            // The list is refilled unless the PDF printer is chosen, so that this choice stays.
            if (!pdf) {
                const QSignalBlocker block(Combo2);
                StampPredefC(1, Combo2);
            }
            const bool portrait = printer.Orientation == 1;
            Option1->setChecked(portrait);
            Option2->setChecked(!portrait);
            Picture1->setPixmap(orientationPicture(portrait));
            // Letter V takes no values from a layout. For other letters the boxes stay as they are
            // when there is no current layout record.
            if (!isLetter(QStringLiteral("V")) && DatConf && DatConf->hasCurrentRecord()) {
                tool(QStringLiteral("N° Copie")).setText(DatConf->value(QStringLiteral("NUMCOPIE")).toString());
                tool(QStringLiteral("Salto Pag."))
                    .setChecked(DatConf->value(QStringLiteral("SALTOPGMAN")).toInt() != 0);
                Text3->setText(DatConf->value(QStringLiteral("NOTE")).toString());
            }
            step = QStringLiteral("Email settings ...");
            ElabEmail();
            // Computed after the list has been refilled. On letter V the limit switches off Stampa
            // and leaves Anteprima alone; on other letters the PDF printer switches off Anteprima
            // and leaves Stampa alone. Going back to an ordinary printer enables these controls
            // again.
            const bool limited = report::isPdfPrinter(Combo2->currentText()) || isLetter(QStringLiteral("V"));
            Frame1->setEnabled(!limited);
            tool(QStringLiteral("N° Copie")).setEnabled(!limited);
            tool(QStringLiteral("Salto Pag.")).setEnabled(!limited);
            tool(QStringLiteral("Proprietà")).setEnabled(!limited);
            if (isLetter(QStringLiteral("V")))
                tool(QStringLiteral("Stampa")).setEnabled(!limited);
            else
                tool(QStringLiteral("Anteprima")).setEnabled(!limited);
        });
}

void frmSModST::ElabEmail()
{
    if (!isVisible())
        return;
    atRoutineBoundary(QStringLiteral("Sect. ElabEmail()"), [&] {
        {
            // The selection is dropped silently first, so that setting index 0 below is a real
            // change and fires Combo4_Click even when the first address was already selected. The
            // inner block ends the silence in time for that.
            const QSignalBlocker block(Combo4);
            Combo4->setCurrentIndex(-1);
        }
        Label4->clear();
        Combo4->setEnabled(false);
        VScroll1->setEnabled(false);
        // One tool serves both modes: it is looked up as Anteprima throughout, while its caption
        // and picture turn to mail or preview.
        ui::Tool &preview = tool(QStringLiteral("Anteprima"));
        if (tool(QStringLiteral("E-mail")).Checked()) {
            preview.setCaption(DizionMsg(961));
            IconList picture{QStringLiteral("Anteprima,Email")};
            ActBarIco(ActiveBar21, QString(), picture, 1);
            Combo4->setEnabled(true);
            VScroll1->setEnabled(true);
            if (Combo4->count() > 0)
                Combo4->setCurrentIndex(0);
        } else {
            preview.setCaption(DizionMsg(960));
            IconList picture{QStringLiteral("Anteprima,Preview")};
            ActBarIco(ActiveBar21, QString(), picture, 0);
        }
    });
}

void frmSModST::Combo4_Click()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo4_Click()"), [&] {
        const int i = Combo4->currentIndex();
        // -1 arrives when the list loses its selection, and the two arrays hold five entries, so
        // an index outside 0 to 4 is left out.
        if (i < 0 || i >= 5)
            return;
        Label4->setText(contacts[std::size_t(i)]);
        if (!DatMailLoc || DatMailLoc->RecordCount() <= 0)
            return;
        const int wanted = templateNumbers[std::size_t(i)];
        // Goes back to the first text before the search. From another position setValue fires
        // VScroll1_Change, which shows that text.
        if (!(VScroll1->value() == 1 && wanted <= 0))
            VScroll1->setValue(1);
        if (wanted <= 0)
            return;
        // position counts records from 1 in step with MoveNext, so it can serve as the bar's
        // value: a match in the third record gives 3.
        DatMailLoc->MoveFirst();
        int position = 1;
        while (!DatMailLoc->Eof()) {
            if (DatMailLoc->value(QStringLiteral("SQZ")).toInt() == wanted) {
                VScroll1->setValue(position);
                // Called directly as well, because setValue emits nothing if the bar already
                // stands there, for instance when the match is the first record.
                VScroll1_Change();
                return;
            }
            DatMailLoc->MoveNext();
            ++position;
        }
        // No record carries the wanted number, so the first address is selected instead, which
        // runs this method once more with index 0. If that search fails too, it ends on the first
        // record.
        DatMailLoc->MoveFirst();
        if (i != 0)
            Combo4->setCurrentIndex(0);
    });
}

void frmSModST::VScroll1_Change()
{
    atRoutineBoundary(QStringLiteral("Sect. VScroll1_Change()"), [&] {
        if (!DatMailLoc || DatMailLoc->RecordCount() <= 0)
            return;
        // A bar value outside the records is pulled to the nearest one: 9 with four records
        // becomes 4.
        DatMailLoc->setAbsolutePosition(qBound(1, VScroll1->value(), DatMailLoc->RecordCount()));
        Text4->setText(DatMailLoc->value(QStringLiteral("SQZ")).toString());
        Text4->setToolTip(DatMailLoc->value(QStringLiteral("OGGETTO")).toString());
    });
}

void frmSModST::Combo3_Click()
{
    if (isLetter(QStringLiteral("V")) || !DatConf)
        return;
    atRoutineBoundary(QStringLiteral("Sect. Combo3_Click()"), [&] {
        const int number = Combo3->currentText().toInt();
        const db::RecordsetPtr row = DatConf->ActiveConnection()->OpenRecordset(
            QStringLiteral("SELECT MODD, CNT1, PRVW, TIPOSTAMP1, NUMCOPIE, SALTOPGMAN, NOTE, SQZ FROM tbMConf "
                           "WHERE MODD = ? AND CNT1 = ?"),
            {number, Text1->text()});
        // Without such a layout DatConf keeps the row it had, and the settings shown still match
        // that row.
        if (row->Eof()) {
            ui::MsgBox(DizionMsg(543) + u'\'' + QString::number(number) + QStringLiteral("')!"), ui::vbExclamation);
            return;
        }
        // Replaced first, since StampPredef receives this row and Form_Activate reads copies, page
        // break and note from it.
        DatConf = row;
        StampPredef(QString(), DatConf.get());
        Form_Activate();
    });
}

void frmSModST::Combo2_Click()
{
    if (combo2Tag == QLatin1String("X"))
        return;
    atRoutineBoundary(QStringLiteral("Sect. Combo2_Click()"), [&] {
        const QString chosen = Combo2->currentText();
        if (chosen.isEmpty() || samePrinterName(chosen, report::currentPrinter().DeviceName()))
            return;
        // Here the name decides and no layout is passed; Combo3_Click does the reverse, with an
        // empty name and the layout row.
        StampPredef(chosen, nullptr);
        Form_Activate();
    });
}

void frmSModST::orientationChosen(int orientation)
{
    // 1 is portrait and 2 landscape. The value goes straight to the current printer, where the
    // next Form_Activate reads it back.
    report::currentPrinter().Orientation = orientation;
    Picture1->setPixmap(orientationPicture(orientation == 1));
}

void frmSModST::ActiveBar21_TextChange()
{
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_TextChange()"), [&] {
        ui::Tool &copies = tool(QStringLiteral("N° Copie"));
        // toInt yields 0 for text that is not a number, so a blank, abc and -2 alike become 1, in
        // the box as well.
        int n = copies.Text().trimmed().toInt();
        if (n <= 0) {
            n = 1;
            copies.setText(QStringLiteral("1"));
        }
        if (DatConf && DatConf->hasCurrentRecord())
            AggRecAdo(1, DatConf, QStringLiteral("NUMCOPIE"), n);
    });
}

void frmSModST::clickTool(const QString &name)
{
    ui::Tool &t = tool(name);
    // The shortcuts reach this method without passing the toolbar, so the enabled state is checked
    // here.
    if (!t.Enabled())
        return;
    if (name == QLatin1String("E-mail")) {
        t.setChecked(!t.Checked());
        ElabEmail();
    } else if (name == QLatin1String("Salto Pag.")) {
        t.setChecked(!t.Checked());
        // Stored as -1 for on and 0 for off; Form_Activate takes any value but 0 as on.
        if (DatConf && DatConf->hasCurrentRecord())
            AggRecAdo(1, DatConf, QStringLiteral("SALTOPGMAN"), t.Checked() ? -1 : 0);
    } else if (name == QLatin1String("Anteprima")) {
        AnteprimaEmail();
    } else if (name == QLatin1String("Stampa")) {
        // Printing leaves tag_ as the caller set it, and mail mode is switched off before the
        // dialog closes with Accepted.
        tool(QStringLiteral("E-mail")).setChecked(false);
        hide();
        done(QDialog::Accepted);
    } else if (name == QLatin1String("Proprietà")) {
        PropPerif();
    } else if (name == QLatin1String("Uscita")) {
        reject();
    }
}

void frmSModST::AnteprimaEmail()
{
    atRoutineBoundary(QStringLiteral("Sect. AnteprimaEmail()"), [&] {
        if (!report::isPdfPrinter(Combo2->currentText())) {
            const QString before = report::currentPrinter().DeviceName();
            // 0 ends the preview here, with the dialog still open and tag_ unchanged.
            if (StampPredefAnt(drivers) == 0)
                return;
            combo2Tag = QStringLiteral("X");
            // If the current printer did not change, the list is set to the PDF printer, which is
            // added when missing. Otherwise the list follows the new current printer.
            if (samePrinterName(before, report::currentPrinter().DeviceName())) {
                const QSignalBlocker block(Combo2);
                int i = Combo2->findText(report::pdfPrinterName());
                if (i < 0) {
                    Combo2->addItem(report::pdfPrinterName());
                    i = Combo2->count() - 1;
                }
                Combo2->setCurrentIndex(i);
            } else {
                const QSignalBlocker block(Combo2);
                StampDefinC(Combo2, report::currentPrinter().DeviceName());
            }
        }
        combo2Tag = QStringLiteral("X");
        // Deletes this user's temporary PDF, for user number 7 TEMP\APPOGGIO7.PDF. The result is
        // ignored, as the file need not exist.
        QFile::remove(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("TEMP\\APPOGGIO") +
                                   QString::number(GSession().NumUtente) + QStringLiteral(".PDF")));
        // The suffix tells a preview from a print, as both close with Accepted: Stampa Modulo
        // becomes Stampa Modulo Anteprima.
        tag_ += QStringLiteral(" Anteprima");
        hide();
        // While the tag is X, Combo2_Click and Form_Activate return at once, so it has to be
        // cleared for a later showing.
        combo2Tag.clear();
        done(QDialog::Accepted);
    });
}

void frmSModST::PropPerif()
{
    atRoutineBoundary(QStringLiteral("Sect. PropPerif()"), [&] {
        if (Combo2->currentText().isEmpty()) {
            ui::MsgBox(DizionMsg(27), ui::vbExclamation);
            return;
        }
        // the printer chosen in the set-up becomes current, with its orientation
        if (printerSetup(this))
            Form_Activate();
    });
}
