#pragma once

// Text as a screen reader is to speak it. A screen reader ends a text whose
// last character is a letter with a full stop, for the pause, and a
// Japanese voice reads that stop aloud ("ピリオド"); after a space it adds
// none, and the text is its own utterance, with its pause, all the same.

#include <QString>

namespace fw {

inline QString Spoken(const QString& words)
{
    return words + QLatin1Char(' ');
}

} // namespace fw
