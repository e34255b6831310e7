/*
 * Turns the arguments into a QStringList, lets fw::FindInfoRequest decide what they ask for, and
 * writes the chosen text to standard output in the locale's encoding. The result steers main:
 * nullopt lets it go on to theApp.Run, a value becomes the exit status at once. No application
 * object exists yet, so only Qt classes that work without one are used.
 */
#include "app/usage.h"

#include "framework/docview/command_line.h"
#include "res/tables.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// The manual page (corvastin(6)) says the same at more length; keep them
// together.
constexpr char kUsage[] = R"(Usage: %1 [OPTION]... [FILE]
A four-in-a-row block game for two or three players at one mouse; its
window speaks Japanese.

Without FILE the game starts with an untitled document; with FILE it opens
that file as its document (the game keeps nothing in it).

  --help        show this help and exit
  --version     show the version and exit
  --            end the switches: every later word is a file name
  /p FILE, /pt FILE PRINTER DRIVER PORT
                open FILE unseen, print nothing and exit
  /Register, /Regserver, /Unregister, /Unregserver
                exit at once (nothing is registered)
  /dde          not supported: exit with status 1
Switches start with '/' or '-' and ignore case; other '-' words are
ignored. Qt's own options work as usual: -platform NAME, -display DISPLAY,
-style STYLE and the others.

Exit status: 0 after a normal end; 1 when the start-up fails (no display, a
window system that does not start, a FILE that cannot be opened).
)";

} // namespace

std::optional<int> AnswerInfoRequest(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to leave out the program's own name; with argc 0 the list stays empty.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const fw::InfoRequest request = fw::FindInfoRequest(arguments);
    if (request == fw::InfoRequest::None)
        return std::nullopt;

    // Only the last path component is shown: /usr/games/corvastin gives "corvastin".
    const QString program = argc > 0 && argv[0] != nullptr ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()
                                                          : QStringLiteral("corvastin");
    // None has already returned, so whatever is not Help is answered as the version.
    const QString text = request == fw::InfoRequest::Help
                             ? QString::fromUtf8(kUsage).arg(program)
                             : QStringLiteral("corvastin %1\n").arg(QString::fromLatin1(res::Version().fileVersionText));
    const QByteArray bytes = text.toLocal8Bit();
    // A help that never reached its reader (a full disk, a closed pipe) is
    // no success.
    const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size());
    // fwrite may only have filled stdio's buffer, so a full disk can first show at the flush.
    // fflush stands first so that it runs even after a short write.
    if (std::fflush(stdout) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", qPrintable(program));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
