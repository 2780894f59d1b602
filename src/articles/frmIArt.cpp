/*
 * Asks for the text file and column settings of an import and keeps them in the tbConf1 record; it
 * imports nothing itself. askImportSettings binds the record to DatConf1, tags the dialog and runs
 * showModal, which loads the boxes through Form_Activate. Confirming goes through VerifParImp,
 * which checks, writes and sets confirmed_; Escape, Uscita and the title bar go through Unload,
 * which writes the boxes too. The members loaded_, confirmed_ and tag_ decide whether Unload still
 * has something to write.
 */
#include "articles/frmIArt.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// One shared function object, empty until setModalRunner fills it; showModal tests it to choose
// between the runner and exec().
std::function<void(frmIArt &)> &importModalRunner()
{
    static std::function<void(frmIArt &)> runner;
    return runner;
}

// The parent owns the new widget and deletes it, so callers keep plain pointers.
template <typename T> T *importNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Marks a dialog whose settings record was opened by askImportSettings. Unload writes only under
// this tag, so a dialog that was merely constructed leaves the record alone.
const QString importTag = QStringLiteral("Importazione Articoli");

// The order of the tests matters: a null pointer stops at the first and a closed recordset at the
// second. Reads and writes of the settings pass through here first.
bool importRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

// Pairs a box, as a pointer to member, with its column. Loading and saving walk the same table, so
// a box cannot be read from one column and written to another.
struct ImportBox {
    ui::MaskEdBox *frmIArt::*box;
    const char *field;
};
// The pairing does not follow the numbers in the names: MaskEdBox5 belongs to INIZDES and comes
// before 3 and 4. A column added here must also be in the SELECT of askImportSettings.
const ImportBox importBoxes[] = {{&frmIArt::MaskEdBox0, "INIZRIF"}, {&frmIArt::MaskEdBox1, "INIZCOD"},
                                 {&frmIArt::MaskEdBox2, "INIZQTA"}, {&frmIArt::MaskEdBox5, "INIZDES"},
                                 {&frmIArt::MaskEdBox3, "SEPARAT"}, {&frmIArt::MaskEdBox4, "DOPOREC"}};

} // namespace

frmIArt::frmIArt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIArt"));
    setWindowTitle(QStringLiteral("Importazione Articoli"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ActiveBar21 = importNamed<ui::CommandBar>(this, "ActiveBar21");
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The order is part of the meaning: toolAt(0) and toolAt(1) reach the first two rows by
    // position. The row of null pointers stands for a separator, so the loop must test the name
    // before using the texts.
    const struct {
        const char *name, *tip, *caption;
    } tools[] = {
        {"Cancella File", "Dopo importaz. dati cancella il file", "Cancella file"},
        {"Anche Prezzi", "Importa Articoli con prezzi listino + sconti (presenti a magazzino)", "+++ Prezzi"},
        {"Crea Articoli", "Crea Articoli se non presenti, durante importaz.", "Crea articoli"},
        {nullptr, nullptr, nullptr},
        {"Selezione File", "Selezione del file", "File"},
        {"Conferma", "Conferma (F2)", "Ok"},
        {"Uscita", "Uscita (Esc)", "Uscita"},
    };
    for (const auto &t : tools) {
        if (!t.name) {
            band.addSeparator();
            continue;
        }
        band.addTool(QString::fromUtf8(t.name), ui::ButtonTool, QString::fromUtf8(t.caption))
            .setToolTipText(QString::fromUtf8(t.tip));
    }

    DatConf1 = importNamed<ui::DataControl>(this, "DatConf1");
    DatConf1->hide();
    Text1 = importNamed<QLineEdit>(this, "Text1");
    Text1->setMaxLength(64);
    auto *pathLabel = importNamed<QLabel>(this, "Label1");
    pathLabel->setText(QStringLiteral("Percorso del file"));
    MaskEdBox0 = importNamed<ui::MaskEdBox>(this, "MaskEdBox0");
    MaskEdBox1 = importNamed<ui::MaskEdBox>(this, "MaskEdBox1");
    MaskEdBox2 = importNamed<ui::MaskEdBox>(this, "MaskEdBox2");
    MaskEdBox5 = importNamed<ui::MaskEdBox>(this, "MaskEdBox5");
    MaskEdBox3 = importNamed<ui::MaskEdBox>(this, "MaskEdBox3");
    MaskEdBox4 = importNamed<ui::MaskEdBox>(this, "MaskEdBox4");
    // Column numbers and the count of records to skip share a two-digit mask, which limits them to
    // 99. The separator gets its own mask, for a single character.
    for (ui::MaskEdBox *box : {MaskEdBox0, MaskEdBox1, MaskEdBox2, MaskEdBox5, MaskEdBox4}) {
        box->setMask(QStringLiteral("##"));
        box->setMaximumWidth(40);
    }
    MaskEdBox3->setMask(QStringLiteral(">&"));
    MaskEdBox3->setMaximumWidth(30);
    MaskEdBox0->setToolTipText(QStringLiteral("Numero colonna"));
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2, MaskEdBox5})
        box->setToolTipText(MaskEdBox0->ToolTipText());
    MaskEdBox3->setToolTipText(QStringLiteral("Carattere di separazione fra campi"));
    MaskEdBox4->setToolTipText(QStringLiteral("Prima dell'importazione salta un numero di record ..."));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBar21);
    layout->addWidget(pathLabel);
    layout->addWidget(Text1);
    auto *frame = importNamed<QGroupBox>(this, "Frame1");
    frame->setTitle(QStringLiteral(" Parametri "));
    auto *boxes = new QHBoxLayout(frame);
    for (ui::MaskEdBox *box : {MaskEdBox0, MaskEdBox1, MaskEdBox2, MaskEdBox5, MaskEdBox3, MaskEdBox4})
        boxes->addWidget(box);
    boxes->addStretch(1);
    layout->addWidget(frame);
    auto *legend = importNamed<QLabel>(this, "Label2");
    legend->setText(QString::fromUtf8("Parametri: inizio rif.ord., inizio codice, inizio q.tà, inizio descriz., "
                                      "separatore, dopo record."));
    layout->addWidget(legend);
    layout->addWidget(DatConf1);

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmIArt::ActiveBar21_ToolClick);
    // Every data error is cancelled, and a box shows its number and text, except for 383, which
    // passes without a message.
    connect(DatConf1, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
        cancel = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbOKOnly);
    });

    // This comes last because it works on the finished dialog: the texts are looked up by the
    // object name, and the pictures go to tools that must exist by then.
    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList documents{QStringLiteral("Cancella File,Delete"), QStringLiteral("Crea Articoli,New")};
        ActBarIco(ActiveBar21, QString(), documents, 1);
        IconList states{QStringLiteral("Anche Prezzi,Legend"), QStringLiteral("Selezione File,File"),
                        QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar21, QString(), states, 0);
    });
}

