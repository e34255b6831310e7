/*
 * Keeps private vectors of four resource tables, and after each removal points the installed
 * module at what is left of them.
 */
#include "tests/support/trimmable_module.h"

#include "framework/core/resources.h"

namespace test {

using namespace fw::rc;

TrimmableModule::TrimmableModule(const Module& source)
    : m_previous(fw::ResourceModule()), m_module(source), m_strings(source.strings.begin(), source.strings.end()),
      m_menus(source.menus.begin(), source.menus.end()),
      m_toolBars(source.toolBars.begin(), source.toolBars.end()),
      m_binaries(source.binaries.begin(), source.binaries.end())
{
    // The initialiser list has already saved the previous module; read after this call, it would
    // be this object's own.
    Install();
}

TrimmableModule::~TrimmableModule()
{
    // Restores unconditionally, so nested instances must be destroyed in reverse order of
    // construction.
    fw::SetResourceModule(m_previous);
}

void TrimmableModule::DropString(std::uint32_t id)
{
    std::erase_if(m_strings, [id](const StringEntry& e) { return e.id == id; });
    Install();
}

void TrimmableModule::DropMenu(std::uint16_t id)
{
    std::erase_if(m_menus, [id](const Menu& m) { return m.id == id; });
    Install();
}

void TrimmableModule::DropToolBar(std::uint16_t id)
{
    std::erase_if(m_toolBars, [id](const ToolBar& t) { return t.id == id; });
    Install();
}

void TrimmableModule::DropBitmap(std::uint16_t id)
{
    // Ids are matched within one kind: a binary of another kind with the same id stays.
    std::erase_if(m_binaries, [id](const Binary& b) { return b.kind == BinaryKind::Bitmap && b.id == id; });
    Install();
}

void TrimmableModule::Install()
{
    // Erasing changes only the vectors, so every table is assigned again.
    m_module.strings = m_strings;
    m_module.menus = m_menus;
    m_module.toolBars = m_toolBars;
    m_module.binaries = m_binaries;
    fw::SetResourceModule(&m_module);
}

} // namespace test
