/*
 * Builds the window that sets up a label print and prepares its data. ElabEtcStmp is the way in:
 * it stores the caller's code, offers the label types that fit it, copies the caller's rows into
 * the user's tbEtElencoA and shows the window. The two combo handlers read the chosen paper and
 * label type into paper_ and type_ and set the other controls from them. They look at callerCode_
 * to decide what to reset, so it must be set before they run. The handlers and the list
 * transaction share one connection, opened at first need.
 */
#include "printing/EtichSTMP.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowOpening.h"
#include "core/windows/WindowPlacement.h"
#include "platform/db/Connection.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "printing/PdfRun.h"
#include "printing/PrinterChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace
{
// The helpers create controls without a parent; build adds them to the form, whose holder widget
// then owns them. The object name lets them be found by name.
QLineEdit *box(const QString &name, const QString &text = QString())
{
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}
QCheckBox *check(const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}
QLabel *label(const QString &name, const QString &text = QString())
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

// Blank or unreadable text gives 0, and so does "2,5", since whole numbers alone are accepted.
int boxNumber(const QLineEdit *e)
{
    return e->text().trimmed().toInt();
}
} // namespace

EtichSTMP::EtichSTMP(QWidget *parent)
    : WorkWindow(QStringLiteral("EtichSTMP"), QStringLiteral("Stampa Etichette"), parent)
{
    setTag(QStringLiteral("Stampa Etichette"));
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Orientamento"), QStringLiteral("RC"), QStringLiteral("Proprietà"),
                               QStringLiteral("Info Etichetta"), QStringLiteral("Anteprima"), QStringLiteral("Stampa"),
                               QStringLiteral("Uscita")});
    build();
    // The texts are applied after build, when the named controls exist.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] { DizionForm(0, objectName(), this); });
}

EtichSTMP::~EtichSTMP()
{
    // the printer's front and back setting goes back to what it was
    report::Printer &printer = report::currentPrinter();
    // The printer is shared with the rest of the program, so a changed setting would outlast this
    // window. It is written back only when it differs.
    if (printer.Duplex != duplexAtOpen_)
        printer.Duplex = duplexAtOpen_;
}

