"""The drawings of the library clips as the activities' library modules add them, in gallery order."""

PIECES = []   # (clip, file name, w, h, svg body, what it is)
NOTES = {}    # clip -> markdown with children and positions
ORDER = []    # clips in gallery order


def piece(clip, name, w, h, body, what):
    if clip not in ORDER:
        ORDER.append(clip)
    PIECES.append((clip, name, w, h, body, what))


def note(clip, md):
    NOTES[clip] = md.strip("\n")


def svg_doc(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{body}</svg>\n')
