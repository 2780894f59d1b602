/*
 * Runs the login window, which takes the user, the password, the company and the working date and
 * doubles as a read-only information window. ElabInfoZavro opens the databases, binds the users
 * and companies lists to the window, calls prepare and then runs it modally. While it is open, the
 * company combo, the date box and the year scroll bar keep the company code, the data drive and
 * the date in step with the years the company has. ElabOK checks the name and password, sets the
 * user globals and raises OK; the date, year and company name are taken over only after the window
 * closes with OK in editable mode.
 */
#include "shell/Login.h"

#include "articles/frmSeekImg.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Languages.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/UserNames.h"
#include "core/UserPasswords.h"
#include "core/windows/FieldChecks.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/ShellServices.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>

namespace
{

// The section text of the window's handlers.
QString section(const QString &handler)
{
    return QStringLiteral("Sect. [Login form] ") + handler;
}

// The four-digit year of a six-digit date text (its last two digits).
int yearOfDateText(const QString &sixDigits)
{
    // The year stands last in both the day-first and the month-first form, so no check of the
    // locale is needed.
    return vb::fourDigitYear(sixDigits.right(2).toInt());
}

// Takes the last two digits of a year column: 2024 gives "24", and a null year gives an empty
// text.
QString twoDigits(const QVariant &year)
{
    return year.toString().trimmed().right(2);
}

// Moves the users list to the user of program `program` with the typed name, compared as
// the users window stores names (without regard to case and apostrophe form). False, with
// the list past its end, when there is none.
bool positionOnUser(db::Recordset &users, const QString &typed, const QString &program)
{
    if (users.RecordCount() <= 0)
        return false;
    // The scan stops on the matching row and leaves the list there. ElabOK, and ElabInfoZavro
    // after it, read the user's fields from that position, so nothing may move the list in
    // between.
    for (users.MoveFirst(); !users.Eof(); users.MoveNext()) {
        if (users.value(QStringLiteral("SW")).toString().trimmed() == program &&
            sameUserName(users.value(QStringLiteral("NOMINATIVO")).toString(), typed))
            return true;
    }
    return false;
}

} // namespace

// Sets up the controls, bands and connections, then calls Form_Initialize last, because that looks
// up the showcase band and tools created here.
Login::Login(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The showcase ignores the pointer for the first 1.2 seconds, until Timer1_Timer sets armed_
    // and stops the timer.
    Timer1->setInterval(1200);
    connect(Timer1, &QTimer::timeout, this, &Login::Timer1_Timer);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DatUT->hide();
    DatAZ->hide();
    DatDom->hide();
    Label7->hide();
    DBCombo2->hide();
    txtUserName->setMaxLength(15);
    // ClipText leaves out the dashes of the mask, so the handlers work on six plain digits.
    MaskEdBox1->setMask(QStringLiteral("##-##-##"));
    DBCombo1->setRowSource(DatAZ);
    // The list shows TIPO while the bound text carries CODICE, the value DBCombo1_Click searches
    // for.
    DBCombo1->setListField(QStringLiteral("TIPO"));
    DBCombo1->setBoundColumn(QStringLiteral("CODICE"));
    DBCombo2->setRowSource(DatDom);

    ui::Band &commands = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    commands.addTool(QStringLiteral("OK"));
    commands.addTool(QStringLiteral("Uscita"));
    static_cast<QToolBar *>(commands.widget())->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui::Band &showcase = ActiveBar32->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // Tool names count from 0 and icons from 1, so Tool0 gets IconaV01p and Tool4 gets IconaV05p.
    // Form_Initialize counts on these tools coming first and Info last.
    for (int n = 0; n < 5; ++n)
        showcase.addTool(QStringLiteral("Tool%1").arg(n), ui::ButtonTool, QStringLiteral("IconaV0%1p").arg(n + 1));
    showcase.addTool(QStringLiteral("Info"));
    auto *showcaseBar = static_cast<QToolBar *>(showcase.widget());
    showcaseBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    showcaseBar->setIconSize(QSize(32, 32));

    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, &Login::onToolClick);
    // A click on the showcase takes the same path as the pointer entering a tool.
    connect(ActiveBar32, &ui::CommandBar::ToolClick, this, &Login::ActiveBar32_MouseEnter);
    connect(ActiveBar32, &ui::CommandBar::MouseEnter, this, &Login::ActiveBar32_MouseEnter);
    connect(DBCombo1, &ui::DataCombo::Click, this, &Login::DBCombo1_Click);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Login::VScroll1_Change);
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, &Login::MaskEdBox1_LostFocus);
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);

    Form_Initialize();
}

