#!/usr/bin/python3
"""Drops files onto an X window the way a file manager does, through a real XDND drag.

    xdnd_drop.py [--window-title TITLE] [--x X --y Y] [--timeout S] [--verbose] FILE...

The target is the window with the XdndAware property under a point of the screen: the
point --x/--y, or the middle of the top-level window whose title is exactly TITLE (with
both, the point is used and must lie in that window). The files are offered as
text/uri-list with file:// URIs of their absolute Unix paths; Wine maps those to drive Z:
or, inside the prefix, to drive C:. A list longer than one X request can carry (about
256 KiB: some 4000 files with 55-character paths) is written into the property in parts,
each appended to the one before, before the target is told that the list is there; so the
list may have any length. (Wine 8 itself takes up to about 1.2 MB: 16 000 files with
55-character paths were dropped, 18 000 were never answered.)

Exit codes: 0 the target finished the drop and accepted it; 1 the drop failed (refused,
or an answer did not come within the time-out); 2 wrong usage; 3 no target window.

Run it with Debian's python3 (/usr/bin/python3), which has python3-xlib.
"""

import argparse
import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, error, protocol

# Wine ignores an XdndEnter of a higher version than its own, which is 5.
XDND_VERSION = 5


class DropFailed(Exception):
    def __init__(self, message, exit_code=1):
        super().__init__(message)
        self.exit_code = exit_code


def uri_list(paths):
    """The text/uri-list body: one file:// URI a line, every byte outside the
    unreserved set (and the path's slashes) percent-encoded."""
    lines = []
    for path in paths:
        raw = os.fsencode(os.path.abspath(path))
        lines.append(b"file://" + urllib.parse.quote_from_bytes(raw, safe="/").encode("ascii"))
    return b"".join(line + b"\r\n" for line in lines)


class DragSource:
    def __init__(self, disp, verbose):
        self.disp = disp
        self.root = disp.screen().root
        self.verbose = verbose
        self.atom = lambda name: disp.intern_atom(name)
        self.window = self.root.create_window(
            -10, -10, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
        self.enter_time = None
        self.data_delay = None  # seconds from XdndEnter to the first handover of the list
        # The bytes one ChangeProperty request can carry: its length is counted in 4-byte
        # units and its fixed part takes 24 bytes.
        self.max_property_bytes = disp.display.info.max_request_length * 4 - 24

    def log(self, text):
        if self.verbose:
            print("xdnd_drop: " + text, file=sys.stderr)

    # Finding the target -------------------------------------------------------------

    def xdnd_version(self, window):
        """The XdndAware version of `window`, or None when it takes no drops."""
        try:
            prop = window.get_full_property(self.atom("XdndAware"), Xatom.ATOM)
        except error.XError:
            return None
        if prop is None or len(prop.value) == 0:
            return None
        return int(prop.value[0])

    def title(self, window):
        try:
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if prop is not None:
                return bytes(prop.value).decode("utf-8", "replace")
            name = window.get_wm_name()
        except error.XError:
            return None
        if isinstance(name, bytes):
            return name.decode("latin-1")
        return name

    def find_by_title(self, wanted):
        """The viewable windows whose title is exactly `wanted`, top-level ones first."""
        found = []
        pending = [(self.root, 0)]
        while pending:
            window, depth = pending.pop(0)
            try:
                children = window.query_tree().children
            except error.XError:
                continue
            for child in children:
                try:
                    viewable = child.get_attributes().map_state == X.IsViewable
                except error.XError:
                    continue
                if not viewable:
                    continue
                if self.title(child) == wanted:
                    found.append(child)
                pending.append((child, depth + 1))
        return found

    def middle_of(self, window):
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return origin.x + geometry.width // 2, origin.y + geometry.height // 2

    def contains(self, window, x, y):
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x <= x < origin.x + geometry.width and
                origin.y <= y < origin.y + geometry.height)

    def aware_window_at(self, x, y, start=None):
        """The outermost XdndAware window under root point (x, y), searched from `start`
        down through the stack of windows under the point."""
        window = start or self.root
        while window is not None:
            version = self.xdnd_version(window)
            if version is not None:
                return window, version
            # The child of `window` that holds the point, topmost first.
            child = window.translate_coords(self.root, x, y).child
            window = child if child not in (None, X.NONE, 0) else None
        return None, None

    # The protocol ---------------------------------------------------------------------

    def send(self, target, name, data):
        event = protocol.event.ClientMessage(
            window=target, client_type=self.atom(name), data=(32, (data + [0] * 5)[:5]))
        target.send_event(event, event_mask=X.NoEventMask, propagate=False)
        self.disp.flush()
        self.log("sent " + name)

    def write_property(self, window, prop, prop_type, body):
        """Sets an 8-bit property to `body` of any length: the first part replaces what the
        property held, the others are appended to it. (The ICCCM's INCR transfer would hand
        the parts over one by one; Wine 8 read the INCR property, then waited half a second
        for a first part that was there already and refused the drop.)"""
        part = self.max_property_bytes
        window.change_property(prop, prop_type, 8, body[:part])
        for at in range(part, len(body), part):
            window.change_property(prop, prop_type, 8, body[at:at + part], X.PropModeAppend)
        if len(body) > part:
            self.log("wrote %d bytes in %d parts" % (len(body), (len(body) + part - 1) // part))

    def answer_selection_request(self, event, body):
        """Hands the file list to the target at once: Wine asks for it while it handles
        XdndEnter, waits only briefly (1 s was still fine with Wine 8, 2 s were not) and
        then refuses the drop."""
        uri_type = self.atom("text/uri-list")
        targets = self.atom("TARGETS")
        prop = event.property if event.property != X.NONE else event.target
        if event.selection != self.atom("XdndSelection"):
            prop = X.NONE
        elif event.target == uri_type:
            self.write_property(event.requestor, prop, uri_type, body)
            if self.data_delay is None and self.enter_time is not None:
                self.data_delay = time.monotonic() - self.enter_time
        elif event.target == targets:
            event.requestor.change_property(prop, Xatom.ATOM, 32, [targets, uri_type])
        else:
            prop = X.NONE
        notify = protocol.event.SelectionNotify(
            time=event.time, requestor=event.requestor, selection=event.selection,
            target=event.target, property=prop)
        event.requestor.send_event(notify, event_mask=X.NoEventMask, propagate=False)
        self.disp.flush()
        self.log("answered a request for %s" % self.disp.get_atom_name(event.target))

    def wait_for(self, name, body, timeout):
        """The data of the next client message `name` sent to the source, answering
        selection requests meanwhile; None after `timeout` seconds."""
        wanted = self.atom(name)
        deadline = time.monotonic() + timeout
        while True:
            while self.disp.pending_events():
                event = self.disp.next_event()
                if event.type == X.SelectionRequest:
                    self.answer_selection_request(event, body)
                elif event.type == X.ClientMessage and event.client_type == wanted:
                    self.log("got %s %s" % (name, list(event.data[1])))
                    return event.data[1]
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.disp], [], [], min(left, 0.05))
            # Reading makes the events that arrived pending.
            self.disp.pending_events()

    def drop(self, target, version, x, y, paths, timeout):
        body = uri_list(paths)
        selection = self.atom("XdndSelection")
        self.window.set_selection_owner(selection, X.CurrentTime)
        if self.disp.get_selection_owner(selection) != self.window:
            raise DropFailed("could not own XdndSelection")
        source = self.window.id
        use_version = min(version, XDND_VERSION)
        self.enter_time = time.monotonic()
        self.send(target, "XdndEnter",
                  [source, use_version << 24, self.atom("text/uri-list"), 0, 0])
        self.send(target, "XdndPosition",
                  [source, 0, (x << 16) | y, X.CurrentTime, self.atom("XdndActionCopy")])
        status = self.wait_for("XdndStatus", body, timeout)
        if status is None:
            self.send(target, "XdndLeave", [source])
            raise DropFailed("no XdndStatus from window 0x%x within %g s" % (target.id, timeout))
        if not status[1] & 1:
            self.send(target, "XdndLeave", [source])
            raise DropFailed("window 0x%x refuses the drop at %d,%d (%s)" % (
                target.id, x, y, self.handover_note()))
        self.send(target, "XdndDrop", [source, 0, X.CurrentTime])
        finished = self.wait_for("XdndFinished", body, timeout)
        if finished is None:
            raise DropFailed("no XdndFinished from window 0x%x within %g s" % (target.id, timeout))
        if use_version >= 5 and not finished[1] & 1:
            raise DropFailed("window 0x%x finished the drop without accepting it (%s)" % (
                target.id, self.handover_note()))

    def handover_note(self):
        # Wine refuses a drop whose file list it got too late (after about a second).
        if self.data_delay is None:
            return "it never asked for the file list"
        return "the file list was handed over %.2f s after XdndEnter" % self.data_delay


