#pragma once
// Head office's signing key for the programs the station downloads: an Ed25519 public key,
// kept in station.ini [Update] PublicKey as the base64 text of its DER form (the body of the
// PEM file that "openssl pkey -pubout" writes). No key is built into the program.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace UpdateKey {
QString settingKey();  // "Update/PublicKey"

// The setting's form of an Ed25519 public key given as PEM text or as that base64 body;
// empty, with *why, when the text holds no Ed25519 public key or one whose point has small
// order (the neutral point, the all-zero key and the other points of order 2, 4 and 8, also
// with the sign bit set or y written as y + p): under such a key signatures prove nothing.
QString fromText(const QByteArray& text, QString* why = nullptr);
// True when the text holds an Ed25519 public key whose point has small order.
bool smallOrder(const QByteArray& text);
// Stores such a key in station.ini; false, with *why, when it is no Ed25519 public key or
// the settings cannot be written.
bool store(const QByteArray& text, QString* why);

// True when signature (64 bytes, as "openssl pkeyutl -sign -rawin" writes it) is the
// Ed25519 signature of data under key (the setting's form); never under a key of small order.
bool verify(const QString& key, QByteArrayView data, const QByteArray& signature);
}  // namespace UpdateKey