Login::~Login() = default;

// Built from the drive and code chosen in this window, not from the global company folder, which
// still belongs to the company in use. Drive C and code 002 give C:\DODERI\DITTE\DITTA002\.
QString Login::companyFolder() const
{
    return GFolders().UnitaDati + QStringLiteral(":\\DODERI\\DITTE\\DITTA") + companyCode_ + u'\\';
}

// Fills the showcase tools from a text file, giving each tool the next line that does not start
// with "#". Without the file they keep their names and icons and have no tag, and only Info gets
// its picture.
void Login::Form_Initialize()
{
    QFile file;
    atRoutineBoundary(section(QStringLiteral("Form_Initialize()")), [&] {
        if (GLocale().Iso != QLatin1String("IT"))
            lblWarning->setText(DizionMsg(619));
        const QString showcase = GFolders().UnitaProg + QStringLiteral(":\\DoderI\\Immagini\\Vetrina") +
                                 (GLocale().Iso != QLatin1String("IT") ? QStringLiteral("-US") : QString()) +
                                 QStringLiteral(".txt");
        ui::Band &band = ActiveBar32->Bands(QStringLiteral("Principale"));
        file.setFileName(db::hostPath(showcase));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            static const QStringList logos = {zavroTitle, QStringLiteral("Zavro Erp Job Orders"),
                                              QStringLiteral("Zavro Erp"), QStringLiteral("Zavro XJ"),
                                              QStringLiteral("Zavrotech")};
            // Info is the last tool and takes no line from the file: with six tools, n runs from 0
            // to 4.
            for (int n = 0; n <= band.ToolCount() - 2; ++n) {
                QString line;
                do {
                    // Past the end of the file the line is empty, which ends the loop and leaves
                    // the remaining tools without tooltip or tag.
                    line = in.atEnd() ? QString() : in.readLine();
                } while (line.startsWith(u'#'));
                ui::Tool &tool = band.Tools(n);
                // The first double dash splits tooltip from tag: "Catalogue--page1" gives the
                // tooltip "Catalogue" and the tag "page1". A line without it sets neither, and
                // ActiveBar32_MouseEnter passes over a tool with no tag.
                const qsizetype at = line.indexOf(QLatin1String("--"));
                if (at >= 0) {
                    tool.setToolTipText(line.left(at));
                    tool.setTag(line.mid(at + 2));
                }
                if (n < logos.size())
                    setToolPicture(*ActiveBar32, QStringLiteral("Principale"), tool.Name(), logos[n], 4);
            }
            file.close();
        }
        setToolPicture(*ActiveBar32, QStringLiteral("Principale"), QStringLiteral("Info"), QStringLiteral("Help"), 0);
    });
}

