#!/usr/bin/env python3
"""A small reference server for the program's remote backup, for tests and trials by hand.

It speaks the client's protocol from the server's side: the packet framing, the
login strings, streams in chunks, one command file in and one reply file out per
connection, then it closes the connection. Accounts are e-mail addresses with a
password (and, until confirmed, a six-digit code); every account keeps its
archives under ROOT/<e-mail>/ and its catalogue is sent as a real dBase file
Stoc.dbf. It also serves the server-address file over HTTP, so the program's
settings can point at http://127.0.0.1:M/adresa.txt.

  kvt_backup_server.py --root DIR [--port N] [--address-port M]
                       [--account EMAIL:PASSWORD[:CODE]]... [--mode MODE]

Port 0 (the default) takes a free port. Once listening it prints
"READY port=N address_port=M" on standard output. Modes, for the client's tests:
  normal      as described
  split       every byte of every packet written on its own
  coalesce    several packets in every write (login request with login
              accepted, ping with each chunk, stream received with the reply's
              announcement)
  silent      asks for the login and never accepts it
  mute        accepts the login and the command, never replies
  stall       announces a reply longer than it sends, then ignores everything
  overflow    sends more reply bytes than it announced
  evil-attach attaches a file named "../evil.txt"
  bad-length  answers the login with a packet whose length field is 4
  lower-no    writes the values "NO" of /PASS and /CODCONF in lower case
  hasty       closes the connection right after the reply's last chunk

A test fixture, not a product: no limits, no encryption, accounts in ROOT/accounts.json.
"""
import argparse
import asyncio
import datetime
import json
import os
import socket
import struct
import sys

CHUNK = 65535


def packet(pid, payload=b""):
    return struct.pack("<ii", 8 + len(payload), pid) + payload


def read_login_string(data, pos):
    kind = data[pos]
    if kind == 6:
        n = data[pos + 1]
        return data[pos + 2:pos + 2 + n], pos + 2 + n
    if kind == 12:
        (n,) = struct.unpack_from("<i", data, pos + 1)
        return data[pos + 5:pos + 5 + n], pos + 5 + n
    raise ValueError("bad login string")


def now_number():
    """Date and time as days since 30.12.1899 with the time as the fraction."""
    delta = datetime.datetime.now() - datetime.datetime(1899, 12, 30)
    return round(delta.days + delta.seconds / 86400.0, 8)


def stoc_dbf(rows):
    """A dBase III table IDSTOC N(10), DATAORA N(18,8), OBS C(120)."""
    fields = [(b"IDSTOC", b"N", 10, 0), (b"DATAORA", b"N", 18, 8), (b"OBS", b"C", 120, 0)]
    today = datetime.date.today()
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = bytearray(struct.pack("<BBBBIHH20x", 3, today.year - 1900, today.month, today.day, len(rows),
                                header_length, record_length))
    out[29] = 0xC8  # Windows-1250
    for name, kind, width, decimals in fields:
        out += name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([width, decimals]) + b"\0" * 14
    out += b"\r"
    for row in rows:
        out += b" "
        out += str(row["id"]).rjust(10).encode()
        out += ("%.8f" % row["dataora"]).rjust(18).encode()
        out += row["obs"].encode("cp1250", "replace")[:120].ljust(120)
    out += b"\x1a"
    return bytes(out)


class Store:
    def __init__(self, root, accounts):
        self.root = root
        os.makedirs(root, exist_ok=True)
        self.path = os.path.join(root, "accounts.json")
        self.accounts = {}
        if os.path.exists(self.path):
            with open(self.path, encoding="utf-8") as f:
                self.accounts = json.load(f)
        for spec in accounts:
            email, password, *code = spec.split(":")
            self.accounts[email] = {"password": password, "code": code[0] if code else "",
                                    "created": datetime.date.today().strftime("%d.%m.%Y"),
                                    "expires": (datetime.date.today() + datetime.timedelta(days=365)).strftime(
                                        "%d.%m.%Y"), "next_id": 1, "copies": []}
        self.save()

    def save(self):
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(self.accounts, f, indent=1)

    def folder(self, email):
        path = os.path.join(self.root, email.replace("/", "_"))
        os.makedirs(path, exist_ok=True)
        return path

    def login(self, email, room):
        account = self.accounts.get(email)
        if not account:
            return None
        password = account["password"]
        # The room is the password padded to 40, then locality/county: a
        # longer password simply runs on.
        given = room[:40].rstrip() if len(password) <= 40 else room[:len(password)]
        return account if given == password else None


