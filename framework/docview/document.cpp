#include "framework/docview/document.h"

#include "framework/core/constants.h"
#include "framework/docview/application.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/view.h"

#include <QFileInfo>

namespace fw {

const RuntimeClass Document::classDocument = {"Document", nullptr, nullptr};

Document::Document() = default;
Document::~Document() = default;

void Document::SetTitle(const QString& title)
{
    m_strTitle = title;
    Q_EMIT TitleChanged(m_strTitle);
}

void Document::SetPathName(const QString& path, bool addToMru)
{
    const QFileInfo info(path);
    m_strPathName = info.absoluteFilePath();
    SetTitle(info.fileName());
    if (addToMru)
        if (Application* app = GetApp())
            app->AddToRecentFileList(m_strPathName);
}

void Document::SetView(View* view)
{
    m_pView = view;
}

View* Document::GetView() const
{
    return m_pView.data();
}

void Document::UpdateAllViews()
{
    if (m_pView != nullptr)
        m_pView->OnInitialUpdate();
}

bool Document::OnNewDocument()
{
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::CanCloseFrame()
{
    return true;
}

void Document::Serialize(Archive&) {}

bool Document::OnCmdMsg(unsigned id, bool run)
{
    static constexpr CommandEntry<Document> table[] = {
        {ID_FILE_CLOSE, &Document::OnFileClose},
        {ID_FILE_SAVE, &Document::OnFileSave},
        {ID_FILE_SAVE_AS, &Document::OnFileSaveAs},
    };
    if (Dispatch(*this, table, id, run))
        return true;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(id, run);
}

// The file commands and OnOpenDocument / OnSaveDocument are in
// document_files.cpp.

} // namespace fw

// The meta-object code goes with this file, not the library's joint moc
// unit, so linking the document does not pull in every widget class.
#include "moc_document.cpp"
