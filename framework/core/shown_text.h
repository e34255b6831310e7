#pragma once

// Text from outside the program, file names above all, as a title bar or a
// message box shows it. The characters that reorder the text around them
// (the bidirectional embeddings, overrides, isolates and marks) would let
// one name pass for another ("report", U+202E, "fdp.exe" reads as
// "reportexe.pdf"): each
// is shown as its code point, "<U+202E>", instead. Everything else stays as
// it is, right-to-left letters included.

#include <QString>

namespace fw {

QString ShownHarmlessly(const QString& text);

} // namespace fw
