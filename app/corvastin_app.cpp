#include "app/corvastin_app.h"

#include "app/about_dlg.h"
#include "app/corvastin_doc.h"
#include "app/main_frame.h"
#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/docview/command_line.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/frame_window.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <new>

CCorvastinApp theApp;

CCorvastinApp::CCorvastinApp()
{
    // Only a pointer is set here: the toolkit does not exist yet, and the
    // start-up reads the application name from these resources.
    fw::SetResourceModule(&ProgramResources());
}

CCorvastinApp::~CCorvastinApp() = default;

bool CCorvastinApp::OnCmdMsg(unsigned id, bool run)
{
    static constexpr fw::CommandEntry<CCorvastinApp> table[] = {
        {fw::ID_APP_ABOUT, &CCorvastinApp::OnAppAbout},
        {fw::ID_FILE_NEW, &fw::Application::OnFileNew},
        {fw::ID_FILE_OPEN, &fw::Application::OnFileOpen},
    };
    return fw::Dispatch(*this, table, id, run) || fw::Application::OnCmdMsg(id, run);
}

bool CCorvastinApp::InitInstance()
{
    fw::Application::InitInstance();

    SetRegistryKey(QString::fromUtf8("アプリケーション ウィザードで生成されたローカル アプリケーション"));
    LoadStdProfileSettings(4);

    auto* docTemplate = new (std::nothrow)
        fw::DocTemplate(IDR_MAINFRAME, &CCorvastinDoc::classCCorvastinDoc,
                        &CMainFrame::classCMainFrame, &CCorvastinView::classCCorvastinView);
    if (docTemplate == nullptr)
        return false;
    AddDocTemplate(docTemplate);

    fw::CommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    if (!ProcessShellCommand(cmdInfo))
        return false;

    // A shell command that left no window (the framework's DDE case) has
    // nothing to show: the start-up has failed.
    if (MainWindow() == nullptr)
        return false;
    // Shown, and painted before the event loop starts: the window is drawn
    // the moment the start-up ends, not on some later turn of the loop.
    MainWindow()->show();
    MainWindow()->repaint();
    return true;
}

void CCorvastinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
