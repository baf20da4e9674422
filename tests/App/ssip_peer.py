#!/usr/bin/env python3
"""A speech service of the test's own: it answers the SSIP protocol that
speech-dispatcher speaks on its Unix socket, as far as a client that sets its
name and language and says texts needs, and writes what it is asked to say.

Each line of the record is "LANGUAGE <code>" or "SPEAK <text>" (the text's
lines joined by blanks). Runs until killed; serves clients one after another.

Usage: ssip_peer.py <socket path> <record file>
"""
import os
import socket
import sys


def reply(connection, *lines):
    connection.sendall(''.join(line + '\r\n' for line in lines).encode())


def serve(connection, record):
    buffer = b''
    speaking = None
    while True:
        while b'\r\n' not in buffer:
            data = connection.recv(4096)
            if not data:
                return
            buffer += data
        raw, buffer = buffer.split(b'\r\n', 1)
        line = raw.decode('utf-8', 'replace')
        if speaking is not None:
            if line == '.':
                record.write('SPEAK ' + ' '.join(speaking) + '\n')
                record.flush()
                speaking = None
                reply(connection, '225-1', '225 OK MESSAGE QUEUED')
            else:
                speaking.append(line[1:] if line.startswith('..') else line)
            continue
        words = line.split()
        command = [w.upper() for w in words[:3]]
        if command[:1] == ['SPEAK']:
            speaking = []
            reply(connection, '230 OK RECEIVING DATA')
        elif command[:1] == ['QUIT']:
            reply(connection, '231 HAPPY HACKING')
            return
        elif command[:3] == ['SET', 'SELF', 'CLIENT_NAME']:
            reply(connection, '208 OK CLIENT NAME SET')
        elif command[:3] == ['SET', 'SELF', 'LANGUAGE']:
            record.write('LANGUAGE ' + (words[3] if len(words) > 3 else '') + '\n')
            record.flush()
            reply(connection, '201 OK LANGUAGE SET')
        elif command[:3] == ['SET', 'SELF', 'PRIORITY']:
            reply(connection, '202 OK PRIORITY SET')
        else:
            reply(connection, '200 OK')


def main():
    path, record_path = sys.argv[1], sys.argv[2]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(4)
    with open(record_path, 'a', encoding='utf-8') as record:
        while True:
            connection, _ = server.accept()
            with connection:
                serve(connection, record)


if __name__ == '__main__':
    main()
