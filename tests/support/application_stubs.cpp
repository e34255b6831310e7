// framework/application.cpp does not yet define the application's start-up
// members, yet every binary that asks for the application object (message
// box captions, dialog owners) links it. These weak stand-ins let the test
// binaries link meanwhile; the real definitions replace them by themselves
// as soon as they exist, and this file can then go.

#include "framework/application.h"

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

} // namespace fw