def parse_command(data):
    pos = 0
    lines = []
    attachments = []
    while True:
        end = data.index(b"\r\n", pos)
        line = data[pos:end].decode("cp1250")
        pos = end + 2
        if line.strip().upper() == "/END":
            break
        if line.startswith("#ATTACH "):
            name, size = line[8:].rsplit(" : ", 1)
            attachments.append((name.strip(), int(size)))
        else:
            lines.append(line)
    files = {}
    for name, size in attachments:
        files[name] = data[pos:pos + size]
        pos += size
    return lines, files


def answer(store, account_email, account, lines, files, mode):
    reply = []
    attach = []
    no = "no" if mode == "lower-no" else "NO"
    for line in lines:
        key, _, value = line.strip().partition(" ")
        key = key.upper()
        value = value.strip()
        if key == "/EMAIL_PASS":
            known = account_email in store.accounts
            reply.append("/MSG_DLG " + ("Parola a fost trimisa pe adresa de email." if known else
                                        "Adresa de email nu este inregistrata."))
            continue
        if account is None:
            reply.append("/PASS " + no)
            break
        if key == "/INFO":
            reply += ["/PASS OK", "/CODCONF " + (no if account["code"] else "OK"),
                      "/DATAIN " + account["created"], "/DATAEXP " + account["expires"],
                      "/NOWSERVER %.8f" % now_number()]
        elif key == "/CHECKCOD":
            if account["code"] and value == account["code"]:
                account["code"] = ""
        elif key == "/SET_PASS":
            account["password"] = value
            reply.append("/MSG_DLG Parola a fost schimbata.")
        elif key == "/PUT_FILE":
            data = files.get("Srv")
            if data is None:
                reply.append("/MSG_DLG Lipseste fisierul.")
                continue
            copy_id = account["next_id"]
            account["next_id"] += 1
            with open(os.path.join(store.folder(account_email), "%d.as2" % copy_id), "wb") as f:
                f.write(data)
            account["copies"].append({"id": copy_id, "dataora": now_number(), "obs": value})
            reply.append("/OK")
        elif key == "/GET_STOC":
            attach.append(("Stoc.dbf", stoc_dbf(account["copies"])))
        elif key == "/DEL":
            account["copies"] = [c for c in account["copies"] if str(c["id"]) != value]
            path = os.path.join(store.folder(account_email), value + ".as2")
            if value.isdigit() and os.path.exists(path):
                os.remove(path)
            reply.append("/OK")
        elif key == "/GET_FILE":
            path = os.path.join(store.folder(account_email), value + ".as2")
            if value.isdigit() and os.path.exists(path):
                with open(path, "rb") as f:
                    attach.append((value, f.read()))
            else:
                reply.append("/MSG_DLG Salvarea nu exista.")
    store.save()
    if mode == "evil-attach":
        attach.append(("../evil.txt", b"evil!"))
    head = "".join(line + "\r\n" for line in reply)
    head += "".join("#ATTACH %s : %d\r\n" % (name, len(data)) for name, data in attach)
    head += "/END\r\n"
    return head.encode("cp1250") + b"".join(data for _, data in attach)


