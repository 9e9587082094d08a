#!/usr/bin/python3
"""A throw-away SMTP server for the mail tests, on loopback, STARTTLS required.

usage: smtp-test-server.py FOLDER [--auth USER:PASSWORD] [--refuse]

Makes a self-signed certificate FOLDER/cert.pem for 127.0.0.1, listens on a free port and prints
it on one line. Each mail received is kept as FOLDER/mail-N.eml and parsed into FOLDER/mail-N.json
(envelope, decoded headers, text body as sent, with its CR LF line ends, attachments saved beside
it as FOLDER/mail-N-I.bin, each with its name as RFC 2231 gives it and as the RFC 2047 words of
its plain "filename" parameter give it). --auth requires that login; --refuse answers every
recipient with 550.
"""

import asyncio
import json
import os
import re
import ssl
import subprocess
import sys
from email import message_from_bytes, policy
from email.header import decode_header, make_header

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def plain_filename(part):
    """The plain "filename" parameter of the part's Content-Disposition, its RFC 2047 words
    decoded; None when it has none."""
    raw = next((value for name, value in part.raw_items()
                if name.lower() == "content-disposition"), "")
    match = re.search(r'(?:^|;)\s*filename="((?:[^"\\]|\\.)*)"', raw, re.S)
    if not match:
        return None
    value = re.sub(r"\\(.)", r"\1", re.sub(r"\s+", " ", match.group(1)))
    return str(make_header(decode_header(value)))


class Recorder:
    def __init__(self, folder, refuse):
        self.folder = folder
        self.refuse = refuse
        self.count = 0
        self.login = None

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse:
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "mail-%d" % self.count)
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        message = message_from_bytes(envelope.original_content, policy=policy.default)
        body = message.get_body(preferencelist=("plain",))
        attachments = []
        for index, part in enumerate(message.iter_attachments()):
            path = "%s-%d.bin" % (base, index)
            with open(path, "wb") as out:
                out.write(part.get_payload(decode=True))
            attachments.append({"filename": part.get_filename(),
                                "plain_filename": plain_filename(part),
                                "type": part.get_content_type(), "path": path})
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": self.login,
            "from": str(message["From"]),
            "to": str(message["To"]),
            "cc": str(message["Cc"]) if message["Cc"] else "",
            "subject": str(message["Subject"]),
            "date": str(message["Date"]),
            "message_id": str(message["Message-ID"]) if message["Message-ID"] else "",
            "body": body.get_content() if body else "",
            "attachments": attachments,
        }
        with open(base + ".tmp", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.rename(base + ".tmp", base + ".json")
        return "250 Message accepted"


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


async def serve(folder, login, refuse):
    context = make_certificate(folder)
    recorder = Recorder(folder, refuse)

    def check_login(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and login is not None:
            given = (auth_data.login.decode(), auth_data.password.decode())
            if given == login:
                recorder.login = given[0]
                return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    def factory():
        return SMTP(recorder, hostname="localhost", tls_context=context, require_starttls=True,
                    authenticator=check_login if login else None,
                    auth_required=bool(login), auth_require_tls=True)

    server = await asyncio.get_running_loop().create_server(factory, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


def main():
    folder = sys.argv[1]
    login = None
    refuse = "--refuse" in sys.argv
    if "--auth" in sys.argv:
        user, password = sys.argv[sys.argv.index("--auth") + 1].split(":", 1)
        login = (user, password)
    asyncio.run(serve(folder, login, refuse))


if __name__ == "__main__":
    main()
