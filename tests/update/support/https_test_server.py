#!/usr/bin/env python3
"""HTTPS test server for the HTTPS client's tests, on 127.0.0.1 only.

Makes a test CA and certificates in a temporary folder (openssl command line), opens its listeners
on ephemeral ports and reports them on standard output, one per line:

    ca <path of the test CA's PEM file>
    log <path of the request log>
    port <listener> <port>
    ...
    ready

It runs until its standard input reaches end of file (the test closed it, or the test process
died), then removes the folder and exits.

Listeners:
    good                 certificate for "localhost" signed by the test CA, TLS 1.2 and newer
    wrongName            certificate for "wrong-name.invalid" signed by the test CA
    selfSigned           self-signed certificate for "localhost"
    tls10                TLS 1.0 only, certificate for "localhost" signed by the test CA
    silent               accepts TCP connections and never says anything (stalls any handshake)
    unconnectable        accept queue kept full: a connect attempt never completes
    refused              bound but not listening: a connect attempt is refused

Every TLS listener answers these paths:
    /ok            200 with a short body, then close-notify
    /not-modified  304 without a body
    /missing       404 with a short body
    /chunked       200, chunked body with chunk extensions and an oddly cased header
    /size/<n>      200 whose whole answer (status line, headers, body) is exactly n bytes
    /drip          200, then one byte of body every 100 ms while the client stays
    /hang          reads the request, never answers
    /eof           200, then a plain TCP close without close-notify
    /reset         200, then a connection reset
    /drop          reads the request, then resets the connection without answering
    /echo          200 whose body is the exact request received (headers and body)
and, given "--reply PATH FILE" (repeatable), sends the bytes of FILE unchanged as the whole answer
to a request for PATH; given "--route PATH TARGET" (repeatable), answers a request for PATH as one
for the path TARGET above. Anything else gets 404.

The request log holds the request line of every request that a TLS listener read, one per line,
written before the answer is sent: once a client has its answer, or waits on /hang, its request is
in the log.
"""

import argparse
import os
import select
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import warnings

HOST = "127.0.0.1"
OK_BODY = b"hello from the test server"
DRIP_INTERVAL = 0.1
DRIP_LONGEST = 10.0


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make_certificates(folder):
    """Test CA, two leaves it signs and one self-signed certificate, all on P-256 keys."""
    def path(name):
        return os.path.join(folder, name)

    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2"]
    openssl("req", "-x509", *key, "-keyout", path("ca.key"), "-out", path("ca.pem"),
            "-subj", "/CN=Mottleweft Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, dns in (("localhost", "localhost"), ("wrong-name", "wrong-name.invalid")):
        openssl("req", "-x509", *key, "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                "-keyout", path(name + ".key"), "-out", path(name + ".pem"), "-subj", "/CN=" + dns,
                "-addext", "subjectAltName=DNS:" + dns,
                "-addext", "basicConstraints=critical,CA:FALSE")
    openssl("req", "-x509", *key, "-keyout", path("self-signed.key"), "-out",
            path("self-signed.pem"), "-subj", "/CN=localhost",
            "-addext", "subjectAltName=DNS:localhost")
    return path


def server_context(certificate, key, tls10_only=False):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    if tls10_only:
        # Modern OpenSSL offers TLS 1.0 only at security level 0.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            context.set_ciphers("ALL:@SECLEVEL=0")
            context.minimum_version = ssl.TLSVersion.TLSv1
            context.maximum_version = ssl.TLSVersion.TLSv1
    context.load_cert_chain(certificate, key)
    return context


def read_request(connection):
    """The request's bytes: the header block, then as many body bytes as Content-Length gives."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(65536)
        if not chunk:
            return None
        data += chunk
        if len(data) > 1 << 20:
            return None
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip() or b"0")
    while len(rest) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + rest


def linger_for_more(connection, request):
    """Adds whatever else the client sends within a short while (such as a body it should not send)."""
    connection.settimeout(0.05)
    try:
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            request += chunk
    except (socket.timeout, ssl.SSLError, OSError):
        pass
    connection.settimeout(None)
    return request


def close_notify(connection):
    try:
        connection.settimeout(1.0)
        connection.unwrap()
    except (ssl.SSLError, OSError, ValueError):
        pass


def reset(connection):
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


class RequestLog:
    """The request log file, appended to by every connection's thread."""

    def __init__(self, file_name):
        self.file_name = file_name
        self.lock = threading.Lock()
        open(file_name, "wb").close()

    def add(self, request_line):
        with self.lock, open(self.file_name, "a", encoding="latin-1") as log:
            log.write(request_line + "\n")


def answer(connection, request, replies, routes, log):
    request_line = request.split(b"\r\n", 1)[0].decode("latin-1")
    log.add(request_line)
    parts = request_line.split(" ")
    path = parts[1] if len(parts) > 1 else ""
    path = routes.get(path, path)

    if path in replies:
        connection.sendall(replies[path])
        close_notify(connection)
    elif path == "/ok":
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                           % len(OK_BODY) + OK_BODY)
        close_notify(connection)
    elif path == "/not-modified":
        connection.sendall(b"HTTP/1.1 304 Not Modified\r\n\r\n")
        close_notify(connection)
    elif path == "/missing":
        connection.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")
        close_notify(connection)
    elif path == "/chunked":
        connection.sendall(b"HTTP/1.1 200 OK\r\ntRaNsFeR-eNcOdInG:\t Chunked \r\n\r\n"
                           b"5;name=value\r\nhello\r\n"
                           b"1 ; another=\"x\"\r\n,\r\n"
                           b"7\r\n chunks\r\n"
                           b"0\r\nTrailer: ignored\r\n\r\n")
        close_notify(connection)
    elif path.startswith("/size/"):
        total = int(path[len("/size/"):])
        head = b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n"
        connection.sendall(head + b"x" * (total - len(head)))
        close_notify(connection)
    elif path == "/drip":
        connection.sendall(b"HTTP/1.1 200 OK\r\n\r\n")
        started = time.monotonic()
        while time.monotonic() - started < DRIP_LONGEST:
            time.sleep(DRIP_INTERVAL)
            connection.sendall(b"x")
    elif path == "/hang":
        # Waits for the client to go away; the answer never comes.
        while connection.recv(65536):
            pass
    elif path == "/eof":
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\neof")
        connection.shutdown(socket.SHUT_RDWR)
    elif path == "/reset":
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nreset")
        time.sleep(0.05)
        reset(connection)
    elif path == "/drop":
        reset(connection)
    elif path == "/echo":
        request = linger_for_more(connection, request)
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(request) + request)
        close_notify(connection)
    else:
        connection.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 17\r\n\r\nno such test path")
        close_notify(connection)


