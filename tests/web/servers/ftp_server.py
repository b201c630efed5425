"""The FTP peer of the web tests, serving the folder given; and an HTTP peer that breaks off in mid-body."""
import logging
import socketserver
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class BrokenHttp(socketserver.StreamRequestHandler):
    def handle(self):
        while self.rfile.readline().strip():
            pass
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf")


class Ftp(FTPHandler):
    authorizer = DummyAuthorizer()
    auth_failed_timeout = 0.001

    def ftp_SIZE(self, path):
        if path.endswith("cut.dat"):
            return self.respond("213 100")
        return super().ftp_SIZE(path)


folder = sys.argv[1]
with open(folder + "/pub/cut.dat", "w") as cut:
    cut.write("half")
Ftp.authorizer.add_anonymous(folder)
Ftp.authorizer.add_user("al@ice", "p@ss/word", folder, perm="elrw")
logging.basicConfig(level=logging.ERROR)
socketserver.TCPServer.allow_reuse_address = True
broken_http = socketserver.TCPServer(("127.0.0.1", 18081), BrokenHttp)
threading.Thread(target=broken_http.serve_forever, daemon=True).start()
FTPServer(("127.0.0.1", 18021), Ftp).serve_forever()
