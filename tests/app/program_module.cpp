/*
 * Lets tests run on an editable copy of the program's resources. The constructor remembers the
 * current module, copies the lists into vectors and installs the result; each drop erases matching
 * entries and installs again. Since the destructor puts back the remembered module, nested objects
 * must end in reverse order of their creation.
 */
#include "tests/app/program_module.h"

#include "framework/resources.h"
#include "res/program_resources.h"
#include "res/resource.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace test {

using namespace fw;

ProgramModule::ProgramModule() : m_previous(ResourceModule())
{
    const rc::Module& program = ProgramResources();
    m_module = program;
    m_strings.assign(program.strings.begin(), program.strings.end());
    m_toolBars.assign(program.toolBars.begin(), program.toolBars.end());
    m_binaries.assign(program.binaries.begin(), program.binaries.end());
    if (std::none_of(m_binaries.begin(), m_binaries.end(), [](const rc::Binary& b) {
            return b.kind == rc::BinaryKind::Bitmap && b.id == IDR_MAINFRAME;
        })) {
        QImage image(16, 15, QImage::Format_RGB32);
        image.fill(qRgb(192, 192, 192));
        QBuffer buffer(&m_bitmap);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        // The entry points into m_bitmap's bytes, so that array must stay unchanged while the
        // module is in use.
        m_binaries.push_back({rc::BinaryKind::Bitmap, IDR_MAINFRAME,
                              reinterpret_cast<const unsigned char*>(m_bitmap.constData()),
                              std::size_t(m_bitmap.size())});
    }
    Install();
}

ProgramModule::~ProgramModule()
{
    SetResourceModule(m_previous);
}

void ProgramModule::DropString(unsigned id)
{
    // An id with no match erases nothing and is not an error.
    std::erase_if(m_strings, [id](const rc::StringEntry& e) { return e.id == id; });
    Install();
}

void ProgramModule::DropToolBar(unsigned id)
{
    std::erase_if(m_toolBars, [id](const rc::ToolBar& t) { return t.id == id; });
    Install();
}

void ProgramModule::DropBitmap(unsigned id)
{
    std::erase_if(m_binaries,
                  [id](const rc::Binary& b) { return b.kind == rc::BinaryKind::Bitmap && b.id == id; });
    Install();
}

void ProgramModule::Install()
{
    // The vectors hold the edited state, so the module's lists are set from them again after every
    // change.
    m_module.strings = m_strings;
    m_module.toolBars = m_toolBars;
    m_module.binaries = m_binaries;
    SetResourceModule(&m_module);
}

} // namespace test
