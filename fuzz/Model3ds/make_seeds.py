#!/usr/bin/env python3
"""Writes the seed files of model3ds_fuzzer: small 3DS files made from scratch.

Run from anywhere: python3 fuzz/Model3ds/make_seeds.py
"""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent.parent / "corpus" / "model3ds_fuzzer"


def chunk(cid, data=b"", *children):
    body = data + b"".join(children)
    return struct.pack("<HI", cid, 6 + len(body)) + body


def u16(v):
    return struct.pack("<H", v)


def vertices(points):
    return chunk(0x4110, u16(len(points)) + b"".join(struct.pack("<3f", *p) for p in points))


def faces(tris, *children):
    return chunk(0x4120, u16(len(tris)) + b"".join(struct.pack("<4H", *t, 0) for t in tris), *children)


def texcoords(uvs):
    return chunk(0x4140, u16(len(uvs)) + b"".join(struct.pack("<2f", *uv) for uv in uvs))


def model(*editor_children, extra=b""):
    return chunk(0x4D4D, b"", chunk(0x0002, struct.pack("<I", 3)),
                 chunk(0x3D3D, b"", chunk(0x3D3E, struct.pack("<I", 3)), *editor_children), extra)


def obj(name, *children):
    return chunk(0x4000, name.encode() + b"\0", *children)


SQUARE = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
QUADS = [(0, 1, 2), (2, 3, 0)]

material = chunk(0xAFFF, b"", chunk(0xA000, b"Red\0"),
                 chunk(0xA010, b"", chunk(0x0011, b"\xff\x80\x00"), chunk(0x0012, b"\xff\x80\x00")),
                 chunk(0xA200, b"", chunk(0x0030, u16(100)), chunk(0xA300, b"Red.png\0")))
keyframes = chunk(0xB000, b"", chunk(0xB002, b"", chunk(0xB030, u16(0)),
                                      chunk(0xB010, b"Quad\0" + struct.pack("<IH", 0, 0xFFFF))))

SEEDS = {
    "triangle.3ds": model(obj("Tri", chunk(0x4100, b"", vertices(SQUARE[:3]), faces(QUADS[:1])))),
    "textured-quad.3ds": model(obj("Quad", chunk(0x4100, b"", vertices(SQUARE), texcoords([(0, 0), (1, 0), (2.5, 1), (-0.25, 1)]),
                                                 faces(QUADS, chunk(0x4130, b"Red\0" + u16(2) + u16(0) + u16(1)))))),
    "two-objects.3ds": model(obj("A", chunk(0x4100, b"", vertices(SQUARE), faces(QUADS))),
                             obj("B", chunk(0x4100, b"", vertices(SQUARE[:3]), faces(QUADS[:1]), texcoords([(0.5, 0.5)])))),
    "material-keyframes.3ds": model(material, obj("Quad", chunk(0x4100, b"", vertices(SQUARE), faces(QUADS))),
                                    extra=keyframes),
    "lamp-camera.3ds": model(obj("Lamp", chunk(0x4600, struct.pack("<3f", 1, 2, 3))),
                             obj("Camera", chunk(0x4700, bytes(32)))),
}

OUT.mkdir(parents=True, exist_ok=True)
for name, data in SEEDS.items():
    (OUT / name).write_bytes(data)
    print(f"{name}: {len(data)} bytes")
