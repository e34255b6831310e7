#pragma once

// The single-document template: one resource number (menu, accelerators,
// icon, document string of the frame) and the run-time classes of the
// document, the frame and the view it makes. It creates one document with
// one frame and one view, and reuses them for every later New or Open.

#include "framework/command_target.h"

#include <QString>

namespace fw {

struct RuntimeClass;
class Document;
class FrameWindow;

class DocTemplate : public CommandTarget {
public:
    DocTemplate(unsigned resourceId, const RuntimeClass* documentClass,
                const RuntimeClass* frameClass, const RuntimeClass* viewClass);
    ~DocTemplate() override;

    unsigned ResourceId() const { return m_nIDResource; }
    // Field n (0-based) of the document string `resourceId`.
    QString GetDocString(int field) const;

    // A new untitled document when `path` is empty, else the document
    // opened from `path`. The first call makes the document and its frame;
    // `makeVisible` shows the frame. Nullptr after telling the user, when
    // the document or frame cannot be made or the file cannot be opened.
    Document* OpenDocumentFile(const QString& path, bool makeVisible = true);

    Document* GetDocument() const { return m_pDocument; }
    FrameWindow* GetFrame() const { return m_pFrame; }
    // Forgets the document and frame (the frame deletes itself on close).
    void CloseDocument();

private:
    unsigned m_nIDResource;
    const RuntimeClass* m_pDocClass;
    const RuntimeClass* m_pFrameClass;
    const RuntimeClass* m_pViewClass;
    Document* m_pDocument = nullptr;
    FrameWindow* m_pFrame = nullptr;
};

} // namespace fw
