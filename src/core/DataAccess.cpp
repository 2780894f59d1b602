/*
 * Opens the catalogues, runs statements on them and decides what happens when either fails. A file
 * path is turned into a catalogue name, and that name with the installation's settings into a
 * connection string, while the password goes separately to the credential store. ApriDBAdo and
 * ApriDBVVAdo give the caller a connection to hold; the other query routines work from a
 * connection string alone. The Apri routines run their steps through FailurePolicy, which retries,
 * asks or reports, and the Query and Esegue routines report through the routine boundary. The last
 * functions close or rename the connections the whole program shares.
 */
#include "core/DataAccess.h"

#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/InstallationFile.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Session.h"
#include "platform/db/SessionPool.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSysInfo>

namespace
{

const QString defaultProvider = QStringLiteral("SQLNCLI10.1");

// A static inside a function is built on first use, and the reference lets setPauseObserver and
// AttesaRnd share the same object.
std::function<void(int)> &pauseObserver()
{
    static std::function<void(int)> observer;
    return observer;
}

// Working copies of the connection settings of one call.
struct ConnectionSettings {
    // Copies, because a remote file or the separate login of one catalogue replaces some of these
    // for a single call, and the installation's own settings must not change with them.
    QString server;
    QString tipoAut;
    QString login;
    QString password;
    QString unitaDati;
};

QString applicationName()
{
    // the host name is asked of the system once: every connection string carries it
    static const QString host = QSysInfo::machineHostName();
    // With no user set the label is just "@" and the host; labelConnectionsWithUser replaces it on
    // connections that were opened earlier.
    return GSession().Utente.trimmed() + u'@' + host;
}

// The connection string of a catalogue: the password goes to the credential store, never
// into the text.
QString buildConnectionString(const QString &provider, const ConnectionSettings &s, const QString &file,
                              const QString &catalogue)
{
    db::ConnectionString cs;
    cs.set(QStringLiteral("Provider"), provider);
    // "W" logs in with the Windows account and needs no password; "S" uses a database login.
    if (s.tipoAut == QLatin1String("W")) {
        cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
        cs.set(QStringLiteral("Persist Security Info"), QStringLiteral("False"));
    } else if (s.tipoAut == QLatin1String("S")) {
        cs.set(QStringLiteral("Persist Security Info"), QStringLiteral("False"));
        cs.set(QStringLiteral("User ID"), s.login);
        // Stored under server and login before the string is used, since the string itself carries
        // no password.
        db::setCredential(s.server, s.login, s.password);
    } else {
        return QString(); // no login kind: the open fails and takes the error path
    }
    cs.set(QStringLiteral("Data Source"), s.server);
    cs.set(QStringLiteral("Initial File Name"), file);
    cs.set(QStringLiteral("Initial Catalog"), catalogue);
    cs.set(QStringLiteral("Application Name"), applicationName());
    return cs.toString();
}

ConnectionPtr openConnection(const QString &connectionString)
{
    auto c = std::make_shared<db::Connection>();
    c->CursorLocation = db::adUseServer;
    c->IsolationLevel = db::adXactSerializable;
    c->Mode = db::adModeReadWrite;
    c->ConnectionTimeout = GInstallation().TimeoutConn;
    c->CommandTimeout = GInstallation().TimeoutCmd;
    c->Open(connectionString);
    // SQL Server then fails a statement at once when it meets a locked row instead of waiting for
    // the lock. The setting belongs to this session, so it is made right after each opening.
    c->Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
    return c;
}

void unloadWindow(QWidget *window)
{
    if (window)
        closeWindow(window);
}

// What the loop in attempt does after a failure: run the same step again, or give up.
enum class Outcome { Retry, Fail };

// The failure policy of the connection routines, for one failed step.
struct FailurePolicy {
    // One object serves both steps of an opening, the connection and the statement, so the
    // failures counted in the first also use up the tries of the second.
    QString fileName;
    QString statement;
    bool silent = false;
    bool fixedQuestion = false; // the explicit-settings opening always asks message 232
    QString stepText;
    QWidget *window = nullptr;
    int count = 0;
    // Tells ApriDBAdo after the failure whether to put "SLT" back in front of the caller's file
    // name.
    bool restorePrefix = false;

    QString details(const db::DbError &e) const
    {
        return QStringLiteral("\r\n[") + fileName + QStringLiteral(" - ") + statement + QStringLiteral("]\r\n\r\n") +
               e.source + crlf + e.description;
    }

