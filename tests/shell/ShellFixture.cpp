/*
 * Sets up and clears away the surroundings the program expects at start-up, and runs the real
 * start-up with a scripted login. Each SetUp() runs its base first and stops if that skipped or
 * failed; each TearDown() removes its own windows and hooks before calling the base.
 * startAsAdmin() resets the globals, arms a LoginScript and calls Main(), which shows the login
 * while the script's timer answers it. The main window is then found in the global window registry
 * under "Zero".
 */
#include "ShellFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalConnections.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/StepText.h"
#include "core/UserPasswords.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/FileChecks.h"
#include "shell/Login.h"
#include "shell/MdMainXJ.h"
#include "shell/PrincTesor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTimer>

void ShellTest::SetUp()
{
    InstallationTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(settings_.isValid());
    // Both formats are redirected so that tests neither read nor change the real user's settings.
    // This must precede the first QSettings object, as setPath() does not affect existing ones.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    QFile program(hostRoot() + QStringLiteral("/DODERI/VoradOV.Exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(QByteArray("program\n") + versionResource(QStringLiteral("1.0.0")));
    program.close();
    // Kept before the folder changes; if SetUp() stops earlier it stays empty, and TearDown() then
    // leaves the current folder alone.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(hostRoot() + QStringLiteral("/DODERI"));
}

void ShellTest::TearDown()
{
    setStepObserver({});
    // The windows are collected first and held by QPointer: if deleting one destroys another, its
    // pointer turns null and the delete does nothing.
    QList<QPointer<PrincTesor>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<PrincTesor *>(w))
            windows << main;
    for (const QPointer<PrincTesor> &main : windows)
        delete main.data();
    GWindows().Finestre.clear();
    GConnections().ConnMagFisc.reset();
    GConnections().RsMovMag.reset();
    GConnections().RsMovvMag.reset();
    if (!previousDir_.isEmpty())
        QDir::setCurrent(previousDir_);
    InstallationTest::TearDown();
}

void StartedProgramTest::SetUp()
{
    ShellTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    setPassword(QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
}

void StartedProgramTest::TearDown()
{
    frmSeekXXX::setModalRunner({});
    if (PrincTesor *main = mainWindow())
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            delete sub;
    ShellTest::TearDown();
}

PrincTesor *StartedProgramTest::mainWindow()
{
    return qobject_cast<PrincTesor *>(GWindows().Finestre.item(QStringLiteral("Zero")));
}

PrincTesor *StartedProgramTest::startAsAdmin(const QString &workingDate, const std::function<void(Login &)> &onLogin,
                                             QStringList *steps, bool *loginShown)
{
    GConnections().ConnDizion.reset();
    GConnections().ConnDitte.reset();
    resetGlobals();
    // Set after resetGlobals(), so that the reset cannot wipe the date.
    GSession().DataLavoro = workingDate;
    // Must exist before Main(), which does not return while the login window is open.
    LoginScript script([&](Login &login) {
        if (onLogin)
            onLogin(login);
        typeLogin(login, QStringLiteral("ADMIN"), QStringLiteral("segreto-lungo"));
    });
    if (steps)
        setStepObserver([steps](const QString &text) { *steps << text; });
    Main();
    setStepObserver({});
    if (loginShown)
        *loginShown = script.ran();
    return mainWindow();
}

void StartedProgramTest::clickTool(PrincTesor *main, const QString &band, const QString &tool)
{
    main->ActiveBarPrc->click(band, tool);
}

QMdiArea *StartedProgramTest::mdiArea(PrincTesor *main)
{
    return main->mdiArea();
}

PrincTesor *ShellTest::registerMainWindow()
{
    auto *main = new PrincTesor;
    GWindows().Finestre.add(QStringLiteral("Zero"), main);
    return main;
}

void ShellTest::run(const QString &storedFile, const QString &sql, const QVariantList &params)
{
    db::pooledSession(connectionStringFor(storedFile))->execute(sql, params);
}

void ShellTest::setPassword(const QString &user, const QString &password)
{
    run(ditte(), QStringLiteral("UPDATE tbUtenti SET PASSWORD = ? WHERE NOMINATIVO = ? AND SW = 3"),
        {hashUserPassword(password), user});
}

// The code is padded to three digits: 2 gives DITTA002. The table definitions come from the schema
// folder under ZAVRO_SOURCE_DIR, which must be set.
void ShellTest::createCompany(int code, const QString &year)
{
    const QString folder = QStringLiteral("DITTE\\DITTA%1\\").arg(code, 3, 10, QLatin1Char('0'));
    QDir().mkpath(db::hostPath(stored(folder)));
    for (const QString &name : {QStringLiteral("ANNI"), QStringLiteral("CONTAB")}) {
        const QString cs = connectionStringFor(stored(folder + name + QStringLiteral(".mdf")));
        db::createCatalogue(db::targetOf(cs));
        QFile schema(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/schema/") + name +
                     QStringLiteral(".sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly | QIODevice::Text));
        auto session = db::pooledSession(cs);
        for (const QString &definition : db::splitScript(QString::fromUtf8(schema.readAll())))
            db::createFromDefinition(*session, definition);
    }
    run(stored(folder + QStringLiteral("ANNI.mdf")), QStringLiteral("INSERT INTO tbAnni (ANNO) VALUES (?)"), {year});
    run(stored(folder + QStringLiteral("CONTAB.mdf")), QStringLiteral("INSERT INTO tbTConf (NOMINATIVO) VALUES (?)"),
        {QStringLiteral("SECONDA DITTA")});
}

LoginScript::LoginScript(std::function<void(Login &)> action) : action_(std::move(action)), timer_(new QTimer)
{
    timer_->setInterval(5);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<Login *>(w);
            if (!login || !login->isVisible())
                continue;
            // Stopped before the action runs: an action that opens a message box spins the event
            // loop, and a further tick would start it again.
            timer_->stop();
            ran_ = true;
            action_(*login);
            // A login left open would keep Main() from returning, and the test would hang.
            if (login->isVisible())
                login->Uscita();
            return;
        }
    });
    timer_->start();
}

LoginScript::~LoginScript()
{
    // Deleting the timer also drops its connection, whose lambda holds this object.
    delete timer_;
}

void typeLogin(Login &login, const QString &user, const QString &password)
{
    login.txtUserName->setText(user);
    login.txtPassword->setText(password);
    login.ElabOK();
}
