"""Small trusses as the four input files, and the scratch folder they are run in, shared by the
Python checks."""
import os
import shutil
import tempfile

INPUTS = ("members.txt", "nodes.txt", "loads.txt", "supports.txt")

# A triangle on a pin and a roller under one vertical load at its apex.
TRIANGLE = {
    "members.txt": "2\n0 0 1 1000\n1 1 2 1000\n2 2 0 1000\n",
    "nodes.txt": "2\n0 0 0\n1 4 0\n2 2 3\n",
    "loads.txt": "2 1 -10\n-1\n",
    "supports.txt": "0 0\n0 1\n1 1\n-1\n",
}

# A square frame without a diagonal on a pin and a roller: nodes 2 and 3 can sway in x.
SWAY = {
    "members.txt": "3\n0 0 1 1000\n1 1 2 1000\n2 2 3 1000\n3 3 0 1000\n",
    "nodes.txt": "3\n0 0 0\n1 4 0\n2 4 3\n3 0 3\n",
    "loads.txt": "2 0 1\n-1\n",
    "supports.txt": "0 0\n0 1\n1 1\n-1\n",
}


class Scratch:
    """A scratch folder, removed when its with block ends; its files by name, written as text."""

    def __init__(self, prefix):
        self.path = tempfile.mkdtemp(prefix=prefix)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, text):
        with open(self.file(name), "w") as out:
            out.write(text)
