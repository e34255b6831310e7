#pragma once

// The program's resource module as tests install it: a copy whose pieces a
// test can drop, with a stand-in bitmap 128 (plain button face) for as long
// as the program's own image is not in the module. The module before it
// comes back when the object goes.

#include "framework/resource_format.h"

#include <QByteArray>

#include <vector>

namespace test {

class ProgramModule {
public:
    ProgramModule();
    ~ProgramModule();
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    void DropString(unsigned id);
    void DropToolBar(unsigned id);
    void DropBitmap(unsigned id);

private:
    void Install();

    const fw::rc::Module* m_previous;
    fw::rc::Module m_module{};
    std::vector<fw::rc::StringEntry> m_strings;
    std::vector<fw::rc::ToolBar> m_toolBars;
    std::vector<fw::rc::Binary> m_binaries;
    QByteArray m_bitmap;
};

} // namespace test
