#pragma once

// A resource module that a test installs and trims: a copy of another
// module's tables (the entries stay where that module keeps them), from
// which the test drops resources to see what their absence does. It is
// installed while the object lives; the module before it comes back
// afterwards.
//
//     test::TrimmableModule resources{ProgramResources()};
//     resources.DropBitmap(IDR_MAINFRAME);

#include "framework/core/resource_format.h"

#include <cstdint>
#include <vector>

namespace test {

class TrimmableModule {
public:
    explicit TrimmableModule(const fw::rc::Module& source);
    ~TrimmableModule();
    TrimmableModule(const TrimmableModule&) = delete;
    TrimmableModule& operator=(const TrimmableModule&) = delete;

    void DropString(std::uint32_t id);
    void DropMenu(std::uint16_t id);
    void DropToolBar(std::uint16_t id);
    void DropBitmap(std::uint16_t id);

private:
    void Install();

    const fw::rc::Module* m_previous;
    fw::rc::Module m_module;
    std::vector<fw::rc::StringEntry> m_strings;
    std::vector<fw::rc::Menu> m_menus;
    std::vector<fw::rc::ToolBar> m_toolBars;
    std::vector<fw::rc::Binary> m_binaries;
};

} // namespace test