frmIArt::~frmIArt()
{
    // Covers a dialog destroyed without being closed: edits not yet confirmed are still written.
    // After an earlier Unload this does nothing. The boxes are still alive here, as Qt deletes
    // child widgets after this body.
    Unload();
}

void frmIArt::setModalRunner(std::function<void(frmIArt &)> runner)
{
    importModalRunner() = std::move(runner);
}

ui::Tool &frmIArt::toolAt(int index)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(index);
}

// Copies the record into the tools and boxes just before the dialog is shown. Without a current
// record they stay as they are. Crea Articoli is not loaded, since its state is not kept in the
// record.
void frmIArt::Form_Activate()
{
    const db::RecordsetPtr settings = DatConf1->Recordset();
    if (importRecord(settings)) {
        // Any value other than 0 means on; the click handler stores -1 for on and 0 for off.
        toolAt(0).setChecked(settings->value(QStringLiteral("CANCFILE")).toInt() != 0);
        toolAt(1).setChecked(settings->value(QStringLiteral("PREZZI")).toInt() != 0);
        Text1->setText(settings->value(QStringLiteral("PATHFILEA")).toString().trimmed());
        for (const ImportBox &b : importBoxes)
            (this->*b.box)->setText(settings->value(QString::fromLatin1(b.field)).toString().trimmed());
    }
    Text1->setFocus();
}

void frmIArt::ActiveBar21_ToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ToolClick() [") + name + QStringLiteral("]"), [&] {
        if (name == QLatin1String("Cancella File") || name == QLatin1String("Anche Prezzi")) {
            // The tool is switched first and its new state is stored at once, without waiting for
            // Conferma. With no current record only the button changes.
            tool->setChecked(!tool->Checked());
            const db::RecordsetPtr settings = DatConf1->Recordset();
            if (importRecord(settings))
                AggRecAdo(1, settings,
                          name == QLatin1String("Cancella File") ? QStringLiteral("CANCFILE")
                                                                 : QStringLiteral("PREZZI"),
                          tool->Checked() ? -1 : 0);
        } else if (name == QLatin1String("Crea Articoli")) {
            // The question comes only when the option is being turned on, with No as the default
            // button. Answering No leaves it off; turning it off needs no answer.
            if (!tool->Checked() && ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                                               zavroTitle) == ui::vbNo)
                return;
            tool->setChecked(!tool->Checked());
        } else if (name == QLatin1String("Selezione File")) {
            QString filter = QStringLiteral("Text (*.txt)|*.txt|Tutti (*.*)|*.*");
            QString title = QStringLiteral("Zavro: Text File .txt");
            QString start = GFolders().CartellaCondivisa;
            const QString chosen = DocApriFile(QStringLiteral("O"), filter, title, start, this);
            // A blank answer from the file dialog keeps the path already in the box.
            if (!chosen.trimmed().isEmpty())
                Text1->setText(chosen.trimmed());
        } else if (name == QLatin1String("Conferma")) {
            VerifParImp();
        } else if (name == QLatin1String("Uscita")) {
            Unload();
        }
    });
}

