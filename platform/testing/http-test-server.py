#!/usr/bin/env python3
"""A web server for the download tests: serves a folder on 127.0.0.1 at a port of its own
choice, writes "port <n>" as its first line and ends when its standard input closes.

Beside the folder's files: /slow/<n> sends n bytes with their size, slowly (for progress and
abort); /nosize/<n> sends n bytes without a size."""
import http.server
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=sys.argv[1], **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if len(parts) == 2 and parts[0] in ("slow", "nosize") and parts[1].isdigit():
            size = int(parts[1])
            self.send_response(200)
            if parts[0] == "slow":
                self.send_header("Content-Length", str(size))
            self.end_headers()
            sent = 0
            try:
                while sent < size:
                    chunk = min(4096, size - sent)
                    self.wfile.write(b"x" * chunk)
                    self.wfile.flush()
                    sent += chunk
                    if parts[0] == "slow":
                        time.sleep(0.02)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
print("port %d" % server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
