#!/usr/bin/env python3
"""Writes a large report table for the demo's killed scenario:

    sample/large_table.py PATH MEGABYTES

Every 64-byte row names its own offset, so a piece that is missing, doubled
or out of place shows in a comparison, and the rows pack well in the setup.
"""
import sys


def main():
    path, megabytes = sys.argv[1], int(sys.argv[2])
    rows = megabytes * 1024 * 1024 // 64
    with open(path, "wb") as stream:
        for start in range(0, rows, 16384):
            stream.write(b"".join(b"Row %010d at byte %012d of the large report table.\r\n"
                                  % (row, row * 64) for row in range(start, min(rows, start + 16384))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
