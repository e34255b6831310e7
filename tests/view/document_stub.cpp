// The board view only needs a document to be attached; it never runs the
// document's file commands. Where the framework's file commands are not in
// the build yet, these weak stand-ins let a plain document link; wherever
// the real ones are linked, they take precedence and these go unused.

#include "framework/document.h"

namespace fw {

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

} // namespace fw
