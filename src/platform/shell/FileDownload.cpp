/*
 * Fetches a file over https into memory and then puts it in place in one step. download checks the
 * address, runs the curl transfer through runInBackground, judges the outcome and only then passes
 * the bytes to writeFileWhole, so a failed transfer leaves the target as it was. Errors travel as
 * texts, and a null QString means success. Callers reach the downloader through fileDownloader,
 * which gives the installed one or else the curl one.
 */
#include "platform/shell/FileDownload.h"

#include "platform/shell/BackgroundWork.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

namespace shell
{

namespace
{

// Filled by receiveBody on the worker thread and read by download after that thread has ended, so
// it needs no lock.
struct Body {
    QByteArray data;
    bool tooLong = false;
};

size_t receiveBody(char *chunk, size_t size, size_t count, void *userData)
{
    auto *body = static_cast<Body *>(userData);
    const size_t n = size * count;
    // Tested before appending, so the data never grows past the limit; a body of exactly
    // maxDownloadSize bytes is accepted.
    if (body->data.size() + qint64(n) > maxDownloadSize) {
        body->tooLong = true;
        return 0; // ends the transfer with a write error
    }
    body->data.append(chunk, qsizetype(n));
    return n;
}

class CurlDownloader : public FileDownloader
{
public:
    QString download(const QString &url, const QString &targetFile) override
    {
        if (!downloadableAddress(url))
            return QStringLiteral("Only https addresses are fetched: ") + url;
        // Runs once, on the calling thread, before the first worker makes a curl handle.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised)
            return QStringLiteral("The transfer library could not start.");

        const QByteArray address = QUrl(url.trimmed()).toEncoded();
        Body body;
        long status = 0;
        CURLcode result = CURLE_OK;
        char errorText[CURL_ERROR_SIZE] = {};
        // The locals captured by reference outlive the worker, because runInBackground joins it
        // before returning.
        runInBackground([&] {
            CURL *curl = curl_easy_init();
            curl_slist *headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
            headers = curl_slist_append(headers, "Pragma: no-cache");
            curl_easy_setopt(curl, CURLOPT_URL, address.constData());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
            // Redirects are followed, so they too must be held to https.
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            // Turns a status of 400 or more into an error result.
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
            // Refuses at once a file whose announced size is too large; receiveBody holds the
            // limit when no size is announced.
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxDownloadSize));
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
            // Keeps curl from using signals for its timeouts, which does not suit a program with
            // several threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            result = curl_easy_perform(curl);
            // The status and the header list belong to the transfer: read the one before the
            // handle is cleaned up, free the other only after the transfer.
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
        });

        // Comes before the check of result, which in this case holds just curl's general write
        // error.
        if (body.tooLong)
            return QStringLiteral("The file is longer than %1 bytes.").arg(maxDownloadSize);
        if (result != CURLE_OK) {
            const QString detail = QString::fromUtf8(errorText);
            return detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : detail;
        }
        // Catches the answers that curl counts as successes but that are not a plain 200, such as
        // 204.
        if (status != 200)
            return QStringLiteral("The server answered %1.").arg(status);
        return writeFileWhole(body.data, targetFile);
    }
};

// Null means that the curl downloader is in use.
FileDownloader *installedDownloader = nullptr;

FileDownloader &curlDownloader()
{
    static CurlDownloader downloader;
    return downloader;
}

} // namespace

bool downloadableAddress(const QString &url)
{
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    // Besides https and a host, the address must carry no user name or password.
    return address.isValid() && address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !address.host().isEmpty() && address.userInfo().isEmpty();
}

QString writeFileWhole(const QByteArray &data, const QString &targetFile)
{
    const QFileInfo target(targetFile);
    // Empty when the path ends in a slash and so names a folder.
    if (target.fileName().isEmpty())
        return QStringLiteral("No file name: ") + targetFile;
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("Cannot create the folder ") + target.absolutePath();
    // Created readable by the user alone, in the target's folder so that the rename stays
    // within one file system.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return QStringLiteral("Cannot write in ") + target.absolutePath() + QStringLiteral(": ") + part.errorString();
    // flush hands Qt's buffer to the system and fsync sends it to the disk; both come before the
    // rename, so that the target's name is never given to data still waiting to be written.
    if (part.write(data) != data.size() || !part.flush() || ::fsync(part.handle()) != 0)
        return QStringLiteral("Cannot write ") + part.fileName() + QStringLiteral(": ") + part.errorString();
    part.close();
    // Replaces an existing target in one step: a reader finds the old file or the new one. On
    // failure the temporary file is removed when part is destroyed.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return QStringLiteral("Cannot replace ") + target.absoluteFilePath();
    // The temporary name is gone after the rename, so part must no longer try to delete it.
    part.setAutoRemove(false);
    return QString();
}

FileDownloader &fileDownloader()
{
    return installedDownloader ? *installedDownloader : curlDownloader();
}

// Returns the downloader that was installed before, so that the caller can put it back; null
// brings back the curl one.
FileDownloader *setFileDownloader(FileDownloader *downloader)
{
    FileDownloader *previous = installedDownloader;
    installedDownloader = downloader;
    return previous;
}

} // namespace shell
