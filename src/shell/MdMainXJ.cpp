#include "shell/MdMainXJ.h"

#include "core/CatalogueBackups.h"
#include "core/CatalogueVersions.h"
#include "core/ErrorBox.h"
#include "core/FieldValues.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/InstallationFile.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/ProgramSettings.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/StepText.h"
#include "core/StoredDateOrder.h"
#include "core/WorkingYearCurrency.h"
#include "core/windows/WindowFrame.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "shell/Login.h"
#include "shell/PrincTesor.h"
#include "shell/RicavaVariabXX.h"
#include "shell/ShellServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QTextStream>

using namespace fieldvalues;

namespace
{

// The toolbar pictures of a band, from the tags of its plain tools ("Bank--0").
void setBandPictures(PrincTesor &main, const QString &bandName)
{
    ui::Band &band = main.ActiveBarPrc->Bands(bandName);
    for (int i = 0; i < band.ToolCount(); ++i) {
        ui::Tool &tool = band.Tools(i);
        if (tool.ControlType() != ui::ButtonTool)
            continue;
        const QString tag = tool.Tag();
        const qsizetype at = tag.indexOf(QLatin1String("--"));
        if (at < 0)
            continue;
        setToolPicture(*main.ActiveBarPrc, bandName, tool.Name(), tag.left(at), tag.mid(at + 2).toInt());
    }
}

// The connections that stay open while the program runs. An error is reported
// and start-up goes on.
void openLongLivedConnections()
{
    atRoutineBoundary(QString(), [&] {
        QString ditte = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
        db::RecordsetPtr none;
        GConnections().ConnDitte.reset();
        ApriDBAdo(nullptr, nullptr, ditte, QString(), GConnections().ConnDitte, none);
        if (GOptions().FiscMg) {
            GOptions().FiscMg = false;
            QString moviment = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
            GConnections().ConnMagFisc.reset();
            if (ApriDBAdo(
                    nullptr, nullptr, moviment,
                    QStringLiteral("SELECT TOP(0) NUMERO_DOC, NUMERO, DATA, FATTFORN, FISCMG, NOMOVMAG, DEPOSITO, "
                                   "CODICE_CF, NOMIN_CF, PREZZ_LIST, NOTE, CODICE_MRC, GRUPPO_MRC,"
                                   " CODICE_CAUS, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, RICARSCON, CNT, ALIQCOD, "
                                   "PERC_IVA, PERC_IND, ALIQIVA, VALUTA, CAMBIO, NUMDEC FROM tbMov") +
                        GSession().AnnoTab,
                    GConnections().ConnMagFisc, GConnections().RsMovMag) == 0 &&
                ApriDBAdo(nullptr, nullptr, moviment,
                          QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovv") + GSession().AnnoTab,
                          GConnections().ConnMagFisc, GConnections().RsMovvMag) == 0)
                GOptions().FiscMg = true;
        }
    });
}

} // namespace

QString driveOfHostFolder(const QString &hostFolder)
{
    if (hostFolder.size() >= 2 && hostFolder[0].isLetter() && hostFolder[1] == u':')
        return hostFolder.left(1).toUpper();
    const QString folder = QDir::cleanPath(hostFolder);
    QString best;
    int bestLength = -1;
    for (char c = 'C'; c <= 'Z'; ++c) {
        const QString letter = QString(QLatin1Char(c));
        const QString base = QDir::cleanPath(db::hostPath(letter + QStringLiteral(":\\")));
        const bool inside = folder == base || folder.startsWith(base.endsWith(u'/') ? base : base + u'/');
        if (inside && base.size() > bestLength) {
            best = letter;
            bestLength = int(base.size());
        }
    }
    return best.isEmpty() ? QStringLiteral("C") : best;
}