    Outcome handle(const db::DbException &ex)
    {
        const db::DbError &e = ex.error();
        switch (e.number) {
        case db::adErrGeneralFailure: {
            ++count;
            // With RetiTentativi at 3 the first two failures wait and retry on their own and the
            // third goes on to the boxes below. With 0 or 1 there is no automatic retry.
            if (count < GInstallation().RetiTentativi) {
                AttesaRnd(2, 0);
                return Outcome::Retry;
            }
            ui::setMousePointerDefault();
            QString d = details(e);
            // Comes before the other cases, so explicit settings get this question whatever the
            // number of tries. The count is not reset by a Yes, so the next failure asks again at
            // once.
            if (fixedQuestion) {
                d += QStringLiteral("\r\n[") + stepText + u']';
                return ui::MsgBox(DizionMsg(232) + d, ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes
                           ? Outcome::Retry
                           : Outcome::Fail;
            }
            // No retries configured means a plain message and no question. It is tested before
            // `silent`, so this message also appears for an "SLT" file.
            if (GInstallation().RetiTentativi == 0) {
                // a database server that does not answer is no network drive: the box says
                // which it is, the details say why
                const bool server = e.nativeError == db::nativeServerUnreachable;
                // While the locale is not yet known both texts are shown, one after the other;
                // "IT" gets only the Italian one and other locales only the English one.
                if (GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT"))
                    ui::MsgBox((server ? QStringLiteral("Server di database non raggiungibile, verificare connessione!")
                                       : QStringLiteral("Unità rete non disponibile, verificare connessione!")) +
                                   d,
                               ui::vbOKOnly);
                if (GLocale().Iso != QLatin1String("IT"))
                    ui::MsgBox((server ? QStringLiteral("Database server not reachable, verify the connection!")
                                       : QStringLiteral("Network drive not available, verify the connection!")) +
                                   d,
                               ui::vbOKOnly);
                return Outcome::Fail;
            }
            // Silent means without a box, not without effect: the window that asked for the data
            // is still closed.
            if (silent) {
                unloadWindow(window);
                return Outcome::Fail;
            }
            // The message comes from the dictionary database, so a fixed text stands in until that
            // database is open.
            const QString question = GLocale().DizionAperto
                                         ? DizionMsg(232)
                                         : QStringLiteral("Network Unit not available, do I try the connection?");
            if (ui::MsgBox(question + d, ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
                return Outcome::Retry;
            unloadWindow(window);
            return Outcome::Fail;
        }
        // A refused login is never retried and is shown for silent files too, because the same
        // settings would be refused again.
        case db::adErrLoginFailed:
            ui::setMousePointerDefault();
            ui::MsgBox(QStringLiteral("Source: ") + e.source + crlf + e.description +
                           (fixedQuestion ? QStringLiteral("\r\n[") + stepText + u']' : QString()),
                       ui::vbOKOnly);
            restorePrefix = true;
            return Outcome::Fail;
        // A timeout is not retried either: it is shown, the window is closed, and the "SLT" prefix
        // is not put back.
        case db::adErrTimeout:
            ui::MsgBox((GLocale().DizionAperto ? DizionMsg(132) : QStringLiteral("Operation denied for the server!")) +
                           QStringLiteral("\r\n[Timeout query scaduto]\r\n\r\n[") + fileName +
                           QStringLiteral("]\r\n[") + statement + u']' +
                           (fixedQuestion ? QStringLiteral("\r\n[") + stepText + u']' : QString()),
                       ui::vbInformation, zavroTitle);
            unloadWindow(window);
            return Outcome::Fail;
        // Only a silent opening is treated apart here; otherwise the error takes the general path
        // below.
        case db::adErrStatement:
            if (silent) {
                unloadWindow(window);
                return Outcome::Fail;
            }
            [[fallthrough]];
        default:
            if (fixedQuestion)
                MsgErrore(PendingError::from(ex), QStringLiteral("Sect. ApriDBVVAdo()"));
            else
                MsgErrore0(PendingError::from(ex));
            restorePrefix = true;
            return Outcome::Fail;
        }
    }

    // Runs one step, again after each failure the policy retries.
    template <typename F> bool attempt(F &&step)
    {
        // A step may run many times, so it must be repeatable: the steps passed in assign the
        // caller's pointer only after their opening has succeeded. Exceptions other than
        // DbException leave the loop and reach the caller.
        for (;;) {
            try {
                step();
                return true;
            } catch (const db::DbException &ex) {
                if (handle(ex) == Outcome::Fail)
                    return false;
            }
        }
    }
};

} // namespace

void setPauseObserver(std::function<void(int)> observer)
{
    pauseObserver() = std::move(observer);
}

// Waits while the windows stay alive. The time is TimeoutCmd divided by `divisor`, in
// milliseconds, plus `addend`: 60 with a divisor of 2 gives 30 ms. A divisor of 0 leaves the
// addend alone. Events are handled even when the time is 0, so other handlers may run during the
// call and change shared state.
void AttesaRnd(int divisor, int addend)
{
    QCoreApplication::processEvents();
    const int ms = (divisor != 0 ? GInstallation().TimeoutCmd / divisor : 0) + addend;
    if (pauseObserver())
        pauseObserver()(ms);
    if (ms > 0) {
        QDeadlineTimer deadline(ms);
        // The remaining time can drop to 0 between the test and the call, hence the minimum of 1
        // ms.
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
    }
    QCoreApplication::processEvents();
}

// Adds the company number to a catalogue name, taken from the folder: CLIENTI in
// "C:\ZAVRO\DITTA002\" becomes CLIENTI002. The three catalogues named below are common to all
// companies and get no number.
void NomeDbDitta(QString &catalogue, const QString &filePath)
{
    const QString name = catalogue.toUpper();
    if (name == QLatin1String("DITTE") || name == QLatin1String("DIZIONARI") || name == QLatin1String("VARIE"))
        return;
    // An empty path stands for the current company's folder, so the result then depends on which
    // company is open.
    const QString path = filePath.isEmpty() ? GCompanyFolder().PathDitta : filePath;
    // The last match counts, so a parent folder that also contains the word does not decide the
    // number.
    const qsizetype at = path.toUpper().lastIndexOf(QStringLiteral("DITTA"));
    if (at <= 0) // no match, or a match at the very first character
        return;
    const QString code = path.mid(at + 5, 3);
    // Company 001 keeps the bare names. The second test stops the number from being added twice
    // when the file name already ends with it.
    if (code == QLatin1String("001") || catalogue.endsWith(code))
        return;
    catalogue += code;
}

// "C:\ZAVRO\DITTA002\anni.mdf" gives ANNI002. Without a backslash the search returns -1 and the
// whole text is taken as the name.
QString catalogueOfFile(const QString &fileName)
{
    const QString trimmed = fileName.trimmed();
    const qsizetype slash = trimmed.lastIndexOf(u'\\');
    QString catalogue = trimmed.mid(slash + 1).toUpper();
    // Removes ".MDF" by length, so the file name must end in a dot and a three-letter extension.
    catalogue.chop(4);
    NomeDbDitta(catalogue, trimmed);
    return catalogue;
}

QString companyTables(const QString &name)
{
    // A prefix for naming tables of another catalogue in a statement: "ANNI" in company 002 gives
    // "ANNI002.dbo.", with the table name to follow directly.
    return catalogueOfFile(GCompanyFolder().PathDitta + name + QStringLiteral(".mdf")) + QStringLiteral(".dbo.");
}

namespace
{
// What a catalogue's connection string is made of besides its file: the installation's
// provider, server, login kind, login and passwords, and the user's name that labels it.
struct StringSources {
    // Compared field by field to decide whether a kept string still holds. A further setting that
    // goes into the string has to be added here too, or old strings would go on being used.
    QString provider, server, tipoAut, login, password, passwordSa1, user;
    bool operator==(const StringSources &) const = default;
};

StringSources currentSources()
{
    const auto &i = GInstallation();
    return {i.Provider, i.SqlServer, i.TipoAut, i.UtenteDB, i.PasswordDB, i.PasswordSa1, GSession().Utente};
}

QString makeConnectionString(const QString &fileName)
{
    ConnectionSettings s{GInstallation().SqlServer, GInstallation().TipoAut, GInstallation().UtenteDB,
                         GInstallation().PasswordDB, GFolders().UnitaDati};
    const QString catalogue = catalogueOfFile(fileName);
    // This catalogue has a login of its own, used only when database logins are in use and a
    // password for it is set; otherwise it opens with the installation's login.
    if (s.tipoAut == QLatin1String("S") && catalogue == QLatin1String("DOCTRANSF") &&
        !GInstallation().PasswordSa1.isEmpty()) {
        s.login = QStringLiteral("sa1");
        s.password = GInstallation().PasswordSa1;
    }
    return buildConnectionString(GInstallation().Provider, s, fileName.trimmed(), catalogue);
}
} // namespace

QString connectionStringFor(const QString &fileName)
{
    // Set before the sources are read below, so that the kept entry is compared with the provider
    // really used.
    if (GInstallation().Provider.isEmpty())
        GInstallation().Provider = defaultProvider;
    // The engines ask for the strings of the same few files at every call: each is made once
    // per thread and made again when the installation's settings or the user change, or when
    // the password it put in the credential store may have been replaced there.
    struct Known {
        StringSources sources;
        // The credential store's change counter when the string was made. A different number means
        // a password may have been replaced, and making the string again stores the right one.
        quint64 credentials = 0;
        QString text;
    };
    // One table per thread, so no lock is needed around it.
    thread_local QHash<QString, Known> known;
    StringSources sources = currentSources();
    if (const auto it = known.constFind(fileName);
        it != known.cend() && it->sources == sources && it->credentials == db::credentialsGeneration())
        return it->text;
    QString text = makeConnectionString(fileName);
    // no file at all names the current company's folder: not kept
    if (!fileName.trimmed().isEmpty()) {
        // Emptied as a whole when it reaches 64 files; this costs only making the strings again.
        if (known.size() >= 64)
            known.clear();
        // The counter is read after the string was made, because making it may itself store a
        // password and move the counter. Read earlier, the entry could look out of date at its
        // next use.
        known.insert(fileName, {std::move(sources), db::credentialsGeneration(), text});
    }
    return text;
}

// Opens a connection, or reuses the caller's, and then a recordset when a statement is given. The
// file name may begin with "SLT" for a silent opening, followed or replaced by "RMT" for a file of
// another installation. The name is changed in the caller's variable as the prefixes are resolved.
int ApriDBAdo(QWidget *window, ui::DataControl *dataControl, QString &fileName, const QString &statement,
              ConnectionPtr &connection, db::RecordsetPtr &recordset, const QVariantList &params)
{
    db::setDefaultCommandTimeout(GInstallation().TimeoutCmd);
    FailurePolicy policy;
    policy.window = window;
    policy.statement = statement;

    // the silent prefix counts also when an open connection is reused
    if (fileName.startsWith(QLatin1String("SLT"))) {
        // The caller's variable loses the prefix, so a second call with the same variable is no
        // longer silent unless the prefix was put back at the end.
        fileName = fileName.mid(3);
        policy.silent = true;
    }
    policy.fileName = fileName;
    // Only the state is looked at, not the catalogue: an open connection is used even when
    // `fileName` names another file. Close it first to change catalogue.
    const bool reuse = connection && connection->State() == db::adStateOpen;
    bool ok = true;
    if (!reuse) {
        ConnectionSettings s{GInstallation().SqlServer, GInstallation().TipoAut, GInstallation().UtenteDB,
                             GInstallation().PasswordDB, GFolders().UnitaDati};
        // "RMTD:\ZAVRO\X.mdf" reads the settings in "D:\Zavro.ini"; if these give the drive "E:",
        // the file becomes "E:\ZAVRO\X.mdf" and the server and login are those of that
        // installation.
        if (fileName.startsWith(QLatin1String("RMT"))) {
            QString serverPC;
            QString drive = s.unitaDati;
            if (VerifFileConf(fileName.mid(3, 2) + QStringLiteral("\\Zavro.ini"), serverPC, s.server, s.tipoAut,
                              s.login, s.password, drive) != -1)
                return -1;
            s.unitaDati = drive;
            fileName = drive + fileName.mid(5);
            policy.fileName = fileName;
        }
        const QString trimmed = fileName.trimmed();
        QString catalogue = trimmed.mid(trimmed.lastIndexOf(u'\\') + 1).toUpper();
        catalogue.chop(4);
        NomeDbDitta(catalogue, fileName);
        if (s.tipoAut == QLatin1String("S") && catalogue == QLatin1String("DOCTRANSF") &&
            !GInstallation().PasswordSa1.isEmpty()) {
            s.login = QStringLiteral("sa1");
            s.password = GInstallation().PasswordSa1;
        }
        if (GInstallation().Provider.isEmpty())
            GInstallation().Provider = defaultProvider;
        const QString cs = buildConnectionString(GInstallation().Provider, s, trimmed, catalogue);
        // The pointer is assigned once the opening has succeeded, so after a failure the caller
        // still has what it passed in.
        ok = policy.attempt([&] { connection = openConnection(cs); });
    }
    if (ok && !statement.isEmpty()) {
        ok = policy.attempt([&] {
            // A new object for each try; the caller's recordset is replaced only when the
            // statement has run.
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connection->ConnectionString, db::adOpenKeyset, db::adLockOptimistic, params);
            recordset = rs;
        });
        if (ok && window && dataControl)
            setDataControlRecordset(dataControl, recordset);
    }
    // Login failures and the errors of the general path restore the prefix; an unreachable server,
    // a timeout or a silent statement error do not.
    if (!ok && policy.silent && policy.restorePrefix)
        fileName = QStringLiteral("SLT") + fileName;
    // When only the statement failed, -1 is returned with the connection open, and closing it is
    // left to the caller.
    return ok ? 0 : -1;
}

int ApriDBAdoPooled(QString &fileName, const QString &statement, db::RecordsetPtr &recordset,
                    const QVariantList &params)
{
    db::setDefaultCommandTimeout(GInstallation().TimeoutCmd);
    FailurePolicy policy;
    policy.statement = statement;
    policy.fileName = fileName;
    // No connection is handed out, so the caller has none to close. The prefixes of ApriDBAdo are
    // not recognised here, and the file name is left as it is.
    const QString connectionString = connectionStringFor(fileName);
    return policy.attempt([&] {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(statement, connectionString, db::adOpenKeyset, db::adLockOptimistic, params);
        recordset = rs;
    })
               ? 0
               : -1;
}

namespace
{
// Adds the keywords that are missing: "CODICE = 5" becomes " WHERE CODICE = 5". A condition that
// already contains WHERE is joined to the table name as it stands, so it must begin with its own
// space, and the same goes for an order that starts with ORDER BY.
QString buildSelect(const QString &table, QString condition, QString order, bool upperWhereTest)
{
    // With the flag a "where" in small letters is recognised too; without it only capitals are,
    // and another WHERE would be put in front.
    const QString whereTest = upperWhereTest ? condition.toUpper() : condition;
    if (!condition.isEmpty() && !whereTest.contains(QLatin1String("WHERE")))
        condition = QStringLiteral(" WHERE ") + condition;
    if (!order.isEmpty() && !order.trimmed().startsWith(QLatin1String("ORDER BY")))
        order = QStringLiteral(" ORDER BY ") + order;
    return QStringLiteral("SELECT * FROM ") + table + condition + order;
}
} // namespace

namespace
{
// The section of a statement that failed: the caller's label, which it gets back in brackets
// (" [label]"), and the statement.
auto executionSection(const char *routine, QString &label, const QString &statement)
{
    // Works on references, so label and statement must outlive the call. A label "ORDINI" comes
    // back to the caller as " [ORDINI]", while an empty one stays empty.
    return [routine, &label, &statement] {
        if (!label.isEmpty())
            label = QStringLiteral(" [") + label + u']';
        return QString::fromLatin1(routine) + label + crlf + statement;
    };
}
} // namespace

void QueryDB2(ui::DataControl *dataControl, const QString &table, const QString &condition, const QString &order,
              const QVariantList &params)
{
    // With an empty table name the condition is the complete statement. Starting from it also
    // gives the error section something to show if the building fails.
    QString statement = condition;
    atRoutineBoundaryCatching<db::DbException>([&] { return QStringLiteral("Sect. QueryDB2() - ") + statement; },
                                               [&] {
                                                   if (!table.isEmpty()) {
                                                       statement = buildSelect(table, condition, order, true);
                                                       // the scratch connection checks the data control's connection
                                                       // string
                                                       db::Connection scratch;
                                                       scratch.Open(dataControlConnectionString(dataControl));
                                                       setDataControlConnectionString(dataControl,
                                                                                      scratch.ConnectionString);
                                                   }
                                                   // Set before the refresh, which runs the control's
                                                   // record source.
                                                   setDataControlRecordSource(dataControl, statement);
                                                   if (params.isEmpty()) {
                                                       refreshDataControl(dataControl);
                                                   } else {
                                                       // Values cannot travel in the record source text, so
                                                       // a statement with parameters is opened here and its
                                                       // recordset handed to the control.
                                                       auto rs = std::make_shared<db::Recordset>();
                                                       rs->Open(statement, dataControlConnectionString(dataControl),
                                                                db::adOpenKeyset, db::adLockOptimistic, params);
                                                       setDataControlRecordset(dataControl, rs);
                                                   }
                                               });
}

void QueryDB3(const QString &connectionString, db::RecordsetPtr &recordset, const QString &table,
              const QString &condition, const QString &order, short keep, const QVariantList &params)
{
    QString statement = condition;
    atRoutineBoundaryCatching<db::DbException>([&] { return QStringLiteral("Sect. QueryDB3() - ") + statement; },
                                               [&] {
                                                   // With `keep` at -1 the condition is run as a
                                                   // complete statement even when a table is named.
                                                   if (!table.isEmpty() && keep != -1)
                                                       statement = buildSelect(table, condition, order, false);
                                                   // The existing object is closed and opened again
                                                   // rather than replaced, so others that hold the same
                                                   // pointer see the new rows.
                                                   if (!recordset)
                                                       recordset = std::make_shared<db::Recordset>();
                                                   else if (recordset->State() == db::adStateOpen)
                                                       recordset->Close();
                                                   recordset->Open(statement, connectionString, db::adOpenKeyset,
                                                                   db::adLockOptimistic, params);
                                               });
}

void EsegueExcRst(const QString &connectionString, const QString &statement, db::RecordsetPtr *holder, QString &label,
                  const QVariantList &params)
{
    atRoutineBoundaryCatching<db::DbException>(executionSection("Sect. EsegueExcRst()", label, statement), [&] {
        // With a holder the rows can be read once, forwards and without editing. Without one the
        // statement is run for its effect on a pooled session.
        if (holder) {
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connectionString, db::adOpenForwardOnly, db::adLockReadOnly, params);
            *holder = rs;
        } else {
            auto session = db::pooledSession(connectionString);
            // Pooled sessions are shared, so the timeout is set at each use and not assumed from
            // the last one.
            session->setCommandTimeout(GInstallation().TimeoutCmd);
            session->execute(statement, params);
        }
    });
}

int EsegueExcRst0(const QString &connectionString, const QString &statement, db::RecordsetPtr &recordset,
                  QString &label, const QVariantList &params)
{
    // Unlike EsegueExcRst the recordset can be moved both ways and edited. After a failure the
    // result is -1 and the caller's recordset is the one it had before.
    return atRoutineBoundaryCatching<db::DbException>(
        executionSection("Sect. EsegueExcRst0()", label, statement), -1, [&] {
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connectionString, db::adOpenKeyset, db::adLockOptimistic, params);
            recordset = rs;
            return 0;
        });
}

// Finds the wanted row with a query of its own and then moves the caller's recordset to the same
// row. 0 means no error, not that a row was found: the caller has to test Eof.
int EsegueFindMltp(const QString &connectionString, const QString &table, const QString &condition,
                   db::RecordsetPtr &recordset, const QString &field, const QVariantList &params)
{
    QString statement = condition;
    return atRoutineBoundaryCatching<db::DbException>(
        [&] { return QStringLiteral("Sect. EsegueFindMltp() - ") + statement; }, -1,
        [&] {
            if (!recordset || recordset->RecordCount() <= 0)
                return 0;
            if (!table.isEmpty())
                statement = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                            QStringLiteral(" WHERE ") + condition;
            db::Recordset scratch;
            scratch.Open(statement, connectionString, db::adOpenKeyset, db::adLockOptimistic, params);
            // No match: the recordset is moved past its last record, so that Eof is true for the
            // caller.
            if (scratch.Eof()) {
                recordset->MoveLast();
                recordset->MoveNext();
                return 0;
            }
            // The result column carries no table name, so this one qualified field is shortened
            // before it is looked up.
            QString name = field;
            if (name.toUpper() == QLatin1String("TBARTICOLI.NUMERO"))
                name = QStringLiteral("NUMERO");
            const QVariant value = scratch.fields().Item(name).Value();
            // Find searches from the current record onwards, so without this step an earlier match
            // would be missed.
            recordset->MoveFirst();
            // The value is written without quotes, as in "NUMERO = 15", so the field has to be
            // numeric.
            recordset->Find(name + QStringLiteral(" = ") + value.toString());
            return 0;
        });
}

// Counts from the current record and leaves the recordset at the end: on the third of ten records
// the answer is 8. An error gives 0, the same as no records.
long EsegueVrfRcst(db::RecordsetPtr &recordset)
{
    return atRoutineBoundaryCatching<db::DbException>(QStringLiteral("Sect. EsegueVrfRcst()"), 0L, [&] {
        long count = 0;
        while (!recordset->Eof()) {
            ++count;
            recordset->MoveNext();
        }
        return count;
    });
}

int ApriDBVVAdo(const QString &fileName, const QString &statement, QString &provider, const QString &server,
                const QString &tipoAut, const QString &login, const QString &password, ConnectionPtr &connection,
                db::RecordsetPtr &recordset, QString &connectionString)
{
    FailurePolicy policy;
    policy.fileName = fileName;
    policy.statement = statement;
    policy.fixedQuestion = true;
    policy.stepText = QStringLiteral("Defining catalog name ...");
    const QString trimmed = fileName.trimmed();
    // Taken from the file name alone: no company number is added here, so the file must already
    // carry the full catalogue name.
    QString catalogue = trimmed.mid(trimmed.lastIndexOf(u'\\') + 1).toUpper();
    catalogue.chop(4);
    if (provider.isEmpty())
        provider = defaultProvider;
    policy.stepText = QStringLiteral("Defining string connection ...");
    // "O" builds a string for the ODBC driver, with its own key names; the other kinds share the
    // builder used by the rest of the file.
    if (tipoAut == QLatin1String("O")) {
        db::ConnectionString cs;
        cs.set(QStringLiteral("Driver"), QStringLiteral("{SQL Server}"));
        cs.set(QStringLiteral("Server"), server);
        cs.set(QStringLiteral("Database"), catalogue);
        cs.set(QStringLiteral("Uid"), login);
        cs.set(QStringLiteral("Initial File Name"), trimmed);
        db::setCredential(server, login, password);
        connectionString = cs.toString();
    } else {
        // Filled in before the opening, so the caller has the string even when the connection then
        // fails.
        connectionString = buildConnectionString(
            provider, ConnectionSettings{server, tipoAut, login, password, QString()}, trimmed, catalogue);
    }
    policy.stepText = QStringLiteral("Defining connection ...(1)");
    bool ok = policy.attempt([&] {
        // The policy puts its current step text in the box, so changing it inside the step shows
        // how far the opening had come.
        policy.stepText = QStringLiteral("Defining connection ...(2)");
        connection = openConnection(connectionString);
    });
    if (ok && !statement.isEmpty()) {
        policy.stepText = QStringLiteral("Table/Instruction connection ...");
        ok = policy.attempt([&] {
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connection->ConnectionString, db::adOpenKeyset, db::adLockOptimistic);
            recordset = rs;
        });
    }
    return ok ? 0 : -1;
}

