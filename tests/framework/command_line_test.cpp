// The process arguments become one shell command. Switches start with '-'
// or '/', but since Linux paths start with '/', a '/' word is a switch only
// when its name is known.

#include "framework/docview/command_line.h"

#include <gtest/gtest.h>

namespace {

using fw::CommandLineInfo;

// Runs argument lists through the parser and compares what comes out with the expected row. The
// first test reads the shell command and file name that ParseCommandLine leaves in a plain record.
// The second swaps in a record that overrides both virtual hooks, so it shows what the parser
// passes on and how it asks whether a name is a switch. The last calls FindInfoRequest on the raw
// list, with no record involved.
struct Case {
    const char* name;
    QStringList arguments;
    CommandLineInfo::ShellCommand command;
    QString file;
};

TEST(CommandLine, EachArgumentListAsksForItsShellCommand)
{
    const Case cases[] = {
        {"nothing gives a new document", {}, CommandLineInfo::FileNew, {}},
        {"a file name opens it", {"board.txt"}, CommandLineInfo::FileOpen, "board.txt"},
        {"an absolute path is a file, not a switch", {"/home/u/a b"}, CommandLineInfo::FileOpen,
         "/home/u/a b"},
        {"a path named like no switch", {"/print"}, CommandLineInfo::FileOpen, "/print"},
        {"only the first file counts", {"a", "b"}, CommandLineInfo::FileOpen, "a"},
        {"print, slash form", {"/p", "f"}, CommandLineInfo::FilePrint, "f"},
        {"print, dash form, any case", {"-P", "f"}, CommandLineInfo::FilePrint, "f"},
        {"print after the file", {"f", "/p"}, CommandLineInfo::FilePrint, "f"},
        {"print without a file", {"/p"}, CommandLineInfo::FilePrint, {}},
        {"print to a printer", {"/pt", "f", "lp", "drv", "port"}, CommandLineInfo::FilePrintTo, "f"},
        {"dde", {"/dde"}, CommandLineInfo::FileDDE, {}},
        {"register", {"/Register"}, CommandLineInfo::AppRegister, {}},
        {"regserver", {"-regserver"}, CommandLineInfo::AppRegister, {}},
        {"unregister", {"/unregister"}, CommandLineInfo::AppUnregister, {}},
        {"unregserver", {"/UNREGSERVER"}, CommandLineInfo::AppUnregister, {}},
        {"an unknown dash switch is ignored", {"-x", "f"}, CommandLineInfo::FileOpen, "f"},
        {"after -- a dash word is a file", {"--", "-p"}, CommandLineInfo::FileOpen, "-p"},
        {"a lone dash is a file", {"-"}, CommandLineInfo::FileOpen, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so a command or file name set by one row cannot satisfy the
        // next.
        CommandLineInfo info;
        fw::ParseCommandLine(c.arguments, info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

TEST(CommandLine, ADerivedRecordSeesEveryArgumentAndMayKnowMoreSwitches)
{
    // Its ParseParam does not call the base, so the words are only logged and the shell command
    // and file name are not worked out from them.
    struct Recording : CommandLineInfo {
        void ParseParam(const QString& param, bool flag, bool last) override
        {
            seen << QStringLiteral("%1%2%3").arg(flag ? "flag:" : "", param, last ? "!" : "");
        }
        bool IsKnownSwitch(const QString& name) const override
        {
            // The base names must stay known: without them "/p" would be taken for a path and
            // logged with its slash.
            return name == "mine" || CommandLineInfo::IsKnownSwitch(name);
        }
        QStringList seen;
    } info;
    fw::ParseCommandLine({"/mine", "/etc/x", "/p", "-q", "--", "-z"}, info);
    // "/mine" and "/p" are known, so they lose the slash and count as flags, while "/etc/x" stays
    // whole. "-q" is a flag although no name matches it. "--" itself is not passed on, and "-z"
    // after it keeps its dash and carries the mark of the last word.
    EXPECT_EQ(info.seen, QStringList({"flag:mine", "/etc/x", "flag:p", "flag:q", "-z!"}));
}

TEST(CommandLine, HelpAndVersionAreAskedOnlyByTheirExactLongNamesBeforeTheEndOfSwitches)
{
    using fw::InfoRequest;
    const struct {
        const char* name;
        QStringList arguments;
        InfoRequest request;
    } cases[] = {
        {"nothing", {}, InfoRequest::None},
        {"help", {"--help"}, InfoRequest::Help},
        {"version", {"--version"}, InfoRequest::Version},
        {"after a file and Qt's options", {"-style", "fusion", "f", "--version"}, InfoRequest::Version},
        {"the first of the two wins", {"--version", "--help"}, InfoRequest::Version},
        {"after -- it is a file name", {"--", "--help"}, InfoRequest::None},
        {"one dash is an unknown switch, as before", {"-help"}, InfoRequest::None},
        {"short forms are unknown switches, as before", {"-h", "-v", "-V"}, InfoRequest::None},
        {"case counts", {"--HELP"}, InfoRequest::None},
        {"a longer word is no request", {"--helpful", "--version=1"}, InfoRequest::None},
        {"a slash switch is the framework's", {"/help"}, InfoRequest::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is searched, not just its first word: "--version" is found behind three
        // other words.
        EXPECT_EQ(fw::FindInfoRequest(c.arguments), c.request);
    }
}

} // namespace
