#!/usr/bin/env python3
"""Prints the strings of a Windows version resource (VS_VERSIONINFO, as
`wrestool -x --raw -t 16 BINARY` gives it on stdin) as KEY=VALUE lines, and
the fixed file version as FileVersionNumber=A.B.C.D."""
import struct
import sys

data = sys.stdin.buffer.read()


def walk(start, end):
    offset = start
    while offset + 6 <= end:
        length, value_length, value_type = struct.unpack_from('<HHH', data, offset)
        if length == 0:
            return
        key_end = offset + 6
        while data[key_end:key_end + 2] != b'\0\0':
            key_end += 2
        key = data[offset + 6:key_end].decode('utf-16-le')
        value = (key_end + 2 + 3) & ~3
        if key == 'VS_VERSION_INFO':
            fixed = struct.unpack_from('<13I', data, value)
            print('FileVersionNumber=%d.%d.%d.%d' % (fixed[2] >> 16, fixed[2] & 0xffff,
                                                    fixed[3] >> 16, fixed[3] & 0xffff))
            children = value + value_length
        elif value_type == 1:
            text = data[value:value + 2 * value_length].decode('utf-16-le').rstrip('\0')
            if value_length:
                print(key + '=' + text)
            children = value + 2 * value_length
        else:
            children = value + value_length
        walk((children + 3) & ~3, offset + length)
        offset = (offset + length + 3) & ~3


walk(0, len(data))
