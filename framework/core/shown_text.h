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

QString ShownWithoutReordering(const QString& text);

// A file's name as shown, where it is shown alone or in a title: as above,
// and control characters (ESC, BEL, a line break) as their code points,
// "<U+001B>", so that none acts on what shows it; a byte that is no text
// (see file_names.h) as its value, "<0xE9>".
QString ShownAsName(const QString& name);

// A line for a terminal: control characters as "\x1b" (C1 ones as
// "\u009b"), so that the line cannot act on the terminal. PrintableBytes
// does the same for bytes from outside (a display's name, the program's
// own), with every byte that is not UTF-8 as its value, "\xff".
QString PrintableLine(const QString& text);
QString PrintableBytes(const QByteArray& bytes);

} // namespace fw
