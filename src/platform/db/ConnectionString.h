#pragma once
// Connection strings in the "Key=Value;Key=Value" form the system builds. Keys are found
// without regard to case; a value that holds ";" or quotes is written in double quotes.
// The data layer never keeps a password in a connection string: passwords are handed to
// the credential store and the engine takes them from there.

#include <QList>
#include <QPair>
#include <QString>

namespace db
{

class ConnectionString
{
public:
    ConnectionString() = default;
    static ConnectionString parse(const QString &text);
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    void remove(const QString &key);
    QString toString() const;
    bool isEmpty() const { return items_.isEmpty(); }

private:
    QList<QPair<QString, QString>> items_;
};

// Passwords by data source and login, kept in memory for the engines.
void setCredential(const QString &dataSource, const QString &login, const QString &password);
QString credential(const QString &dataSource, const QString &login);
void clearCredentials();
// Moves on whenever a password in the store changes or the store is cleared: a caller that
// put a password there and sees the same generation knows it is still the one kept.
quint64 credentialsGeneration();
// Moves the password ("Password" or "Pwd") of a connection string into the credential store,
// under its data source and login; returns the string without it (unchanged when it has none).
QString withoutPassword(const QString &connectionString);

} // namespace db
