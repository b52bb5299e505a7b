"""The tab-separated tables the content tools are written from, and the activities' own tables, read
in the order of activities/table.tsv so that each activity keeps its rows in its own folder."""
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
REPO = os.path.normpath(os.path.join(CONTENT, "..", ".."))
ACTIVITIES = os.path.join(CONTENT, "activities")


def rows(path):
    """The fields of each line of `path`, without blank lines and # comments."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")


def activities():
    """The activity folders (shell first) in the order of the app's table of screens."""
    return [r[0] for r in rows(os.path.join(ACTIVITIES, "table.tsv"))]


def activity_rows(name, only=None):
    """The rows of every activity's table `name` (pages.tsv, menu.tsv, ...), one activity after the
    other; an activity without that table adds none. `only`: these activities alone."""
    for activity in activities():
        if only is not None and activity not in only:
            continue
        path = os.path.join(ACTIVITIES, activity, name)
        if os.path.isfile(path):
            yield from rows(path)


def pages(only=None):
    """(group, page, name, source, path, text) of every page asset (of the activities `only`)."""
    return [tuple(r) for r in activity_rows("pages.tsv", only)]


def menu():
    """(label, colour) of the main menu's entries from top to bottom."""
    return [tuple(r) for r in activity_rows("menu.tsv")]


def content_elements(only=None):
    """(element, text) of the elements of data.xml that activities read besides their pages."""
    return [tuple(r) for r in activity_rows("content.tsv", only)]


def fixed_speech():
    """(path, text) of the recordings the activities name outside their page assets."""
    return [tuple(r) for r in activity_rows("speech.tsv")]
