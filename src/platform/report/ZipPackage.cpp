/*
 * Builds a zip archive in memory and writes it to disk in one go. add keeps an entry's name, bytes
 * and checksum; write then lays out a header and the data for each entry while collecting the
 * matching directory records in a second buffer, and puts that directory and a closing record at
 * the end. Entries keep the order in which they were added, so whatever must stand first in the
 * package has to be added first.
 */
#include "platform/report/ZipPackage.h"

#include "platform/reportdefs/ReportError.h"

#include <QFile>
#include <array>

namespace report
{

namespace zip
{

// Low byte first, as zip wants its numbers; bits above the lowest 16 are dropped.
void put16(QByteArray &out, quint32 v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

// The low half goes first too: 0x04034b50 is written as the bytes 50 4b 03 04.
void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// 1 January 1980, the earliest time a zip entry can carry: the package does not depend on
// when it was written.
constexpr quint32 dosTime = 0, dosDate = (0 << 9) | (1 << 5) | 1;

} // namespace zip

quint32 zipCrc32(const QByteArray &data)
{
    // Built once, on the first call: each entry is the effect of eight single-bit steps on one
    // byte value, so the loop below advances a whole byte per lookup.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The CRC starts with all bits set and is inverted at the end; empty data therefore gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ZipPackage::add(const QString &name, const QByteArray &data)
{
    entries_ << Entry{name.toUtf8(), data, zipCrc32(data)};
}

void ZipPackage::write(const QString &hostFile) const
{
    QByteArray out;
    QByteArray directory;
    for (const Entry &e : entries_) {
        // Taken before the header is appended, because the directory record must point at the
        // header's first byte.
        const quint32 offset = quint32(out.size());
        // local header
        zip::put32(out, 0x04034b50);
        zip::put16(out, 10);     // version needed: 1.0
        zip::put16(out, 0x0800); // names in UTF-8
        zip::put16(out, 0);      // stored
        zip::put16(out, zip::dosTime);
        zip::put16(out, zip::dosDate);
        zip::put32(out, e.crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        zip::put32(out, quint32(e.data.size()));
        zip::put32(out, quint32(e.data.size()));
        // The length counts UTF-8 bytes, not characters.
        zip::put16(out, quint32(e.name.size()));
        zip::put16(out, 0);
        out += e.name;
        out += e.data;
        // its central directory record
        zip::put32(directory, 0x02014b50);
        zip::put16(directory, 20); // made by
        zip::put16(directory, 10);
        zip::put16(directory, 0x0800);
        zip::put16(directory, 0);
        zip::put16(directory, zip::dosTime);
        zip::put16(directory, zip::dosDate);
        zip::put32(directory, e.crc);
        zip::put32(directory, quint32(e.data.size()));
        zip::put32(directory, quint32(e.data.size()));
        zip::put16(directory, quint32(e.name.size()));
        zip::put16(directory, 0); // extra
        zip::put16(directory, 0); // comment
        zip::put16(directory, 0); // disk
        zip::put16(directory, 0); // internal attributes
        zip::put32(directory, 0); // external attributes
        zip::put32(directory, offset);
        directory += e.name;
    }
    // Read before the directory is appended: the closing record needs the place where the
    // directory starts.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    zip::put32(out, 0x06054b50);
    zip::put16(out, 0);
    zip::put16(out, 0);
    // The entries on this disk and in the whole archive, the same number for a single file.
    zip::put16(out, quint32(entries_.size()));
    zip::put16(out, quint32(entries_.size()));
    zip::put32(out, quint32(directory.size()));
    zip::put32(out, directoryOffset);
    zip::put16(out, 0);
    QFile f(hostFile);
    // A write that takes fewer bytes than given counts as a failure, like a file that does not
    // open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(hostFile, f.errorString()));
}

} // namespace report