void closeIfOpen(const ConnectionPtr &connection)
{
    // A null pointer is accepted, so callers need not test it first.
    if (connection && connection->State() == db::adStateOpen)
        connection->Close();
}

void closeProgramConnections()
{
    ConnectionGlobals &held = GConnections();
    // The recordsets are let go before the connections they were read through.
    held.RsMovMag.reset();
    held.RsMovvMag.reset();
    // Pointers to the globals, so that the reset below empties the globals themselves and not
    // copies. Each closing has its own try, so one failure does not keep the others open.
    for (ConnectionPtr *connection : {&held.ConnMagFisc, &held.ConnDizion, &held.ConnDitte}) {
        try {
            closeIfOpen(*connection);
        } catch (const std::exception &) {
            // a connection the server has already dropped has nothing left to close
        }
        connection->reset();
    }
    // Pooled sessions do not belong to the three connections above and would otherwise stay open
    // on the server.
    db::clearSessionPool();
}

void labelConnectionsWithUser()
{
    // Copies of the pointers are enough here, because the renaming acts on the connection they
    // share. Connections that are not open are passed over.
    for (const ConnectionPtr &c : {GConnections().ConnDitte, GConnections().ConnDizion, GConnections().ConnMagFisc})
        if (c && c->State() == db::adStateOpen) {
            try {
                c->relabel(applicationName());
            } catch (const db::DbException &) {
                // a connection that cannot be renamed goes on under its former name
            }
        }
    // the sessions opened before the login are the user's from now on, shared with the rest
    db::relabelIdleSessions(applicationName());
}