def serve_tls(raw, context, replies, routes, log):
    try:
        # Without it the close-notify after an answer waits for the client's delayed ACK.
        raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        raw.settimeout(30)
        with context.wrap_socket(raw, server_side=True) as connection:
            connection.settimeout(None)
            request = read_request(connection)
            if request is not None:
                answer(connection, request, replies, routes, log)
    except (ssl.SSLError, OSError, ValueError):
        pass  # clients that refuse a certificate or go away early are part of the tests
    finally:
        raw.close()


def hold_silently(raw):
    try:
        while raw.recv(65536):
            pass
    except OSError:
        pass
    finally:
        raw.close()


def listen():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((HOST, 0))
    listener.listen(64)
    return listener


def accept_forever(listener, handle):
    while True:
        raw, _ = listener.accept()
        threading.Thread(target=handle, args=(raw,), daemon=True).start()


def unconnectable_listener():
    """A listener whose accept queue is full, so the system drops further connection attempts."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((HOST, 0))
    listener.listen(0)
    fillers = []
    for _ in range(64):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        filler.connect_ex(listener.getsockname())
        fillers.append(filler)
        _, writable, _ = select.select([], [filler], [], 0.05)
        if not writable:
            return listener, fillers
    raise RuntimeError("could not fill the accept queue")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--reply", nargs=2, action="append", default=[], metavar=("PATH", "FILE"))
    parser.add_argument("--route", nargs=2, action="append", default=[], metavar=("PATH", "TARGET"))
    arguments = parser.parse_args()
    routes = dict(arguments.route)
    replies = {}
    for path, file_name in arguments.reply:
        with open(file_name, "rb") as file:
            replies[path] = file.read()

    folder = tempfile.mkdtemp(prefix="mottleweft-https-test-")
    try:
        path = make_certificates(folder)
        log = RequestLog(path("requests.log"))
        contexts = {
            "good": server_context(path("localhost.pem"), path("localhost.key")),
            "wrongName": server_context(path("wrong-name.pem"), path("wrong-name.key")),
            "selfSigned": server_context(path("self-signed.pem"), path("self-signed.key")),
            "tls10": server_context(path("localhost.pem"), path("localhost.key"), tls10_only=True),
        }
        ports = {}
        for name, context in contexts.items():
            listener = listen()
            ports[name] = listener.getsockname()[1]
            handler = (lambda c: lambda raw: serve_tls(raw, c, replies, routes, log))(context)
            threading.Thread(target=accept_forever, args=(listener, handler), daemon=True).start()

        listener = listen()
        ports["silent"] = listener.getsockname()[1]
        threading.Thread(target=accept_forever, args=(listener, hold_silently), daemon=True).start()

        unconnectable, fillers = unconnectable_listener()
        ports["unconnectable"] = unconnectable.getsockname()[1]

        refused = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        refused.bind((HOST, 0))
        ports["refused"] = refused.getsockname()[1]

        lines = (["ca " + path("ca.pem"), "log " + log.file_name]
                 + ["port %s %d" % item for item in ports.items()] + ["ready"])
        sys.stdout.write("\n".join(lines) + "\n")
        sys.stdout.flush()

        while sys.stdin.buffer.read(65536):
            pass
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    os._exit(0)  # daemon threads may sit in blocking calls; nothing of theirs needs finishing


if __name__ == "__main__":
    main()