bool loadFileTypeTable(const QString &storedPath)
{
    QFile file(db::hostPath(storedPath));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    GOptions().CrmChiavi = QStringList(15, QString());
    GOptions().CrmValori = QStringList(15, QString());
    GOptions().CrmNote = QStringList(15, QString());
    QTextStream in(&file);
    int n = 0;
    while (!in.atEnd() && n < 15) {
        const QString line = in.readLine();
        if (line.startsWith(u'#'))
            continue;
        GOptions().CrmChiavi[n] = line.left(3).toUpper();
        QString value = line.mid(5, 255).trimmed();
        const qsizetype at = value.indexOf(QLatin1String("--"));
        if (at >= 0) {
            GOptions().CrmNote[n] = value.mid(at + 2);
            value = value.left(at);
        }
        GOptions().CrmValori[n] = value;
        ++n;
    }
    return true;
}

bool VerifAbilUt(int area)
{
    bool result = true;
    const QString user = GSession().Utente.trimmed();
    if (user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE"))
        return true;
    ConnectionPtr connection;
    db::RecordsetPtr rights;
    atRoutineBoundaryResetting(
        QString(), [&] { result = false; },
        [&] {
            // A check that cannot be made refuses: the data layer has said why.
            result = false;
            QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
            if (ApriDBAdo(nullptr, nullptr, file,
                          QStringLiteral("SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10 FROM tbUtenti WHERE SW = 3"
                                         " AND Nominativo = ?"),
                          connection, rights, {user}) == 0) {
                if (rights->Eof()) {
                    ui::MsgBox(DizionMsg(149), ui::vbInformation, zavroTitle);
                } else {
                    const QVariant value = rights->value(QStringLiteral("C") + QString::number(area));
                    result = value.isNull() || value.toDouble() != 0;
                    if (!result)
                        ui::MsgBox(DizionMsg(140), ui::vbInformation, zavroTitle);
                }
            }
        });
    closeIfOpen(connection);
    return result;
}

void Main()
{
    QString step;
    ConnectionPtr connection;
    db::RecordsetPtr recordset;
    db::RecordsetPtr recordset1;
    bool dictionaryOpen = false;
    QPointer<PrincTesor> main;

    // Ends the start-up: the step's connection and the catalogue are closed and the main
    // window, if any, goes.
    auto end = [&] {
        closeIfOpen(connection);
        if (dictionaryOpen)
            dictionaryOpenClose(0);
        if (main) {
            GWindows().Finestre.remove(QStringLiteral("Zero"));
            delete main;
        }
        ui::setMousePointerDefault();
    };

    try {
        // The program drive.
        setStepText(step, QStringLiteral("Starting ..."));
        GFolders().UnitaProg = driveOfHostFolder(QDir::currentPath());
        if (!programOnDrive(GFolders().UnitaProg, QStringLiteral("DoderI"), QStringLiteral("VoradOV.Exe")))
            GFolders().UnitaProg = QStringLiteral("C");
        GFolders().UnitaDati = GFolders().UnitaProg;

        // The installation file.
        if (VerifFileConf(QString(), GInstallation().ServerPC, GInstallation().SqlServer, GInstallation().TipoAut,
                          GInstallation().UtenteDB, GInstallation().PasswordDB, GFolders().UnitaDati) != -1)
            return end();

        // The folders.
        GFolders().PathZavro = GFolders().UnitaDati + QStringLiteral(":\\DODERI\\");
        GFolders().PathAltro = GFolders().UnitaDati + QStringLiteral(":\\DODERI\\ALTRO\\");
        GCompanyFolder().PathDitta = GFolders().UnitaDati + QStringLiteral(":\\DODERI\\DITTE\\DITTA001\\");
        GFolders().PathImmagini = GFolders().UnitaProg + QStringLiteral(":\\DODERI\\IMMAGINI\\");
        GSession().MultiUtente = true;

        // A restore of several catalogues that stopped halfway is finished or undone before any
        // catalogue is read, and none is read while another process is replacing them.
        const StoppedRestores restores = settleStoppedRestores();
        if (!restores.refusal.isEmpty()) {
            ui::MsgBox(restores.refusal, ui::vbCritical, zavroTitle);
            return end();
        }

        // Catalogues of another version than the program's are not read: the box says which
        // upgrade or which program they need.
        if (const QString problem = catalogueVersionProblem(); !problem.isEmpty()) {
            ui::MsgBox(problem, ui::vbCritical, zavroTitle);
            return end();
        }

        // The message catalogue.
        if (dictionaryOpenClose(1) != 0)
            return end();
        dictionaryOpen = true;
        // what became of a restore that had stopped, in the catalogue's words now it is whole
        for (const SettledRestore &restore : restores.settled)
            ui::MsgBox(settledRestoreText(restore), ui::vbInformation, zavroTitle);
        // a settled restore whose journal stays would be settled again at the next start, over
        // whatever was done meanwhile: nothing goes on until it is removed
        if (!restores.journalLeft.isEmpty()) {
            ui::MsgBox(journalLeftText(restores.journalLeft), ui::vbCritical, zavroTitle);
            return end();
        }
        // The installation's dates are stored in one order: a program that would write the
        // other one does not open it.
        if (!checkStoredDateOrder())
            return end();
        // Qt's own dialogs speak the catalogue's language: Italian until the login names the user's.
        ui::setDialogLanguage(QStringLiteral("it"));

        // The program itself must be installed. The family's main program is not part
        // of this installation; the jobs command is a setting of the installation.
        if (!programOnDrive(GFolders().UnitaProg, QStringLiteral("DoderI"), QStringLiteral("VoradOV.Exe"))) {
            ui::MsgBox(DizionMsg(122) + QStringLiteral(" '\\DoderI'!"), ui::vbInformation, zavroTitle);
            return end();
        }
        GSession().ErpPresente = erpPresente();

        // The shared lists start empty (they are created so).

        // The main window, not shown yet.
        setStepText(step, QStringLiteral("Pre-loading ..."));
        main = new PrincTesor;
        GWindows().Finestre.add(QStringLiteral("Zero"), main.data());

        // Company 001's header: retry count and background choice.
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT RETETEMP, BACKLOGO, PATHLOGO FROM tbTConf"),
                      connection, recordset) != 0)
            return end();
        GInstallation().RetiTentativi = shortOf(recordset->value(QStringLiteral("RETETEMP")));
        QString background;
        if (!flagOf(recordset->value(QStringLiteral("BACKLOGO"))))
            background = QStringLiteral("*");
        else if (const QString logo = recordset->value(QStringLiteral("PATHLOGO")).toString().trimmed();
                 !logo.isEmpty() && serverWorkstationCheck(connection) == 0)
            background = logo;
        closeIfOpen(connection);

        // Company 001's years and code widths.
        file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
        db::RecordsetPtr years;
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT RISOLUZ FROM tbConf"), connection, recordset) !=
                0 ||
            ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT DIMCOD, DIMDES, QRYINTEGRCF FROM tbConf1"),
                      connection, recordset1) != 0 ||
            ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT ANNO FROM tbAnni ORDER BY ANNO"), connection,
                      years) != 0)
            return end();
        fillCompanyYears(years);
        years->MoveLast();
        QString newestYear = years->value(QStringLiteral("ANNO")).toString().trimmed();
        GOptions().DimCod = shortOf(recordset1->value(QStringLiteral("DIMCOD")));
        GOptions().DimDes = shortOf(recordset1->value(QStringLiteral("DIMDES")));
        if (!recordset1->value(QStringLiteral("QRYINTEGRCF")).isNull())
            GOptions().QryIntegrCF = recordset1->value(QStringLiteral("QRYINTEGRCF")).toString().trimmed();
        closeIfOpen(connection);
        GSession().ConfAnniOK = true;

        // The file-type table.
        const QString crm = GFolders().UnitaProg + QStringLiteral(":\\DoderI\\Altro\\Zavro-CRM.ini");
        setStepText(step, QStringLiteral("Loading ... (Documents Path)\r\n[") + GFolders().UnitaProg +
                              QStringLiteral(":\\DoderI\\Altro\\Zavro-CRM.ini]"));
        if (loadFileTypeTable(crm))
            QCoreApplication::processEvents();

        // The login.
        setStepText(step, QStringLiteral("Pre-loading Login ..."));
        QString companyCode = QStringLiteral("001");
        db::RecordsetPtr user;
        if (ElabInfoZavro(QStringLiteral("@/ZAVRO XJ"), newestYear, companyCode, true, user) != 0)
            return end();
        labelConnectionsWithUser();

        // The chosen company's folders.
        setStepText(step, QStringLiteral("Loading Login ..."));
        GCompanyFolder().PathDitta = QStringLiteral("\\DODERI\\DITTE\\DITTA") + companyCode + u'\\';
        if (!GFolders().UnitaDati.trimmed().isEmpty()) {
            GFolders().PathZavro = GFolders().UnitaDati + u':' + GFolders().PathZavro.mid(2);
            GFolders().PathAltro = GFolders().UnitaDati + u':' + GFolders().PathAltro.mid(2);
            GCompanyFolder().PathDitta = GFolders().UnitaDati + u':' + GCompanyFolder().PathDitta;
        }

        // The background picture.
        setStepText(step, QStringLiteral("Loading Image ..."));
        if (background.isEmpty())
            background = GFolders().PathImmagini + QStringLiteral("Background.jpg");
        if (background != QLatin1String("*") && fileFound(background))
            main->setPicture(QPixmap(db::hostPath(background)));

        // Menus and toolbars in the user's language.
        setStepText(step, QStringLiteral("Loading Dictionaries ..."));
        translateMenus(*main->ActiveBarPrc);
        ui::setDialogLanguage(ui::dialogLanguageOf(GLocale().Dizionario));

        // Toolbar pictures.
        setStepText(step, QStringLiteral("Loading Image ... [zToolbarC]"));
        setBandPictures(*main, QStringLiteral("zToolbarC"));
        setBandPictures(*main, QStringLiteral("zToolbarT"));

        // The jobs command.
        setStepText(step, QStringLiteral("Loading Image ... [2]"));
        if (!GSession().ErpPresente) {
            main->ActiveBarPrc->Bands(QStringLiteral("Movimenti Analitici"))
                .Tools(QStringLiteral("Commesse"))
                .setEnabled(false);
            main->ActiveBarPrc->Bands(QStringLiteral("zToolbarC")).Tools(QStringLiteral("Commesse")).setEnabled(false);
        }

        // The main window shows while the options load.
        setStepText(step, QStringLiteral("Pre-loading fMain ..."));
        main->ProgressBar1->setRange(0, 100);
        main->ProgressBar1->setValue(0);
        main->show();
        main->ProgressBar1->setValue(50);
        QCoreApplication::processEvents();

        // The company's options.
        int connectionState = 0;
        RicavaVariabXX(2, main, step, connectionState, connection, recordset, recordset1);
        main->ActiveBarPrc->RecalcLayout();
        main->ProgressBar1->setValue(100);

        // The caption.
        QString caption = QStringLiteral("@/ZAVRO XJ ver. ") + programFileVersion() + QString(3 + 4 + 13, u' ') +
                          DizionMsg(10286) + QStringLiteral("   ");
        if (connectionState == 1 && recordset && !recordset->Eof() &&
            !recordset->value(QStringLiteral("NOMINATIVO")).isNull())
            caption += recordset->value(QStringLiteral("NOMINATIVO")).toString().trimmed();
        main->setWindowTitle(caption);
        closeIfOpen(connection);

        // The two halves of the program, by the user's program flags (null: enabled).
        setStepText(step, QStringLiteral("Configuration completed ..."));
        auto disabled = [&](const char *column) {
            const QVariant v = user->value(QLatin1String(column));
            return !v.isNull() && numberOf(v) == 0;
        };
        if (disabled("A1")) {
            for (ui::Tool *tool : main->ActiveBarPrc->Bands(QStringLiteral("Zavro Tesoreria")).tools())
                tool->setEnabled(false);
            main->ActiveBarPrc->Bands(QStringLiteral("zToolbarT")).setVisible(false);
        }
        if (disabled("A2")) {
            for (ui::Tool *tool : main->ActiveBarPrc->Bands(QStringLiteral("Zavro Contabilità Analitica")).tools())
                tool->setEnabled(false);
            main->ActiveBarPrc->Bands(QStringLiteral("zToolbarC")).setVisible(false);
        }
        main->ActiveBarPrc->RecalcLayout();

        // Currency and VAT of the working year.
        closeIfOpen(connection);
        loadCurrencyAndVat();

        // Long-lived connections.
        openLongLivedConnections();

        // Done; the task monitor opens when the company asks for it.
        setStepText(step, QStringLiteral("Loading completed ..."));
        main->ProgressBar1->setValue(0);
        QCoreApplication::processEvents();
        recordset.reset();
        recordset1.reset();
        openTaskMonitor(*main);
        QCoreApplication::processEvents();
    } catch (const std::exception &e) {
        const PendingError err = PendingError::from(e);
        ui::setMousePointerDefault();
        ui::MsgBox(QStringLiteral("[Error] ") + QString::number(err.Number) + QStringLiteral("  - Sect. ") + step +
                       QStringLiteral("\r\n\r\n") + err.Description,
                   ui::vbOKOnly);
        end();
    }
}

