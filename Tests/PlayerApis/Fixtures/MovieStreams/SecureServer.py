# SecureServer.py FOLDER PORT_FILE CERTIFICATE KEY: serves FOLDER's files over TLS on a free port of 127.0.0.1,
# which it writes to PORT_FILE once it listens, until it is ended.
import http.server
import os
import ssl
import sys

folder, port_path, certificate, key = sys.argv[1:5]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, format, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_path + ".part", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(port_path + ".part", port_path)
server.serve_forever()
