#include "framework/docview/application.h"

#include "framework/core/constants.h"
#include "framework/core/file_names.h"
#include "framework/core/resources.h"
#include "framework/core/shown_text.h"
#include "framework/dialogs/file_dialogs.h"
#include "framework/docview/command_line.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "framework/docview/frame_window.h"
#include "framework/platform/window_system_start.h"
#include "framework/core/qt_translations.h"
#include "framework/platform/screen_reader.h"
#include "framework/platform/session_end.h"
#include "framework/settings/recent_file_list.h"
#include "framework/settings/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fw {

namespace {

Application* g_pApp = nullptr;

const QString kRecentSection = QStringLiteral("Recent File List");
const QString kRecentEntry = QStringLiteral("File%1");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kPreviewEntry = QStringLiteral("PreviewPages");

// What the program's user reads on the terminal when something outside the
// windows went wrong: one line, after the program's file name.
QString g_program = QStringLiteral("corvastin");

QString ComplaintLine(const QString& text)
{
    // Names in it come from outside (files, displays): nothing of them may
    // act on the terminal.
    return PrintableLine(QStringLiteral("%1: %2").arg(g_program, text));
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(ComplaintLine(text)));
}

} // namespace

Application::Application(const char* appName)
{
    if (appName != nullptr)
        m_strAppName = QString::fromUtf8(appName);
    BecomeTheApplication();
}

Application::~Application()
{
    if (g_pApp == this)
        g_pApp = nullptr;
    ClearModalHost(this);
}

void Application::BecomeTheApplication()
{
    g_pApp = this;
    SetModalHost(this);
}

Application* GetApp()
{
    return g_pApp;
}

int Application::Run(int argc, char** argv)
{
    // The application that runs is the one the framework serves.
    BecomeTheApplication();
    // A signal that ends the session is caught from the first moment: it
    // is served once the loop runs, whatever the start-up waits for first.
    if (QCoreApplication::instance() == nullptr)
        CatchEndSignals();
    const QString program = argc > 0 && argv[0] != nullptr ? QString::fromLocal8Bit(argv[0])
                                                          : QStringLiteral("corvastin");
    if (argc > 0 && argv[0] != nullptr) {
        const QByteArray raw(argv[0]);
        g_program = PrintableBytes(raw.mid(raw.lastIndexOf('/') + 1));
    }
    // A relative XDG_CONFIG_HOME is not a place at all, the XDG rules say:
    // it is ignored, not taken from whatever folder the program starts in.
    if (const QByteArray config = qgetenv("XDG_CONFIG_HOME"); !config.isEmpty() && !config.startsWith('/'))
        qunsetenv("XDG_CONFIG_HOME");

    // A QApplication that already exists (a test's) is used as it is, with
    // the arguments as given, and keeps its own ways of ending.
    std::unique_ptr<QApplication> ownApp;
    std::optional<DisplayLossWatch> lossWatch;
    if (QCoreApplication::instance() == nullptr) {
        ownApp = StartToolkit(argc, argv);
        if (ownApp == nullptr)
            return EXIT_FAILURE;
        WatchSessionEnd(lossWatch);
    } else {
        for (int i = 1; i < argc; ++i)
            m_arguments << DecodeFileName(argv[i]);
    }

    // Qt's own texts (the file dialogs, the message boxes' buttons) speak
    // the user's language from the first window on; the translation goes
    // when Run ends, before the QApplication it was installed in.
    const std::unique_ptr<QTranslator> qtTranslation = InstallQtTranslation();
    if (m_strAppName.isEmpty())
        m_strAppName = LoadString(AFX_IDS_APP_TITLE).value_or(QFileInfo(program).completeBaseName());
    QCoreApplication::setApplicationName(m_strAppName);

    // A start-up that ends without saying otherwise has failed; the shell
    // command clears this when it ends the start-up on purpose.
    m_nExitCode = EXIT_FAILURE;
    if (InitInstance() && m_pMainWnd != nullptr)
        RunUntilTheMainWindowGoes();
    CloseAllDocuments();
    return ExitInstance();
}

