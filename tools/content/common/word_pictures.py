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


# Every English word picture stands in a margin of MARGIN of its drawing on each side, and gets a thin
# warm-grey edge with a soft shadow under it, so a pale drawing (an egg, an envelope, an igloo) stands
# out of the cream background like a dark one. Both are in units of a 36-wide drawing.
MARGIN = 0.08
EDGE = 0.42
EDGE_COLOUR = "#6b5a48"
EDGE_OPACITY = 0.55
SHADOW_BLUR = 0.7
SHADOW_OFFSET = (0.3, 0.9)
SHADOW_OPACITY = 0.22


def framed(svg, name):
    """The picture sized, with its margin, edge and shadow."""
    match = re.search(r"<svg\b[^>]*>", svg)
    box = re.search(r'viewBox="([^"]*)"', match.group(0)) if match else None
    end = svg.rfind("</svg>")
    if not box or end < 0:
        raise SystemExit("%s: no <svg> element with a viewBox" % name)
    x, y, w, h = (float(v) for v in box.group(1).replace(",", " ").split())
    pad = MARGIN * max(w, h)
    unit = max(w, h) / 36
    view = "%g %g %g %g" % (x - pad, y - pad, w + 2 * pad, h + 2 * pad)
    tag = re.sub(r'\s(width|height|viewBox)="[^"]*"', "", match.group(0))
    tag = tag.replace("<svg", '<svg width="%d" height="%d" viewBox="%s"' % (SIZE, SIZE, view), 1)
    edge = (
        '<defs><filter id="word-edge" x="-20%%" y="-20%%" width="140%%" height="140%%" '
        'color-interpolation-filters="sRGB">'
        '<feMorphology in="SourceAlpha" operator="dilate" radius="%g" result="grown"/>'
        '<feFlood flood-color="%s" flood-opacity="%g"/><feComposite in2="grown" operator="in" result="edge"/>'
        '<feGaussianBlur in="grown" stdDeviation="%g"/><feOffset dx="%g" dy="%g"/>'
        '<feComponentTransfer><feFuncA type="linear" slope="%g"/></feComponentTransfer>'
        '<feMerge><feMergeNode/><feMergeNode in="edge"/><feMergeNode in="SourceGraphic"/></feMerge>'
        "</filter></defs>"
        % (EDGE * unit, EDGE_COLOUR, EDGE_OPACITY, SHADOW_BLUR * unit, SHADOW_OFFSET[0] * unit,
           SHADOW_OFFSET[1] * unit, SHADOW_OPACITY)
    )
    return svg[: match.start()] + tag + edge + '<g filter="url(#word-edge)">' + svg[match.end(): end] + "</g>" + svg[end:]
