#!/usr/bin/env python3
"""The browser page against the native program: headless chromium opens build/web/index.html
through its DevTools protocol, plays the title screen for a number of frames on the manual clock
(the page's --headless), and its canvas is compared pixel for pixel with the native headless
--shot of the same frame. Then the saves: a new game is saved by the game's own way (leaving for
the title), the page is loaded again and continues from the save; the saves are downloaded, the
browser's storage emptied (a continue now fails), the saves loaded back, and the game continued.

Only the Python standard library is used: the DevTools protocol is JSON over a WebSocket, and the
little of RFC 6455 a client needs is below.

usage: page_test.py --web build/web --native build/release/meridian --root GAME_ROOT [--frames N]
"""
import argparse
import base64
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib


# --- PNG, as far as the two pictures need: 8-bit RGB or RGBA, not interlaced -------------------

def read_png(data):
    """Returns (width, height, rows of (r, g, b) bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("PNG kind %d/%d/%d not read here" % (depth, colour, interlace))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line[x * bpp + k] for x in range(width) for k in range(3)))
        prev = line
    return width, height, rows


# --- a WebSocket client, enough for the DevTools protocol ----------------------------------------

class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((
            "GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key)
        ).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the WebSocket handshake")
            reply += chunk
        head, _, self.buffer = reply.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(head.decode(errors="replace"))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the browser closed the WebSocket")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                (n,) = struct.unpack("!H", self._read(2))
            elif n == 127:
                (n,) = struct.unpack("!Q", self._read(8))
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the WebSocket")
            if opcode in (0x9, 0xA):  # ping and pong carry nothing for us
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=wait)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s" % result["exceptionDetails"])
        return result["result"].get("value")


# --- the run ------------------------------------------------------------------------------------

def serve(directory):
    handler = lambda *a, **k: http.server.SimpleHTTPRequestHandler(*a, directory=directory, **k)
    http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_chromium(profile):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        sys.exit("page_test: chromium is missing (scripts/deps.sh installs it)")
    proc = subprocess.Popen(
        [browser, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-extensions", "--mute-audio", "--remote-debugging-port=0",
         "--user-data-dir=" + profile, "--window-size=1024,800", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    for _ in range(300):
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                return proc, int(lines[0])
        time.sleep(0.1)
    proc.kill()
    sys.exit("page_test: chromium did not open its DevTools port")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--frames", type=int, default=120)
    ap.add_argument("--timeout", type=float, default=180)
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="meridian-page-")
    try:
        native_png = os.path.join(work, "native.png")
        subprocess.run([args.native, "--headless", "--root", args.root, "--seed", "1",
                        "--start", "title", "--frames", str(args.frames),
                        "--shot", "%d:%s" % (args.frames - 1, native_png)],
                       check=True, env=dict(os.environ, HOME=work))

        server = serve(args.web)
        proc, port = start_chromium(os.path.join(work, "profile"))
        try:
            targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
            page = next(t for t in targets if t["type"] == "page")
            tools = DevTools(page["webSocketDebuggerUrl"])
            tools.call("Page.enable")
            origin = "http://127.0.0.1:%d" % server.server_address[1]

            def run(query, want=0):
                """Opens the page with the options and waits for the game's end and its saves."""
                t0 = time.time()
                tools.call("Page.navigate", url="%s/index.html?%s" % (origin, query))
                code = None
                while code is None and time.time() - t0 < args.timeout:
                    time.sleep(0.2)
                    code = tools.evaluate("window.meridianExitCode")
                if code is None:
                    sys.exit("page_test: ?%s did not end in %.0f s" % (query, args.timeout))
                if code != want:
                    sys.exit("page_test: ?%s ended with code %s, not %s" % (query, code, want))
                return time.time() - t0

            seconds = run("start=title&seed=1&headless&frames=%d" % args.frames)
            shot = tools.evaluate("document.getElementById('canvas').toDataURL('image/png')")
            page_png = base64.b64decode(shot.split(",", 1)[1])
            open(os.path.join(work, "page.png"), "wb").write(page_png)

            t0 = time.time()
            run("start=new:0&seed=1&headless&replay=/replay/SaveLesson.replay")
            cont = "start=title&seed=1&headless&replay=/replay/ContinueLesson.replay"
            run(cont)
            saves = tools.evaluate("meridianExportSaves()")
            tools.call("Page.navigate", url="about:blank")
            tools.call("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")
            run(cont, want=3)  # the replay's continue is told there is no save
            tools.call("Page.navigate", url=origin + "/index.html")  # waits for a click
            ready = time.time()
            while not tools.evaluate("typeof runtimeReady !== 'undefined' && runtimeReady"):
                if time.time() - ready > args.timeout:
                    sys.exit("page_test: the page did not get ready to load saves")
                time.sleep(0.2)
            error = tools.evaluate(
                "new Promise(function (done) { meridianImportSaves(%s, done); })"
                % json.dumps(saves), wait=True)
            if error:
                sys.exit("page_test: the downloaded saves did not load: %s" % error)
            run(cont)
            print("page_test: saved, reloaded and continued; downloaded, emptied, loaded and "
                  "continued in %.1f s (saves file %d KB)" % (time.time() - t0, len(saves) // 1024))
        finally:
            proc.kill()
            proc.wait()
            server.shutdown()

        nw, nh, native_rows = read_png(open(native_png, "rb").read())
        pw, ph, page_rows = read_png(page_png)
        if (nw, nh) != (pw, ph):
            sys.exit("page_test: the page's picture is %dx%d, the native one %dx%d" % (pw, ph, nw, nh))
        differ = sum(1 for a, b in zip(native_rows, page_rows) if a != b)
        pixels = sum(1 for a, b in zip(native_rows, page_rows)
                     for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        print("page_test: %d frames of the title in %.1f s; %d of %d rows and %d pixels differ"
              % (args.frames, seconds, differ, nh, pixels))
        if pixels:
            keep = os.path.join(tempfile.gettempdir(), "meridian-page-shots")
            os.makedirs(keep, exist_ok=True)
            shutil.copy(native_png, os.path.join(keep, "native.png"))
            shutil.copy(os.path.join(work, "page.png"), os.path.join(keep, "page.png"))
            sys.exit("page_test: the pictures differ (both kept in %s)" % keep)
        print("2 passed, 0 failed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
