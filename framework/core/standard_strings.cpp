#include "framework/core/standard_strings.h"

#include "framework/core/constants.h"

namespace fw {

std::span<const rc::StringEntry> StandardStrings()
{
    // The framework's texts are English, as the dialogs and messages of the
    // layer it stands in for are; the program's table carries the Japanese
    // user interface.
    static const rc::StringEntry table[] = {
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    };
    return table;
}

} // namespace fw