// Fills the window for one showing and has to run before exec, since Form_Activate reads the date,
// the company code and the enabled states set here. With `editable` false the inputs and the OK
// tool are disabled and Uscita still closes the window.
void Login::prepare(const QString &caption, const QString &year, const QString &companyCode, bool editable,
                    const QString &reseller)
{
    companyCode_ = companyCode.isEmpty() ? QStringLiteral("001") : companyCode;
    MaskEdBox1->setText(GSession().DataLavoro);
    // Without a working date, today's day and month are joined to the last two digits of the
    // requested year: on 15 March, year 2023 gives 150323, or 031523 in the US order.
    if (GSession().DataLavoro.isEmpty()) {
        const QString today = QDate::currentDate().toString(
            GLocale().Iso == QLatin1String("US") ? QStringLiteral("MMddyy") : QStringLiteral("ddMMyy"));
        MaskEdBox1->setText(today.left(4) + year.right(2));
        Text1->setText(year.right(2));
    } else {
        Text1->setText(GSession().DataLavoro.right(2));
    }
    setWindowTitle(caption);
    Label10->setText(caption);
    // Missing parts count as 0, so a version "1.2" is shown as 1.2.0.
    const QStringList version = programVersion().split(u'.');
    Label9->setText(QStringLiteral("Version ") + version.value(0) + u'.' + version.value(1, QStringLiteral("0")) +
                    u'.' + version.value(2, QStringLiteral("0")));
    const QFileInfo program(db::hostPath(GFolders().UnitaProg + QStringLiteral(":\\DODERI\\") + ui::applicationTitle() +
                                         QStringLiteral(".EXE")));
    if (program.isFile())
        Label9->setToolTip(program.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    refreshImageToolTip();
    Label8->setText(reseller);
    txtUserName->setEnabled(editable);
    txtPassword->setEnabled(editable);
    MaskEdBox1->setEnabled(editable);
    VScroll1->setEnabled(editable);
    DBCombo1->setEnabled(editable);
    ActiveBar32->setEnabled(editable);
    ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("OK")).setEnabled(editable);
    translateWindow(*this, QStringLiteral("Login"));
    loadPictureInto(*picLogo, QString(), QStringLiteral("LogoXX.bmp"));
    loadPictureInto(*Image1, QString(), QStringLiteral("Icon3.gif"));
    // Marks the date as set by the program, so that the first run of MaskEdBox1_LostFocus skips
    // the date check. That run clears the mark and later ones do check.
    setDateTag(QStringLiteral("1"));
}

void Login::refreshImageToolTip()
{
    Image1->setToolTip(QStringLiteral("[ Server ") + GInstallation().SqlServer + QStringLiteral("  Unit ") +
                       GFolders().UnitaDati.trimmed() + QStringLiteral(": ]"));
}

void Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once; the flag limits the activation and the timer start to
    // the first, so that a later one does not overwrite what the user has typed.
    if (!activated_) {
        activated_ = true;
        Timer1->start();
        Form_Activate();
    }
}

// Chooses the starting user name, the focus and the company, then lines the scroll bar up with the
// date. ADMIN is proposed, but the name is left blank when there are more than two users and the
// first company has a TIPO. With the name box disabled, the user of the session is shown instead.
void Login::Form_Activate()
{
    atRoutineBoundaryResetting(
        section(QStringLiteral("Form_Activate()")), [&] { activating_ = false; },
        [&] {
            txtUserName->setText(QStringLiteral("ADMIN"));
            db::RecordsetPtr users = DatUT->Recordset();
            if (users && users->RecordCount() > 0) {
                users->MoveLast();
                db::RecordsetPtr companies = DatAZ->Recordset();
                if (users->RecordCount() > 2 && companies && companies->RecordCount() > 0) {
                    companies->MoveFirst();
                    if (!companies->value(QStringLiteral("TIPO")).toString().trimmed().isEmpty())
                        txtUserName->setText(QString());
                }
            }
            if (!txtUserName->isEnabled())
                txtUserName->setText(GSession().Utente);
            if (txtUserName->isEnabled())
                txtUserName->setFocus();
            // Comes after the focus on the name, so a proposed name sends the cursor straight to
            // the password and a blank one leaves it on the name.
            if (txtPassword->isEnabled() && !txtUserName->Text().trimmed().isEmpty())
                txtPassword->setFocus();
            db::RecordsetPtr companies = DatAZ->Recordset();
            if (companies && companies->RecordCount() > 0) {
                companies->MoveFirst();
                DBCombo1->setBoundText(companies->value(QStringLiteral("CODICE")).toString());
            }
            if (MaskEdBox1->isEnabled()) {
                activating_ = true;
                MaskEdBox1_LostFocus();
                activating_ = false;
            }
            // The bar holds the four-digit year. If this changes its value, VScroll1_Change
            // returns at once, because the same two digits already stand in Text1.
            VScroll1->setValue(yearOfDateText(MaskEdBox1->ClipText()));
        });
}

