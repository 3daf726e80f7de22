#!/usr/bin/env python3
"""Writes the archive corpus replayed by tst_backupcorpus and used to seed the fuzz target.

valid-*.bak must restore; damaged-*.bak must fail. Run from this directory: python3 make_corpus.py
"""
import struct
import zlib


def i32(v):
    return struct.pack('<i', v)


def z(data):
    c = zlib.compressobj(1, zlib.DEFLATED, 15, 8)
    return c.compress(data) + c.flush()


def header(total, count, title=b''):
    return i32(len(title)) + title + i32(total) + i32(count)


def member(name, dos=0x586573CA):
    return i32(len(name)) + name + i32(dos) + b'EC2\0'


def zchunk(data):
    s = z(data)
    return i32(len(s)) + s


def stored(data):
    return i32(-len(data)) + data


PIECE = b''.join(b'line %d amount %d\n' % (i, i * 37 % 1000) for i in range(2000))[:16384]
END = i32(0)

two = header(16384 + 3, 2) + member(b'/d/one') + zchunk(PIECE) + stored(b'xyz') + END + member(b'/d/two') + END + END

corpus = {
    'valid-empty': header(0, 0) + END,
    'valid-two-members': two,
    'valid-title': header(1, 1, '备份'.encode('gb2312')) + member(b'/d/t') + zchunk(b'a') + END + END,
    'valid-chinese-name': header(2, 1) + member('/数据/账本.db'.encode('gb2312')) + stored(b'ab') + END + END,
    'valid-file-list': header(1, 1) + member(b'FILE:LIST') + zchunk(b'/d/a\t1482007498=1\r\n') + END
    + member(b'/d/a') + stored(b'x') + END + END,
    'damaged-bad-magic': header(1, 1) + i32(4) + b'/d/a' + i32(0) + b'EC3\0' + END + END,
    'damaged-truncated-chunk': two[:60],
    'damaged-no-end-marker': two[:-4],
    'damaged-bad-zlib': header(16384, 1) + member(b'/d/a') + i32(20) + b'\x78\x01' + b'\xff' * 18 + END + END,
    'damaged-zlib-overflow': header(20000, 1) + member(b'/d/a') + zchunk(PIECE + b'!') + END + END,
    'damaged-chunk-too-long': header(20000, 1) + member(b'/d/a') + i32(16385) + b'a' * 16385 + END + END,
    'damaged-int32-min': header(1, 1) + member(b'/d/a') + i32(-2**31) + END,
    'damaged-negative-name': header(0, 1) + i32(-8) + b'abcdefgh' + END,
    'damaged-huge-title': i32(0x7fffffff) + header(0, 0),
    'damaged-traversal-dotdot': header(1, 1) + member(b'/d/..') + stored(b'x') + END + END,
    'damaged-control-name': header(1, 1) + member(b'/d/a\x1bb') + stored(b'x') + END + END,
    'damaged-volume-in-stream': header(20000, 1) + member(b'/d/a') + stored(PIECE) + END + i32(12) + b'NEXT:DISK002'
    + b'EC2\0' + stored(b'x') + END + END,
    'damaged-extra-members': header(0, 1) + member(b'/d/a') + END + member(b'/d/b') + END + END,
    'valid-vanished-member': header(16384 + 3, 3) + two[12:],
    'damaged-missing-member': header(16384 + 3, 3) + two[12:] + END * 4,
    'damaged-short-then-more': header(4, 1) + member(b'/d/a') + stored(b'ab') + stored(b'cd') + END + END,
}

for name, data in corpus.items():
    with open(name + '.bak', 'wb') as f:
        f.write(data)