def choose_target(source, args):
    """The XdndAware window, its version and the drop point."""
    titled = None
    if args.window_title is not None:
        candidates = source.find_by_title(args.window_title)
        if not candidates:
            raise DropFailed("no viewable window titled %r" % args.window_title, 3)
        titled = candidates[0]
    if args.x is not None:
        x, y = args.x, args.y
        if titled is not None and not source.contains(titled, x, y):
            raise DropFailed("point %d,%d is not inside the window titled %r" % (
                x, y, args.window_title), 3)
    else:
        x, y = source.middle_of(titled)
    target, version = source.aware_window_at(x, y, titled)
    if target is None:
        raise DropFailed("no window that takes drops (XdndAware) at %d,%d" % (x, y), 3)
    source.log("target 0x%x, XDND version %d, point %d,%d" % (target.id, version, x, y))
    return target, version, x, y


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Drops files onto an X window through XDND.")
    parser.add_argument("--window-title", help="exact title of the top-level target window")
    parser.add_argument("--x", type=int, help="screen x of the drop point")
    parser.add_argument("--y", type=int, help="screen y of the drop point")
    parser.add_argument("--timeout", type=float, default=5.0,
                        help="seconds to wait for each answer of the target (default 5)")
    parser.add_argument("--verbose", action="store_true", help="trace the protocol on stderr")
    parser.add_argument("files", nargs="+", metavar="FILE")
    args = parser.parse_args(argv)
    if (args.x is None) != (args.y is None):
        parser.error("--x and --y go together")
    if args.x is None and args.window_title is None:
        parser.error("name the target with --window-title or --x/--y")
    missing = [path for path in args.files if not os.path.exists(path)]
    if missing:
        parser.error("no such file: " + ", ".join(missing))
    return args


def main(argv):
    args = parse_args(argv)
    try:
        disp = display.Display()
    except Exception as problem:  # python-xlib raises several kinds here
        print("xdnd_drop: cannot open the display: %s" % problem, file=sys.stderr)
        return 1
    try:
        source = DragSource(disp, args.verbose)
        target, version, x, y = choose_target(source, args)
        source.drop(target, version, x, y, args.files, args.timeout)
    except DropFailed as failure:
        print("xdnd_drop: " + str(failure), file=sys.stderr)
        return failure.exit_code
    finally:
        disp.close()
    source.log("dropped %d file(s)" % len(args.files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
