/*
 * Rewrites text one character at a time so that control characters, reordering marks and
 * undecodable bytes appear as visible codes. Names get codes in angle brackets, terminal text gets
 * backslash escapes. Nothing is kept between calls. The name and byte functions first pass their
 * input through another function here, then replace the raw bytes left in its result.
 */
#include "framework/core/shown_text.h"

#include "framework/core/file_names.h"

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
    // Padded with zeros to four digits, so 0x1B gives U+001B.
    return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString Hex(uchar byte)
{
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QString ShownAsName(const QString& name)
{
    QString shown;
    // Reordering marks are replaced first; their codes are plain ASCII, which this loop passes
    // through unchanged.
    for (const QChar c : ShownWithoutReordering(name)) {
        if (const int raw = RawByte(c); raw >= 0)
            shown += QStringLiteral("<0x%1>").arg(QString::number(raw, 16).toUpper());
        else
            shown += IsControl(c.unicode()) ? Code(c.unicode()) : QString(c);
    }
    return shown;
}

QString PrintableLine(const QString& text)
{
    QString printable;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && IsControl(c.unicode()))
            printable += Hex(static_cast<uchar>(c.unicode()));
        else if (IsControl(c.unicode()))
            printable += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    return printable;
}

QString PrintableBytes(const QByteArray& bytes)
{
    QString printable;
    for (const QChar c : PrintableLine(DecodeFileName(bytes))) {
        const int raw = RawByte(c);
        printable += raw >= 0 ? Hex(static_cast<uchar>(raw)) : QString(c);
    }
    return printable;
}

QString ShownWithoutReordering(const QString& text)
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
