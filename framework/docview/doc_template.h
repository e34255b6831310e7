#pragma once

// The single-document template: one resource number (menu, accelerators,
// icon, document string of the frame) and the run-time classes of the
// document, the frame and the view it makes. It creates one document with
// one frame and one view, and reuses them for every later New or Open.
//
// The template owns the document; the frame deletes itself once its window
// is closed, and tells the template so (CloseDocument). When the document
// or the frame cannot be made, the user reads "Failed to create empty
// document." and nothing of the attempt is left. The first frame the
// template makes while the application has no main window becomes it.

#include "framework/core/command_target.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace fw {

struct RuntimeClass;
class Document;
class FrameWindow;

class DocTemplate : public CommandTarget {
public:
    // The fields of the document string, in their order.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    DocTemplate(unsigned resourceId, const RuntimeClass* documentClass,
                const RuntimeClass* frameClass, const RuntimeClass* viewClass);
    ~DocTemplate() override;

    // Field `field` (0-based) of the document string `resourceId`.
    QString GetDocString(int field) const;

    // A new untitled document when `path` is empty, else the document
    // opened from `path`. The first call makes the document and its frame
    // (which becomes the main window when there is none); `makeVisible`
    // shows the frame. Nullptr after telling the user, when the document or
    // frame cannot be made or the file cannot be opened; a document that
    // already existed is then left as it was.
    virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);

    Document* GetDocument() const { return m_document.get(); }
    FrameWindow* GetFrame() const;
    // Forgets the document and frame, as their frame closes: the frame
    // deletes itself, and the document object lives on until the template
    // makes the next one or is destroyed, since the close may have come
    // from one of the document's own commands.
    virtual void CloseDocument();
    // Destroys the frame and the document now.
    virtual void CloseAllDocuments();

    // "Untitled" unless the document string names the document.
    void SetDefaultTitle(Document* document) const;

private:
    std::unique_ptr<Document> CreateNewDocument();
    std::unique_ptr<FrameWindow> CreateNewFrame(Document* document);
    void InitialUpdateFrame(FrameWindow* frame, Document* document, bool makeVisible);

    unsigned m_nIDResource;
    const RuntimeClass* m_pDocClass;
    const RuntimeClass* m_pFrameClass;
    const RuntimeClass* m_pViewClass;
    std::unique_ptr<Document> m_document;
    QPointer<FrameWindow> m_pFrame;
    std::unique_ptr<Document> m_closed;
};

} // namespace fw
