// The application shell has not yet written the application's start-up,
// the document's file commands and the template's CloseDocument, yet every
// binary that asks for the application object or its main window (message
// box captions, dialog owners) links the classes they belong to. These weak
// stand-ins let the test binaries link meanwhile; the real definitions
// replace them by themselves as soon as they exist, and this file can then
// go.

#include "framework/application.h"
#include "framework/doc_template.h"
#include "framework/document.h"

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

[[gnu::weak]] bool Document::OnOpenDocument(const QString&)
{
    return false;
}

[[gnu::weak]] bool Document::OnSaveDocument(const QString&)
{
    return false;
}

[[gnu::weak]] void Document::OnFileSave()
{
}

[[gnu::weak]] void Document::OnFileSaveAs()
{
}

[[gnu::weak]] void Document::OnFileClose()
{
}

} // namespace fw
