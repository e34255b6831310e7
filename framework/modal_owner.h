#pragma once

// Who a modal window (dialog, message box, file dialog) belongs to, and
// handing the keyboard back to that window once the modal one has closed.
// Without a window manager nobody else does the latter, and the main
// window's shortcuts would stay dead until the next click.

class QWidget;

namespace fw {

// The modal window open now, else the application's main window, else none.
QWidget* DefaultModalOwner();

// Makes the shown top-level `window` the active one, without waiting for
// the window system to confirm it.
void GiveKeyboardTo(QWidget* window);

// Makes `owner` the active window again after a modal window over it has
// closed, on the event loop's next turn, unless another modal window is up
// over something else by then.
void ReturnKeyboardTo(QWidget* owner);

} // namespace fw
