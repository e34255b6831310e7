#pragma once

// The application object. A program defines exactly one, as a global, from
// a class derived from Application; its constructor runs during static
// initialisation and so touches nothing of Qt. Run, called by main, starts
// the toolkit on the window system that window_system_start.h chooses
// (QApplication takes its own options out of the arguments), installs Qt's
// translation for the user's locale (see qt_translations.h), takes the
// application name (string AFX_IDS_APP_TITLE, else the executable's base name), calls
// InitInstance and, when that succeeded and left a main
// window, runs the event loop until the main window is gone. ExitInstance
// then writes the settings, and its result is the exit code: 0 after a
// normal close, non-zero after a start-up that failed (InitInstance false)
// unless the shell command ended the start-up on purpose (printing,
// registration), which ends with 0.
//
// A session can also end without the main window being closed (see
// session_end.h): SIGTERM, SIGINT and SIGHUP end it as a close does,
// whatever modal window is open, and with 0; a lost display, or a main
// window that another client destroyed, ends the process at once with 1,
// after the settings are written and one line says why.
//
// The application is the last target on every command route; its own table
// takes Exit and the recent-file commands. The program's table adds New and
// Open by naming OnFileNew and OnFileOpen.

#include "framework/core/command_target.h"
#include "framework/dialogs/modal_owner.h"
#include "framework/settings/settings_store.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QApplication;

namespace fw {

class CommandLineInfo;
class DisplayLossWatch;
class DocTemplate;
class Document;
class FrameWindow;
class RecentFileList;

class Application : public CommandTarget, private ModalHost {
public:
    // `appName` nullptr: take it from the string table.
    explicit Application(const char* appName = nullptr);
    ~Application() override;

    int Run(int argc, char** argv);

    // The base does nothing and succeeds.
    virtual bool InitInstance();
    // Writes the settings that LoadStdProfileSettings read; returns the
    // exit code.
    virtual int ExitInstance();

    const QString& AppName() const { return m_strAppName; }
    // The main window, until it is destroyed; the document template sets
    // it to the first frame it makes.
    FrameWindow* MainWindow() const;
    void SetMainWindow(FrameWindow* frame);

    // Settings: the per-user store under `key` and the application name
    // (see SettingsStore). Without a key, a file of the application's name.
    void SetRegistryKey(const QString& key);
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& fallback = {});
    int GetProfileInt(const QString& section, const QString& entry, int fallback);
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    void WriteProfileInt(const QString& section, const QString& entry, int value);
    // The settings file in use (opened on first use).
    QString ProfileFileName();

    // Reads the recent-file list (at most `maxRecentFiles` entries; 0 keeps
    // none) and the preview-pages setting; ExitInstance writes them back.
    void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
    // False when the store could not be written.
    bool SaveStdProfileSettings();
    SettingsStore::Outcome WriteProfile();
    RecentFileList* RecentFiles() const { return m_recentFiles.get(); }
    void AddToRecentFileList(const QString& path);

    void AddDocTemplate(DocTemplate* docTemplate); // takes ownership
    DocTemplate* GetDocTemplate() const;

    void ParseCommandLine(CommandLineInfo& info);
    // Carries out the shell command; false ends the start-up (see Run for
    // the exit code).
    bool ProcessShellCommand(CommandLineInfo& info);

    // Opens `path` (made absolute) in the template's document.
    Document* OpenDocumentFile(const QString& path);
    // The framework's file dialog: Open (`open`) or Save As, titled with
    // string `titleId`, starting from `fileName`. False on Cancel; else
    // `fileName` holds the chosen path.
    bool DoPromptFileName(QString& fileName, unsigned titleId, bool open);

    bool OnCmdMsg(unsigned id, bool run) override;

    // Handlers a program's table may name.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

private:
    // Makes this the application GetApp() gives and the modal windows' host.
    void BecomeTheApplication();
    // Modal windows belong to the main window and are captioned with the
    // application's name.
    QWidget* ModalOwner() const override;
    QString ModalCaption() const override;

    // Run's steps: the toolkit started on the window system chosen for it
    // (null, said why, when it cannot be); the watches over the session's
    // other ends; the event loop, until the main window has gone.
    std::unique_ptr<QApplication> StartToolkit(int argc, char** argv);
    void WatchSessionEnd(std::optional<DisplayLossWatch>& lossWatch);
    void RunUntilTheMainWindowGoes();
    SettingsStore& Settings();
    // The settings written, or said why not, once: at the end, or as soon
    // as the end is decided.
    void WriteSettingsOnce();
    static QStringList ReadRecentFiles(const SettingsStore& store, int count);
    // A signal ended the session: as a close of the main window, whatever
    // is open.
    void EndAsClosed();
    // The display or the main window is gone: the settings are written,
    // `why` said on one line, and the process ends with 1 at once.
    [[noreturn]] void EndAtOnce(const QString& why);
    void OpenRecentFile(int index);
    void CloseAllDocuments();

    QString m_strAppName;
    QString m_strRegistryKey;
    QStringList m_arguments;
    // What the toolkit is started with: the program's arguments and the
    // platform chosen for it; both must outlive the QApplication.
    QByteArray m_platform;
    std::vector<char*> m_argv;
    int m_argc = 0;
    QPointer<FrameWindow> m_pMainWnd;
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecentFileList> m_recentFiles;
    bool m_bProfileLoaded = false;
    bool m_bProfileWritten = false;
    bool m_bEndAsClosed = false;
    int m_nPreviewPages = 0;
    int m_nExitCode = 0;
};

// The one application object: the one Run serves, else the one made last.
Application* GetApp();

} // namespace fw
