# SecureServer.py FOLDER PORT_FILE CERTIFICATE KEY [VERSION]: serves FOLDER's files over TLS on a free port of
# 127.0.0.1, which it writes to PORT_FILE once it listens, until it is ended; with VERSION ("1.1", "1.2" or
# "1.3") in that version of TLS alone. A path whose file is missing but for one of its name with ".location"
# after it is redirected (302) to the address that file holds.
import http.server
import os
import ssl
import sys
import warnings

folder, port_path, certificate, key = sys.argv[1:5]
version = sys.argv[5] if len(sys.argv) > 5 else ""


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, format, *args):
        pass

    def send_head(self):
        moved = self.translate_path(self.path) + ".location"
        if os.path.exists(self.translate_path(self.path)) or not os.path.isfile(moved):
            return super().send_head()
        with open(moved) as named:
            location = named.read().strip()
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()
        return None


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
if version:
    # The old versions are deprecated (and said so), and offered only at the lowest security level. Their
    # key is exchanged by RSA, which signs nothing in the old versions' weak way: a client's TLS policy that
    # refuses those signatures would take such a server, and only its lowest version refuses it.
    warnings.simplefilter("ignore", DeprecationWarning)
    only = {"1.1": ssl.TLSVersion.TLSv1_1, "1.2": ssl.TLSVersion.TLSv1_2, "1.3": ssl.TLSVersion.TLSv1_3}[version]
    if only < ssl.TLSVersion.TLSv1_2:
        context.set_ciphers("AES128-SHA:@SECLEVEL=0")
    context.minimum_version = only
    context.maximum_version = only
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_path + ".part", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(port_path + ".part", port_path)
server.serve_forever()
