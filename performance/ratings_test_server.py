#!/usr/bin/env python3
"""The ratings server the tests talk to: ratings_test_server.py PORTFILE.

Listens on 127.0.0.1 (a free port, written to PORTFILE). The first path component picks the
behaviour, the rest is the program's own path (/export/startup.dat, /startup/?encoded=...):
ok (the rating files), empty, aNNN (a rating answer NNN followed by the encoded text), html,
missing (404), redirect (302 to /ok/...), slow (answers after 12 s), big (4 MiB)."""
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STARTUP = "\ufeff;Vendor;tool.exe;Tool;5;4.5\r\nABCDEF;;raw.exe;;3;1.2\r\ngarbage\r\n"
SERVICES = "Spooler;10;2.5\r\nBits;3;4.25\r\n"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        mode, _, rest = self.path.lstrip("/").partition("/")
        rest = "/" + rest
        encoded = rest.partition("?encoded=")[2]
        if mode == "ok" and rest == "/export/startup.dat":
            self.reply(200, STARTUP.encode("utf-8"))
        elif mode == "ok" and rest == "/export/services.dat":
            self.reply(200, b"\xff\xfe" + SERVICES.encode("utf-16-le"))
        elif mode == "empty":
            self.reply(200, b"")
        elif mode in ("a200", "a300", "a500"):
            self.reply(200, (mode[1:] + "\r\n" + encoded + "\r\n").encode("ascii"))
        elif mode == "html":
            self.reply(200, b"<html><body>Service Unavailable</body></html>")
        elif mode == "redirect":
            self.reply(302, b"", [("Location", "/ok" + rest)])
        elif mode == "slow":
            time.sleep(12)
            self.reply(200, b"200\r\n")
        elif mode == "big":
            size = 4 * 1024 * 1024
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b";" * 65536
            try:
                for _ in range(size // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass
        else:
            self.reply(404, b"not here")


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(sys.argv[1], "w") as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
