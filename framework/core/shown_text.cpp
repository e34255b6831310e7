#include "framework/core/shown_text.h"

namespace fw {

namespace {

bool ReordersText(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString ShownHarmlessly(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (ReordersText(c.unicode()))
            shown += QStringLiteral("<U+%1>").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace fw
