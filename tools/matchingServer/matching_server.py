#!/usr/bin/env python3
"""The version and matchmaking server for Vostel Karn, Python standard library only.

Serves the version files ("ver.txt", "comment.txt" from --files) under /qdn/VostelKarn/ and the matchmaking
script /voskarn/battle/battleTarget.php behind an HTTP basic login:
  TYPE=REG&NAME=..&LOCATION=..  registers the caller's address as a host ("RET=OK", or "RET=FAL" when full);
  TYPE=GET                      lists the hosts, one "address<>name<>location" line each, the address a decimal
                                32-bit number with the first octet in the high byte.
Prints "listening on ADDRESS:PORT" once it listens, then one line per request (method, path, status).
"""

import argparse
import base64
import hmac
import http.server
import sys
import threading
import time
import urllib.parse
from pathlib import Path

VERSION_PATH = "/qdn/VostelKarn/"
SCRIPT_PATH = "/voskarn/battle/battleTarget.php"
VERSION_FILES = ("ver.txt", "comment.txt")
MAX_BODY = 4096
MAX_TEXT = 64


def clean_text(text):
    """A name or location as one list field: no line ends, no field separator, bounded length."""
    for bad in ("\r", "\n", "<>"):
        text = text.replace(bad, " ")
    return text[:MAX_TEXT]


def address_number(address):
    """Dotted IPv4 text as the list's unsigned decimal number (first octet in the high byte)."""
    value = 0
    for octet in address.split("."):
        value = value * 256 + int(octet)
    return value


class HostList:
    """Registered hosts by address, each kept for a limited time; safe to use from the handler threads."""

    def __init__(self, max_hosts, lifetime, fixed_lines):
        self._lock = threading.Lock()
        self._hosts = {}
        self._max_hosts = max_hosts
        self._lifetime = lifetime
        self._fixed_lines = fixed_lines

    def register(self, address, name, location):
        with self._lock:
            self._forget_old()
            if address not in self._hosts and len(self._hosts) >= self._max_hosts:
                return False
            self._hosts[address] = (time.monotonic(), clean_text(name), clean_text(location))
            return True

    def reply(self):
        with self._lock:
            self._forget_old()
            lines = list(self._fixed_lines)
            for address, (_, name, location) in self._hosts.items():
                lines.append(f"{address_number(address)}<>{name}<>{location}\n")
            return "".join(lines)

    def _forget_old(self):
        oldest = time.monotonic() - self._lifetime
        for address in [a for a, (since, _, _) in self._hosts.items() if since < oldest]:
            del self._hosts[address]


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "VostelKarnServer/1.0"
    protocol_version = "HTTP/1.0"

    def log_message(self, format, *args):
        pass  # _finish prints one line per request instead

    def _finish(self, status, body, headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        # Printed before the answer leaves, so the lines keep the order in which the client saw the answers.
        print(f"{self.command} {self.path} {status}", flush=True)
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        name = self.path[len(VERSION_PATH):] if self.path.startswith(VERSION_PATH) else ""
        folder = self.server.files
        if name not in VERSION_FILES or folder is None or not (folder / name).is_file():
            self._finish(404, "not found\n")
            return
        self._finish(200, (folder / name).read_bytes())

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self._finish(400, "bad request\n")
            return
        body = self.rfile.read(length).decode("utf-8", "replace")
        if self.path != SCRIPT_PATH:
            self._finish(404, "not found\n")
            return
        if not self._logged_in():
            self._finish(401, "login required\n", [("WWW-Authenticate", 'Basic realm="voskarn"')])
            return
        form = urllib.parse.parse_qs(body, keep_blank_values=True)
        kind = form.get("TYPE", [""])[0]
        if kind == "GET":
            self._finish(200, self.server.hosts.reply())
        elif kind == "REG":
            taken = self.server.hosts.register(
                self.client_address[0], form.get("NAME", [""])[0], form.get("LOCATION", [""])[0])
            self._finish(200, "RET=OK\n" if taken else "RET=FAL\n")
        else:
            self._finish(200, "RET=FAL\n")

    def _logged_in(self):
        given = self.headers.get("Authorization", "")
        expected = "Basic " + base64.b64encode(self.server.login.encode("utf-8")).decode("ascii")
        return hmac.compare_digest(given.encode("utf-8"), expected.encode("utf-8"))


def read_login(args):
    if args.program_ini:
        values = {}
        for line in Path(args.program_ini).read_text(encoding="ascii", errors="replace").splitlines():
            key, _, value = line.partition("=")
            values[key.strip()] = value.strip()
        return values.get("MATCHING_USER", ""), values.get("MATCHING_PASSWORD", "")
    return args.user, args.password


def main():
    parser = argparse.ArgumentParser(description="Version and matchmaking server for Vostel Karn.")
    parser.add_argument("--bind", default="0.0.0.0", help="address to listen on (default: every address)")
    parser.add_argument("--port", type=int, default=80, help="port to listen on; 0 picks a free one (default 80)")
    parser.add_argument("--files", help="folder holding ver.txt and comment.txt")
    parser.add_argument("--program-ini", help="take the login from this program.ini (MATCHING_USER/PASSWORD)")
    parser.add_argument("--user", default="vostel_karn", help="login name (default vostel_karn)")
    parser.add_argument("--password", default="", help="login password")
    parser.add_argument("--max-hosts", type=int, default=50, help="hosts listed at once; more are refused")
    parser.add_argument("--host-lifetime", type=float, default=600, help="seconds a registration is listed")
    parser.add_argument("--fixed-list", help="file of list lines sent before the registered hosts, as they are")
    args = parser.parse_args()

    user, password = read_login(args)
    if not password:
        parser.error("a login password is needed: --password or --program-ini")
    fixed_lines = []
    if args.fixed_list:
        # Split at line feeds only: a carriage return stays part of its line.
        text = Path(args.fixed_list).read_bytes().decode("utf-8")
        fixed_lines = [line + "\n" for line in text.split("\n")]
        if text.endswith("\n") or not text:
            fixed_lines.pop()

    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    server.daemon_threads = True
    server.files = Path(args.files) if args.files else None
    server.login = f"{user}:{password}"
    server.hosts = HostList(args.max_hosts, args.host_lifetime, fixed_lines)
    address, port = server.server_address[:2]
    print(f"listening on {address}:{port}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
