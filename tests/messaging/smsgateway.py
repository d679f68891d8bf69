"""A stand-in SMS gateway: a real HTTP server on the loopback address.

    smsgateway.py OUTFILE USER PASSWORD

Prints its port on the first line, then serves until stdin closes. Every
request is appended to OUTFILE as one JSON line (path, authorization,
body). A request without the basic authentication of USER:PASSWORD gets
401; a number beginning with "000" is refused with 400 and the reason
"Numero no valido"; anything else is accepted with 200.
"""
import base64
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Gateway(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, document):
        data = json.dumps(document).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        auth = self.headers.get("Authorization", "")
        with open(self.server.outfile, "a", encoding="utf-8") as f:
            f.write(json.dumps({"path": self.path, "authorization": auth,
                                "body": raw.decode("utf-8")}, ensure_ascii=False) + "\n")
        if auth != "Basic " + self.server.credentials:
            self.answer(401, {"message": "Credenciales no validas"})
            return
        request = json.loads(raw)
        to = request["messages"][0]["to"]
        if to.startswith("000") or to == "":
            self.answer(400, {"errors": [{"code": "invalid", "description": "Numero no valido"}]})
            return
        self.answer(200, {"batch": {"messageheaders": [{"id": "1"}]}})


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Gateway)
    server.outfile = sys.argv[1]
    server.credentials = base64.b64encode(f"{sys.argv[2]}:{sys.argv[3]}".encode()).decode()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