// Creates the controls, lays them out and connects them last, so that filling in the starting
// values runs no handler.
void EtichSTMP::build()
{
    auto *form = new QFormLayout;
    Frame1 = label(QStringLiteral("Frame1"), QStringLiteral(" Scelta Configurazioni "));
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The entries are the TIPOCONF numbers that Combo1_Click looks up. Combo3 starts with 1 to 20
    // in the same way, but ElabEtcStmp may replace its entries with those that fit the caller.
    for (int k = 1; k <= 10; ++k)
        Combo1->addItem(QString::number(k));
    MaskEdBox1 = box(QStringLiteral("MaskEdBox1"));
    // Shows the description found for the chosen number, so the user cannot type in it.
    MaskEdBox1->setReadOnly(true);
    Combo3 = new QComboBox;
    Combo3->setObjectName(QStringLiteral("Combo3"));
    for (int k = 1; k <= 20; ++k)
        Combo3->addItem(QString::number(k));
    MaskEdBox8 = box(QStringLiteral("MaskEdBox8"));
    MaskEdBox8->setReadOnly(true);
    Text2 = box(QStringLiteral("Text2"));
    Text6 = box(QStringLiteral("Text6"));
    Combo2 = new QComboBox;
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Text1 = box(QStringLiteral("Text1"));
    Text3 = box(QStringLiteral("Text3"));
    MaskEdBox2 = box(QStringLiteral("MaskEdBox2"), QStringLiteral("1"));
    MaskEdBox3 = box(QStringLiteral("MaskEdBox3"), QStringLiteral("0"));
    Text4 = box(QStringLiteral("Text4"), QStringLiteral("1"));
    Text5 = box(QStringLiteral("Text5"), QStringLiteral("1"));
    Check1 = check(QStringLiteral("Check1"), QStringLiteral("Stampa Elenco"));
    Check2 = check(QStringLiteral("Check2"), QStringLiteral("Solo Articoli"));
    Check3 = check(QStringLiteral("Check3"), QStringLiteral("Stampa Allegato"));
    Check4 = check(QStringLiteral("Check4"), QStringLiteral("Stampa Fronte/Retro"));
    Check5 = check(QStringLiteral("Check5"), QStringLiteral("Pausa per ogni etichetta stampata ..."));
    Label6 = label(QStringLiteral("Label6"), QStringLiteral("Quantità"));
    Label13 = label(QStringLiteral("Label13"));
    Label14 = label(QStringLiteral("Label14"));
    Label15 = label(QStringLiteral("Label15"));
    LabelCheck = label(QStringLiteral("LabelCheck"));

    form->addRow(Frame1);
    // the captions are named as the window texts know them
    form->addRow(label(QStringLiteral("Label1"), QStringLiteral("Tipo Carta")), Combo1);
    form->addRow(QString(), MaskEdBox1);
    form->addRow(label(QStringLiteral("Label12"), QStringLiteral("Tipo Etichetta")), Combo3);
    form->addRow(QString(), MaskEdBox8);
    form->addRow(QString(), Text2);
    form->addRow(QString(), Text6);
    form->addRow(label(QStringLiteral("Label2"), QStringLiteral("Dispositivo periferico")), Combo2);
    form->addRow(label(QStringLiteral("Label5"), QStringLiteral("Istruzione Sql (opzionale)")), Text1);
    Command3 = new QPushButton(QStringLiteral("..."));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command4 = new QPushButton(QStringLiteral("Elenco"));
    Command4->setObjectName(QStringLiteral("Command4"));
    form->addRow(Command3, Text3);
    form->addRow(Label6, MaskEdBox2);
    form->addRow(QString(), MaskEdBox3);
    form->addRow(QString(), Text4);
    form->addRow(QString(), Text5);
    for (QCheckBox *c : {Check1, Check2, Check3, Check4, Check5})
        form->addRow(c);
    form->addRow(Command4);
    // the results of the last run
    Frame2 = label(QStringLiteral("Frame2"), QStringLiteral(" Risultati elaborativi di stampa "));
    form->addRow(Frame2);
    form->addRow(label(QStringLiteral("LabelRecord"), QStringLiteral("Record di database")), Label13);
    form->addRow(label(QStringLiteral("LabelEtichette"), QStringLiteral("Numero etichette")), Label14);
    form->addRow(label(QStringLiteral("LabelPagine"), QStringLiteral("Numero pagine stampate")), Label15);
    form->addRow(LabelCheck);
    auto *holder = new QWidget;
    holder->setLayout(form);
    layout()->addWidget(holder);

    StampPredefC(1, Combo2);
    // activated is sent for a choice made by the user, not for setCurrentIndex. Code that selects
    // an entry itself has to call the handler afterwards, as ElabEtcStmp does.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    // Read before Check4 is connected, so the destructor gets the value from before this window's
    // changes.
    duplexAtOpen_ = report::currentPrinter().Duplex;
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] {
        atRoutineBoundary(QStringLiteral("Sect. Combo2_Click()"), [&] {
            // The device is set only when another printer is chosen; picking the current one again
            // leaves its settings alone.
            if (!samePrinterName(Combo2->currentText(), report::currentPrinter().DeviceName()))
                report::currentPrinter().setDeviceName(Combo2->currentText());
        });
    });
    connect(MaskEdBox2, &QLineEdit::editingFinished, this, [this] {
        // A quantity left blank, at 0 or unreadable becomes 1 when the user leaves the box.
        if (boxNumber(MaskEdBox2) == 0)
            MaskEdBox2->setText(QStringLiteral("1"));
    });
}

// Opens XIMPOSTAZ.mdf at the first call and keeps it for the window's life. The company folder is
// therefore read once, at that moment.
db::Connection &EtichSTMP::settings()
{
    if (!settings_) {
        settings_ = std::make_unique<db::Connection>();
        settings_->Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    }
    return *settings_;
}

// Loads the chosen paper into paper_ and shows its description. An unknown number clears the
// description and leaves paper_ without a row.
void EtichSTMP::Combo1_Click()
{
    if (Combo1->currentText().trimmed().isEmpty())
        return;
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        paper_ = settings().OpenRecordset(QStringLiteral("SELECT * FROM tbEtCarta WHERE TIPOCONF = ?"),
                                          {Combo1->currentText().toInt()});
        if (paper_->Eof()) {
            MaskEdBox1->clear();
            ui::MsgBox(DizionMsg(10) + QStringLiteral(" [Combo1_Click()]"), ui::vbInformation, zavroTitle);
            return;
        }
        MaskEdBox1->setText(paper_->value(QStringLiteral("DESCRCONF")).toString());
        // Code 0 means the window was opened without a caller's rows, so the list print is
        // unticked.
        if (callerCode_ == 0)
            Check1->setChecked(false);
        // For codes 3000 and 3001 ElabEtcStmp has locked the quantity, and choosing another paper
        // must not unlock it.
        if (callerCode_ != 3000 && callerCode_ != 3001)
            MaskEdBox2->setEnabled(true);
    });
}

