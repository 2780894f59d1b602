#include "install/InstalledReports.h"

#include "platform/reportdefs/DefinitionLanguage.h"
#include "platform/reportdefs/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{

// The catalogue's texts by number, Italian and English, from data/messages.tsv.
struct ReportTexts {
    QHash<int, QString> italian, english;
};

ReportTexts readTexts(const QString &messagesFile)
{
    ReportTexts out;
    QFile f(messagesFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        bool ok = false;
        const int number = fields.value(0).trimmed().toInt(&ok);
        if (!ok || fields.size() < 3)
            continue;
        out.italian.insert(number, fields[1]);
        out.english.insert(number, fields[2].trimmed());
    }
    return out;
}

} // namespace

QString installReports(const QString &from, const QString &messagesFile, const QString &shared)
{
    const ReportTexts texts = readTexts(messagesFile);
    const struct {
        const char *folder;
        const QHash<int, QString> *language;
    } folders[] = {{"STAMPE", &texts.italian}, {"STAMPE-US", &texts.english}};
    for (const auto &target : folders) {
        const QString to = shared + u'/' + QLatin1String(target.folder);
        QDir().mkpath(to);
        for (const QFileInfo &f : QDir(from).entryInfoList({QStringLiteral("*.rpt")}, QDir::Files)) {
            QFile source(f.filePath());
            if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
                return QStringLiteral("Cannot read %1").arg(f.filePath());
            QString text;
            try {
                text = report::definitionInLanguage(QString::fromUtf8(source.readAll()), [&](int number) {
                    const auto it = target.language->constFind(number);
                    return it == target.language->constEnd() ? QString() : it.value();
                });
            } catch (const report::ReportError &e) {
                return f.fileName() + QStringLiteral(": ") + e.description();
            }
            QFile out(to + u'/' + f.fileName());
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || out.write(text.toUtf8()) < 0)
                return QStringLiteral("Cannot write %1").arg(out.fileName());
        }
    }
    return QString();
}
