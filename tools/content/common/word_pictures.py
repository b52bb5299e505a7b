"""Word pictures (Twemoji, npm @twemoji/svg at the version common/twemoji.sh pins, or our own drawings)."""
import re

SIZE = 360


def sized(svg, name):
    """The picture with a width and a height beside its viewBox, so it reports a natural size."""
    match = re.search(r"<svg\b[^>]*>", svg)
    if not match or "viewBox" not in match.group(0):
        raise SystemExit("%s: no <svg> element with a viewBox" % name)
    tag = match.group(0)
    tag = re.sub(r'\s(width|height)="[^"]*"', "", tag)
    tag = tag.replace("<svg", '<svg width="%d" height="%d"' % (SIZE, SIZE), 1)
    return svg[: match.start()] + tag + svg[match.end() :]
