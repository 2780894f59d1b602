/*
 * Brings typed passwords to one normal form, then hashes or checks that form with libsodium.
 * Hashing and checking must share the normalization, or stored hashes stop matching.
 */
#include "core/UserPasswords.h"

#include <sodium.h>

namespace
{

bool sodiumReady()
{
    // sodium_init returns 1 when the library is already initialized, so only a negative result is
    // a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString normalizedUserPassword(const QString &typed)
{
    // The cut comes before the trim, so leading blanks use up some of the 15 characters. Another
    // order would give such passwords a different hash.
    return typed.left(15).trimmed().toUpper();
}

QString hashUserPassword(const QString &typed)
{
    if (!sodiumReady())
        return {};
    const QByteArray text = normalizedUserPassword(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The result carries its own random salt: hashing the same password twice gives different
    // texts, so hashes cannot be compared with each other.
    if (crypto_pwhash_str(out, text.constData(), quint64(text.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyUserPassword(const QString &stored, const QString &typed)
{
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || !sodiumReady())
        return false;
    const QByteArray text = normalizedUserPassword(typed).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
}

QString randomUserPassword(int length)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const quint32 size = sizeof(alphabet) - 1;
    QString result;
    if (!sodiumReady())
        return result;
    // The alphabet has only capitals and digits, so normalization leaves the password unchanged up
    // to 15 characters.
    for (int i = 0; i < length; ++i)
        result += QLatin1Char(alphabet[randombytes_uniform(size)]);
    return result;
}
