#include "documents/engine/AttachmentFiles.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace
{

// The drive of the shared folder ("D:").
QString attachmentSharedDrive()
{
    return GFolders().CartellaCondivisa.left(2);
}

bool attachmentFileExists(const QString &storedPath)
{
    return QFileInfo(db::hostPath(storedPath)).isFile();
}

// The canonical form of a folder or file on this machine (its own text when it does not exist).
QString attachmentRealPath(const QString &hostPath)
{
    const QString canonical = QFileInfo(hostPath).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(hostPath) : canonical;
}

} // namespace

QString attachmentStoredPath(const QVariant &rete, const QVariant &pathh)
{
    const QString rest = pathh.isNull() ? QString() : pathh.toString().trimmed();
    if (rest.isEmpty())
        return QString();
    QString path = (rete.isNull() ? QString() : rete.toString().trimmed()) + rest;
    // a file of this machine outside every drive keeps its own path
    if (path.startsWith(u'/'))
        return path;
    if (path.size() < 2 || path.at(1) != u':')
        path = attachmentSharedDrive() + path;
    return path;
}

short DocUnitaRetePath(QString &path, short check, int message, const db::RecordsetPtr &rs)
{
    QString pathh;
    return atRoutineBoundary([&] { return QStringLiteral("Sect. DocUnitaRetePath()\n\n[") + pathh.trimmed() + u']'; },
                             short(-1),
                             [&] {
                                 if (!rs || !rs->hasCurrentRecord())
                                     return short(-1);
                                 pathh = rs->value(QStringLiteral("PATHH")).toString();
                                 const QString full = attachmentStoredPath(rs->value(QStringLiteral("RETE")),
                                                                           rs->value(QStringLiteral("PATHH")));
                                 if (full.isEmpty())
                                     return short(-1);
                                 path = full;
                                 if (check != -1 || attachmentFileExists(full))
                                     return short(0);
                                 if (message > 0)
                                     ui::MsgBox(DizionMsg(message) + QStringLiteral("!\n\n[") + full +
                                                    QStringLiteral("] - [DocUnitaRetePath()]"),
                                                ui::vbInformation, zavroTitle);
                                 return short(-1);
                             });
}

QString attachmentDocumentsFolder()
{
    return attachmentSharedDrive() +
           (GLocale().Iso == QLatin1String("IT") ? QStringLiteral("\\DOCUMENTI\\") : QStringLiteral("\\DOCUMENTS\\"));
}

QString attachmentOwnerCode(const QString &callerCode)
{
    static const QHash<QString, QString> codes{
        {QStringLiteral("6"), QStringLiteral("CO")},    {QStringLiteral("5"), QStringLiteral("CQ")},
        {QStringLiteral("7"), QStringLiteral("SO")},    {QStringLiteral("50"), QStringLiteral("CU")},
        {QStringLiteral("51"), QStringLiteral("SU")},   {QStringLiteral("204"), QStringLiteral("LS")},
        {QStringLiteral("302"), QStringLiteral("AR")},  {QStringLiteral("400"), QStringLiteral("BOM")},
        {QStringLiteral("600"), QStringLiteral("AG")},  {QStringLiteral("602"), QStringLiteral("AG")},
        {QStringLiteral("402"), QStringLiteral("PR")},  {QStringLiteral("2003"), QStringLiteral("PR")},
        {QStringLiteral("3000"), QStringLiteral("JO")}, {QStringLiteral("3001"), QStringLiteral("PQ")},
        {QStringLiteral("3102"), QStringLiteral("QU")}, {QStringLiteral("5001"), QStringLiteral("RI")}};
    return codes.value(callerCode.trimmed());
}

QString attachmentRecordDigits(long number)
{
    const QString digits = QString::number(number).rightJustified(4, u'0');
    return digits.left(4);
}

QString attachmentTemplateName(int docType)
{
    switch (docType) {
    case AttachmentDocument:
        return QStringLiteral("MODELLO.DOCX");
    case AttachmentSpreadsheet:
        return QStringLiteral("MODELLO.XLSX");
    case AttachmentDrawing:
        return QStringLiteral("MODELLO.DWG");
    default:
        return QString();
    }
}