std::unique_ptr<QApplication> Application::StartToolkit(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The window system is chosen here, before the toolkit starts: X11
    // wherever an X display is there (see window_system_start.h).
    const WindowSystemChoice plan = ChooseWindowSystem(args, QProcessEnvironment::systemEnvironment(), XDisplayAnswers);
    if (plan.failure) {
        Complain(*plan.failure);
        return nullptr;
    }
    m_platform = plan.request;
    m_argv.assign(argv, argv + argc);
    if (!m_platform.isEmpty()) {
        static char platformOption[] = "-platform";
        m_argv.push_back(platformOption);
        m_argv.push_back(m_platform.data());
    }
    m_argc = static_cast<int>(m_argv.size());
    m_argv.push_back(nullptr);
    // A connection that breaks while it writes is a lost display, not a
    // silent end.
    IgnoreBrokenPipes();
    std::unique_ptr<QApplication> app;
    {
        // Qt aborts when its window system does not start; the watch ends
        // the process first, with one line and a plain failure.
        const StartGuard watch(plan.xDisplay, ComplaintLine(CannotOpen(plan.xDisplay)),
                               ComplaintLine(CannotStart(plan.platform)), argv);
        app = std::make_unique<QApplication>(m_argc, m_argv.data());
    }
    // What Qt left of the arguments, byte for byte: a file's name need not
    // be UTF-8 (see file_names.h).
    for (int i = 1; i < m_argc; ++i)
        m_arguments << DecodeFileName(m_argv[static_cast<size_t>(i)]);
    return app;
}

void Application::WatchSessionEnd(std::optional<DisplayLossWatch>& lossWatch)
{
    // How the session can end without a close of the main window (see
    // session_end.h).
    lossWatch.emplace([this](const QByteArray& display) {
        EndAtOnce(QStringLiteral("lost the connection to the display %1").arg(QString::fromLocal8Bit(display)));
    });
    StartEndSignalNotifier([this] { EndAsClosed(); });
    WatchMainWindowDestroyed([this] { return m_pMainWnd.data(); },
                             [this] { EndAtOnce(QStringLiteral("the main window was destroyed by another program")); });
}