void Login::Timer1_Timer()
{
    armed_ = true;
    Timer1->stop();
}

void Login::ActiveBar32_MouseEnter(ui::Tool *tool)
{
    if (!armed_ || !tool)
        return;
    // The first function sets armed_ again after an error: an exception from the preview skips the
    // assignment below, and the showcase would then stay silent until the window closed.
    atRoutineBoundaryResetting(
        section(QStringLiteral("ActiveBar32_MouseEnter()")), [&] { armed_ = true; },
        [&] {
            if (tool->Name() == QLatin1String("Info")) {
                showCatalogueMemo(22);
            } else if (tool->Name().startsWith(QLatin1String("Tool")) && !tool->Tag().isEmpty()) {
                armed_ = false; // one preview at a time: the pointer may enter again while it shows
                // The login window is its parent, so the preview is destroyed with it at the
                // latest.
                frmSeekImg *preview = new frmSeekImg(this);
                VisImgArt(preview, tool, 2, false);
                armed_ = true;
            }
        });
}

void Login::onToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("OK"))
        ElabOK();
    else if (tool->Name() == QLatin1String("Uscita"))
        Uscita();
}

void Login::Uscita()
{
    // ElabInfoZavro reads OK and not the result of exec, so rejecting the dialog alone would not
    // be enough after an earlier true.
    OK = false;
    reject();
}

bool Login::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the name or the password selects its first 15 characters.
    if (event->type() == QEvent::FocusIn && (watched == txtUserName || watched == txtPassword)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // Put off until the event loop runs again, because the box's own focus and mouse handling
        // follows this event and would replace the selection. Passing the box as context drops the
        // call if the box is destroyed first.
        QTimer::singleShot(0, box, [box] { box->setSelection(0, 15); });
    }
    return QDialog::eventFilter(watched, event);
}

void Login::keyPressEvent(QKeyEvent *event)
{
    // Both keys are handled here and not by QDialog, which would click a default button on Enter
    // and, on Escape, reject without clearing OK.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stands for the OK tool (disabled in the read-only mode).
        if (ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("OK")).Enabled())
            ElabOK();
        return;
    case Qt::Key_Escape:
        Uscita();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Follows the chosen company: finds its row, derives the code and data drive, and tries its
