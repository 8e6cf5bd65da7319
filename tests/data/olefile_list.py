#!/usr/bin/python3
"""Lists a compound file as an independent reader (olefile) sees it.

Usage: olefile_list.py FILE EXPECTED_DIR
Prints the sector sizes, the root class id, then every storage with its class id and every
stream with its size and whether its bytes equal EXPECTED_DIR/<path of the stream>.
"""
import os
import sys

import olefile


def main():
    path, expected_dir = sys.argv[1], sys.argv[2]
    ole = olefile.OleFileIO(path)
    print("sectors", ole.sector_size, ole.mini_sector_size)
    print("root", ole.root.clsid or "-")
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        name = "/".join(entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            print("storage", name, ole.getclsid(entry) or "-")
            continue
        data = ole.openstream(entry).read()
        with open(os.path.join(expected_dir, *entry), "rb") as f:
            same = f.read() == data
        print("stream", name, len(data), "same" if same else "differs")
    ole.close()


if __name__ == "__main__":
    main()
