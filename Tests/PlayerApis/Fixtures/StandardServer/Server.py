# A web server made of Python's standard library alone, as sites run it: ThreadingHTTPServer with a
# BaseHTTPRequestHandler speaking HTTP/1.1, so that its stock handle_expect_100 answers "100 Continue".
# Usage: Server.py FOLDER RECORD PORT_FILE [CERTIFICATE KEY]. GET /NAME sends FOLDER/NAME; POST /upload reads
# its body slowly; GET /uploaded tells how many body bytes the upload read so far; /auth and /private ask for
# Basic credentials ("player:s3cret"); /text.txt is a text of 28500 bytes, /coded.txt the same text sent
# gzip-encoded whatever the request asks (as a site serves files it keeps compressed) with its length,
# /coded-chunked.txt sent so in chunks. With a certificate and its key, a second server speaks TLS on a port
# of its own, written to PORT_FILE after the first: there /down redirects to the plain server's
# /pattern.bin, /across to its own; on the plain server /up redirects to the TLS server's. Each request but
# the /uploaded ones is written to RECORD as one line, those over TLS marked "tls".
import base64
import gzip
import http.server
import os
import socket
import ssl
import sys
import threading
import time

folder, record_path, port_path = sys.argv[1:4]
certificate = sys.argv[4:6]
text = b"".join(b"%05d the coded text of a standard server\n" % i for i in range(1000))[:28500]
coded = gzip.compress(text, 9)
ports = {}
record = open(record_path, "w", buffering=1)
record_lock = threading.Lock()
uploaded = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def handle_expect_100(self):
        self.continued = True
        return super().handle_expect_100()

    def credentials(self):
        header = self.headers.get("Authorization")
        if header is None:
            return "none"
        if header.startswith("Basic "):
            return "'" + base64.b64decode(header[6:]).decode("utf-8", "replace") + "'"
        return "'" + header + "'"

    def note(self, text):
        scheme = "tls " if isinstance(self.connection, ssl.SSLSocket) else ""
        with record_lock:
            record.write(scheme + self.command + " " + self.path + " credentials " + self.credentials() + text +
                         "\n")

    def accepts(self):
        codings = self.headers.get("Accept-Encoding", "")
        return " accepts gzip " + str("gzip" in codings) + " deflate " + str("deflate" in codings)

    def redirect(self, location):
        self.answer(301, b"moved", [("Location", location)])

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global uploaded
        if self.path == "/uploaded":
            self.answer(200, str(uploaded).encode())
            return
        if self.path in ("/text.txt", "/coded.txt", "/coded-chunked.txt"):
            self.note(self.accepts())
            if self.path == "/text.txt":
                self.answer(200, text, [("Content-Type", "text/plain")])
            elif self.path == "/coded.txt":
                self.answer(200, coded, [("Content-Type", "text/plain"), ("Content-Encoding", "gzip")])
            else:
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for at in range(0, len(coded), 256):
                    piece = coded[at:at + 256]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            return
        self.note("")
        if self.path == "/down":
            self.redirect("http://127.0.0.1:%d/pattern.bin" % ports["plain"])
            return
        if self.path in ("/across", "/up"):
            self.redirect("https://127.0.0.1:%d/pattern.bin" % ports["tls"])
            return
        if self.path in ("/auth", "/private"):
            if self.credentials() != "'player:s3cret'":
                self.answer(401, b"who are you", [("WWW-Authenticate", 'Basic realm="stock"')])
            else:
                self.answer(200, b"private")
            return
        try:
            with open(os.path.join(folder, os.path.basename(self.path)), "rb") as file:
                self.answer(200, file.read(), [("Content-Type", "application/octet-stream")])
        except OSError:
            self.answer(404, b"")

    def do_POST(self):
        global uploaded
        self.continued = getattr(self, "continued", False)
        length = int(self.headers.get("Content-Length", "0"))
        # 64 KB every 4 ms: about a second for 16 MB.
        uploaded = 0
        while uploaded < length:
            block = self.rfile.read1(min(65536, length - uploaded))
            if not block:
                break
            uploaded += len(block)
            time.sleep(0.004)
        self.note(" expect '" + self.headers.get("Expect", "") + "' continued " + str(self.continued) +
                  " read " + str(uploaded) + " of " + str(length))
        self.continued = False
        self.answer(200, ("read " + str(uploaded)).encode())


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that leaves an error's body unread resets its connection: nothing to report.
        if not isinstance(sys.exc_info()[1], ConnectionResetError):
            super().handle_error(request, client_address)

    def server_bind(self):
        # A small receive buffer (its connections inherit it): a body read slowly waits in the sender.
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 512 * 1024)
        super().server_bind()


server = Server(("127.0.0.1", 0), Handler)
ports["plain"] = server.server_address[1]
if certificate:
    secure = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(*certificate)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    ports["tls"] = secure.server_address[1]
    threading.Thread(target=secure.serve_forever, daemon=True).start()
with open(port_path + ".new", "w") as port_file:
    port_file.write(" ".join(str(port) for port in ports.values()))
os.rename(port_path + ".new", port_path)
server.serve_forever()