QString attachmentLinkFolder(const QString &callerCode, const QString &ownerKind)
{
    if (ownerKind == QLatin1String("AGMD"))
        return GFolders().CartellaCondivisa + QStringLiteral("Ditta") + GCompanyFolder().PathDitta.right(4) +
               (GLocale().Iso == QLatin1String("IT") ? QStringLiteral("Modelli\\") : QStringLiteral("Models\\"));
    const QString code = callerCode.trimmed();
    if (code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("7"))
        return GFolders().PathAllegati2;
    if (code == QLatin1String("3000") || code == QLatin1String("3001") || code == QLatin1String("402") ||
        code == QLatin1String("1"))
        return GFolders().PathAllegati3.section(QStringLiteral("--"), 0, 0).trimmed();
    return GFolders().PathAllegati1;
}

QString attachmentStoredForm(const QString &path)
{
    if (path.size() >= 2 && path.at(1) == u':')
        return path;
    const QString clean = QDir::cleanPath(path);
    QString bestRoot;
    QChar bestDrive;
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        const QString root = QDir::cleanPath(db::hostPath(QString(QChar(letter)) + QStringLiteral(":\\")));
        if (root.size() > bestRoot.size() && clean.startsWith(root + u'/')) {
            bestRoot = root;
            bestDrive = QChar(letter);
        }
    }
    // the shared folder's drive first when several letters name the same folder
    const QString shared = attachmentSharedDrive();
    if (!bestRoot.isEmpty() && shared.size() == 2 &&
        QDir::cleanPath(db::hostPath(shared + QStringLiteral("\\"))) == bestRoot)
        bestDrive = shared.at(0).toUpper();
    if (bestRoot.isEmpty())
        return clean;
    QString rest = clean.mid(bestRoot.size());
    rest.replace(u'/', u'\\');
    return QString(bestDrive) + u':' + rest;
}

AttachmentLink attachmentLink(const QString &chosen)
{
    const QString chosenPath = attachmentStoredForm(chosen);
    if (chosenPath.startsWith(u'/'))
        return AttachmentLink{QString(), chosenPath};
    AttachmentLink link;
    link.pathh = chosenPath.mid(2);
    if (chosenPath.left(3).toUpper() != GFolders().CartellaCondivisa.toUpper())
        link.rete = chosenPath.left(2).toUpper();
    return link;
}

LocalCopy makeAttachmentCopy(const QString &callerCode, long number, int docType, QString &pathh)
{
    const QString templateName = attachmentTemplateName(docType);
    const QString folder = attachmentDocumentsFolder();
    const QString source = db::hostPath(folder + templateName);
    if (templateName.isEmpty() || !QFileInfo(source).isFile())
        return LocalCopy::NoTemplate;
    const QString extension = templateName.mid(templateName.lastIndexOf(u'.'));
    const QString stem = attachmentOwnerCode(callerCode) + attachmentRecordDigits(number);
    // no suffix, then "A" to "Z": a name past "Z" could hold characters a file name cannot
    for (int suffix = 0; suffix <= 26; ++suffix) {
        const QString name = stem + (suffix == 0 ? QString() : QString(QChar(u'A' + suffix - 1))) + extension;
        if (attachmentFileExists(folder + name))
            continue;
        if (!QFile::copy(source, db::hostPath(folder + name)))
            return LocalCopy::CopyFailed;
        pathh = folder.mid(2) + name;
        return LocalCopy::Made;
    }
    return LocalCopy::NoFreeName;
}

bool attachmentFileOwned(const QVariant &rete, const QVariant &pathh, const QVariant &proprio)
{
    if (proprio.isNull() || proprio.toInt() == 0)
        return false;
    const QString stored = attachmentStoredPath(rete, pathh);
    if (stored.isEmpty())
        return false;
    const QString file = attachmentRealPath(db::hostPath(stored));
    const QString folder = attachmentRealPath(db::hostPath(attachmentDocumentsFolder()));
    return file.startsWith(folder + u'/');
}

QStringList removeOwnedAttachmentFiles(const QList<QVariantList> &rows)
{
    QStringList left;
    for (const QVariantList &row : rows) {
        if (row.size() < 3 || !attachmentFileOwned(row.at(0), row.at(1), row.at(2)))
            continue;
        const QString file = db::hostPath(attachmentStoredPath(row.at(0), row.at(1)));
        if (QFileInfo(file).isFile() && !QFile::remove(file))
            left << file;
    }
    return left;
}

bool hasAttachmentTable(db::Connection &connection)
{
    try {
        return !connection.session()->tableInfo(connection.catalogue(), QStringLiteral("tbDocc")).columns.isEmpty();
    } catch (const db::DbException &) {
        return false;
    }
}