// Loads the chosen label type into type_ and sets the controls to match its TIPODB. Value 4 reads
// a document file named in the type itself; the other values work on articles or customers and
// allow an SQL text.
void EtichSTMP::Combo3_Click()
{
    if (Combo3->currentText().trimmed().isEmpty())
        return;
    QString step = QStringLiteral("Searching Label Type ...");
    atRoutineBoundary(QStringLiteral("Sect. Combo3_Click() - ") + step, [&] {
        type_ = settings().OpenRecordset(QStringLiteral("SELECT * FROM tbEtEtic WHERE TIPOCONF = ?"),
                                         {Combo3->currentText().toInt()});
        if (type_->Eof()) {
            MaskEdBox8->clear();
            ui::MsgBox(DizionMsg(10) + QStringLiteral(" [Combo3_Click]"), ui::vbInformation, zavroTitle);
            return;
        }
        step = QStringLiteral("Settings definition ...");
        MaskEdBox8->setText(type_->value(QStringLiteral("DESCRCONF")).toString());
        const int kind = type_->value(QStringLiteral("TIPODB")).toInt();
        // setChecked does not send clicked, so loading the type's options does not run
        // Check4_Click.
        Check2->setChecked(type_->value(QStringLiteral("SOLOART")).toInt() != 0);
        Check3->setChecked(type_->value(QStringLiteral("STMPALL")).toInt() != 0);
        Check4->setChecked(type_->value(QStringLiteral("STMPFR")).toInt() != 0);
        // These entries were made for the type chosen before and would otherwise carry over to
        // this one.
        Text1->clear();
        Text3->clear();
        if (kind != 4) {
            Label6->setText(DizionMsg(1218));
            MaskEdBox2->setText(QStringLiteral("1"));
            MaskEdBox3->setVisible(false);
            Text6->clear();
            Text1->setEnabled(true);
            Command3->setEnabled(true);
            Text2->setText(kind == 3 ? QStringLiteral("Articoli") : QStringLiteral("Clienti"));
            // Front and back printing and the pause are offered for document files alone.
            Check4->setEnabled(false);
            Check5->setEnabled(false);
        } else {
            QString file = type_->value(QStringLiteral("PATHFILE")).toString().trimmed();
            // A path without a drive gets the first letter of UnitaDati: with "D:", \DATI\A.mdf
            // becomes D:\DATI\A.mdf. The size is tested first because at(1) needs two characters.
            if (file.size() < 2 || file.at(1) != u':')
                file = GFolders().UnitaDati.left(1) + u':' + file;
            Text2->setText(file);
            Text6->setText(type_->value(QStringLiteral("TBFILE")).toString().trimmed());
            Text1->setEnabled(false);
            Command3->setEnabled(false);
            Label6->setText(DizionMsg(1219));
            // Here the quantity starts at 0 and the second box appears, which holds the document
            // number that ElabEtcStmp fills in.
            MaskEdBox2->setText(QStringLiteral("0"));
            MaskEdBox3->setVisible(true);
            // For codes 3000 and 3001 the number already in the box is kept when another type is
            // chosen.
            if (callerCode_ != 3000 && callerCode_ != 3001)
                MaskEdBox3->setText(QStringLiteral("0"));
            for (QCheckBox *c : {Check2, Check4, Check5})
                c->setEnabled(true);
        }
        // Other callers get the quantity unlocked and the list print unticked at each change of
        // type. ElabEtcStmp therefore ticks Check1 after its own call of this handler.
        if (callerCode_ != 3000 && callerCode_ != 3001) {
            MaskEdBox2->setEnabled(true);
            Check1->setChecked(false);
        }
    });
}

