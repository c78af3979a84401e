"""The stand-in repository library's project database, as Python reads and
writes it: the file project.tkw, a plain sequence of 576-byte records (the
layout is described in standins/kx32/kx32.cpp). Shared by tools/kxdump,
tools/kxadd and sample/run_scenario."""

RECORD_SIZE = 576
# name, offset, size of the text fields, in the order kxdump prints them.
FIELDS = (("name", 0, 41), ("dir", 245, 260), ("description", 41, 204), ("version", 505, 16))
CHECKED_OUT = (552, 13)
OPEN_STATE = 565


def text(record, offset, size, encoding="cp1252"):
    raw = record[offset:offset + size].split(b"\0", 1)[0]
    return raw.decode(encoding, errors="replace")


def read_records(path):
    """The records of the database at path, as bytes; [] when it is missing.
    A trailing part shorter than a record is not a record."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except FileNotFoundError:
        return []
    return [data[at:at + RECORD_SIZE] for at in range(0, len(data) - RECORD_SIZE + 1, RECORD_SIZE)]


def describe(record, encoding="cp1252"):
    """One line: name="LIB" dir="C:\\APP\\DATA\\LIB\\" description="..." version="1.0" b552=0x00 b565='0'"""
    parts = ['%s="%s"' % (name, text(record, offset, size, encoding))
             for name, offset, size in FIELDS]
    parts.append("b552=0x%02x" % record[CHECKED_OUT[0]])
    parts.append("b565=%r" % chr(record[OPEN_STATE]))
    return " ".join(parts)


def fields(record, encoding="cp1252"):
    """The text fields by name, plus checked_out and open_state."""
    values = {name: text(record, offset, size, encoding) for name, offset, size in FIELDS}
    values["checked_out"] = text(record, CHECKED_OUT[0], CHECKED_OUT[1], encoding)
    values["open_state"] = chr(record[OPEN_STATE])
    return values


def make_record(name, directory, description="", version="", checked_out="", open_state="0",
                encoding="cp1252"):
    """A record as the repository library stores it; ValueError when a text
    does not fit its field with its terminating NUL."""
    record = bytearray(RECORD_SIZE)
    values = dict(name=name, dir=directory, description=description, version=version)
    layout = list(FIELDS) + [("checked_out", CHECKED_OUT[0], CHECKED_OUT[1])]
    values["checked_out"] = checked_out
    for field, offset, size in layout:
        raw = values[field].encode(encoding)
        if len(raw) >= size:
            raise ValueError("%s is longer than %d bytes" % (field, size - 1))
        record[offset:offset + len(raw)] = raw
    record[OPEN_STATE] = ord(open_state)
    return bytes(record)


def add_record(path, record, encoding="cp1252"):
    """Appends record unless a project of that name (compared case-insensitively,
    as the library does) is listed already; True when added."""
    name = text(record, 0, 41, encoding).lower()
    if any(text(stored, 0, 41, encoding).lower() == name for stored in read_records(path)):
        return False
    with open(path, "ab") as stream:
        # A partial record at the end would shift the new one: the library
        # writes at the record count, so do the same.
        stream.truncate(len(read_records(path)) * RECORD_SIZE)
        stream.seek(0, 2)
        stream.write(record)
    return True
