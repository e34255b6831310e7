// framework/application.cpp and the document template do not yet define
// the application's start-up members, yet every binary that asks for the
// application object or its main window (message box captions, dialog
// owners) links them. These weak stand-ins let the test
// binaries link meanwhile; the real definitions replace them by themselves
// as soon as they exist, and this file can then go.

#include "framework/application.h"
#include "framework/doc_template.h"

namespace fw {

[[gnu::weak]] bool Application::InitInstance()
{
    return false;
}

[[gnu::weak]] int Application::ExitInstance()
{
    return 0;
}

[[gnu::weak]] void Application::OnAppExit()
{
}

[[gnu::weak]] void DocTemplate::CloseDocument()
{
}

} // namespace fw
