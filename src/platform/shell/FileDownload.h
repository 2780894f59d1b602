#pragma once
// Fetching a file from a web server into a local file. Only https addresses are fetched, with
// the server's certificate and name verified, redirects followed only to https, and no
// copy kept by a cache on the way. The body goes first into a temporary file of the target's
// folder that only the user can read, and takes the target's name only once it is whole: a
// failed fetch leaves no file and never a part of one. The program runs with the libcurl
// implementation; tests install a downloader of their own (setFileDownloader), so that no
// test reaches the network.

#include <QString>

namespace shell
{

// The largest file fetched (bytes); a longer body is refused.
inline constexpr qint64 maxDownloadSize = 4 * 1024 * 1024;

class FileDownloader
{
public:
    virtual ~FileDownloader() = default;
    // Fetches `url` into the host file `targetFile`, replacing it; an empty text on success,
    // else what went wrong (the target is then as it was before).
    virtual QString download(const QString &url, const QString &targetFile) = 0;
};

// What the implementation fetches: an https address with a host; anything else is refused
// before any connection is made.
bool downloadableAddress(const QString &url);

// Writes `data` into `targetFile` through a private temporary file of its folder, renamed
// over the target once written and flushed; an empty text on success.
QString writeFileWhole(const QByteArray &data, const QString &targetFile);

// The downloader in use: the one installed last, or the libcurl implementation.
FileDownloader &fileDownloader();
// Installs a downloader and returns the one it replaces (nullptr stands for the libcurl
// implementation). Installing nullptr puts the libcurl implementation back.
FileDownloader *setFileDownloader(FileDownloader *downloader);

} // namespace shell
