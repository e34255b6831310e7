#pragma once

// A resource set of the frame tests' own, shaped like a program's: document
// string, idle text, command prompts, the lock-key texts, menu 128,
// accelerator table 128 (the thirteen keys of a document/view program),
// tool bar 128 with one new-file button and bitmap 128, and tool bar 200
// (new, separator, open) for tool tips and image slicing. A test drops
// pieces to see what their absence does; the set is installed while the
// object lives, and the one before it comes back afterwards.

#include "framework/resource_format.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <vector>

namespace test {

class FrameResources {
public:
    FrameResources();
    ~FrameResources();
    FrameResources(const FrameResources&) = delete;
    FrameResources& operator=(const FrameResources&) = delete;

    void DropString(std::uint32_t id);
    void DropToolBar(std::uint16_t id);
    void DropBitmap(std::uint16_t id);
    void DropMenu(std::uint16_t id);

    // Bitmap 128's pixels: light grey with a green stem in column 2, and one
    // pixel each of black (1, 1), dark grey (3, 1) and white (5, 1).
    static QByteArray Bitmap128();

private:
    void Install();

    const fw::rc::Module* m_previous;
    std::vector<fw::rc::StringEntry> m_strings;
    std::vector<fw::rc::MenuItem> m_menuItems;
    std::vector<fw::rc::Menu> m_menus;
    std::vector<fw::rc::AcceleratorEntry> m_accelEntries;
    std::vector<fw::rc::AcceleratorTable> m_accels;
    std::deque<std::vector<std::uint16_t>> m_toolBarWords;
    std::vector<fw::rc::ToolBar> m_toolBars;
    std::deque<QByteArray> m_bitmaps;
    std::vector<fw::rc::Binary> m_binaries;
    fw::rc::Module m_module{};
};

} // namespace test
