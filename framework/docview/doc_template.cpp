/*
 * Creates a document with its frame and view from run-time classes, or reuses those already open,
 * then loads or empties the document. OpenDocumentFile keeps new objects in local owners and moves
 * them into the members only once the document is ready, so an early return discards them.
 * CloseDocument parks a closed document in m_closed, and CloseAllDocuments tears everything down,
 * frame first.
 */
#include "framework/docview/doc_template.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/core/runtime_class.h"
#include "framework/dialogs/message_box.h"
#include "framework/docview/application.h"
#include "framework/docview/document.h"
#include "framework/docview/frame_window.h"

namespace fw {

DocTemplate::DocTemplate(unsigned resourceId, const RuntimeClass* documentClass,
                         const RuntimeClass* frameClass, const RuntimeClass* viewClass)
    : m_nIDResource(resourceId)
    , m_pDocClass(documentClass)
    , m_pFrameClass(frameClass)
    , m_pViewClass(viewClass)
{
}

DocTemplate::~DocTemplate()
{
    CloseAllDocuments();
}

QString DocTemplate::GetDocString(int field) const
{
    return StringField(LoadStringOrEmpty(m_nIDResource), field);
}

FrameWindow* DocTemplate::GetFrame() const
{
    return m_pFrame.data();
}

void DocTemplate::SetDefaultTitle(Document* document) const
{
    QString title = GetDocString(docName);
    if (title.isEmpty())
        title = LoadStringOrEmpty(AFX_IDS_UNTITLED);
    document->SetTitle(title);
}

std::unique_ptr<Document> DocTemplate::CreateNewDocument()
{
    std::unique_ptr<Document> document = CreateObject<Document>(m_pDocClass);
    if (document != nullptr)
        document->SetDocTemplate(this);
    return document;
}

std::unique_ptr<FrameWindow> DocTemplate::CreateNewFrame(Document* document)
{
    std::unique_ptr<FrameWindow> frame = CreateObject<FrameWindow>(m_pFrameClass);
    if (frame == nullptr)
        return nullptr;
    CreateContext context;
    context.viewClass = m_pViewClass;
    context.document = document;
    // The context carries the view class and the document into LoadFrame, which creates the view
    // and attaches it; on failure the unfinished frame is destroyed on return.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, context))
        return nullptr;
    return frame;
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    // What this call makes is held here until it has all succeeded; on a
    // way out the frame goes before the document its view shows.
    std::unique_ptr<Document> newDocument;
    std::unique_ptr<FrameWindow> newFrame;

    Document* document = m_document.get();
    if (document == nullptr) {
        // The document parked by the last close is freed here, before its successor is made.
        m_closed.reset();
        newDocument = CreateNewDocument();
        if (newDocument == nullptr) {
            MessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        document = newDocument.get();
    }
    FrameWindow* frame = m_pFrame.data();
    if (frame == nullptr) {
        newFrame = CreateNewFrame(document);
        if (newFrame == nullptr) {
            MessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        frame = newFrame.get();
    }

    if (path.isEmpty()) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument())
            return nullptr;
    } else {
        // A failed open must leave a reused document as modified as it was, so the flag is
        // remembered before it is cleared.
        const bool wasModified = document->IsModified();
        document->SetModifiedFlag(false);
        if (!document->OnOpenDocument(path)) {
            document->SetModifiedFlag(wasModified);
            return nullptr;
        }
        document->SetPathName(path);
    }

    if (newDocument != nullptr)
        m_document = std::move(newDocument);
    if (newFrame != nullptr) {
        // The frame deletes itself on close, so ownership is given up here; the QPointer turns
        // null when the frame goes.
        m_pFrame = newFrame.release();
        if (Application* app = GetApp(); app != nullptr && app->MainWindow() == nullptr)
            app->SetMainWindow(frame);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void DocTemplate::InitialUpdateFrame(FrameWindow* frame, Document* document, bool makeVisible)
{
    document->UpdateAllViews();
    frame->OnUpdateFrameTitle();
    if (makeVisible) {
        frame->show();
        frame->raise();
        frame->ActivateOnceExposed();
    }
}

void DocTemplate::CloseDocument()
{
    // The close can start in the document's own OnFileClose, which is still running, so the object
    // is moved aside, not destroyed. Clearing the frame pointer makes the next OpenDocumentFile
    // build a new frame.
    m_closed = std::move(m_document);
    m_pFrame = nullptr;
}

void DocTemplate::CloseAllDocuments()
{
    // After CloseDocument the pointer is null and this delete does nothing, leaving the closing
    // frame to delete itself.
    delete m_pFrame.data();
    m_document.reset();
    m_closed.reset();
}

} // namespace fw
