"""The one harness for tests of the built program in a real X server or a
Wayland session.

    XServer   a private Xvfb (and window manager), with a scratch home;
              .proxy() puts a counting, delaying X proxy in front of it
    Weston    a private Wayland session, nested in an XServer or headless,
              with XWayland in it
    Display   a client connection: windows, pictures, XTest input
    Program   the program in a server: its windows, waits, answers
    case      marks a function of a case file as an end-to-end case
    find_board, Board, Picture: what the screen shows; YELLOW_WINS, a game to its end
    ScreenReader  an assistive-technology client: the program's AT-SPI tree
    SessionBus    a plain client of the session's bus: names' owners, signals

See tests/README.md.
"""

from .access import ScreenReader, SessionBus
from .board import CYAN, WHITE, YELLOW, YELLOW_WINS, Board, find_board
from .case import NOBODY, case
from .display import Display, Window
from .picture import Picture
from .program import MAIN_SIZE, Program, kind, titled, until
from .server import XServer
from .weston import Weston

__all__ = ["CYAN", "WHITE", "YELLOW", "YELLOW_WINS", "Board", "find_board", "NOBODY", "case",
           "Display", "Window", "Picture", "MAIN_SIZE", "Program", "ScreenReader", "SessionBus", "kind", "titled",
           "until", "XServer", "Weston"]