QList<QVariantList> deleteAttachmentRows(db::Connection &connection, const QString &ownerKind, const QVariant &number)
{
    QList<QVariantList> rows;
    const db::QueryResult read = connection.session()->execute(
        QStringLiteral("SELECT RETE, PATHH, PROPRIO FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"),
        {ownerKind, number});
    for (int r = 0; r < read.rowCount; ++r)
        rows.append({read.cells.value(r * 3), read.cells.value(r * 3 + 1), read.cells.value(r * 3 + 2)});
    connection.Execute(QStringLiteral("DELETE FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"), {ownerKind, number});
    return rows;
}

void reportUnremovedFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    ui::MsgBox(DizionMsg(10901) + QStringLiteral("\n\n") + files.join(u'\n'), ui::vbInformation, zavroTitle);
}

short DocCmdCancC(const QString &callerCode, const QString &databaseFile, const QString &table,
                  const QString &ownerKind, long number, const QString &partyCode)
{
    ui::setMousePointerHourglass();
    const QString section =
        QStringLiteral("Sect. DocCmdCancC()\n\n[") + databaseFile + QStringLiteral(" (") + table + QStringLiteral(")]");
    const short result = atRoutineBoundary(section, short(-1), [&] {
        // the table is the caller's own name, never typed: refused when it is anything else
        static const QRegularExpression tableName(QStringLiteral("^tbDocc[0-9]{0,2}$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!tableName.match(table).hasMatch())
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Not an attachment table: ") + table);
        QStringList conditions;
        QVariantList values;
        const QString code = callerCode.trimmed();
        const QString party = partyCode.trimmed();
        const bool byParty = !party.isEmpty() && (code == QLatin1String("5000") || code == QLatin1String("5001"));
        if (byParty) {
            conditions << QStringLiteral("NUMERO_DOC1 = ?");
            values << party;
        } else {
            if (number > 0) {
                conditions << QStringLiteral("NUMERO_DOC = ?");
                values << qlonglong(number);
            }
            if (!party.isEmpty() && code == QLatin1String("204")) {
                conditions << QStringLiteral("CODICE_CF = ?");
                values << party.toLongLong();
            }
        }
        // one record's attachments only: without its number (or the party that stands for it)
        // the statement would address every attachment of the kind, or of the table
        if (!byParty && number <= 0) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(10902), ui::vbInformation, zavroTitle);
            return short(-1);
        }
        if (!ownerKind.isEmpty()) {
            conditions.prepend(QStringLiteral("TIPOSQL = ?"));
            values.prepend(ownerKind);
        }
        const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        db::Connection connection;
        connection.Open(connectionStringFor(databaseFile));
        QList<QVariantList> rows;
        connection.BeginTrans();
        try {
            const auto read = [&] {
                QHash<qlonglong, QVariantList> found;
                db::RecordsetPtr rs = connection.OpenRecordset(
                    QStringLiteral("SELECT SQZ, RETE, PATHH, PROPRIO FROM ") + table + where, values);
                for (; !rs->Eof(); rs->MoveNext())
                    found.insert(rs->value(QStringLiteral("SQZ")).toLongLong(),
                                 QVariantList{rs->value(QStringLiteral("RETE")), rs->value(QStringLiteral("PATHH")),
                                              rs->value(QStringLiteral("PROPRIO"))});
                rs->Close();
                return found;
            };
            const QHash<qlonglong, QVariantList> before = read();
            connection.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WITH (READPAST)") + where,
                               values);
            // a row another workstation holds was passed over and stays: its file stays with it,
            // as does any file a row still there names
            const QHash<qlonglong, QVariantList> kept = read();
            QSet<QString> keptFiles;
            for (const QVariantList &row : kept)
                keptFiles.insert(attachmentStoredPath(row.at(0), row.at(1)).toUpper());
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!kept.contains(it.key()) &&
                    !keptFiles.contains(attachmentStoredPath(it.value().at(0), it.value().at(1)).toUpper()))
                    rows << it.value();
            connection.CommitTrans();
        } catch (...) {
            if (connection.inTransaction())
                connection.RollbackTrans();
            throw;
        }
        connection.Close();
        // the rows are gone: their owned files follow, and any that stays is named
        ui::setMousePointerDefault();
        reportUnremovedFiles(removeOwnedAttachmentFiles(rows));
        return short(0);
    });
    ui::setMousePointerDefault();
    return result;
}