// databases. If they open, its newest year goes into the date; otherwise message 748 is shown and
// the window falls back to the first company and the former drive.
void Login::DBCombo1_Click()
{
    ui::Tool &okTool = ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("OK"));
    // The drive is changed before the databases are tried, so the former one is kept for the
    // failure branch.
    const QString keptDrive = GFolders().UnitaDati;
    atRoutineBoundary(section(QStringLiteral("DBCombo1_Click()")), [&] {
        okTool.setEnabled(false);
        db::RecordsetPtr companies = DatAZ->Recordset();
        if (!companies || companies->RecordCount() == 0) {
            okTool.setEnabled(true);
            return;
        }
        // Find searches forward from the current row, so the list goes to its start first. A code
        // that is not found leaves the list at Eof, and the first company is taken instead.
        companies->MoveFirst();
        companies->Find(QStringLiteral("CODICE = ") + DBCombo1->BoundText().trimmed());
        if (companies->Eof())
            companies->MoveFirst();
        // A code is padded to three digits, so 2 gives 002. With a single company the code is 001
        // whatever its row says.
        companyCode_ = companies->RecordCount() > 1
                           ? companies->value(QStringLiteral("CODICE")).toString().trimmed().rightJustified(3, u'0')
                           : QStringLiteral("001");
        const QString rete = companies->value(QStringLiteral("RETE")).toString().trimmed();
        // companyFolder reads this global, so the drive has to be set before the path is built.
        if (!rete.isEmpty())
            GFolders().UnitaDati = rete.left(1);
        const QString folder = companyFolder();

        bool failed = false;
        ConnectionPtr connection;
        db::RecordsetPtr years;
        QString file = folder + QStringLiteral("ANNI.mdf");
        // Sorted by descending year, the single row returned is the newest. `years` is examined
        // only when the opening succeeded, because || stops at the first true operand.
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(1) ANNO FROM tbAnni ORDER BY ANNO DESC"),
                      connection, years) != 0 ||
            years->Eof()) {
            failed = true;
        } else {
            const QString yy = twoDigits(years->value(QStringLiteral("ANNO")));
            // Day and month stay and only the year is replaced: with 2024 as the newest year,
            // 150323 becomes 150324.
            MaskEdBox1->setText(MaskEdBox1->ClipText().left(4) + yy);
            Text1->setText(yy);
        }
        if (connection)
            connection->Close();
        if (!failed && companies->value(QStringLiteral("CODICE")).toInt() != 1) {
            ConnectionPtr probe;
            db::RecordsetPtr rs;
            QString contab = QStringLiteral("SLT") + folder + QStringLiteral("CONTAB.mdf");
            // TOP(0) returns no rows: the query only proves that CONTAB.mdf opens and that tbTConf
            // has the column SQZ. Company 1 skips this test.
            failed =
                ApriDBAdo(nullptr, nullptr, contab, QStringLiteral("SELECT TOP(0) SQZ FROM tbTConf"), probe, rs) != 0;
            if (probe)
                probe->Close();
        }
        if (failed) {
            ui::MsgBox(DizionMsg(748), ui::vbInformation, zavroTitle);
            companies->MoveFirst();
            companyCode_ = companies->RecordCount() > 1
                               ? companies->value(QStringLiteral("CODICE")).toString().trimmed().rightJustified(3, u'0')
                               : QStringLiteral("001");
            GFolders().UnitaDati = keptDrive;
            DBCombo1->setBoundText(companies->value(QStringLiteral("CODICE")).toString());
        } else {
            // Changing the text from code moves no focus, so the date check is called directly.
            // Text1 already holds the new year that the check uses.
            MaskEdBox1_LostFocus();
        }
        refreshImageToolTip();
        DBCombo1->setToolTip(companyFolder());
        okTool.setEnabled(true);
    });
}

// Lets the bar rest only on years the company has. The exact year is looked up in tbAnni: when
// found it goes into the date and Text1, otherwise the bar returns to the year of the date.
void Login::VScroll1_Change()
{
    const int value = VScroll1->value();
    const QString yy = QString::number(value).right(2);
    // Nothing to do when the date already has this year; this also spares a query when the program
    // itself moves the bar.
    if (yy == Text1->text())
        return;
    atRoutineBoundary(section(QStringLiteral("VScroll1_Change()")), [&] {
        ConnectionPtr connection;
        db::RecordsetPtr years;
        QString file = companyFolder() + QStringLiteral("ANNI.mdf");
        const int found = ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT ANNO FROM tbAnni WHERE ANNO = ?"),
                                    connection, years, {QString::number(value)});
        if (connection)
            connection->Close();
        if (found != 0 || years->Eof()) {
            // Without the blocker, putting the old value back would enter this handler again.
            const QSignalBlocker block(VScroll1);
            VScroll1->setValue(yearOfDateText(MaskEdBox1->ClipText()));
            return;
        }
        const QString anno = twoDigits(years->value(QStringLiteral("ANNO")));
        MaskEdBox1->setText(MaskEdBox1->ClipText().left(4) + anno);
        Text1->setText(anno);
    });
}

void Login::MaskEdBox1_LostFocus()
{
    atRoutineBoundary(section(QStringLiteral("MaskEdBox1_LostFocus()")), [&] {
        if (dateTag_ != QLatin1String("1")) {
            // The date is checked against the year in Text1, and an answer of 0 ends the handler.
            if (VerifData(*MaskEdBox1, -1, Text1->text().toInt(), -1) == 0)
                return;
        }
        if (dateTag_ == QLatin1String("1"))
            dateTag_.clear();
        ConnectionPtr connection;
        db::RecordsetPtr row;
        QString file = companyFolder() + QStringLiteral("ANNI.mdf");
        ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT DATAULTST FROM tbAnni WHERE ANNO = ?"), connection,
                  row, {QString::number(yearOfDateText(MaskEdBox1->ClipText()))});
        if (connection)
            connection->Close();
    });
}

