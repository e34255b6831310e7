#include "app/corvastin_doc.h"

FW_IMPLEMENT_DYNCREATE(CCorvastinDoc, Document)

CCorvastinDoc::CCorvastinDoc() = default;
CCorvastinDoc::~CCorvastinDoc() = default;

bool CCorvastinDoc::OnNewDocument()
{
    // The game is not reset here: the view's new-game command does that.
    return fw::Document::OnNewDocument();
}

void CCorvastinDoc::Serialize(fw::Archive&)
{
    // The board view keeps the whole game: the file holds none of it.
}
