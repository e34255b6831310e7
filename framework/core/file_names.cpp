#include "framework/core/file_names.h"

namespace fw {

namespace {

constexpr char16_t kRawBase = 0xDC00;

// The length of the UTF-8 sequence at `at`, or 0 when the byte there
// starts none.
qsizetype SequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto lead = static_cast<uchar>(bytes[at]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k)
        if ((static_cast<uchar>(bytes[at + k]) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values past U+10FFFF are no text:
    // Qt makes a replacement character of them, which the name did not hold.
    if (length > 1 && QString::fromUtf8(bytes.mid(at, length)) == QString(QChar::ReplacementCharacter))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QString name;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = SequenceAt(bytes, i);
        if (length == 0) {
            name += QChar(static_cast<char16_t>(kRawBase + static_cast<uchar>(bytes[i])));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.mid(i, length));
            i += length;
        }
    }
    return name;
}

int RawByte(QChar c)
{
    const char16_t u = c.unicode();
    return u >= kRawBase + 0x80 && u <= kRawBase + 0xFF ? u - kRawBase : -1;
}

bool HasRawBytes(const QString& name)
{
    for (const QChar c : name)
        if (RawByte(c) >= 0)
            return true;
    return false;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int raw = RawByte(name[i]);
        if (raw < 0)
            continue;
        bytes += name.mid(from, i - from).toUtf8();
        bytes += static_cast<char>(raw);
        from = i + 1;
    }
    bytes += name.mid(from).toUtf8();
    return bytes;
}

} // namespace fw
