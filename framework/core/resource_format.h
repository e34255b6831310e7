#pragma once

// The forms in which a program hands its resources to the framework: plain
// tables, no Qt, so a resource module is constant data that a test can copy
// and trim. Texts are UTF-8. Numbers and flag words keep the values of the
// resource formats they stand for, since the program's tables are written
// in those terms.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fw::rc {

struct StringEntry {
    std::uint32_t id;
    const char* text;
};

// Menu item flags.
constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuEnd = 0x0080; // last item of its popup or of the bar

// A menu as its template lists it: items in order, a popup's items following
// it up to the one flagged kMenuEnd. A separator is an item with no text and
// command 0.
struct MenuItem {
    std::uint16_t flags;
    std::uint16_t command;
    const char* text; // nullptr for a separator
};

struct Menu {
    std::uint16_t id;
    std::span<const MenuItem> items;
};

// Accelerator flags.
constexpr std::uint16_t kAccelVirtKey = 1;
constexpr std::uint16_t kAccelNoInvert = 2;
constexpr std::uint16_t kAccelShift = 4;
constexpr std::uint16_t kAccelControl = 8;
constexpr std::uint16_t kAccelAlt = 16;
constexpr std::uint16_t kAccelLast = 128;

// One entry is four 16-bit words: flags, key, command, 0.
struct AcceleratorEntry {
    std::uint16_t flags;
    std::uint16_t key; // a virtual-key code when kAccelVirtKey is set
    std::uint16_t command;
    std::uint16_t padding;
};

struct AcceleratorTable {
    std::uint16_t id;
    std::span<const AcceleratorEntry> entries;
};

// Tool-bar resource: 16-bit words version, image width, image height, item
// count, then one command per item (0 for a separator).
struct ToolBar {
    std::uint16_t id;
    std::span<const std::uint16_t> words;
};

enum class BinaryKind : std::uint16_t {
    Bitmap,    // a .bmp file: file header, then the device-independent bitmap
    IconGroup, // a .ico file: directory, then the images it lists
    // One image of the icon group of the same number, as a .png file, made
    // from the icon file when the program is built. An icon group that has
    // them is decoded from them, in their order, which Qt does without its
    // icon-file plugin (a library of its own, and a colour table worked out
    // with libm to apply the images' masks).
    IconImage,
};

struct Binary {
    BinaryKind kind;
    std::uint16_t id;
    const unsigned char* data;
    std::size_t size;
};

enum class ControlKind : std::uint16_t {
    DefPushButton,
    PushButton,
    ListBox,
    LeftText,
    Icon, // a static picture; `text` is unused and `iconId` names the icon group
};

struct DialogItem {
    ControlKind kind;
    int id; // -1 for a static control that nobody addresses
    const char* text;
    int x, y, cx, cy; // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    std::uint16_t iconId;
};

struct DialogTemplate {
    std::uint16_t id;
    int x, y, cx, cy; // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    const char* caption;
    const char* fontName;
    int pointSize;
    int weight; // 0 is the default weight
    bool italic;
    int charset;
    std::span<const DialogItem> items;
};

struct VersionInfo {
    std::uint16_t fileVersion[4];
    std::uint16_t productVersion[4];
    std::uint32_t flagsMask;
    std::uint32_t flags;
    std::uint32_t os;
    std::uint32_t fileType;
    std::uint32_t fileSubtype;
    std::uint16_t language;
    std::uint16_t codePage;
    const char* fileVersionText;
    const char* productVersionText;
};

// Everything a program brings. A resource that is absent from its table is
// missing, and loading it fails as it would for a missing resource.
struct Module {
    std::span<const StringEntry> strings;
    std::span<const Menu> menus;
    std::span<const AcceleratorTable> accelerators;
    std::span<const ToolBar> toolBars;
    std::span<const Binary> binaries;
    std::span<const DialogTemplate> dialogs;
    const VersionInfo* version;
};

} // namespace fw::rc
