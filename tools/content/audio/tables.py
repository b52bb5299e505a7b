"""The tab-separated tables the content tools are written from."""


def rows(path):
    """The fields of each line of `path`, without blank lines and # comments."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")
