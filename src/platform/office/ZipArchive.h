#pragma once
// A zip container held in memory, as the workbook files are: its entries read from a file's
// bytes, replaced or added, and written out again. An entry that is not replaced keeps its
// stored (compressed) bytes, its checksum and its dates as they were, so writing the archive
// back changes nothing of it. New and replaced entries are deflated. Archives of more than
// 4 GB (zip64), split over several files or encrypted are refused.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace office
{

class ZipArchive
{
public:
    ZipArchive() = default;
    // Reads an archive from its bytes; throws WorkbookError when they are no archive this
    // class can read.
    static ZipArchive fromBytes(const QByteArray &bytes);

    // The entries' names in the archive's order.
    QStringList names() const;
    bool contains(const QString &name) const;
    // The entry's content, inflated; throws WorkbookError when it is missing or damaged.
    QByteArray data(const QString &name) const;
    // Replaces the entry's content (or adds the entry at the end), deflated.
    void setData(const QString &name, const QByteArray &content);
    // Removes the entry; nothing happens when it is missing.
    void remove(const QString &name);

    // The archive as bytes.
    QByteArray toBytes() const;

    // Compression level of the entries written (zlib's 1 to 9).
    void setCompressionLevel(int level) { level_ = level; }

private:
    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0; // 0 stored, 8 deflated
        quint16 time = 0;
        quint16 date = 0;
        quint32 crc = 0;
        quint32 size = 0; // uncompressed
        quint16 versionMadeBy = 20;
        quint16 internalAttributes = 0;
        quint32 externalAttributes = 0;
        QByteArray stored; // the bytes as stored (compressed or not)
    };
    const Entry *find(const QString &name) const;

    std::vector<Entry> entries_;
    int level_ = 6;
};

// zlib's raw deflate and inflate, as the zip entries hold them.
QByteArray deflateRaw(const QByteArray &data, int level);
QByteArray inflateRaw(const QByteArray &data, qsizetype expectedSize);

} // namespace office