// Disables both tools during a preview or print so that neither can be started a second time
// meanwhile. They come back when run returns normally.
void EtichSTMP::runTools(const std::function<void()> &run)
{
    ui::Tool &preview = ActiveBarPrc->Tools(QStringLiteral("Anteprima"));
    ui::Tool &print = ActiveBarPrc->Tools(QStringLiteral("Stampa"));
    preview.setEnabled(false);
    print.setEnabled(false);
    run();
    preview.setEnabled(true);
    print.setEnabled(true);
}

void EtichSTMP::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Anteprima")) {
        runTools([this] { Anteprima(); });
    } else if (name == QLatin1String("Stampa")) {
        runTools([this] { ElabStamp(); });
    } else if (name == QLatin1String("Orientamento")) {
        // Only the tool's check mark changes here; the click itself prints nothing.
        tool->setChecked(!tool->Checked());
    } else if (name == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        close();
    } else if (name == QLatin1String("RC")) {
        RC();
    } else if (name == QLatin1String("Proprietà")) {
        Proprieta();
    } else if (name == QLatin1String("Info Etichetta")) {
        InfoEtichetta();
    } else {
        // Names not handled above are left to the base window.
        WorkWindow::onToolClick(tool);
    }
}

// Opens the label window for a caller. The code says where the rows come from, and rows may be
// null. Returns true only when VisFinest reports 0; without a fitting label type, or after an
// error, the result is false.
bool ElabEtcStmp(EtichSTMP *window, short code, const db::RecordsetPtr &rows, const QString &caption)
{
    QString step = QStringLiteral("Starting ...");
    ui::setMousePointerHourglass();
    // Declared outside the boundary, so an exception inside leaves it false.
    bool shown = false;
    atRoutineBoundary(QStringLiteral("Sect. ElabEtcStmp()"), [&] {
        window->setTag(QStringLiteral("Stampa Etichette"));
        window->setWindowTitle(caption);
        // Must come before the combo handlers below, which read it.
        window->callerCode_ = code;
        window->Frame1->setProperty("Tag", int(code));
        window->Check4->setProperty("Tag", QStringLiteral("X"));
        step = QStringLiteral("Opening db(s) ...");
        db::Connection &settings = window->settings();
        window->Combo1->setCurrentIndex(0);
        // Selecting an entry in code does not send activated, so the handler is called directly.
        // This also opens paper_ for the first entry.
        window->Combo1_Click();
        window->Text4->setText(QStringLiteral("1"));
        window->Text5->setText(QStringLiteral("1"));
        // The quantities of these callers come from their rows, so the box is locked. The handlers
        // leave it locked for 3000 and 3001.
        if (code > 2999)
            window->MaskEdBox2->setEnabled(false);
        // Free use of the window: the full list of types stays, and the user's stored list is not
        // touched.
        if (code == 0) {
            window->Combo3->setCurrentIndex(0);
            window->Combo3_Click();
            shown = VisFinest(mainWindowLink(), window, mainPlacementOption(), QString()) == 0;
            return;
        }
        step = QStringLiteral("Verifing configuration ...");
        // Codes up to 5 are the TIPODB value itself; higher ones, such as 6 or 3000, read document
        // files and share the value 4.
        const int kind = code <= 5 ? code : 4;
        const db::RecordsetPtr types =
            settings.OpenRecordset(QStringLiteral("SELECT * FROM tbEtEtic WHERE TIPODB = ? ORDER BY SQZ"), {kind});
        QList<int> offered;
        for (; !types->Eof(); types->MoveNext()) {
            // The path is put in capitals so that its case does not matter. The table name is
            // compared as stored.
            const QString file = types->value(QStringLiteral("PATHFILE")).toString().trimmed().toUpper();
            const QString table = types->value(QStringLiteral("TBFILE")).toString().trimmed();
            bool fits = true;
            // Among the document types, 6 and 7 need one exact table of MOVIMENT.MDF. For 3000 and
            // 3001 the first six letters of the table are enough, so several tables of
            // COMMESSE.MDF can fit. Other codes accept each type of their TIPODB.
            if (code == 6 || code == 7)
                fits = file.endsWith(QLatin1String("MOVIMENT.MDF")) &&
                       table == (code == 6 ? QLatin1String("tbMovvOC") : QLatin1String("tbMovvOF"));
            else if (code == 3000 || code == 3001)
                fits = file.endsWith(QLatin1String("COMMESSE.MDF")) &&
                       table.left(6) == (code == 3000 ? QLatin1String("tbComm") : QLatin1String("tbPrvv"));
            if (fits)
                offered << types->value(QStringLiteral("TIPOCONF")).toInt();
        }
        // Nothing can be printed for this caller, so the window is closed. Past this point offered
        // has an entry and index 0 is valid.
        if (offered.isEmpty()) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(28), ui::vbInformation, zavroTitle);
            window->close();
            return;
        }
        step = QStringLiteral("Settings Controls ...");
        // The default 1 to 20 give way to the fitting TIPOCONF numbers, in the order of their SQZ.
        window->Combo3->clear();
        for (int t : std::as_const(offered))
            window->Combo3->addItem(QString::number(t));
        window->Check4->setProperty("Tag", QString());
        window->Combo3->setCurrentIndex(0);
        window->Combo3_Click();
        // Has to follow Combo3_Click, which unticks it for most codes and enables or disables
        // options by type.
        window->Check1->setChecked(true);
        window->Check2->setEnabled(true);
        window->Check3->setEnabled(true);
        // Taken from the first offered type, which Combo3_Click has just loaded into type_. It
        // decides below whether rows without a NUMERO are copied.
        const bool onlyArticles =
            window->type_ && !window->type_->Eof() && window->type_->value(QStringLiteral("SOLOART")).toInt() != 0;

        // the user's own list, emptied and filled in one transaction
        const int user = GSession().NumUtente;
        settings.BeginTrans();
        try {
            settings.Execute(QStringLiteral("DELETE FROM tbEtElencoA WHERE UTENTE = ?"), {user});
            if (rows && rows->RecordCount() > 0) {
                step = QStringLiteral("Final operations ...");
                // The walk uses a clone, so the caller's recordset keeps its current row.
                const db::RecordsetPtr lines = rows->Clone();
                // Code 3 takes a single row from where the clone stands, with quantity 1, and then
                // leaves the loop. The others start from the first row and read them all.
                if (code != 3)
                    lines->MoveFirst();
                // The document number comes from the first row read, before the rows are filtered.
                if (lines->hasCurrentRecord())
                    window->MaskEdBox3->setText(lines->value(QStringLiteral("NUMERO_DOC")).toString());
                int sqz = 0;
                for (; !lines->Eof(); lines->MoveNext()) {
                    const QString codice = lines->value(QStringLiteral("CODICE")).toString();
                    // Left out are rows with RUN already set, with no quantity, without a code
                    // and, for types limited to articles, with NUMERO 0. Code 3 passes without
                    // these tests.
                    if (code != 3 &&
                        (lines->value(QStringLiteral("RUN")).toInt() != 0 ||
                         lines->value(QStringLiteral("QUANTITA1")).toDouble() == 0 || codice.trimmed().isEmpty() ||
                         (onlyArticles && lines->value(QStringLiteral("NUMERO")).toInt() == 0)))
                        continue;
                    // For these callers SQZ1 keeps the row's place in its document, while SQZ
                    // numbers the list without gaps. Source rows 10, 20 and 30 with 20 left out
                    // give SQZ1 10 and 30, SQZ 1 and 2.
                    const bool keepsSqz = code == 6 || code == 7 || code == 3000 || code == 3001;
                    settings.Execute(QStringLiteral("INSERT INTO tbEtElencoA (UTENTE, NUMERO, CODICE, DESCRIZION, "
                                                    "QUANTITA, RUN, SQZ1, SQZ) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
                                     {user, lines->value(QStringLiteral("NUMERO")), codice,
                                      lines->value(QStringLiteral("DESCRIZION")),
                                      code == 3 ? QVariant(1) : lines->value(QStringLiteral("QUANTITA1")),
                                      keepsSqz ? lines->value(QStringLiteral("SQZ")) : QVariant(), ++sqz});
                    if (code == 3)
                        break;
                }
            }
            settings.CommitTrans();
        } catch (...) {
            // Brings back the list as it was before the delete. The rethrow also skips VisFinest,
            // so the window is not shown with a half-filled list.
            settings.RollbackTrans();
            throw;
        }
        shown = VisFinest(mainWindowLink(), window, mainPlacementOption(), QString()) == 0;
    });
    // Placed after the boundary so that the pointer is restored on the early returns inside it
    // too.
    ui::setMousePointerDefault();
    return shown;
}
