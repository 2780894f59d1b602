/*
 * Parses a zip archive from its end record through the central directory to the bytes of each
 * entry, and lays one out again from the entries held in memory. fromBytes copies the stored bytes
 * without inflating them; data inflates and checks an entry on each call, so damage inside an
 * entry shows only when it is asked for. setData compresses at once, with the level set at that
 * moment, and toBytes only writes headers around what the entries hold. Reading and writing must
 * agree on field order and name encoding.
 */
#include "platform/office/ZipArchive.h"

#include "platform/office/WorkbookError.h"

#include <QDateTime>
#include <zlib.h>

namespace office
{

namespace
{

constexpr quint32 zipLocalSignature = 0x04034b50;
constexpr quint32 zipCentralSignature = 0x02014b50;
constexpr quint32 zipEndSignature = 0x06054b50;

// Reads a little-endian number. The range check covers the header reads of fromBytes, whose
// offsets partly come from the file itself. The cast through quint8 keeps a byte above 0x7f from
// being sign-extended where char is signed.
quint16 zipRead16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        throw WorkbookError(QStringLiteral("The archive is truncated."));
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

quint32 zipRead32(const QByteArray &b, qsizetype at)
{
    // The low half comes first: the bytes 50 4b 03 04 give 0x4b50 and 0x0403, together 0x04034b50.
    return quint32(zipRead16(b, at)) | quint32(zipRead16(b, at + 2)) << 16;
}

void zipPut16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void zipPut32(QByteArray &b, quint32 v)
{
    zipPut16(b, quint16(v & 0xffff));
    zipPut16(b, quint16(v >> 16));
}

} // namespace

QByteArray deflateRaw(const QByteArray &data, int level)
{
    z_stream s{};
    // Negative window bits select raw deflate, without the zlib header and trailer, which zip
    // entries do not carry; inflateRaw must use the same setting.
    if (deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw WorkbookError(QStringLiteral("The compressor could not start."));
    QByteArray out;
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete; the
    // buffer is cut to the real length at the end.
    out.resize(qsizetype(deflateBound(&s, uLong(data.size()))));
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int result = deflate(&s, Z_FINISH);
    const qsizetype written = qsizetype(s.total_out);
    deflateEnd(&s);
    if (result != Z_STREAM_END)
        throw WorkbookError(QStringLiteral("The compressor failed."));
    out.resize(written);
    return out;
}

QByteArray inflateRaw(const QByteArray &data, qsizetype expectedSize)
{
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK)
        throw WorkbookError(QStringLiteral("The decompressor could not start."));
    QByteArray out;
    out.resize(expectedSize);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int result = inflate(&s, Z_FINISH);
    const qsizetype written = qsizetype(s.total_out);
    inflateEnd(&s);
    // Content longer than expectedSize, or a stream cut short, does not reach Z_STREAM_END;
    // content that is shorter ends properly but fails the length comparison.
    if (result != Z_STREAM_END || written != expectedSize)
        throw WorkbookError(QStringLiteral("An entry of the archive is damaged."));
    return out;
}

ZipArchive ZipArchive::fromBytes(const QByteArray &bytes)
{
    // The end record lies in the last 65 557 bytes (its comment is at most 65 535 long).
    qsizetype end = -1;
    // Searches backwards from the last place a record without a comment fits: a file of 1000 bytes
    // is tried at 978 first. Input under 22 bytes never enters the loop and is refused below.
    for (qsizetype at = bytes.size() - 22; at >= 0 && at >= bytes.size() - 22 - 65535; --at)
        if (zipRead32(bytes, at) == zipEndSignature) {
            end = at;
            break;
        }
    if (end < 0)
        throw WorkbookError(QStringLiteral("The file is no zip archive."));
    if (zipRead16(bytes, end + 4) != 0 || zipRead16(bytes, end + 6) != 0)
        throw WorkbookError(QStringLiteral("Archives split over several files are not read."));
    const quint16 count = zipRead16(bytes, end + 10);
    const quint32 directory = zipRead32(bytes, end + 16);
    // Fields with all bits set are the zip64 marks for a value kept in another record, so they
    // cannot be used as a count or an offset.
    if (count == 0xffff || directory == 0xffffffff)
        throw WorkbookError(QStringLiteral("Archives of more than 4 GB are not read."));
    ZipArchive archive;
    archive.entries_.reserve(count);
    qsizetype at = directory;
    for (int i = 0; i < count; ++i) {
        if (zipRead32(bytes, at) != zipCentralSignature)
            throw WorkbookError(QStringLiteral("The archive's directory is damaged."));
        Entry e;
        e.versionMadeBy = zipRead16(bytes, at + 4);
        e.flags = zipRead16(bytes, at + 8);
        e.method = zipRead16(bytes, at + 10);
        e.time = zipRead16(bytes, at + 12);
        e.date = zipRead16(bytes, at + 14);
        e.crc = zipRead32(bytes, at + 16);
        const quint32 compressed = zipRead32(bytes, at + 20);
        e.size = zipRead32(bytes, at + 24);
        const quint16 nameLength = zipRead16(bytes, at + 28);
        const quint16 extraLength = zipRead16(bytes, at + 30);
        const quint16 commentLength = zipRead16(bytes, at + 32);
        e.internalAttributes = zipRead16(bytes, at + 36);
        e.externalAttributes = zipRead32(bytes, at + 38);
        const quint32 local = zipRead32(bytes, at + 42);
        const QByteArray rawName = bytes.mid(at + 46, nameLength);
        e.name = (e.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        if (e.flags & 0x1)
            throw WorkbookError(QStringLiteral("Encrypted archives are not read."));
        if (e.method != 0 && e.method != 8)
            throw WorkbookError(QStringLiteral("The entry %1 uses a compression that is not read.").arg(e.name));
        if (zipRead32(bytes, local) != zipLocalSignature)
            throw WorkbookError(QStringLiteral("The entry %1 of the archive is damaged.").arg(e.name));
        // The name and extra lengths are taken from the local header because its extra field may
        // differ from the directory's. With local 100, a name of 8 bytes and no extra field, the
        // data starts at 138.
        const qsizetype dataStart = qsizetype(local) + 30 + zipRead16(bytes, local + 26) + zipRead16(bytes, local + 28);
        // Checked here because mid would silently return fewer bytes at the end of the input.
        if (dataStart + qsizetype(compressed) > bytes.size())
            throw WorkbookError(QStringLiteral("The archive is truncated."));
        e.stored = bytes.mid(dataStart, compressed);
        // the sizes travel in the directory: the local header written back carries them itself
        e.flags &= quint16(~0x8);
        archive.entries_.push_back(std::move(e));
        // Extra field and comment are stepped over to reach the next record, but not kept in the
        // entry.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return archive;
}

QStringList ZipArchive::names() const
{
    QStringList list;
    for (const Entry &e : entries_)
        list.append(e.name);
    return list;
}

const ZipArchive::Entry *ZipArchive::find(const QString &name) const
{
    // The match is case-sensitive and the first of several equal names wins. The pointer refers
    // into entries_, so it is valid only until an entry is added or removed.
    for (const Entry &e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool ZipArchive::contains(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray ZipArchive::data(const QString &name) const
{
    const Entry *e = find(name);
    if (!e)
        throw WorkbookError(QStringLiteral("The archive holds no entry %1.").arg(name));
    QByteArray content = e->method == 0 ? e->stored : inflateRaw(e->stored, e->size);
    // The checksum is that of the uncompressed content, so it is compared after inflating, and for
    // entries stored without compression too.
    if (quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size()))) != e->crc)
        throw WorkbookError(QStringLiteral("The entry %1 of the archive is damaged.").arg(name));
    return content;
}

void ZipArchive::setData(const QString &name, const QByteArray &content)
{
    Entry *e = const_cast<Entry *>(find(name));
    if (!e) {
        entries_.push_back(Entry{});
        e = &entries_.back();
        e->name = name;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Packs hour, minute and second into 5, 6 and 5 bits, the seconds halved to fit: 13:45:30
    // becomes 26624 + 1440 + 15 = 28079. The date below counts its years from 1980.
    e->time = quint16(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
    e->date = quint16((now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());
    e->crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
    e->size = quint32(content.size());
    e->method = 8;
    // Marks the name as UTF-8, which toBytes follows when it encodes it. A replaced entry keeps
    // its place and its attributes.
    e->flags = 0x800;
    e->stored = deflateRaw(content, level_);
}

void ZipArchive::remove(const QString &name)
{
    std::erase_if(entries_, [&](const Entry &e) { return e.name == name; });
}

QByteArray ZipArchive::toBytes() const
{
    QByteArray out;
    QByteArray directory;
    for (const Entry &e : entries_) {
        // Encodes the name by the same flag fromBytes decoded it with, so an untouched entry gets
        // its original name bytes back.
        const QByteArray name = (e.flags & 0x800) ? e.name.toUtf8() : e.name.toLatin1();
        const quint32 offset = quint32(out.size());
        // Keeps the entry's offset and stored size within the 32-bit fields written for them.
        if (qint64(out.size()) + e.stored.size() > 0xfffffff0LL)
            throw WorkbookError(QStringLiteral("Archives of more than 4 GB are not written."));
        zipPut32(out, zipLocalSignature);
        zipPut16(out, 20);
        zipPut16(out, e.flags);
        zipPut16(out, e.method);
        zipPut16(out, e.time);
        zipPut16(out, e.date);
        zipPut32(out, e.crc);
        zipPut32(out, quint32(e.stored.size()));
        zipPut32(out, e.size);
        zipPut16(out, quint16(name.size()));
        // No extra field is written, so the name is followed directly by the data.
        zipPut16(out, 0);
        out.append(name);
        out.append(e.stored);

        zipPut32(directory, zipCentralSignature);
        zipPut16(directory, e.versionMadeBy);
        zipPut16(directory, 20);
        zipPut16(directory, e.flags);
        zipPut16(directory, e.method);
        zipPut16(directory, e.time);
        zipPut16(directory, e.date);
        zipPut32(directory, e.crc);
        zipPut32(directory, quint32(e.stored.size()));
        zipPut32(directory, e.size);
        zipPut16(directory, quint16(name.size()));
        zipPut16(directory, 0);
        zipPut16(directory, 0);
        zipPut16(directory, 0);
        zipPut16(directory, e.internalAttributes);
        zipPut32(directory, e.externalAttributes);
        zipPut32(directory, offset);
        directory.append(name);
    }
    // Taken before the directory is appended, since it must point at the directory's first byte.
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    zipPut32(out, zipEndSignature);
    // Both disk numbers are zero, as fromBytes demands; the entry count then appears twice, for
    // this disk and for the whole archive.
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, quint16(entries_.size()));
    zipPut16(out, quint16(entries_.size()));
    zipPut32(out, quint32(directory.size()));
    zipPut32(out, directoryOffset);
    zipPut16(out, 0);
    return out;
}

} // namespace office
