#pragma once

#include <QByteArray>
#include <QString>

namespace cipher {

// The key of the server list and the operators' passwords.
inline constexpr char kKey[] = "qemtor";

// Vigenère cipher over bytes: output byte j = input byte j +/- key[j mod m], modulo 256.
QByteArray encipher(const QByteArray& key, const QByteArray& input);
QByteArray decipher(const QByteArray& key, const QByteArray& input);

// Enciphered values as stored in the database: the Windows-1251 bytes of the plain text
// enciphered and read back as Windows-1251 text (stored as UTF-8 by the caller), and back.
QString encipherText(const QString& plain, const QByteArray& key = kKey);
QString decipherText(const QString& stored, const QByteArray& key = kKey);

} // namespace cipher
