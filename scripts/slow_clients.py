#!/usr/bin/env python3
"""Shows that slow clients cannot starve the game server: on 127.0.0.1 only.

Starts build/server/treadfire-server on a free loopback port with a throwaway database,
keeps 64 slow sockets open against it (half send their header, half their body, one
byte a second; a socket the server closes is opened again), and meanwhile sends 400
ordinary "fetchEventStatus" requests on one kept-alive connection, as the game does. It
prints the latency of those requests (p50, p99, max), how many slow sockets the server
answered 408, and stops the server. Bounded: 64 sockets, 400 requests, at most 60 s.

    python3 scripts/slow_clients.py [--server build/server/treadfire-server]

Exit status 0 when every ordinary request was answered and p99 is at most 100 ms.
"""
import argparse
import http.client
import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HOST = "127.0.0.1"
SLOW_SOCKETS = 64
REQUESTS = 400
TIME_LIMIT = 60.0
BODY = b'{"token":{"sequence":0,"token":"","expirationTimeUtc":""}}'


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def wait_for_server(port, process, limit=10.0):
    until = time.monotonic() + limit
    while time.monotonic() < until:
        if process.poll() is not None:
            return False
        try:
            with socket.create_connection((HOST, port), timeout=0.2):
                return True
        except OSError:
            time.sleep(0.05)
    return False


class SlowSockets:
    """Keeps SLOW_SOCKETS sockets open, each sending one byte a second."""

    def __init__(self, port):
        self.port = port
        self.stop = threading.Event()
        self.timed_out = 0
        self.reopened = 0
        self.sockets = []
        self.thread = threading.Thread(target=self.run, daemon=True)

    def payload(self, index):
        header = ("POST /api/krv/fetchEventStatus HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                  "Content-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(BODY)).encode()
        # Even sockets dribble their header; odd ones send it whole and dribble the body.
        return (header, 0) if index % 2 == 0 else (header + BODY, len(header))

    def open(self, index):
        data, sent = self.payload(index)
        s = socket.create_connection((HOST, self.port), timeout=2)
        s.setblocking(False)
        if sent:
            s.send(data[:sent])
        return {"socket": s, "data": data, "sent": sent, "index": index}

    def run(self):
        self.sockets = [self.open(i) for i in range(SLOW_SOCKETS)]
        while not self.stop.is_set():
            for i, entry in enumerate(self.sockets):
                s = entry["socket"]
                readable, _, _ = select.select([s], [], [], 0)
                closed = False
                if readable:
                    try:
                        got = s.recv(4096)
                        if got.startswith(b"HTTP/1.1 408"):
                            self.timed_out += 1
                        closed = not got or b"Connection: close" in got
                    except OSError:
                        closed = True
                if not closed and entry["sent"] < len(entry["data"]):
                    try:
                        s.send(entry["data"][entry["sent"]:entry["sent"] + 1])
                        entry["sent"] += 1
                    except OSError:
                        closed = True
                if closed:
                    s.close()
                    self.sockets[i] = self.open(entry["index"])
                    self.reopened += 1
            self.stop.wait(1.0)
        for entry in self.sockets:
            entry["socket"].close()


def percentile(sorted_values, p):
    return sorted_values[min(len(sorted_values) - 1, int(len(sorted_values) * p))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server", default=os.path.join(ROOT, "build", "server", "treadfire-server"))
    args = parser.parse_args()
    port = free_port()
    with tempfile.TemporaryDirectory() as folder:
        process = subprocess.Popen(
            [args.server, "--host", HOST, "--port", str(port), "--db", os.path.join(folder, "slow.db"),
             "--data-dir", os.path.join(ROOT, "data")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for_server(port, process):
                print("the server did not start", file=sys.stderr)
                return 2
            slow = SlowSockets(port)
            slow.thread.start()
            time.sleep(1.5)  # every slow socket open and dribbling
            started = time.monotonic()
            latencies, failures = [], 0
            connection = http.client.HTTPConnection(HOST, port, timeout=10)
            for _ in range(REQUESTS):
                if time.monotonic() - started > TIME_LIMIT:
                    break
                t0 = time.monotonic()
                try:
                    connection.request("POST", "/api/krv/fetchEventStatus", BODY, {"Content-Type": "application/json"})
                    reply = connection.getresponse()
                    reply.read()
                    if reply.status != 200:
                        failures += 1
                except (OSError, http.client.HTTPException):
                    failures += 1
                    connection.close()
                    connection = http.client.HTTPConnection(HOST, port, timeout=10)
                latencies.append((time.monotonic() - t0) * 1000)
                time.sleep(0.01)
            connection.close()
            slow.stop.set()
            slow.thread.join()
        finally:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
    latencies.sort()
    p99 = percentile(latencies, 0.99)
    print("%d ordinary requests beside %d slow sockets: %d failed; p50 %.2f ms, p99 %.2f ms, max %.2f ms"
          % (len(latencies), SLOW_SOCKETS, failures, percentile(latencies, 0.5), p99, latencies[-1]))
    print("slow sockets answered 408: %d (reopened %d times)" % (slow.timed_out, slow.reopened))
    return 0 if failures == 0 and len(latencies) == REQUESTS and p99 <= 100 else 1


if __name__ == "__main__":
    sys.exit(main())