bool closeOtherWindows(QWidget *keep)
{
    MainWindowLink *main = mainWindowLink();
    if (!main || !main->clientArea())
        return true;
    const QList<QMdiSubWindow *> frames = main->clientArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        QPointer<QMdiSubWindow> frame = *it;
        QWidget *window = frame ? frame->widget() : nullptr;
        if (!window || window == keep || window->objectName() == QLatin1String("frmTasks") ||
            windowTag(window).startsWith(QLatin1String("@/ZAVRO")))
            continue;
        // The frame closes its window first; a window that refuses keeps both open.
        if (!frame->close()) {
            QCoreApplication::processEvents();
            return false;
        }
    }
    QCoreApplication::processEvents();
    return true;
}

QString companyPanelCaption(const QString &caption, const QString &companyName)
{
    // Without a "]" the first three characters stay, as the position 0 gives.
    return caption.left(caption.indexOf(u']') + 4) + companyName;
}

void ProcVuota(const QVariant &, const QVariant &, const QVariant &, const QVariant &, const QVariant &,
               const QVariant &)
{
}

namespace
{

// Watches the main window's close: once a close has gone through, the window hides and the
// program ends. A close that was refused leaves the window shown; a hide without a close
// (minimising) ends nothing.
class MainWindowEnd : public QObject
{
public:
    MainWindowEnd(QWidget *mainWindow, std::function<void()> end)
        : QObject(mainWindow), window_(mainWindow), end_(std::move(end))
    {
        mainWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Close) {
            closing_ = true;
        } else if (event->type() == QEvent::Hide && closing_ && !ended_ && !window_->isMinimized() && unloaded()) {
            ended_ = true;
            end_();
        } else if (event->type() == QEvent::Show) {
            closing_ = false;
        }
        return false;
    }

private:
    // A close the main window refused (a child kept its work, the user cancelled) is no end:
    // a later hide (another desktop) ends the program only once the window has unloaded.
    bool unloaded() const
    {
        const auto *main = qobject_cast<const PrincTesor *>(window_.data());
        return !main || main->unloaded();
    }

    QPointer<QWidget> window_;
    std::function<void()> end_;
    bool closing_ = false;
    bool ended_ = false;
};

} // namespace

void endWithMainWindow(QWidget *mainWindow, std::function<void()> end)
{
    if (!mainWindow)
        return;
    if (!end)
        end = [] { QCoreApplication::quit(); };
    new MainWindowEnd(mainWindow, std::move(end));
}
