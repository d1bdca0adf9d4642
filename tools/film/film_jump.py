#!/usr/bin/env python3
"""Films the ball run's jump in a real window under Xvfb: from a Space press (sent through the X
server, as a keyboard's would be) to the first picture on screen that shows the lift, in ms and in
frames shown. The course is made flat (every pool a copy of a flat piece) so that the only thing
that moves up or down is a jump; the camera follows the ball's height, so the lift shows as the
track dropping on screen. The screen is read from Xvfb's frame buffer file (-fbdir), many times a
frame.

Usage: tools/film/film_jump.py PROGRAM [--presses 12] [--display 61] [--extra ARG ...]
Needs Xvfb and libXtst. Prints one line per press and a summary; exit 1 when no lift was seen."""

import argparse
import ctypes
import mmap
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
SCENARIO = "Resources/Prefabs/Blocks/Scenario"
FLAT = "VeryEasy/CoinRow.json"


class Screen:
    """Xvfb's screen as its frame buffer file shows it (XWD, 32 bits a pixel)."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.m = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        h = struct.unpack(">25I", self.m[:100])
        self.w, self.h, self.bpl = h[4], h[5], h[12]
        self.off = h[0] + h[19] * 12

    def row(self, y):
        return self.m[self.off + y * self.bpl: self.off + (y + 1) * self.bpl]

    def pixel(self, x, y):
        i = self.off + y * self.bpl + 4 * x
        b, g, r = self.m[i], self.m[i + 1], self.m[i + 2]
        return r, g, b


class Keys:
    """Key presses into the X server through XTest, as a keyboard's."""

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open the display " + display)
        self.space = self.x.XKeysymToKeycode(self.d, 0x20)

    def key(self, down):
        self.t.XTestFakeKeyEvent(self.d, self.space, 1 if down else 0, 0)
        self.x.XFlush(self.d)


def flat_assets(work):
    """A copy of the assets whose every course pool holds only the flat coin row."""
    out = os.path.join(work, "assets")
    shutil.copytree(ASSETS, out)
    flat = os.path.join(out, SCENARIO, FLAT)
    for pool in os.listdir(os.path.join(out, SCENARIO)):
        for name in os.listdir(os.path.join(out, SCENARIO, pool)):
            path = os.path.join(out, SCENARIO, pool, name)
            if name.endswith(".json") and path != flat:
                shutil.copyfile(flat, path)
    return out


def edge(screen, x, y0, y1):
    """The first row from y0 down whose pixel at x is much darker than the one above: the track's
    front face under its lit top."""
    last = sum(screen.pixel(x, y0))
    for y in range(y0 + 1, y1):
        now = sum(screen.pixel(x, y))
        if last - now > 60:
            return y
        last = now
    return None


COLUMNS = range(40, 1240, 60)


def edges(screen, y0, y1):
    return [edge(screen, x, y0, y1) for x in COLUMNS]


def dropped(base, now):
    """How far the track dropped on screen, when most columns agree it did (a coin or a tree in one
    column is not a lift); None otherwise."""
    moves = [n - b for b, n in zip(base, now) if b is not None and n is not None]
    down = sorted(m for m in moves if m > 0)
    if len(down) < 0.6 * len(COLUMNS):
        return None
    return down[len(down) // 2]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("program")
    ap.add_argument("--presses", type=int, default=12)
    ap.add_argument("--display", default="61")
    ap.add_argument("--extra", nargs="*", default=[], help="further program options")
    ap.add_argument("--control", action="store_true", help="send no key: how often the film sees a lift anyway")
    ap.add_argument("--keep", help="write the frame of each lift seen to this folder (PPM)")
    args = ap.parse_args(argv)
    work = tempfile.mkdtemp(prefix="film-jump-")
    fb = os.path.join(work, "fb")
    os.makedirs(fb)
    xvfb = subprocess.Popen(["Xvfb", ":" + args.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                             "-fbdir", fb], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        time.sleep(1.0)
        screen = Screen(os.path.join(fb, "Xvfb_screen0"))
        keys = Keys(":" + args.display)
        assets = flat_assets(work)
        data = os.path.join(work, "data")
        subprocess.run([args.program, "prefs", "set", "ItsLeveln", "int", "0", "--data-dir", data], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=":" + args.display)
        seconds = 4 + 1.5 * args.presses
        game = subprocess.Popen([args.program, "--assets", assets, "--scene", "Run", "--click", "StartButton@1",
                                 "--seed", "1", "--data-dir", data, "--width", "1280", "--height", "720",
                                 "--seconds", str(seconds)] + args.extra,
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3.0)  # started, rolling
        y0, y1 = 380, 640
        results = []
        for press in range(args.presses):
            # A frame is a new picture: the coin row scrolls through this screen row every frame.
            def frame_id():
                return hash(screen.row(400)) ^ hash(screen.row(300))

            base = edges(screen, y0, y1)
            last_id, frames = frame_id(), 0
            t0 = time.perf_counter()
            if not args.control:
                keys.key(True)
            seen = None
            while time.perf_counter() - t0 < 0.5:
                fid = frame_id()
                if fid != last_id:
                    last_id = fid
                    frames += 1
                    d = dropped(base, edges(screen, y0, y1))
                    if d:
                        seen = (time.perf_counter() - t0, frames, d)
                        if args.keep:
                            os.makedirs(args.keep, exist_ok=True)
                            with open(os.path.join(args.keep, f"press-{press + 1}.ppm"), "wb") as f:
                                f.write(b"P6 %d %d 255\n" % (screen.w, screen.h))
                                for y in range(screen.h):
                                    r = screen.row(y)
                                    f.write(bytes(b for x in range(screen.w) for b in (r[4 * x + 2], r[4 * x + 1], r[4 * x])))
                        break
                time.sleep(0.0003)
            if not args.control:
                keys.key(False)
            # Frame period around here, for the record.
            t1, n, fid0 = time.perf_counter(), 0, frame_id()
            while time.perf_counter() - t1 < 0.3:
                f = frame_id()
                if f != fid0:
                    fid0, n = f, n + 1
                time.sleep(0.0003)
            period = 300.0 / n if n else float("nan")
            if seen:
                print(f"press {press + 1}: lift seen after {seen[0] * 1000:.1f} ms, frame {seen[1]} shown after the press "
                      f"(track moved {seen[2]} px), frames every {period:.1f} ms")
                results.append((seen[0] * 1000, seen[1], period))
            else:
                print(f"press {press + 1}: no lift seen in 0.5 s")
            time.sleep(1.0)  # landed again
        if not results:
            return 1
        ms = sorted(r[0] for r in results)
        fr = sorted(r[1] for r in results)
        per = sorted(r[2] for r in results)
        print(f"median {ms[len(ms) // 2]:.1f} ms (min {ms[0]:.1f}, max {ms[-1]:.1f}); frame shown after the press: "
              f"median {fr[len(fr) // 2]} (min {fr[0]}, max {fr[-1]}); frame period median {per[len(per) // 2]:.1f} ms")
        return 0
    finally:
        if game:
            game.terminate()
            game.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