class Connection:
    def __init__(self, server, reader, writer):
        self.server = server
        self.mode = server.mode
        self.reader = reader
        self.writer = writer
        self.pending = []

    async def send(self, *packets):
        data = b"".join(packets)
        if self.mode == "split":
            for i in range(len(data)):
                self.writer.write(data[i:i + 1])
                await self.writer.drain()
                if i % 64 == 63:
                    await asyncio.sleep(0.001)
        else:
            self.writer.write(data)
            await self.writer.drain()

    async def read_packet(self):
        head = await self.reader.readexactly(8)
        length, pid = struct.unpack("<ii", head)
        payload = await self.reader.readexactly(length - 8) if length > 8 else b""
        return pid, payload

    async def next_packet(self, *wanted):
        """The next packet of one of the wanted ids, answering pings meanwhile."""
        while True:
            pid, payload = await self.read_packet()
            if pid == 9:
                if self.mode != "stall":
                    await self.send(packet(10))
                continue
            if pid in wanted:
                return pid, payload

    async def run(self):
        if self.mode == "coalesce":
            await self.send(packet(12), packet(18))
            _, login = await self.next_packet(11)
        else:
            await self.send(packet(12))
            _, login = await self.next_packet(11)
        user, pos = read_login_string(login, 0)
        room, _ = read_login_string(login, pos)
        user = user.decode("cp1250")
        room = room.decode("cp1250")
        email = user[3:]
        if self.mode == "silent":
            await self.next_packet()  # until the client gives up
        if self.mode == "bad-length":
            await self.send(struct.pack("<ii", 4, 18))
            await self.next_packet()
        if self.mode != "coalesce":
            await self.send(packet(18))

        # The command file, as a stream from the client.
        _, announce = await self.next_packet(2)
        (size,) = struct.unpack_from("<i", announce, 0)
        await self.send(packet(5))
        data = bytearray()
        while len(data) < size:
            _, chunk = await self.next_packet(19)
            data += chunk
            if len(data) < size:
                await self.send(packet(1))
        lines, files = parse_command(bytes(data))
        if self.mode == "mute":
            await self.send(packet(20))
            await self.next_packet()
        account = self.server.store.login(email, room)
        reply = answer(self.server.store, email, account, lines, files, self.mode)

        # The reply, as a stream to the client.
        announced = len(reply) + 1000 if self.mode == "stall" else len(reply)
        announced = max(len(reply) - 10, 0) if self.mode == "overflow" else announced
        announcement = packet(2, struct.pack("<i", announced) + b'"raspuns"')
        if self.mode == "coalesce":
            await self.send(packet(20), announcement)
        else:
            await self.send(packet(20))
            await self.send(announcement)
        await self.next_packet(5)
        pos = 0
        while True:
            chunk = reply[pos:pos + CHUNK]
            pos += len(chunk)
            if self.mode == "coalesce":
                await self.send(packet(19, chunk), packet(9))
            else:
                await self.send(packet(19, chunk))
            if self.mode == "stall":
                await self.reader.read()  # ignores pings and everything else until the client goes
                return
            if self.mode == "hasty" and pos >= len(reply):
                return  # closes right after the last chunk, without waiting for "received"
            pid, _ = await self.next_packet(1, 20)
            if pid == 20:
                break


class Server:
    def __init__(self, args):
        self.mode = args.mode
        self.store = Store(args.root, args.account)
        self.address_text = args.address_text

    async def client(self, reader, writer):
        sock = writer.get_extra_info("socket")
        if sock is not None:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            await Connection(self, reader, writer).run()
        except (asyncio.IncompleteReadError, ConnectionError, ValueError, struct.error):
            pass
        finally:
            writer.close()

    async def address(self, reader, writer):
        try:
            while (await reader.readline()) not in (b"\r\n", b"\n", b""):
                pass
            body = self.address_text.encode()
            writer.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            await writer.drain()
        finally:
            writer.close()


async def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--address-port", type=int, default=0)
    parser.add_argument("--address-text", default=None, help="content of the address file (default: the host)")
    parser.add_argument("--account", action="append", default=[])
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "split", "coalesce", "silent", "mute", "stall", "overflow", "evil-attach",
                                 "bad-length", "lower-no", "hasty"])
    args = parser.parse_args()
    if args.address_text is None:
        args.address_text = args.host + "\r\n"
    server = Server(args)
    tcp = await asyncio.start_server(server.client, args.host, args.port)
    http = await asyncio.start_server(server.address, args.host, args.address_port)
    port = tcp.sockets[0].getsockname()[1]
    address_port = http.sockets[0].getsockname()[1]
    print("READY port=%d address_port=%d" % (port, address_port), flush=True)
    async with tcp, http:
        await asyncio.gather(tcp.serve_forever(), http.serve_forever())


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
