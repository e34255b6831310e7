#include "framework/application.h"

#include "framework/constants.h"
#include "framework/doc_template.h"
#include "framework/recent_file_list.h"

namespace fw {

namespace {
Application* g_pApp = nullptr;
}

Application::Application(const char* appName)
{
    if (appName != nullptr)
        m_strAppName = QString::fromUtf8(appName);
    g_pApp = this;
}

Application::~Application()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

Application* Application::Instance()
{
    return g_pApp;
}

Application* GetApp()
{
    return g_pApp;
}

bool Application::OnCmdMsg(unsigned id, bool run)
{
    static constexpr CommandEntry<Application> table[] = {
        {ID_APP_EXIT, &Application::OnAppExit},
    };
    return Dispatch(*this, table, id, run);
}

// Start-up, settings, templates, the command line and the file commands
// are still to come.

} // namespace fw