// Looks up the typed name, takes over that user's number and language, and compares the password.
// Success closes the window through accept; otherwise message 152 is shown and the window stays
// open for another try.
void Login::ElabOK()
{
    // Declared outside the guarded block because the section text is built by a lambda that reads
    // it: an error report then names the step reached and not the first one.
    QString step;
    atRoutineBoundary(
        [&] { return section(QStringLiteral("ElabOK() - [")) + step + u']'; },
        [&] {
            step = QStringLiteral("Starting ...");
            // Cleared before each attempt, so that an error halfway cannot leave a true from an
            // earlier one.
            OK = false;
            GSession().UtenteService = false;
            setSessionUser(txtUserName->Text());
            // The typed password is compared and dropped: it is never kept.
            const QString typed = txtPassword->text().left(15);
            bool found = false;
            // With both boxes blank the lookup is skipped and the attempt goes straight to the
            // refusal. If just one is blank, the name is still looked up.
            if (!(GSession().Utente.trimmed().isEmpty() && typed.trimmed().isEmpty())) {
                step = QStringLiteral("Opening db ...");
                db::RecordsetPtr users = DatUT->Recordset();
                if (users) {
                    found = positionOnUser(*users, GSession().Utente, label10Tag_);
                    if (!found) {
                        ui::MsgBox(DizionMsg(149), ui::vbExclamation, zavroTitle);
                    } else {
                        step = QStringLiteral("Setting variables ...");
                        // The user is known from here on by the name as stored, which the rights
                        // checks and the users window look for.
                        setSessionUser(users->value(QStringLiteral("NOMINATIVO")).toString().trimmed());
                        GSession().NumUtente = users->value(QStringLiteral("NUMERO")).toInt();
                        GLocale().Dizionario = userDictionary(
                            users->value(QStringLiteral("DIZIONARIO")).toString().trimmed(), GLocale().Iso);
                        // The column is worked out from Dizionario, so it must follow the
                        // assignment above.
                        GLocale().LinguaCol = dictionaryColumn(GLocale().Dizionario);
                        OK = verifyUserPassword(users->value(QStringLiteral("PASSWORD")).toString(), typed);
                        step = QStringLiteral("Final checks ...");
                        // A password shorter than eight characters that has been accepted brings
                        // up message 150, and the login then goes on.
                        if (OK && GLocale().Iso == QLatin1String("IT") && !GSession().UtenteService &&
                            typed.trimmed().size() < 8)
                            ui::MsgBox(DizionMsg(150), ui::vbOKOnly, zavroTitle);
                    }
                }
            }
            if (OK) {
                accept();
                return;
            }
            ui::MsgBox(DizionMsg(152), ui::vbOKOnly, zavroTitle);
            txtUserName->setSelection(0, 15);
            txtUserName->setFocus();
        });
}

