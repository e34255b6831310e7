#pragma once

// The application object. A program defines exactly one, as a global, from
// a class derived from Application; Run, called by main, starts the toolkit,
// takes the application name (string 57344, else the executable's base
// name), calls InitInstance, runs the event loop while InitInstance
// succeeded, and then ExitInstance, whose result is the exit code.
//
// The application is the last target on every command route; its own table
// takes Exit and the recent-file commands.

#include "framework/command_target.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QApplication;
class QWidget;

namespace fw {

class CommandLineInfo;
class DocTemplate;
class Document;
class FrameWindow;
class RecentFileList;

class Application : public CommandTarget {
public:
    // `appName` nullptr: take it from the string table.
    explicit Application(const char* appName = nullptr);
    ~Application() override;

    int Run(int argc, char** argv);

    virtual bool InitInstance();
    virtual int ExitInstance();

    const QString& AppName() const { return m_strAppName; }
    FrameWindow* MainWindow() const { return m_pMainWnd; }
    void SetMainWindow(FrameWindow* frame) { m_pMainWnd = frame; }

    // Settings: the per-user store under `key` and the application name.
    void SetRegistryKey(const QString& key);
    void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
    void SaveStdProfileSettings();
    RecentFileList* RecentFiles() const { return m_recentFiles.get(); }
    void AddToRecentFileList(const QString& path);

    void AddDocTemplate(DocTemplate* docTemplate); // takes ownership
    DocTemplate* GetDocTemplate() const;

    void ParseCommandLine(CommandLineInfo& info);
    bool ProcessShellCommand(CommandLineInfo& info);

    Document* OpenDocumentFile(const QString& path);

    bool OnCmdMsg(unsigned id, bool run) override;

    // Handlers a program's table may name.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    static Application* Instance();

protected:
    QStringList m_arguments;

private:
    QString m_strAppName;
    QString m_strRegistryKey;
    QString m_strProfileName;
    FrameWindow* m_pMainWnd = nullptr;
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::unique_ptr<RecentFileList> m_recentFiles;
    int m_nPreviewPages = 0;
    int m_nExitCode = 0;
};

// The one application object, as Application::Instance().
Application* GetApp();

} // namespace fw
