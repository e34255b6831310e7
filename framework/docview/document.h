#pragma once

// A document: the data a frame's views show, with a title and a path.
// Its route passes commands on to its template. Its own table takes the
// file commands Close, Save and Save As.
//
// Files are opened and saved whole, and safely: opening only checks that
// the file can be opened for reading (without reading it, and without
// waiting on a FIFO or a device) before Serialize reads what it needs;
// saving writes a temporary file next to the target and renames it over
// the target, so a failed save leaves the old file as it was. Failures are
// reported in the framework's message box, naming the file and the reason.
//
// The template that made a document owns it. A view shows it while
// attached (View::SetDocument); whoever shows the title (the frame's title
// bar) follows TitleChanged.

#include "framework/core/command_target.h"
#include "framework/core/runtime_class.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace fw {

class Archive;
class DocTemplate;
class View;

class Document : public QObject, public CommandTarget {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(Document)

public:
    Document();
    ~Document() override;

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Takes the path and the file's name as title; adds it to the recent-file
    // list when `addToMru`.
    virtual void SetPathName(const QString& path, bool addToMru = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    DocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(DocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }
    // The view attached to the document, kept in step by View::SetDocument.
    void SetView(View* view);
    View* GetView() const;
    // Sends the initial update to the view.
    void UpdateAllViews();

    // Empties the path, clears the modified flag; true when ready.
    virtual bool OnNewDocument();
    // Reads the document from `path`; false (after telling the user) when
    // the file cannot be opened.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the document to `path`; false (after telling the user) on
    // failure, in which case whatever was at `path` is left as it was.
    virtual bool OnSaveDocument(const QString& path);
    // True when the frame may close; never asks for an unmodified document.
    virtual bool CanCloseFrame();
    virtual void Serialize(Archive& ar);

    bool OnCmdMsg(unsigned id, bool run) override;

    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();

Q_SIGNALS:
    // After every change of the title, to `title`.
    void TitleChanged(const QString& title);

protected:
    // Saves to `path`, or first asks for a file in Save As when `path` is
    // empty (starting from the document's path, else its title). When
    // `replace` the document takes the saved file's path. False when
    // cancelled or failed.
    bool DoSave(const QString& path, bool replace = true);
    // Save: to the document's own file without a dialog only while that file
    // is a writable, empty regular file; anything else goes through Save As,
    // so a file with content is never emptied without the user's say-so.
    bool DoFileSave();

private:
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    DocTemplate* m_pDocTemplate = nullptr;
    QPointer<View> m_pView;
};

// The message box for a file named to be opened that does not exist (an
// empty name included).
void ReportCannotOpen(const QString& path);

// What Serialize reads from or writes to. The program's documents store
// nothing, so the archive offers only its direction; reading never touches
// the file's contents.
class Archive {
public:
    explicit Archive(bool storing) : m_bStoring(storing) {}
    bool IsStoring() const { return m_bStoring; }

private:
    bool m_bStoring;
};

} // namespace fw
