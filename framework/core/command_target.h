#pragma once

// Commands (menu items, accelerators, tool-bar buttons) are numbers routed
// through a chain of targets. Each target first looks in its own command
// table, then passes the command on along its route; the first table with an
// entry takes it. Asking with run == false only tells whether some target on
// the route would take it, which is how the idle update decides what is
// enabled.
//
// A class adds a table by overriding OnCmdMsg:
//
//     bool CMyView::OnCmdMsg(unsigned id, bool run)
//     {
//         static constexpr fw::CommandEntry<CMyView> table[] = {
//             {fw::ID_FILE_NEW, &CMyView::OnFileNew},
//         };
//         return fw::Dispatch(*this, table, id, run) || fw::View::OnCmdMsg(id, run);
//     }

#include <cstddef>

namespace fw {

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // True when this target or one after it on its route has an entry for
    // `id`; when `run`, that entry's handler has run.
    virtual bool OnCmdMsg(unsigned id, bool run);
};

template <class T>
struct CommandEntry {
    unsigned id;
    void (T::*handler)();
};

template <class T, std::size_t N>
bool Dispatch(T& target, const CommandEntry<T> (&table)[N], unsigned id, bool run)
{
    for (const CommandEntry<T>& entry : table) {
        if (entry.id == id) {
            if (run)
                (target.*entry.handler)();
            return true;
        }
    }
    return false;
}

} // namespace fw
