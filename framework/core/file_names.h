#pragma once

// A file's name on this system is a string of bytes, which need not be
// UTF-8: a name copied from an old archive, say. Such a name still names a
// file that can be opened. Here it travels as a QString in which each byte
// that is not part of UTF-8 text stands as the lone surrogate U+DC80 +
// (byte - 0x80), so that the name comes back byte for byte when the file is
// opened; everything that is UTF-8 is the text it spells.

#include <QByteArray>
#include <QString>

namespace fw {

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);
// Whether `name` holds a byte that stands for itself (no UTF-8 text):
// such a name cannot be written as text (the settings' file, Qt's own file
// classes).
bool HasRawBytes(const QString& name);
// For a byte that stands for itself, the byte (0x80 to 0xFF); -1 else.
int RawByte(QChar c);

} // namespace fw
