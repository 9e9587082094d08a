#!/usr/bin/env python3
"""A throw-away HTTP or HTTPS file server on loopback for the update tests.

Serves --root on 127.0.0.1 at a free port, prints the port on the first line of standard output
and exits after --lifetime seconds at the latest. With --tls CERT KEY it speaks only TLS. With
--cut-after N every file answer announces its full length but closes after N bytes of body.
"""
import argparse
import functools
import http.server
import os
import ssl
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    cut_after = None

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        if self.cut_after is None:
            return super().copyfile(source, outputfile)
        outputfile.write(source.read(self.cut_after))
        outputfile.flush()
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--cut-after", type=int)
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()

    Handler.cut_after = args.cut_after
    handler = functools.partial(Handler, directory=os.path.abspath(args.root))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
