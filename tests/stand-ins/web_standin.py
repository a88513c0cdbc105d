"""Loopback stand-ins for the web services the web agent talks to: an update
server that serves the files of a folder (update lists, data files, packages and
their ".sig" signatures) at their paths, a statistics service that records the
two form posts it takes, a status service with basic authentication, and a few
pages for request tasks. It knows nothing of
the agent: it answers what a plain web server would, and records what came."""
import http.server
import json
import threading
import urllib.parse


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):  # quiet: the test prints what matters
        pass

    def _answer(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _record(self, body):
        self.server.standin.record({
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("latin-1"),
        })

    def do_GET(self):
        body = b""
        self._record(body)
        standin = self.server.standin
        path = urllib.parse.urlsplit(self.path).path
        if path in standin.pages:
            status, content = standin.pages[path]
            return self._answer(status, content)
        if path == "/echo":
            return self._answer(200, ("GET %s\n" % self.path).encode())
        content = standin.file(path)
        if content is None:
            return self._answer(404, b"<html><body>404 Not Found</body></html>\n", "text/html")
        return self._answer(200, content, "application/octet-stream")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self._record(body)
        path = urllib.parse.urlsplit(self.path).path
        standin = self.server.standin
        if path in standin.pages:
            status, content = standin.pages[path]
            return self._answer(status, content)
        status = standin.status_path
        if status is not None and path == status:
            # A status service: basic authentication, one form value "status".
            fields = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True, encoding="utf-8",
                                           errors="replace")
            text = fields.get("status", [""])[0]
            if self.headers.get("Authorization") != standin.status_auth:
                return self._answer(401, b'{"errors":[{"message":"Could not authenticate you","code":32}]}',
                                    "application/json")
            standin.statuses.append(text)
            return self._answer(200, json.dumps({"id": len(standin.statuses), "text": text}).encode(),
                                "application/json")
        if path in ("/stat/addstat.php", "/stat/addunmatched.php"):
            fields = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True, encoding="utf-8",
                                           errors="replace")
            standin.posts.append((path, {k: v[0] for k, v in fields.items()}))
            if standin.refuse_posts_from is not None and len(standin.posts) > standin.refuse_posts_from:
                return self._answer(500, b"busy\n")
            return self._answer(200, b"ok\n")
        if path == "/echo":
            auth = self.headers.get("Authorization")
            text = "POST %s\n%s\nauthorization: %s\n" % (self.path, body.decode("latin-1"), auth)
            return self._answer(200, text.encode("latin-1"))
        return self._answer(404, b"<html><body>404 Not Found</body></html>\n", "text/html")


class WebStandin:
    """Serves root (a folder) on 127.0.0.1 at a free port until stop()."""

    def __init__(self, root):
        self.root = root
        self.requests = []    # every request, in order
        self.posts = []       # (path, fields) of the statistics service
        self.pages = {}       # path -> (status, bytes): fixed answers
        self.refuse_posts_from = None  # posts after this many get status 500
        self.status_path = None        # the status service's path, when it serves one
        self.status_auth = None
        self.statuses = []             # the statuses it took
        self._lock = threading.Lock()
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._server.standin = self
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def status_service(self, path, user, password):
        """Serves a status service at path that takes posts signed in as user."""
        import base64
        self.status_path = path
        self.status_auth = "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()

    @property
    def address(self):
        return "http://127.0.0.1:%d" % self.port

    def record(self, entry):
        with self._lock:
            self.requests.append(entry)

    def file(self, path):
        import os
        rel = os.path.normpath(urllib.parse.unquote(path).lstrip("/"))
        if rel.startswith(".."):
            return None
        full = os.path.join(self.root, rel)
        if not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def stop(self):
        self._server.shutdown()
        self._server.server_close()

    def dump(self):
        return json.dumps(self.requests, indent=1)
