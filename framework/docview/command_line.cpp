/*
 * Sorts the process arguments into switches and plain words and folds them into one record.
 * ParseCommandLine decides what each argument is and hands it to ParseParam, which updates the
 * command or the file name. Order matters: a later known switch overrides an earlier one, while
 * the first non-empty word keeps its place. FindInfoRequest scans a list on its own and touches no
 * record.
 */
#include "framework/docview/command_line.h"

namespace fw {

namespace {

struct Switch {
    const char* name;
    CommandLineInfo::ShellCommand command;
};

constexpr Switch kSwitches[] = {
    {"p", CommandLineInfo::FilePrint},
    {"pt", CommandLineInfo::FilePrintTo},
    {"dde", CommandLineInfo::FileDDE},
    {"register", CommandLineInfo::AppRegister},
    {"regserver", CommandLineInfo::AppRegister},
    {"unregister", CommandLineInfo::AppUnregister},
    {"unregserver", CommandLineInfo::AppUnregister},
};

const Switch* FindSwitch(const QString& name)
{
    for (const Switch& s : kSwitches)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

bool CommandLineInfo::IsKnownSwitch(const QString& name) const
{
    return FindSwitch(name) != nullptr;
}

void CommandLineInfo::ParseParam(const QString& param, bool flag, bool /*last*/)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
}

void CommandLineInfo::ParseParamFlag(const QString& name)
{
    if (const Switch* s = FindSwitch(name))
        m_nShellCommand = s->command;
}

void CommandLineInfo::ParseParamNotFlag(const QString& param)
{
    // Only the first plain word counts; a second file name, or the
    // printer, driver and port that follow /pt, change nothing.
    if (!m_strFileName.isEmpty())
        return;
    // An empty argument gets here too: the name stays empty, so a later word can still fill it,
    // yet FileNew already becomes FileOpen.
    m_strFileName = param;
    // Only the default gives way, so "/p a.txt" stays FilePrint.
    if (m_nShellCommand == FileNew)
        m_nShellCommand = FileOpen;
}

void ParseCommandLine(const QStringList& arguments, CommandLineInfo& info)
{
    bool switches = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool last = i + 1 == arguments.size();
        if (switches && arg == QLatin1String("--")) {
            switches = false;
            continue;
        }
        const bool dash = arg.size() > 1 && arg.front() == u'-';
        // Testing the name keeps paths whole: "/pt" is a switch, but "/home/a.txt" gives
        // "home/a.txt", which the table lacks, so it stays a file name.
        const bool slash = arg.size() > 1 && arg.front() == u'/' && info.IsKnownSwitch(arg.mid(1));
        if (switches && (dash || slash))
            info.ParseParam(arg.mid(1), true, last);
        else
            info.ParseParam(arg, false, last);
    }
}

InfoRequest FindInfoRequest(const QStringList& arguments)
{
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--help"))
            return InfoRequest::Help;
        if (arg == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

} // namespace fw