// Returns 0 when the user confirmed with a valid password, and -1 after a cancel, a database that
// did not open or an empty users list. `year`, `companyCode` and `userRecordset` are written only
// in editable mode after a confirmation; otherwise the caller's values stay.
int ElabInfoZavro(const QString &caption, QString &year, QString &companyCode, bool editable,
                  db::RecordsetPtr &userRecordset)
{
    ui::setMousePointerHourglass();
    int result = -1;
    // Connection and window are declared outside the guarded block so that the code after it can
    // close and delete them, even when an error cuts the block short.
    ConnectionPtr connection;
    Login *window = nullptr;
    atRoutineExit(QStringLiteral("Sect. ElabInfoZavro()"), [&] {
        window = new Login(GWindows().Finestre.item(QStringLiteral("Zero")));
        db::RecordsetPtr header;
        QString contab = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        if (ApriDBAdo(nullptr, nullptr, contab, QStringLiteral("SELECT RIFRIVEND FROM tbTConf"), connection, header) ==
            0) {
            const QString reseller = header->Eof() ? QString() : header->value(QStringLiteral("RIFRIVEND")).toString();
            // The same variable is used next for DITTE.mdf, so the CONTAB.mdf connection is closed
            // while it can still be reached.
            connection->Close();
            // Has to agree with the SW value in the users query below: positionOnUser compares
            // each row's SW with this text, and another value would match no user.
            window->setLabel10Tag(QStringLiteral("3"));
            QString ditte = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
            db::RecordsetPtr users;
            db::RecordsetPtr companies;
            if (ApriDBAdo(window, window->DatUT, ditte,
                          QStringLiteral("SELECT * FROM tbUtenti WHERE SW = 3 ORDER BY NUMERO"), connection,
                          users) == 0 &&
                ApriDBAdo(window, window->DatAZ, ditte, QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"),
                          connection, companies) == 0) {
                window->DatUT->setConnectionString(connection->ConnectionString);
                window->DatAZ->setConnectionString(connection->ConnectionString);
                if (users->RecordCount() == 0) {
                    // The hourglass is taken off before anything waits for the user, both here and
                    // ahead of exec.
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(10) + crlf + DizionMsg(149), ui::vbInformation, zavroTitle);
                } else {
                    window->prepare(caption, year, companyCode, editable, reseller);
                    ui::setMousePointerDefault();
                    window->exec();
                    if (window->OK)
                        result = 0;
                    // The fields below come from the row on which positionOnUser left the list, so
                    // reading them needs a current row.
                    if (editable && window->OK && !users->Eof() && !users->Bof()) {
                        GLocale().Dizionario = userDictionary(
                            users->value(QStringLiteral("DIZIONARIO")).toString().trimmed(), GLocale().Iso);
                        GOptions().NoPrezAcq = false;
                        GOptions().NoPrezVen = false;
                        // The confirmed date settles both years: 150324 gives AnnoTab "24", and
                        // `year` becomes the four-digit form of the same digits.
                        GSession().DataLavoro = window->MaskEdBox1->ClipText().trimmed();
                        GSession().AnnoTab = GSession().DataLavoro.right(2);
                        year = QString::number(yearOfDateText(GSession().DataLavoro));
                        userRecordset = users;
                        GSession().NomeDitta = window->DBCombo1->Text().trimmed();
                        // With a single company the caller's code is left as it was passed in.
                        if (companies->RecordCount() > 1 && !companies->Eof() && !companies->Bof())
                            companyCode =
                                companies->value(QStringLiteral("CODICE")).toString().trimmed().rightJustified(3, u'0');
                        // A blank STAMPE also differs from "Default", so it selects the STAMPE-US
                        // folder too.
                        if (GLocale().Iso == QLatin1String("US") ||
                            users->value(QStringLiteral("STAMPE")).toString().trimmed() != QLatin1String("Default"))
                            GFolders().CartellaStampe = GFolders().CartellaCondivisa + QStringLiteral("STAMPE-US\\");
                        // The Italian texts are set first and replaced by messages 1508 and 1509
                        // only for another dictionary, so a second login cannot keep the texts of
                        // the previous user's language.
                        GOptions().TestoScheda = QStringLiteral("Scheda");
                        GOptions().TestoSchedaDblClick = QStringLiteral("Scheda (doppio-click)");
                        if (GLocale().Dizionario != QLatin1String("Default")) {
                            GOptions().TestoScheda = DizionMsg(1508);
                            GOptions().TestoSchedaDblClick = DizionMsg(1509);
                        }
                    }
                }
            }
        }
    });
    // The connection may be null or already closed here, depending on how far the block got.
    if (connection && connection->State() == db::adStateOpen)
        connection->Close();
    // Deleted only now, after its date box and company combo have been read. If the window was
    // never created the pointer is null, and deleting null does nothing.
    delete window;
    return result;
}
