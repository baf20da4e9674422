#!/usr/bin/python3
"""An independent WebSocket peer for the network tests.

Server mode (default): a TLS WebSocket server on 127.0.0.1 that prints
"PORT <n>" once it listens, serves one connection and exits with 0 when that
connection went as the client asked. It answers the client's packets
(JSON objects, each followed by a NUL, in binary frames):
  {"login":{...}}           -> {"login":{"user":<user>}}, or with --server-name
                               a failure when the client's TLS server name
                               indication was another one ("" for none)
  {"chat":{"message":m}}    -> {"chat":{"message":m,"from":"peer"}} in one frame
  {"ready":{"value":what}}  -> the frames that the scenario `what` names
Client mode (--client PORT): connects to our server role without TLS, checks
its answers and exits with 0 when they were right.
"""
import argparse
import asyncio
import hashlib
import json
import socket
import ssl
import struct
import sys

import websockets


def packet(obj):
    return json.dumps(obj, separators=(",", ":")).encode() + b"\0"


def split_packets(message):
    if not isinstance(message, bytes):
        raise RuntimeError("text frame from the client")
    parts = message.split(b"\0")
    if parts[-1] != b"":
        raise RuntimeError("packet without its NUL")
    return [json.loads(p) for p in parts[:-1]]


async def wait_flushed(transport, timeout=5.0):
    """Waits until the transport has handed every byte to the kernel."""
    loop = asyncio.get_running_loop()
    deadline = loop.time() + timeout
    while transport.get_write_buffer_size() > 0 and loop.time() < deadline:
        await asyncio.sleep(0.001)


class Peer:
    def __init__(self, slow, server_name):
        self.slow = slow
        self.expected_names = None if server_name is None else [server_name or None]
        self.names = []
        self.chats = 0
        self.digest = hashlib.sha256()

    async def scenario(self, ws, what):
        if what == "two-in-one":
            await ws.send(packet({"message": {"message": "one"}}) + packet({"message": {"message": "two"}}))
        elif what == "split":
            data = packet({"message": {"message": "split-" + "x" * 300}})
            await ws.send([data[:5], data[5:200], data[200:]])
        elif what == "ping":
            await ws.ping(b"are you there")
            await ws.send(packet({"message": {"message": "after-ping"}}))
        elif what == "close":
            await ws.send(packet({"message": {"message": "bye"}}))
            await ws.close()
            return True
        elif what in ("midframe-close", "midframe-reset"):
            await ws.send(packet({"message": {"message": "before-cut"}}))
            # A frame header promising 256 bytes, and only 10 of them.
            ws.transport.write(b"\x82\x7e\x01\x00" + b"x" * 10)
            await wait_flushed(ws.transport)
            if what == "midframe-reset":
                sock = ws.transport.get_extra_info("socket")
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                ws.transport.abort()
            else:
                ws.transport.close()
            return True
        elif what == "report":
            text = "%d %s" % (self.chats, self.digest.hexdigest())
            await ws.send(packet({"message": {"message": text}}))
        else:
            raise RuntimeError("unknown scenario " + what)
        return False

    async def serve_one(self, ws, path=None):
        while True:
            if self.slow:
                await asyncio.sleep(0.002)
            try:
                message = await ws.recv()
            except websockets.ConnectionClosed:
                return
            for obj in split_packets(message):
                for action, args in obj.items():
                    if action == "login":
                        if self.expected_names is not None and self.names != self.expected_names:
                            raise RuntimeError("server names received: %r" % self.names)
                        await ws.send(packet({"login": {"user": args["user"]}}))
                    elif action == "chat":
                        self.chats += 1
                        self.digest.update(args["message"].encode() + b"\n")
                        if not self.slow:
                            await ws.send(packet({"chat": {"message": args["message"], "from": "peer"}}))
                    elif action == "ready":
                        if await self.scenario(ws, args["value"]):
                            return


async def run_server(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    peer = Peer(args.slow, args.server_name)
    context.sni_callback = lambda connection, name, ctx: peer.names.append(name)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if args.rcvbuf:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, args.rcvbuf)
    sock.bind(("127.0.0.1", 0))
    sock.listen(4)
    done = asyncio.get_running_loop().create_future()

    async def handler(ws, path=None):
        try:
            await peer.serve_one(ws)
            if not done.done():
                done.set_result(0)
        except Exception as error:  # reported to the test's output
            print("peer error:", repr(error), file=sys.stderr, flush=True)
            if not done.done():
                done.set_result(1)

    async with websockets.serve(handler, sock=sock, ssl=context, ping_interval=None,
                                close_timeout=1, max_size=4 << 20, max_queue=4, compression=None):
        print("PORT", sock.getsockname()[1], flush=True)
        return await asyncio.wait_for(done, timeout=args.timeout)


async def run_client(args):
    uri = "ws://127.0.0.1:%d/" % args.client
    async with websockets.connect(uri, subprotocols=["zelvane", "other"], compression=None,
                                  ping_interval=None, max_size=4 << 20, close_timeout=1) as ws:
        if ws.subprotocol != "zelvane":
            raise RuntimeError("subprotocol %r" % ws.subprotocol)
        sizes = [5, 300, 70000]
        for size in sizes:
            await ws.send(packet({"chat": {"message": "c" * size}}))
        for size in sizes:
            reply = split_packets(await asyncio.wait_for(ws.recv(), args.timeout))
            if reply != [{"chat": {"from": "server", "message": "c" * size}}]:
                raise RuntimeError("unexpected reply of %d bytes" % len(json.dumps(reply)))
    print("OK", flush=True)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--client", type=int)
    parser.add_argument("--rcvbuf", type=int, default=0)
    parser.add_argument("--slow", action="store_true")
    parser.add_argument("--server-name")
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    try:
        rc = asyncio.run(run_client(args) if args.client else run_server(args))
    except Exception as error:
        print("peer error:", repr(error), file=sys.stderr, flush=True)
        rc = 1
    sys.exit(rc)


if __name__ == "__main__":
    main()
