/*
 * Brings the information server's file into the task store. Info_Center() fetches a fresh local
 * copy, or keeps the one on disk, and hands it to Info_Center_File(), which decodes it, compares
 * its version line with the program's and passes the later lines one at a time to readFeedLine().
 * That function returns a checked record, nothing, or a reason to stop, and the caller looks for a
 * duplicate before it adds a row. writeStatusRow() is a separate step that records the outcome, so
 * it belongs after the reading.
 */
#include "monitor/engine/InfoFeed.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/FileDownload.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{

// An error of the file's content, shown with the line it was found on.
struct MalformedLine : std::runtime_error {
    explicit MalformedLine(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

constexpr int descriptionWidth = 100; // tbTasks.DESCRIZION
constexpr int pathWidth = 255;        // tbTasks.PATHH

// Accepts ASCII digits alone, where QChar::isDigit() would let the digits of other scripts
// through. The maximum length guards the later toInt(): nine digits fit an int.
bool digitsOnly(const QString &text, int minLength, int maxLength)
{
    return text.size() >= minLength && text.size() <= maxLength &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The file's text: UTF-8, or the Windows code page's Latin letters when it is not UTF-8.
QString fileText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding happens when the result becomes a QString, so hasError() has a meaning after
    // this line and not before. An "é" written as the byte E9 and followed by a space is invalid
    // UTF-8, and the whole file is then read again as Latin-1, which accepts any byte.
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

QString programVersion()
{
    return QStringLiteral(ZAVRO_VERSION);
}

} // namespace

FeedLine readFeedLine(const QString &rawLine, const TaskScope &scope)
{
    FeedLine result;
    QString line = rawLine;
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (line.startsWith(u'#') || line.trimmed().isEmpty())
        return result;
    line.replace(u'\'', QChar(0x2019));
    if (line.startsWith(u'>')) {
        const qsizetype end = line.indexOf(u'<');
        // An `end` of -1 means no "<", and 1 means an empty name as in "><". For ">ABC<" it is 4,
        // so the name is the 3 characters from index 1 and the record starts at index 5.
        if (end <= 1)
            return result; // no company name
        // Another company's line leaves before the field checks, so a mistake in its record does
        // not stop the reading.
        if (line.mid(1, end - 1).trimmed() != scope.companyName.trimmed())
            return result;
        line = line.mid(end + 1);
    }
    // The record may be half filled when this is returned, so a caller has to test `kind` before
    // using it.
    auto malformed = [&](const QString &reason) {
        result.kind = FeedLine::Malformed;
        result.reason = reason;
        return result;
    };
    const QStringList fields = line.split(u';');
    if (fields.size() < 7)
        return malformed(QStringLiteral("A record has seven fields separated by \";\"."));
    FeedRecord &r = result.record;
    r.description = fields[0].trimmed();
    r.path = fields[1].trimmed();
    if (r.description.isEmpty())
        return malformed(QStringLiteral("The description is empty."));
    if (r.description.size() > descriptionWidth || r.path.size() > pathWidth)
        return malformed(QStringLiteral("The description or the address is too long."));
    if (hasControlCharacters(r.description) || hasControlCharacters(r.path))
        return malformed(QStringLiteral("The description or the address holds a control character."));
    const QString program = fields[2].trimmed();
    const QString templateNumber = fields[3].trimmed();
    const QString kind = fields[4].trimmed();
    const QString priority = fields[5].trimmed();
    // The digits are checked before toInt() because toInt() gives 0 for text that is no number,
    // and 0 is a valid value in these fields.
    if (!digitsOnly(program, 1, 1) || !digitsOnly(templateNumber, 1, 9) || !digitsOnly(kind, 1, 1) ||
        !digitsOnly(priority, 1, 1) || priority.toInt() > 2)
        return malformed(QStringLiteral("The program, template, kind and priority are numbers (one digit each, a "
                                        "template up to nine; priority 0 to 2)."));
    r.program = program.toInt();
    r.templateNumber = templateNumber.toInt();
    r.kind = kind.toInt();
    r.priority = priority.toInt();
    // the rest of the line: the expiry, ddmmyy in the file
    QString expiry = fields.mid(6).join(u';').trimmed();
    // The swap comes before dateOf(), which reads the installation's order: "310126" becomes
    // "013126".
    if (expiry.size() == 6 && scope.us)
        expiry = expiry.mid(2, 2) + expiry.left(2) + expiry.mid(4);
    // Extra semicolons end up in the expiry, so "010126;x" fails the length test and the working
    // date takes its place.
    if (!scope.dateOf(expiry) || expiry.size() != 6)
        expiry = scope.workingDate;
    r.expiry = expiry;
    result.kind = FeedLine::Record;
    return result;
}

QString infoCenterFile(const TaskScope &scope)
{
    const QString number = scope.admin() ? QString() : QString::number(scope.user);
    return db::hostPath(scope.sharedFolder + QStringLiteral("TEMP\\Info_Center") + number + QStringLiteral(".dat"));
}

short Info_Center_File(const QString &path, const TaskScope &scope, const MonitorAddresses &addresses)
{
    // These two live outside the routine because the error text is built from them on demand and
    // has to show the step and the line reached at that moment.
    QString status = QStringLiteral("Opening local data file (Info_Center.dat) ...");
    QString current;
    return atRoutineBoundary(
        [&] { return QStringLiteral("(AI) Info_Center_File() ") + status + crlf + u'[' + current + u']'; }, short(0),
        [&]() -> short {
            QFile file(path);
            if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                return 0;
            // Checked before readAll(), so that an oversized file is not loaded into memory.
            if (file.size() > shell::maxDownloadSize)
                throw MalformedLine(QStringLiteral("The information file is too long."));
            const QStringList lines = fileText(file.readAll()).split(u'\n');
            file.close();
            // The version is lines[3], so fewer than four lines would index past the end; exactly
            // four are a file without records.
            if (lines.size() < 4)
                throw MalformedLine(QStringLiteral("The information file has no version line."));
            db::Connection connection;
            connection.Open(tasksConnectionString());

            // A version other than the program's: the new-version row (main program only).
            const QString version = lines[3].trimmed();
            current = version;
            const QString mine = programVersion();
            // Characters 0 and 2 are compared: for a program 5.2, a 5.3 in the file gives priority
            // 1 and a 6.0 gives priority 2.
            if (scope.program == ProgramMain &&
                (version.left(1) != mine.left(1) || version.mid(2, 1) != mine.mid(2, 1))) {
                const QString text = DizionMsg(1610);
                if (Chk_Task(connection, QStringLiteral("SW = 1 AND TIPO_0 = 0"), {}, text, 0) == 0)
                    addTask(connection, {.program = ProgramMain,
                                         .kind = KindNewVersion,
                                         .priority = version.left(1) != mine.left(1) ? 2 : 1,
                                         .description = text,
                                         .path = addresses.updatesFor(scope.dictionary),
                                         .date = scope.workingDate,
                                         .expiry = scope.dateText(scope.today.addDays(10))});
            }

            const std::optional<QDate> workingDate = scope.dateOf(scope.workingDate);
            int created = 0;
            for (int n = 4; n < lines.size(); ++n) {
                current = lines[n];
                status = QStringLiteral("Reading data (%1) ...").arg(n + 1);
                const FeedLine line = readFeedLine(lines[n], scope);
                if (line.kind == FeedLine::Malformed)
                    throw MalformedLine(line.reason);
                if (line.kind == FeedLine::Nothing)
                    continue;
                const FeedRecord &r = line.record;
                // With working date 10 March, a record that expires on 9 March is skipped and one
                // of 10 March is kept. Without a readable working date nothing counts as expired.
                if (r.templateNumber == 0 && workingDate && scope.dateOf(r.expiry) < workingDate)
                    continue;
                // The search also meets rows added earlier in this loop, which is how a repeated
                // line is caught. Program, template number and description form the key, so a
                // changed address alone adds no row.
                if (Chk_Task(connection, QStringLiteral("SW = ? AND TIPO_0 = ?"), {r.program, r.templateNumber},
                             r.description, 0) != 0)
                    continue;
                status = QStringLiteral("Creating Task (%1) ...").arg(++created);
                addTask(connection, {.program = r.program,
                                     .templateNumber = r.templateNumber,
                                     .kind = r.kind,
                                     .priority = r.priority,
                                     .description = r.description,
                                     .path = r.path,
                                     .date = scope.workingDate,
                                     .expiry = r.expiry});
            }
            status = QStringLiteral("End process!");
            return -1;
        });
}

short Info_Center(bool dayDone, bool simulation, const TaskScope &scope, const MonitorAddresses &addresses,
                  std::optional<QDateTime> &downloadedAt)
{
    // the simulation is the administrator's test of his own copy
    simulation = simulation && scope.admin();
    const QString local = infoCenterFile(scope);
    const bool downloaded = atRoutineBoundary(QStringLiteral("(AI) Info_Center()"), false, [&] {
        // Here the copy on disk counts as downloaded: it is read without contacting the server,
        // and `downloadedAt` keeps the caller's value.
        if (dayDone || simulation)
            return true;
        // no information server set up: nothing is downloaded, and the copy on disk (the
        // administrator's file for the simulation among them) stays as it is
        if (addresses.infoServer.isEmpty())
            return false;
        // The old copy goes before the download starts, so after a failure the previous file is
        // not there to be read again as if it were current.
        if (QFileInfo::exists(local) && !QFile::remove(local))
            throw std::runtime_error(("Cannot replace the file " + local).toStdString());
        if (!shell::fileDownloader().download(addresses.infoServer, local).isEmpty())
            return false;
        AttesaRnd(2, 0);
        downloadedAt = QDateTime::currentDateTime();
        return true;
    });
    if (!downloaded)
        return 0;
    return Info_Center_File(local, scope, addresses);
}

bool simulationAllowed(const TaskScope &scope)
{
    return scope.admin() && QFileInfo(infoCenterFile(scope)).isFile();
}

QString writeStatusRow(db::Connection &connection, const TaskScope &scope, bool fileRead, bool simulation,
                       const MonitorAddresses &addresses)
{
    // The "+" binds tighter than "?:", so " (CI)" belongs to the failure text alone.
    const QString status =
        fileRead ? DizionMsgFrm(9139, QStringLiteral("tbForm")) : DizionMsg(597) + QStringLiteral(" (CI)");
    const QString text = status.left(30).trimmed();
    // The old row is deleted in a simulation too, although no new one follows. READPAST passes
    // over rows locked by others instead of waiting, so a locked row stays.
    connection.Execute(QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND TIPO = 10 AND "
                                      "DITTA = ? AND RIF_UT = ?"),
                       {scope.company, scope.user});
    if (!simulation)
        addTask(connection, {.program = ProgramEvery,
                             .kind = KindStatus,
                             .priority = fileRead ? 0 : 2,
                             .company = scope.company,
                             .user = scope.user,
                             .description = text,
                             .path = addresses.about,
                             .date = scope.workingDate,
                             .expiry = scope.workingDate,
                             .forcedOrder = 2});
    return status;
}