// Returns false when there is no current record, when the write is refused or when an error stops
// it; the second argument of atRoutineBoundary is the result for that last case.
bool frmIArt::writeSettings()
{
    const db::RecordsetPtr settings = DatConf1->Recordset();
    if (!importRecord(settings))
        return false;
    return atRoutineBoundary(QStringLiteral("Sect. VerifParImp()"), false, [&] {
        (*settings)[QStringLiteral("PATHFILEA")].setValue(Text1->text().trimmed());
        // ClipText gives the typed characters without the mask's own, so an empty box is stored as
        // empty text.
        for (const ImportBox &b : importBoxes)
            (*settings)[QString::fromLatin1(b.field)].setValue((this->*b.box)->ClipText().trimmed());
        short flag = 0;
        // An answer of 0 means that the record was written.
        return BlockDBAdo(BlockWrite, settings, QString(), flag) == 0;
    });
}

// The checks run from the file to the columns, and the first that fails shows its message and
// leaves the dialog open for correction. Conferma and F2 both come here.
void frmIArt::VerifParImp()
{
    atRoutineBoundary(QStringLiteral("Sect. VerifParImp()"), [&] {
        const QString path = Text1->text().trimmed();
        // The path is converted for the host only for this test; the text is stored as typed. A
        // folder is refused as well as a missing file.
        if (path.isEmpty() || !QFileInfo(db::hostPath(path)).isFile()) {
            ui::MsgBox(DizionMsg(32), ui::vbInformation, zavroTitle);
            return;
        }
        const QString code = MaskEdBox1->ClipText().trimmed();
        const QString quantity = MaskEdBox2->ClipText().trimmed();
        // At least one of code column, quantity column and separator must be filled in. The (1)
        // and (2) tell apart two cases that share message 99.
        if (code.isEmpty() && quantity.isEmpty() && MaskEdBox3->ClipText().trimmed().isEmpty()) {
            ui::MsgBox(DizionMsg(99) + QStringLiteral(" (1)"), ui::vbInformation, zavroTitle);
            return;
        }
        // Code and quantity are given together or not at all, and the quantity may not start
        // before the code. Code 5 with quantity 12 passes, as does 5 with 5; 12 with 5 is refused.
        // Both empty with a separator passes, since 0 is not less than 0.
        if (code.isEmpty() != quantity.isEmpty() || vb::Val(quantity) < vb::Val(code)) {
            ui::MsgBox(DizionMsg(99) + QStringLiteral(" (2)"), ui::vbInformation, zavroTitle);
            return;
        }
        // If the write fails the dialog stays open and unconfirmed.
        if (!writeSettings())
            return;
        // Set before hiding, because hiding ends the modal loop and askImportSettings then reads
        // it. It also keeps Unload from writing the same values again.
        confirmed_ = true;
        hide();
    });
}

void frmIArt::keyPressEvent(QKeyEvent *event)
{
    // Escape and F2 are handled before QDialog gets them; F2 is the same as Conferma.
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        VerifParImp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt also calls this for the title bar's close button. The inherited version would only hide the
// dialog and leave the edits unwritten.
void frmIArt::reject()
{
    Unload();
}

// Runs its work once: loaded_ turns later calls, including the destructor's, into no-ops. The
// result of writeSettings is not looked at, so the dialog closes either way.
void frmIArt::Unload()
{
    if (!loaded_)
        return;
    // the edits are kept also when the import is not run
    if (!confirmed_ && tag_ == importTag)
        writeSettings();
    // After this showModal refuses to open the dialog again.
    loaded_ = false;
    hide();
}

void frmIArt::showModal()
{
    if (!loaded_)
        return;
    // The values are loaded before the dialog appears, and afresh at each showing.
    Form_Activate();
    if (const auto &runner = importModalRunner()) {
        show();
        // The runner works on the shown dialog in place of the user, and no modal loop is started.
        runner(*this);
        return;
    }
    exec();
}

// True means that the settings were checked and written. The dialog is then hidden but still
// loaded, so the caller can read its boxes; otherwise it has been unloaded.
bool askImportSettings(frmIArt &dialog)
{
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
    ConnectionPtr connection;
    db::RecordsetPtr settings;
    // When the record cannot be opened the tag has not been set yet, so a later Unload writes
    // nothing.
    if (ApriDBAdo(&dialog, dialog.DatConf1, file,
                  QStringLiteral("SELECT PATHFILEA, INIZRIF, INIZCOD, INIZQTA, INIZDES, SEPARAT, DOPOREC, CANCFILE, "
                                 "PREZZI FROM tbConf1"),
                  connection, settings) != 0)
        return false;
    dialog.setTag(importTag);
    dialog.setWindowTitle(DizionMsg(1330));
    // Moves the dialog to the top and keeps its horizontal position.
    dialog.move(dialog.x(), 0);
    dialog.showModal();
    const bool confirmed = dialog.confirmed() && dialog.Tag() == importTag;
    // Does nothing when the user's own closing has already unloaded the dialog; it matters when
    // showModal came back without that.
    if (!confirmed)
        dialog.Unload();
    return confirmed;
}