void Application::RunUntilTheMainWindowGoes()
{
    // A screen reader turned on from now on finds the program.
    FollowScreenReaders();

    // The loop ends when the main window is gone (closed and deleted), also
    // where closing the last window does not end it by itself.
    QObject::connect(m_pMainWnd.data(), &QObject::destroyed, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    m_nExitCode = m_bEndAsClosed ? EXIT_SUCCESS : QApplication::exec();

    // After a signal every loop has returned, the modal windows' too: the
    // main window closes now as when the user closes it.
    if (m_bEndAsClosed && m_pMainWnd != nullptr)
        m_pMainWnd->close();
    // The frame deletes itself on the loop's next turn, which never comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Application::InitInstance()
{
    return true;
}

int Application::ExitInstance()
{
    WriteSettingsOnce();
    m_settings.reset();
    return m_nExitCode;
}

void Application::WriteSettingsOnce()
{
    if (!m_bProfileLoaded || m_bProfileWritten)
        return;
    m_bProfileWritten = true;
    if (!Settings().Problem().isEmpty())
        return; // said when it was read
    switch (WriteProfile()) {
    case SettingsStore::Outcome::Written:
        return;
    case SettingsStore::Outcome::Failed:
        Complain(QStringLiteral("cannot write the settings file %1").arg(ProfileFileName()));
        return;
    case SettingsStore::Outcome::Busy: {
        const QStringList lost = m_recentFiles != nullptr ? m_recentFiles->Added() : QStringList();
        QString line = QStringLiteral("the settings file %1 is in use by another writer: its recent files are left as they are")
                           .arg(ProfileFileName());
        if (!lost.isEmpty())
            line += QStringLiteral(", without this session's %1").arg(lost.join(QStringLiteral(", ")));
        Complain(line);
        return;
    }
    }
}

void Application::EndAsClosed()
{
    // The settings first: closing the windows needs the display, which may
    // not answer any more (a server that hangs), and whoever sent the
    // signal may not wait long. Every event loop returns then, the modal
    // windows' included, and one that would start from now returns at
    // once: whatever the program was in the middle of unwinds as after a
    // Cancel, which changes no setting.
    WriteSettingsOnce();
    m_bEndAsClosed = true;
    QCoreApplication::exit(0);
}

void Application::EndAtOnce(const QString& why)
{
    // Nothing of the toolkit may run from here: no widget is destroyed and
    // no static destructor runs. The settings need no display.
    WriteSettingsOnce();
    Complain(why);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void Application::CloseAllDocuments()
{
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}

FrameWindow* Application::MainWindow() const
{
    return m_pMainWnd.data();
}

QWidget* Application::ModalOwner() const
{
    return m_pMainWnd.data();
}

QString Application::ModalCaption() const
{
    return m_strAppName;
}

void Application::SetMainWindow(FrameWindow* frame)
{
    m_pMainWnd = frame;
}

// Settings.

void Application::SetRegistryKey(const QString& key)
{
    m_strRegistryKey = key;
    m_settings.reset();
}

SettingsStore& Application::Settings()
{
    if (m_settings == nullptr) {
        if (!m_strRegistryKey.isEmpty()) {
            m_settings = std::make_unique<SettingsStore>(m_strRegistryKey, m_strAppName);
        } else {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
            m_settings = std::make_unique<SettingsStore>(QDir(folder).filePath(m_strAppName + QStringLiteral(".conf")));
        }
        if (!m_settings->Problem().isEmpty())
            Complain(QStringLiteral("the settings file %1 is not used (%2): the program starts with the default settings")
                         .arg(m_settings->FileName(), m_settings->Problem()));
    }
    return *m_settings;
}

QString Application::ProfileFileName()
{
    return Settings().FileName();
}

QString Application::GetProfileString(const QString& section, const QString& entry,
                                      const QString& fallback)
{
    return Settings().GetString(section, entry, fallback);
}

int Application::GetProfileInt(const QString& section, const QString& entry, int fallback)
{
    return Settings().GetInt(section, entry, fallback);
}

void Application::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    Settings().WriteString(section, entry, value);
}

void Application::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    Settings().WriteInt(section, entry, value);
}

void Application::LoadStdProfileSettings(unsigned maxRecentFiles)
{
    m_bProfileLoaded = true;
    m_recentFiles.reset();
    if (maxRecentFiles != 0) {
        m_recentFiles = std::make_unique<RecentFileList>(static_cast<int>(maxRecentFiles));
        m_recentFiles->Read(ReadRecentFiles(Settings(), static_cast<int>(maxRecentFiles)));
    }
    m_nPreviewPages = GetProfileInt(kSettingsSection, kPreviewEntry, 0);
}

QStringList Application::ReadRecentFiles(const SettingsStore& store, int count)
{
    // A garbled list with repeats or holes comes out without them.
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = store.GetString(kRecentSection, kRecentEntry.arg(i));
        if (CanBePath(path) && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

bool Application::SaveStdProfileSettings()
{
    return WriteProfile() == SettingsStore::Outcome::Written;
}

SettingsStore::Outcome Application::WriteProfile()
{
    return Settings().Update([this](SettingsStore& store) {
        if (m_recentFiles != nullptr) {
            // Another instance may have written its own recent files since
            // this one read them: both sessions' stay.
            const QStringList written = ReadRecentFiles(store, m_recentFiles->MaxSize());
            // A name that could not be read back (control characters in
            // it) is not written either.
            QStringList paths = m_recentFiles->MergedOnto(written);
            paths.removeIf([](const QString& path) { return !CanBePath(path); });
            store.RemoveSection(kRecentSection);
            for (qsizetype i = 0; i < paths.size(); ++i)
                store.WriteString(kRecentSection, kRecentEntry.arg(i + 1), paths[i]);
        }
        if (m_nPreviewPages != 0)
            store.WriteInt(kSettingsSection, kPreviewEntry, m_nPreviewPages);
    });
}

void Application::AddToRecentFileList(const QString& path)
{
    if (m_recentFiles != nullptr)
        m_recentFiles->Add(path);
}

// Templates and the shell command.

void Application::AddDocTemplate(DocTemplate* docTemplate)
{
    if (docTemplate != nullptr)
        m_templates.emplace_back(docTemplate);
}

DocTemplate* Application::GetDocTemplate() const
{
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

void Application::ParseCommandLine(CommandLineInfo& info)
{
    fw::ParseCommandLine(m_arguments, info);
}

bool Application::ProcessShellCommand(CommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, true))
            OnFileNew();
        return m_pMainWnd != nullptr;

    case CommandLineInfo::FileOpen:
        // An empty argument names no file at all.
        if (info.m_strFileName.isEmpty()) {
            ReportCannotOpen(info.m_strFileName);
            return false;
        }
        return OpenDocumentFile(info.m_strFileName) != nullptr;

    case CommandLineInfo::FilePrint:
    case CommandLineInfo::FilePrintTo: {
        // Nothing is printed: the file is opened in a window that is never
        // shown, and the start-up ends.
        if (info.m_strFileName.isEmpty()) {
            m_nExitCode = EXIT_SUCCESS;
            return false;
        }
        DocTemplate* docTemplate = GetDocTemplate();
        if (docTemplate == nullptr)
            return false;
        if (docTemplate->OpenDocumentFile(QFileInfo(info.m_strFileName).absoluteFilePath(), false) == nullptr)
            return false;
        m_nExitCode = EXIT_SUCCESS;
        return false;
    }

    case CommandLineInfo::AppRegister:
    case CommandLineInfo::AppUnregister:
        // Nothing is registered with the desktop from here.
        m_nExitCode = EXIT_SUCCESS;
        return false;

    case CommandLineInfo::FileDDE:
        // There is no DDE on this platform; a start-up asked for it would
        // end with no window, which is a failure.
        Complain(QStringLiteral("the /dde switch is not supported"));
        return false;

    case CommandLineInfo::FileNothing:
        return true;
    }
    return false;
}

Document* Application::OpenDocumentFile(const QString& path)
{
    DocTemplate* docTemplate = GetDocTemplate();
    if (docTemplate == nullptr || path.isEmpty())
        return nullptr;
    return docTemplate->OpenDocumentFile(QFileInfo(path).absoluteFilePath(), true);
}

bool Application::DoPromptFileName(QString& fileName, unsigned titleId, bool open)
{
    const QString chosen = PromptFileName(open ? FileDialogKind::Open : FileDialogKind::Save,
                                          LoadStringOrEmpty(titleId), fileName, m_pMainWnd);
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

// Commands.

bool Application::OnCmdMsg(unsigned id, bool run)
{
    static constexpr CommandEntry<Application> table[] = {
        {ID_APP_EXIT, &Application::OnAppExit},
    };
    if (Dispatch(*this, table, id, run))
        return true;
    // The recent-file commands, one for each entry the list holds.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
        const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
        if (m_recentFiles == nullptr || index >= m_recentFiles->Paths().size())
            return false;
        if (run)
            OpenRecentFile(index);
        return true;
    }
    return false;
}

void Application::OnFileNew()
{
    if (DocTemplate* docTemplate = GetDocTemplate())
        docTemplate->OpenDocumentFile(QString(), true);
}

void Application::OnFileOpen()
{
    QString fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, true))
        return;
    OpenDocumentFile(fileName);
}

void Application::OpenRecentFile(int index)
{
    const QString path = m_recentFiles->Paths().value(index);
    // An entry that no longer opens leaves the list.
    if (OpenDocumentFile(path) == nullptr)
        m_recentFiles->Remove(m_recentFiles->Paths().indexOf(path));
}

void Application::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->close();
    else
        QCoreApplication::exit(0);
}

} // namespace fw
