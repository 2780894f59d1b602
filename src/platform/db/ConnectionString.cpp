/*
 * Reads connection strings into an ordered list of key and value pairs, writes them back, and
 * keeps passwords apart in one store shared by the whole process. withoutPassword joins the two
 * halves: it parses a string, hands its password to the store and returns the rest as text. A
 * mutex guards the stored passwords, while the generation counter can be read without it.
 */
#include "platform/db/ConnectionString.h"

#include <QHash>
#include <QMutex>
#include <atomic>

namespace db
{

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == u';' || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        // Text with no "=" left in it ends the parse, and the pairs read so far are kept.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == u' ')
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar q = text[i++];
            while (i < n) {
                if (text[i] == q) {
                    // A doubled quote stands for one quote of the value: 'it''s' gives it's. A
                    // single one closes the value, and a value never closed runs to the end of the
                    // text.
                    if (i + 1 < n && text[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Whatever stands between the closing quote and the next ";" is dropped.
            while (i < n && text[i] != u';')
                ++i;
        } else {
            const qsizetype semi = text.indexOf(u';', i);
            value = text.mid(i, (semi < 0 ? n : semi) - i).trimmed();
            i = semi < 0 ? n : semi;
        }
        // Going through set makes a repeated key keep its first place and take its last value.
        cs.set(key, value);
    }
    return cs;
}

// Gives an empty string both for a missing key and for an empty value; contains tells them apart.
QString ConnectionString::value(const QString &key) const
{
    for (const auto &kv : items_)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    return {};
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &kv : items_)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::set(const QString &key, const QString &value)
{
    for (auto &kv : items_)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    items_.append({key, value});
}

void ConnectionString::remove(const QString &key)
{
    items_.removeIf([&](const auto &kv) { return kv.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto &kv : items_) {
        QString v = kv.second;
        // Quotes keep what parse would otherwise cut or trim: a;"b is written as "a;""b" and reads
        // back the same.
        if (v.contains(u';') || v.contains(u'"') || v.contains(u'\'') || v.startsWith(u' ') || v.endsWith(u' '))
            v = u'"' + v.replace(u'"', QStringLiteral("\"\"")) + u'"';
        out += kv.first + u'=' + v + u';';
    }
    if (!out.isEmpty())
        out.chop(1);
    return out;
}

namespace
{
struct Store {
    QMutex mutex;
    QHash<QString, QString> passwords;
    std::atomic<quint64> generation{1};
};
Store &store()
{
    static Store s;
    return s;
}
QString credentialKey(const QString &dataSource, const QString &login)
{
    // The separator keeps pairs distinct that would otherwise run together, such as "ab" with "c"
    // and "a" with "bc".
    return dataSource.toLower() + u'\x1f' + login.toLower();
}
} // namespace

void setCredential(const QString &dataSource, const QString &login, const QString &password)
{
    const QString key = credentialKey(dataSource, login);
    QMutexLocker lock(&store().mutex);
    auto kept = store().passwords.find(key);
    // Storing the same password again leaves the generation alone, so callers comparing
    // generations see no change.
    if (kept != store().passwords.end() && *kept == password)
        return;
    store().passwords.insert(key, password);
    store().generation.fetch_add(1, std::memory_order_release);
}

QString credential(const QString &dataSource, const QString &login)
{
    QMutexLocker lock(&store().mutex);
    return store().passwords.value(credentialKey(dataSource, login));
}

void clearCredentials()
{
    QMutexLocker lock(&store().mutex);
    store().passwords.clear();
    store().generation.fetch_add(1, std::memory_order_release);
}

quint64 credentialsGeneration()
{
    return store().generation.load(std::memory_order_acquire);
}

QString withoutPassword(const QString &connectionString)
{
    ConnectionString cs = ConnectionString::parse(connectionString);
    // "Password" wins when both spellings are present, yet both are removed below so that neither
    // stays in the returned text.
    const QString passwordKey = cs.contains(QStringLiteral("Password")) ? QStringLiteral("Password")
                                : cs.contains(QStringLiteral("Pwd"))    ? QStringLiteral("Pwd")
                                                                        : QString();
    if (passwordKey.isEmpty())
        return connectionString;
    const QString login =
        cs.contains(QStringLiteral("User ID")) ? cs.value(QStringLiteral("User ID")) : cs.value(QStringLiteral("Uid"));
    const QString source = cs.contains(QStringLiteral("Data Source")) ? cs.value(QStringLiteral("Data Source"))
                                                                      : cs.value(QStringLiteral("Server"));
    setCredential(source, login, cs.value(passwordKey));
    cs.remove(QStringLiteral("Password"));
    cs.remove(QStringLiteral("Pwd"));
    return cs.toString();
}

} // namespace db
