/*
 * Reads the counted lines of Zavro.ini into the caller's parameters and the installation, folder
 * and locale globals, then works out what follows from them. The raw bytes are checked as text
 * first, the lines are assigned by position, the required ones are verified, and combined fields
 * and stored passwords are taken apart last. Faults in the file travel as ReaderError to a single
 * catch, which shows them with the stage reached. Values are written as they are read, so a return
 * of 0 can leave parameters and globals already changed.
 */
#include "core/InstallationFile.h"

#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/Languages.h"
#include "core/ProgramSettings.h"
#include "core/ProgramTexts.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

namespace
{

// Passwords already scrambled with this key can no longer be read back once it changes.
const QByteArray scrambleKey = QByteArrayLiteral("VORADOV-ZAVRO");

// A run-time error of the reader: shown in its box with the step under way.
struct ReaderError {
    QString source;
    QString description;
};

// A whole number of the old 16-bit kind, from the leading number of a text.
short wholeNumber(const QString &text)
{
    // Takes an optional sign and the digits after it, so "12abc" gives 12, and "abc" gives 0
    // because the empty prefix fails the conversion.
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t[n].isDigit() || (n == 0 && (t[n] == u'-' || t[n] == u'+'))))
        ++n;
    bool ok = false;
    const long long v = t.left(n).toLongLong(&ok);
    if (!ok)
        return 0;
    // The result must fit a short: 32767 passes, 40000 is reported as Overflow instead of wrapping
    // to a negative number.
    if (v > 32767 || v < -32768)
        throw ReaderError{QStringLiteral("VORADOV"), QStringLiteral("Overflow")};
    return short(v);
}

// A number of the file (time-outs, date style): blank, or a whole number and nothing else.
short numberOfLine(const QString &text, int counted)
{
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
    // wholeNumber alone would read "30s" as 30, so the whole trimmed text is matched first; a
    // blank one passes and becomes 0.
    if (!text.trimmed().isEmpty() && !whole.match(text.trimmed()).hasMatch())
        throw ReaderError{
            QStringLiteral("VORADOV"),
            QStringLiteral("Zavro.ini, riga/line %1: \"%2\" non è un numero intero / is not a whole number")
                .arg(counted)
                .arg(text.trimmed())};
    return wholeNumber(text);
}

// The file holds UTF-8 text only: a control character (other than a tab), a NUL or bytes that
// are no UTF-8 are the sign of a damaged or foreign file, refused with the line they stand on.
void checkTextOnly(const QByteArray &bytes)
{
    int line = 1;
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test,
        // so accented UTF-8 letters would be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u == '\n')
            ++line;
        else if ((u < 0x20 && u != '\t' && u != '\r') || u == 0x7f)
            throw ReaderError{
                QStringLiteral("VORADOV"),
                QStringLiteral("Zavro.ini, riga/line %1: caratteri non di testo / characters that are not "
                               "text (code %2)")
                    .arg(line)
                    .arg(int(u))};
    }
    // Splitting at line feeds cannot cut a character, because the byte 0x0A is never part of a
    // multi-byte UTF-8 sequence. Lines are physical here, "#" lines included, unlike the counted
    // numbers that numberOfLine reports.
    line = 1;
    for (const QByteArray &text : bytes.split('\n')) {
        if (!text.isValidUtf8())
            throw ReaderError{
                QStringLiteral("VORADOV"),
                QStringLiteral("Zavro.ini, riga/line %1: testo non UTF-8 / text that is not UTF-8").arg(line)};
        ++line;
    }
}

} // namespace

// XORs the UTF-8 bytes with the repeating key and writes each as two hex digits, so the stored
// text is plain ASCII: a password of 3 bytes becomes 6 characters.
QString scramblePassword(const QString &plain)
{
    QByteArray bytes = plain.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ scrambleKey[i % scrambleKey.size()]);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The same XOR at the same key positions restores the bytes. The text must be hex from
