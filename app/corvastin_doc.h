#pragma once

// The document: it holds nothing, because the board view keeps the whole
// game. It exists for the framework's document/view model; opening reads
// nothing from the file and saving writes nothing to it, and it is never
// modified, so closing never asks to save.

#include "framework/docview/document.h"

class CCorvastinDoc : public fw::Document {
    FW_DECLARE_RUNTIME_CLASS(CCorvastinDoc)

public:
    CCorvastinDoc();
    ~CCorvastinDoc() override;

    void Serialize(fw::Archive& ar) override;
    bool OnNewDocument() override;
};
