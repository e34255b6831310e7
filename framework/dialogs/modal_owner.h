#pragma once

// Who a modal window (dialog, message box, file dialog) belongs to, and
// handing the keyboard back to that window once the modal one has closed.
// Without a window manager nobody else does the latter, and the main
// window's shortcuts would stay dead until the next click.

#include <QString>

class QWidget;

namespace fw {

// What modal windows need of the application that runs them: its main
// window, which they belong to when no other modal window is open, and its
// name, which message boxes are captioned with. The application object
// names itself the host; with none, a modal window has no owner and a box is
// captioned with the executable's name.
class ModalHost {
public:
    virtual QWidget* ModalOwner() const = 0;
    virtual QString ModalCaption() const = 0;

protected:
    ~ModalHost() = default;
};

// `host` (nullptr for none) serves the modal windows from now on.
void SetModalHost(const ModalHost* host);
// Ends `host`'s service, if it is the one that serves.
void ClearModalHost(const ModalHost* host);
const ModalHost* GetModalHost();

// The modal window open now, else the host's main window, else none.
QWidget* DefaultModalOwner();

// Makes `owner` the active window again after a modal window over it has
// closed, on the event loop's next turn, unless another modal window is up
// over something else by then.
void ReturnKeyboardTo(QWidget* owner);

} // namespace fw
