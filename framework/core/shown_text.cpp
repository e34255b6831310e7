#include "framework/core/shown_text.h"

namespace fw {

namespace {

bool ReordersText(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString Code(char16_t c)
{
    return QStringLiteral("<U+%1>").arg(c, 4, 16, QLatin1Char('0')).toUpper();
}

QString Hex(uchar byte)
{
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QString ShownAsName(const QString& name)
{
    QString shown;
    for (const QChar c : ShownHarmlessly(name))
        shown += IsControl(c.unicode()) ? Code(c.unicode()) : QString(c);
    return shown;
}

QString PrintableLine(const QString& text)
{
    QString printable;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && IsControl(c.unicode()))
            printable += Hex(static_cast<uchar>(c.unicode()));
        else if (IsControl(c.unicode()))
            printable += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    return printable;
}

QString PrintableBytes(const QByteArray& bytes)
{
    // Valid UTF-8 runs as text; every byte that is not part of one, as its
    // value.
    QString printable;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uchar>(bytes[i]);
        const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k)
            valid = (static_cast<uchar>(bytes[i + k]) & 0xC0) == 0x80;
        const QString decoded = valid ? QString::fromUtf8(bytes.mid(i, length)) : QString();
        // Overlong forms and surrogates decode to the replacement character.
        if (!valid || (decoded.size() == 1 && decoded[0] == QChar::ReplacementCharacter && lead != 0xEF)) {
            printable += Hex(lead);
            ++i;
            continue;
        }
        printable += PrintableLine(decoded);
        i += length;
    }
    return printable;
}

QString ShownHarmlessly(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (ReordersText(c.unicode()))
            shown += Code(c.unicode());
        else
            shown += c;
    }
    return shown;
}

} // namespace fw
