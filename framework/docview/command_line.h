#pragma once

// The process arguments, read the way the framework's start-up reads them:
// switches start with '-' or '/', everything else is a file name. Because a
// Linux path starts with '/', an argument starting with '/' is a switch only
// when its name is one the record knows (case does not matter); "--" ends
// the switches. Unknown '-' switches are ignored. Qt's own options never get
// here: QApplication takes them out first.
//
// The record holds the one shell command the arguments ask for:
//   no argument        FileNew
//   a file name        FileOpen (later plain arguments are ignored)
//   /p file            FilePrint
//   /pt file printer driver port
//                      FilePrintTo (the printer's words are not kept:
//                      the program prints nothing)
//   /dde               FileDDE
//   /Register, /Regserver       AppRegister
//   /Unregister, /Unregserver   AppUnregister

#include <QString>
#include <QStringList>

namespace fw {

class CommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing,
    };

    virtual ~CommandLineInfo() = default;

    // One argument: `param` is the switch name without its '-' or '/' when
    // `flag`, else the argument as it stands. `last` marks the final one.
    virtual void ParseParam(const QString& param, bool flag, bool last);
    // Whether `name` (without '-' or '/') is a switch this record takes.
    virtual bool IsKnownSwitch(const QString& name) const;

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;

private:
    void ParseParamFlag(const QString& name);
    void ParseParamNotFlag(const QString& param);
};

// Feeds every argument (without the program name) to `info` in order.
void ParseCommandLine(const QStringList& arguments, CommandLineInfo& info);

// The two questions a user types first at any command, answered before the
// program starts: the first "--help" or "--version" (exactly so, before any
// "--"). Every other argument, "-help" and "-v" among them, keeps its
// meaning above.
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(const QStringList& arguments);

} // namespace fw
