#pragma once
// A zip package written entry by entry, each entry stored as it is (no compression): what
// an OpenDocument file is made of. The first entry of an OpenDocument text must be its
// "mimetype", stored, which this writer always does.

#include <QByteArray>
#include <QList>
#include <QString>

namespace report
{

class ZipPackage
{
public:
    void add(const QString &name, const QByteArray &data);
    // Writes the package, replacing the file; throws ReportError.
    void write(const QString &hostFile) const;

private:
    struct Entry {
        QByteArray name;
        QByteArray data;
        quint32 crc = 0;
    };
    QList<Entry> entries_;
};

// The CRC-32 of zip files (polynomial 0xEDB88320).
quint32 zipCrc32(const QByteArray &data);

} // namespace report
