"""A real SMTP server on the loopback address for the mail tests.

    smtpserver.py OUTDIR

Prints its port on the first line, then serves until stdin closes. Each
accepted message goes to OUTDIR/<n>/: message.eml (the bytes received),
fields.json (sender, recipients, decoded subject and body) and every
attachment under its own file name. Recipients beginning with "rechazo"
are refused with "550 5.1.1 Buzon inexistente".
"""
import json
import os
import socket
import sys
from email import message_from_bytes, policy

from aiosmtpd.controller import Controller


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rechazo"):
            return "550 5.1.1 Buzon inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        folder = os.path.join(self.outdir, str(self.count))
        os.makedirs(folder)
        with open(os.path.join(folder, "message.eml"), "wb") as f:
            f.write(envelope.content)
        message = message_from_bytes(envelope.content, policy=policy.default)
        body = message.get_body(preferencelist=("plain",))
        fields = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "headers": list(message.keys()),
            "body": body.get_content() if body is not None else "",
        }
        names = []
        for part in message.iter_attachments():
            name = part.get_filename()
            names.append(name)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(part.get_payload(decode=True))
        fields["attachments"] = names
        with open(os.path.join(folder, "fields.json"), "w", encoding="utf-8") as f:
            json.dump(fields, f, ensure_ascii=False)
        return "250 2.0.0 Aceptado para entrega"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    port = free_port()
    controller = Controller(Handler(sys.argv[1]), hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