// scramblePassword: fromHex skips other characters, so a password in clear comes out garbled
// rather than refused.
QString unscramblePassword(const QString &stored)
{
    QByteArray bytes = QByteArray::fromHex(stored.trimmed().toLatin1());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ scrambleKey[i % scrambleKey.size()]);
    return QString::fromUtf8(bytes);
}

short VerifFileConf(const QString &altPath, QString &serverPC, QString &sqlServer, QString &tipoAut, QString &utenteDB,
                    QString &passwordDB, QString &unitaDati)
{
    const bool client = !altPath.isEmpty();
    const QString clientTag = client ? QStringLiteral(" (Client)") : QString();
    QString step = QStringLiteral("Inizializing ... [Zavro.ini]");
    const QString path = client ? altPath : unitaDati + QStringLiteral(":\\DoderI\\Altro\\Zavro.ini");
    try {
        QFile file(db::hostPath(path));
        if (!QFileInfo(file.fileName()).isFile()) {
            ui::MsgBox(QStringLiteral("Configuration file not found") + clientTag + QStringLiteral("!\r\n\r\n[") +
                           path + u']',
                       ui::vbOKOnly);
            return 0;
        }
        step = QStringLiteral("Reading file Zavro.ini");
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw ReaderError{QStringLiteral("VORADOV"), file.errorString()};
        const QByteArray bytes = file.readAll();
        // The whole file is checked, so a bad byte inside a comment or after the last line wanted
        // refuses it too, even in client mode.
        checkTextOnly(bytes);
        QTextStream in(bytes);
        QStringList lines; // counted lines, from line 1
        const int wanted = client ? 6 : 16;
        while (!in.atEnd() && lines.size() < wanted) {
            const QString line = in.readLine();
            // A "#" makes a comment in the first column only. Blank lines are counted, so removing
            // one shifts the meaning of those that follow.
            if (line.startsWith(u'#'))
                continue;
            lines << line;
        }
        file.close();
        // A missing line reads as empty; has() tells it from a blank one, so that a short file
        // leaves the later parameters alone.
        auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
        auto has = [&](int n) { return n <= lines.size(); };

        if (has(1))
            serverPC = line(1).trimmed();
        if (has(2))
            sqlServer = line(2).trimmed();
        if (has(3))
            tipoAut = line(3).toUpper().left(1);
        if (has(4))
            utenteDB = line(4).trimmed();
        QString line5 = has(5) ? line(5).trimmed() : passwordDB;
        if (has(5))
            passwordDB = line5;
        if (has(6))
            unitaDati = line(6).trimmed().left(1);
        if (!client) {
            if (has(7))
                GFolders().CartellaCondivisa = line(7).trimmed();
            QString styleText;
            if (has(8)) {
                GLocale().Iso = line(8).trimmed().left(2).toUpper();
                styleText = line(8).trimmed().mid(2);
            }
            int style = 0;
            if (!styleText.trimmed().isEmpty())
                style = numberOfLine(styleText, 8);
            if (has(9))
                GInstallation().TimeoutConn = numberOfLine(line(9), 9);
            if (has(10))
                GInstallation().TimeoutCmd = numberOfLine(line(10), 10);
            if (has(11))
                GFolders().PathAllegati1 = line(11).trimmed();
            if (has(12))
                GFolders().PathAllegati2 = line(12).trimmed();
            if (has(13))
                GFolders().PathAllegati3 = line(13).trimmed();
            if (has(14))
                GInstallation().UtenteReport = line(14).trimmed();
            if (has(15))
                GInstallation().PasswordReport = line(15).trimmed();
            // the wait of a posting for a record another posting holds (none given: the default)
            if (has(16) && !line(16).trimmed().isEmpty())
                GInstallation().TimeoutLock = numberOfLine(line(16), 16);
            db::setEngineLockWait(GInstallation().TimeoutLock);

            step = QStringLiteral("Defining variables ...");
            GFolders().CartellaCondivisa += u'\\';
            GFolders().CartellaStampe = GFolders().CartellaCondivisa + QStringLiteral("STAMPE\\");
            GLocale().NomePaese =
                GLocale().Iso == QLatin1String("US") ? QStringLiteral("UNITED STATES") : QStringLiteral("ITALIA");
            GLocale().FmtData =
                GLocale().Iso == QLatin1String("US") ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy");
            GLocale().FmtDataSep = style > 99 ? QStringLiteral("mm/dd/yy") : QStringLiteral("dd/mm/yy");
            GLocale().StileDataSql = style > 99 ? style - 100 : style;
            // an installation without a country code is an Italian one
            if (const QString national =
                    dictionaryForCountry(GLocale().Iso.isEmpty() ? QStringLiteral("IT") : GLocale().Iso);
                !national.isEmpty())
                GLocale().Dizionario = national;
            // Must follow the choice of dictionary: "US" selects "English" and so column "2",
            // while a code without a dictionary keeps the current Dizionario and its column.
            GLocale().LinguaCol = dictionaryColumn(GLocale().Dizionario);
        }

        step = QStringLiteral("Verifing parameters ...");
        const bool missing = line(1).trimmed().isEmpty() || line(2).trimmed().isEmpty() ||
                             line(3).left(1).trimmed().isEmpty() || line(6).trimmed().isEmpty() ||
                             (!client && line(7).trimmed().isEmpty());
        if (missing) {
            const QString iso = GLocale().Iso;
            QString text = (iso == QLatin1String("IT") ? QStringLiteral("Problema su configurazione")
                                                       : QStringLiteral("Configuration problem")) +
                           clientTag + QStringLiteral("!\r\n[ ") + line(6).trimmed() +
                           QStringLiteral(":\\DoderI\\Altro\\Zavro.ini ]\r\n\r\n");
            if (iso.isEmpty() || iso == QLatin1String("IT"))
                text += QStringLiteral("Confermi comunque?");
            if (iso.isEmpty())
                text += crlf;
            if (iso != QLatin1String("IT"))
                text += QStringLiteral("Confirm however?");
            if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                return 0;
        }

        // line 2: instance "/" provider; line 5: password "/" second password
        const qsizetype slash = sqlServer.indexOf(u'/');
        // Splits at the first "/": "SRV/P" leaves "SRV" as the server and "P" as the provider.
        // Without a "/" the provider stays unchanged.
        if (slash >= 0) {
            GInstallation().Provider = sqlServer.mid(slash + 1).trimmed();
            sqlServer = sqlServer.left(slash);
        }
        bool secondPassword = false;
        if (has(5)) {
            const qsizetype p = line(5).indexOf(u'/');
            if (p >= 0) {
                const QString raw = line(5);
                passwordDB = raw.left(p).trimmed();
                GInstallation().PasswordSa1 = raw.mid(p + 1);
                secondPassword = true;
            }
        }

        step = QStringLiteral("Processing passwords ...");
        tipoAut = tipoAut.toUpper();
        if (tipoAut == QLatin1String("S") && passwordDB != defaultInstallationPassword()) {
            passwordDB = unscramblePassword(passwordDB);
            // In client mode without a second password PasswordSa1 still holds its earlier value,
            // and unscrambling it here would garble one already in clear.
            if (!client || secondPassword)
                GInstallation().PasswordSa1 =
                    GInstallation().PasswordSa1.isEmpty() ? QString() : unscramblePassword(GInstallation().PasswordSa1);
            if (!client)
                GInstallation().PasswordReport = GInstallation().PasswordReport.isEmpty()
                                                     ? QString()
                                                     : unscramblePassword(GInstallation().PasswordReport);
        }
        return -1;
    } catch (const ReaderError &e) {
        ui::MsgBox(QStringLiteral("Source VerifFileConf() - ") + step + crlf + e.source + crlf + e.description,
                   ui::vbOKOnly);
        return 0;
    }
}
