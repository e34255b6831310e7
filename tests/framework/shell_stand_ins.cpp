// The frame tests need an application, a document and the template's
// close call to link, but never run their start-up or file commands. Where
// those pieces are not in the build yet, these weak stand-ins fill in;
// wherever the real ones are linked, they take precedence.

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

[[gnu::weak]] void Application::OnAppExit() {}

[[gnu::weak]] bool Document::OnOpenDocument(const QString&)
{
    return false;
}

[[gnu::weak]] bool Document::OnSaveDocument(const QString&)
{
    return false;
}

[[gnu::weak]] void Document::OnFileSave() {}
[[gnu::weak]] void Document::OnFileSaveAs() {}
[[gnu::weak]] void Document::OnFileClose() {}

[[gnu::weak]] void DocTemplate::CloseDocument() {}

} // namespace fw
